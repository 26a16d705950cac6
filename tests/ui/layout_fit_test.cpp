// Every page of the real window fits: at the default size and at
// 1280 x 720, in each of the five languages, no page, sub-page or tab
// cuts a text (tests/ui/layout_check.h) and no page makes the window
// larger than it was made; at the default size none scrolls sideways, also
// once the window has shown every page in another language and switched
// back.
// ctest runs it under both test font sets.

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QStatusBar>

#include "tests/ui/layout_check.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/theme.h"

namespace orvex {
namespace {

using namespace orvex::test;

class LayoutFit : public AcceleratedWorldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutFit, EveryPageAtBothSizesCutsNoText) {
    install_font_substitutions();  // the faces the program's start-up picks
    test::ScopedLook look;
    set_application_look(qApp, false);  // and the look it sets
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
            if (size == QSize(1220, 650)) cut << sideways_lines(*w, at + u' ' + where);
        }, true);
    }
    // Again after a switch at run time: away to another language and back,
    // the pages laid out in one language and then in this one.
    const QString other = lang == u"es" ? QStringLiteral("vi") : QStringLiteral("es");
    w->resize(QSize(1220, 650));
    w->_apply_language_mode(other, false);
    drain();
    visit_pages(*w, [](const QString&) {}, true);
    w->_apply_language_mode(lang, false);
    drain();
    const QString at = QStringLiteral("%1 1220x650 after %2").arg(lang, other);
    visit_pages(*w, [&](const QString& where) {
        cut << clipped_lines(clipped_texts(&*w), at + u' ' + where);
        cut << sideways_lines(*w, at + u' ' + where);
    }, true);
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, LayoutFit, ::testing::Values("tr", "en", "ar", "vi", "es"));

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// The status bar's tiles stand on one line while they fit and wrap onto a
// second one when their texts are wider than the window; none is cut and
// the window keeps its size.
TEST(StatusTiles, WrapWhenWiderThanTheWindow) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    // The status tick writes the activity's own text at its first run; on a
    // loaded machine that run can fall between the texts set below and the
    // look at them.
    w.timer->stop();
    w.resize(1220, 650);
    w.show();
    test::drain();
    const int one_line = w.status_bar->height();
    set_source_text(w.lbl_st_activity, as_given(QStringLiteral("   │   ") + QString(60, u'W')));
    set_source_text(w.lbl_st_zone, as_given(QStringLiteral("   ") + QString(40, u'M')));
    test::drain();
    EXPECT_EQ(w.size(), QSize(1220, 650));
    EXPECT_GT(w.lbl_st_activity->y(), w.lbl_st_hp_mp->y());  // on a line of its own below
    EXPECT_GT(w.status_bar->height(), one_line);
    EXPECT_EQ(test::clipped_lines(test::clipped_texts(w.status_bar)), QStringList());
}

}  // namespace
}  // namespace orvex
