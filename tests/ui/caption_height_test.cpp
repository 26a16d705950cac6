// A caption's box holds its font's whole line: Vietnamese capitals keep
// their stacked marks (Ế, À, Ó), under both test font sets (ctest runs it
// under the second one too).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/ui/scoped_look.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

TEST(CaptionHeight, TheJobAndSkillsCaptionsHoldTheirTallestCapitals) {
    test::ScopedLook look;
    set_application_look(qApp, false);
    const QString was = get_language();
    VavUvoWsClient ws;
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    auto* job = new JobTab(&ws, {}, &window);
    auto* detail = new SkillDetailPanel({}, &window);
    lay->addWidget(job);
    lay->addWidget(detail);
    window.resize(1220, 1400);
    window.show();
    for (const char* lang : {"vi", "es", "tr", "ar"}) {
        apply_language(&window, QString::fromLatin1(lang));
        QApplication::processEvents();
        QList<QLabel*> captions = job->findChildren<QLabel*>(QStringLiteral("sectionCaption"));
        captions << detail->findChildren<QLabel*>(QStringLiteral("lbl_detail_caption"));
        ASSERT_GE(captions.size(), 5) << lang;
        for (const QLabel* c : captions) {
            const QFontMetrics fm(c->font());
            const int ink = std::max(fm.height(), fm.boundingRect(c->text()).height());
            EXPECT_GE(c->contentsRect().height(), ink) << lang << ' ' << c->text().toStdString();
            // The tallest capitals of any of the five languages, too.
            EXPECT_GE(c->contentsRect().height(), fm.boundingRect(QStringLiteral("ẾỀỖ ÁÑ İ")).height())
                << lang << ' ' << c->text().toStdString();
        }
    }
    apply_language(nullptr, was);
}

}  // namespace
}  // namespace orvex
