// Every page of the real window fits: at the default size and at
// 1280 x 720, in each of the five languages, no page, sub-page or tab
// cuts a text (tests/ui/layout_check.h) and no page makes the window
// larger than it was made; at the default size none scrolls sideways, also
// once the window has shown every page in another language and switched
// back.
// ctest runs it under both test font sets.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>

#include "core/client/steering_claim.h"
#include "core/client/vavuvo_ws_client.h"

#include "tests/ui/layout_check.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/theme.h"

namespace orvex {
namespace {

using namespace orvex::test;

// Every page, sub-page and tab shown in turn: the texts each cuts and the
// scroll areas that scroll sideways, one line each after `at`.
QStringList cut_or_sideways(OrvexMainWindow& w, const QString& at) {
    QStringList cut;
    visit_pages(w, [&](const QString& where) {
        cut << clipped_lines(clipped_texts(&w), at + u' ' + where);
        cut << sideways_lines(w, at + u' ' + where);
    }, true);
    return cut;
}

// The window with the shipped pages alone, in the faces and the look the
// program's start-up picks, shown at `size` (its own when empty).
class FitTest : public AcceleratedWorldTest {
  protected:
    void open_window(QSize size = {}) {
        install_font_substitutions();
        set_application_look(qApp, false);
        MainWindowOptions o = accelerated_options();
        o.page_factories.clear();
        o.hosted_page_factories.clear();
        w.emplace(std::move(o));
        if (size.isValid()) w->resize(size);
        w->show();
    }

    test::ScopedLook look;
};

class LayoutFit : public FitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutFit, EveryPageAtBothSizesCutsNoText) {
    open_window();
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
    cut << cut_or_sideways(*w, QStringLiteral("%1 1220x650 after %2").arg(lang, other));
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
}

// After use: a start pressed while another owner holds the steering claim
// (the lure box, as the user ticks it) and every page's status, state and
// result line written with the long lines a flow writes there (a waiting
// loop, a refusal naming the owner, an error). Then, at 1220 x 650, no page
// scrolls sideways and no line is cut: those lines wrap.
TEST_P(LayoutFit, AfterAFlowWroteTheStatusLinesNoPageScrollsSideways) {
    open_window(QSize(1220, 650));
    const QString lang = QString::fromLatin1(GetParam());
    w->_apply_language_mode(lang, false);
    drain();
    SteeringToken shop = w->ws->claim_steering(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
    ASSERT_TRUE(shop.held());
    // The user's own press where the claim is held.
    for (QCheckBox* box : w->findChildren<QCheckBox*>(QStringLiteral("chk_lure_enable"))) box->click();
    drain();
    const SteeringOwner owner{SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun")};
    const SourceText lines[] = {
        SourceText(QStringLiteral("Bekliyor: Zorunlu parti üyesi '{1}' alanda değil"),
                   {plain(QStringLiteral("Yıldızkılıcı_Muhafız"))}),
        SourceText(QStringLiteral("Lure başlamadı: karakteri şu an {1} yönetiyor."), {steering_owner_text(owner)}),
    };
    const QRegularExpression status_line(QStringLiteral("(status|state|result|refus)"));
    int written = 0;
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (!status_line.match(label->objectName()).hasMatch()) continue;
        set_source_text(label, lines[written++ % 2]);
    }
    ASSERT_GT(written, 5);
    drain();
    QStringList cut = cut_or_sideways(*w, QStringLiteral("%1 1220x650 after use").arg(lang));
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, LayoutFit, ::testing::Values("tr", "en", "ar", "vi", "es"));

// The light look's sheets give tabs and group boxes their own padding and
// weight: in it, at the default size and at 1280 x 720 in English, no page
// cuts a text and no tab strip scrolls (its first tabs behind its arrows).
class LightLayoutFit : public FitTest {};

TEST_F(LightLayoutFit, EveryPageInTheLightLookCutsNoTextAndScrollsNoTabStrip) {
    open_window();
    w->_apply_language_mode(QStringLiteral("en"), false);
    w->_apply_theme_mode(QStringLiteral("light"), false);
    drain();
    QStringList cut;
    for (const QSize size : {QSize(1220, 650), QSize(1280, 720)}) {
        w->resize(size);
        drain();
        cut << cut_or_sideways(*w, QStringLiteral("en light %1x%2").arg(size.width()).arg(size.height()));
    }
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
}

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
