// The wheel over ORVEX's pages changes nothing: the real window with every
// real page, Ayla in the demo world as ./scripts/run starts it (five unspent
// points, the automatic stats off), every page, sub-page and tab shown in
// turn at a size where the pages scroll, and the wheel turned once over each
// value field shown while it has no focus (tests/wheel_turns.h): the field
// keeps its value and gets no focus, the stored settings and the
// character's points stay, no stat request goes out, and the scroll area
// around the field moves where it can. A field a click gave the focus takes
// the wheel as in any program; the tactical map keeps its zoom by wheel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <boost/json/serialize.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/scoped_wheel_guard.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tests/wheel_turns.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/settings_controller.h"

namespace orvex {
namespace {

using namespace orvex::test;

// Shows the page, sub-page and tab that hold `w`.
void bring_to_sight(QWidget* w) {
    bring_forward(w);
    drain();
}

class WheelWalkEndToEnd : public AcceleratedWorldTest {
protected:
    // The demo data set read in as the program reads its pack.
    WheelWalkEndToEnd() : AcceleratedWorldTest(4.0, true, 1.7e9, true) {}

    // Every real page, at a size where most of them scroll.
    void build_real_window() {
        build_real_pages_window();
        w->resize(1000, 560);
        drain();
    }
    // What no turn of the wheel may change: the settings as the pages hold
    // them, the character's points and the stat requests sent.
    QString kept_state() const {
        const CharacterStats& s = w->ws->stats;
        return QStringLiteral("points %1, STR %2, INT %3, auto %4, requests %5, settings %6")
            .arg(s.stat_points)
            .arg(s.str_stat)
            .arg(s.int_stat)
            .arg(w->ws->auto_stat_enabled)
            .arg(sim_->frames(QLatin1String("stats.allocate")).size())
            .arg(QString::fromStdString(boost::json::serialize(w->settings_ctl->registry().collect_all())));
    }

    ScopedWheelGuard guard;  // as the program's start-up installs it
};

TEST_F(WheelWalkEndToEnd, AFieldWithoutFocusLeavesTheWheelToThePageOnEveryPage) {
    ASSERT_TRUE(start_sim(sim::SimWorld::demo(), on_this_clock(run_script_sim_config(home.path()))));
    build_real_window();
    ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
    ASSERT_TRUE(settle([&] { return w->ws->stats.stat_points == 5; })) << w->ws->stats.stat_points;
    // Every page built once (a page is made when first shown), then until
    // what the pages fill in from the world (the character's id on the
    // taxi page, at the next party report) has come: two seconds alike.
    visit_pages(*w, [](const QString&) {}, true);
    ASSERT_TRUE(settle([&] {
        const QString was = kept_state();
        wait_until([] { return false; }, 2000);
        return kept_state() == was;
    }, 30000));
    const QString account = home.file(QStringLiteral("data/account_config.json"));
    timers.advance(60000);
    drain();
    const QByteArray stored = read_all(account);

    WheelWalk walk;
    walk.state = [this] { return kept_state(); };
    visit_pages(*w, [&](const QString& where) {
        // A page without a name by its class.
        const QWidget* page = w->stacked_pages->currentWidget();
        walk.over_fields(&*w, where.isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : where);
    }, true);

    EXPECT_TRUE(walk.failures.isEmpty()) << walk.failures.size() << " of " << walk.turned << " turns:\n"
                                         << walk.failures.join(u'\n').toStdString();
    // The walk reached the fields (the automatic stats box among them) and
    // scrolled pages.
    EXPECT_GE(walk.turned, 100) << walk.unreachable.join(u'\n').toStdString();
    EXPECT_GE(walk.scrolled, 50);
    EXPECT_TRUE(walk.done.contains(w->findChild<QWidget*>(QStringLiteral("cmb_auto_stat"))));
    EXPECT_TRUE(sim_->frames(QLatin1String("stats.allocate")).empty());
    EXPECT_EQ(w->ws->stats.stat_points, 5);
    // Nothing waits to be saved, and the account file is as it was.
    timers.advance(60000);
    drain();
    EXPECT_TRUE(read_all(account) == stored) << "the account file changed:\n" << read_all(account).toStdString();
}

TEST_F(WheelWalkEndToEnd, AFieldAClickFocusedTakesTheWheelAndTheMapZooms) {
    build_real_window();
    QApplication::setActiveWindow(&*w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*w));
    visit_pages(*w, [](const QString&) {});  // every page built
    auto* hp = w->findChild<QSpinBox*>(QStringLiteral("spn_hp"));
    ASSERT_TRUE(hp);
    bring_to_sight(hp);
    const int was = hp->value();
    const QPoint centre = hp->rect().center();
    turn_wheel(hp, centre, 1);
    EXPECT_EQ(hp->value(), was);  // no focus yet
    EXPECT_FALSE(hp->hasFocus());
    QTest::mouseClick(hp->childAt(centre) ? hp->childAt(centre) : hp, Qt::LeftButton);
    drain();
    ASSERT_TRUE(hp->hasFocus());
    const QString settings_before = QString::fromStdString(boost::json::serialize(w->settings_ctl->registry().collect_all()));
    turn_wheel(hp, centre, 1);
    EXPECT_EQ(hp->value(), was + hp->singleStep());
    EXPECT_NE(QString::fromStdString(boost::json::serialize(w->settings_ctl->registry().collect_all())), settings_before);

    TacticalMapWidget* map = w->map_widget();
    ASSERT_TRUE(map);
    bring_to_sight(map);
    const double zoom = map->zoom;
    turn_wheel(map, map->rect().center(), 1);
    EXPECT_GT(map->zoom, zoom);
    turn_wheel(map, map->rect().center(), -1);
    EXPECT_NEAR(map->zoom, zoom, 1e-9);
}

}  // namespace
}  // namespace orvex
