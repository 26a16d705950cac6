// Every page of the real window fits: at the default size and at
// 1280 x 720, in each of the five languages, no page, sub-page or tab
// cuts a text (tests/ui/layout_check.h) and no page makes the window
// larger than it was made.

#include <gtest/gtest.h>

#include <QStackedWidget>

#include "tests/ui/layout_check.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"

namespace orvex {
namespace {

using namespace orvex::test;

class LayoutFit : public AcceleratedWorldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutFit, EveryPageAtBothSizesCutsNoText) {
    MainWindowOptions o = accelerated_options();
    o.page_factories.clear();
    o.hosted_page_factories.clear();
    w.emplace(std::move(o));
    w->show();
    const QString lang = QString::fromLatin1(GetParam());
    w->_apply_language_mode(lang, false);
    drain();
    QStringList cut;
    for (const QSize size : {QSize(1220, 650), QSize(1280, 720)}) {
        w->resize(size);
        drain();
        const QString at = QStringLiteral("%1 %2x%3").arg(lang).arg(size.width()).arg(size.height());
        visit_pages(*w, [&](const QString& where) {
            if (w->size() != size)
                cut << at + QStringLiteral(" ") + where + QStringLiteral(": the window grew to %1x%2")
                                                              .arg(w->width())
                                                              .arg(w->height());
            cut << clipped_lines(clipped_texts(&*w), at + u' ' + where);
        }, true);
    }
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, LayoutFit, ::testing::Values("tr", "en", "ar", "vi", "es"));

}  // namespace
}  // namespace orvex
