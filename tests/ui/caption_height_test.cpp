// A caption's box holds its font's whole line: Vietnamese capitals keep
// their stacked marks (Ế, À, Ó), under both test font sets (ctest runs it
// under the second one too).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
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
        for (QLabel* c : captions) {
            const QFontMetrics fm(c->font());
            const int ink = std::max(fm.height(), fm.boundingRect(c->text()).height());
            EXPECT_GE(c->height(), ink) << lang << ' ' << c->text().toStdString();
            // The tallest capitals of any of the five languages, too.
            EXPECT_GE(c->height(), fm.boundingRect(QStringLiteral("ẾỀỖ ÁÑ İ")).height())
                << lang << ' ' << c->text().toStdString();
            // And they are drawn inside it, whole: a label lays its line out
            // from the font's ascent, so a mark stacked above it ("Ế" of
            // "CHỌN TUYẾN") fell above the box and its ink was cut there.
            const QImage shot = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb ground = shot.pixel(shot.width() - 1, shot.height() - 1);
            int top = -1, bottom = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) != ground) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            ASSERT_GE(top, 0) << lang << ' ' << c->text().toStdString();
            EXPECT_GE(bottom - top + 1, fm.tightBoundingRect(c->text()).height() - 1)
                << lang << ' ' << c->text().toStdString() << " ink rows " << top << ".." << bottom;
        }
    }
    apply_language(nullptr, was);
}

}  // namespace
}  // namespace orvex
