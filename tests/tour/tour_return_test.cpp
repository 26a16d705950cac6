// The tour's walk back from town to a training area of the user's own:
// Training → centre X 9700, the bot hunting. The engine's restock trip
// (the MP potions at their bound) buys in town and walks back to that
// centre, and the hunt goes on there within a minute of the walk's start;
// so does the walk back after she died there and was respawned in town.
// A walk that found no way would say so on the page and the status bar.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/tour/tour_fixture.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/training/training_tab.h"

namespace orvex::test {
namespace {

class TourReturn : public TourTest {
protected:
    void SetUp() override {
        TourTest::SetUp();
        if (HasFatalFailure()) return;
        protect = dynamic_cast<ProtectionTab*>(w->page_protect);
        training = dynamic_cast<TrainingTab*>(w->page_training);
        ASSERT_NE(protect, nullptr);
        ASSERT_NE(training, nullptr);
        w->ws->send_tap = [this](std::string_view type, const std::optional<boost::json::value>&) {
            if (type == "combat.attack") attacks.push_back(w->ws->now());
        };
    }
    void TearDown() override {
        if (w) w->ws->send_tap = nullptr;
        TourTest::TearDown();
    }
    double from_centre() const {
        const Vector3& me = w->ws->stats.position;
        return std::hypot(me.x - cx, me.z - cz);
    }
    bool attacked_since(double t) const {
        for (double a : attacks)
            if (a >= t) return true;
        return false;
    }
    std::string walk_lines() const {
        return log_lines_with_any({QStringLiteral("Şehir"), QStringLiteral("Takılma"), QStringLiteral("rota"),
                                   QStringLiteral("Kasma"), QStringLiteral("Işınlan")});
    }
    // Training → centre X 9700 (Enter); the hunt walks her there from the
    // spawn and hunts.
    void hunt_at_x9700() {
        show_page("page_training");
        training->spn_x->setFocus();
        training->spn_x->setValue(9700.0);
        QTest::keyClick(training->spn_x, Qt::Key_Enter);
        cz = training->spn_z->value();
        r = training->spn_range->value();
        ASSERT_TRUE(settle([&] { return from_centre() <= r && attacked_since(w->ws->now() - 1.0); }, 180000))
            << from_centre() << " m from the centre\n" << walk_lines();
    }
    // From the walk back's first line: she reaches the centre within a
    // minute of the game's clock, with at most one side step, and hunts
    // there.
    void expect_back_and_hunting() {
        ASSERT_TRUE(settle([&] { return log_lines_with(QStringLiteral("[🏰 Şehir Döngüsü] Kasma alanına geri dönülüyor")) > 0; },
                           240000))
            << walk_lines();
        const double back_at = w->ws->now();
        const int unstuck_before = log_lines_with(QStringLiteral("[🧭 Takılma Kurtarma]"));
        // The margin is the hang guard of a loaded machine.
        ASSERT_TRUE(settle([&] { return !w->ws->_town_loop_running; }, 240000)) << walk_lines();
        EXPECT_EQ(log_lines_with(QStringLiteral("[✅ Şehir Döngüsü] Kasma alanına ulaşıldı")), 1) << walk_lines();
        EXPECT_LE(w->ws->now() - back_at, 60.0) << walk_lines();
        EXPECT_LE(log_lines_with(QStringLiteral("[🧭 Takılma Kurtarma]")) - unstuck_before, 1) << walk_lines();
        ASSERT_TRUE(settle([&] { return w->bot_engine->is_active() && attacked_since(back_at); }, 120000)) << walk_lines();
        EXPECT_LE(from_centre(), r + 15.0) << walk_lines();
    }
    ProtectionTab* protect = nullptr;
    TrainingTab* training = nullptr;
    std::vector<double> attacks;
    double cx = 9700.0, cz = 0.0, r = 0.0;
};

TEST_F(TourReturn, TheRestockTripWalksBackToACentreAtX9700AndSheHuntsThere) {
    hunt_at_x9700();
    if (HasFatalFailure()) return;

    // The MP potions at their bound: the engine's trip to town and back.
    show_page("page_protect");
    ASSERT_TRUE(settle([&] { return figure_of(protect->ui.lbl_mp_count) > 0; }, 20000)) << context();
    protect->ui.tabs->setCurrentIndex(0);
    if (!protect->ui.chk_buy[1]->isChecked()) click(protect->ui.chk_buy[1]);
    protect->ui.spn_buy_qty[1]->setValue(int(figure_of(protect->ui.lbl_mp_count)) + 50);
    protect->ui.tabs->setCurrentIndex(3);
    protect->ui.spn_ret_mp_pot->setValue(int(figure_of(protect->ui.lbl_mp_count)) + 1);
    if (!protect->ui.chk_ret_mp_pot->isChecked()) click(protect->ui.chk_ret_mp_pot);
    ASSERT_TRUE(settle([&] { return w->ws->_town_loop_running; }, 120000)) << walk_lines();
    // The walk back begins once the visits are done.
    expect_back_and_hunting();
    expect_sim_alive();
}

// The HP potions off, as a user might leave them: the hunting ground's
// monsters wear her down until she dies; the revive settings as shipped
// respawn her in town and the trip walks her back to the centre.
TEST_F(TourReturn, AfterARespawnInTownTheWalkBackReachesTheCentreAtX9700AndSheHuntsThere) {
    hunt_at_x9700();
    if (HasFatalFailure()) return;

    show_page("page_protect");
    protect->ui.tabs->setCurrentIndex(0);
    if (protect->ui.chk_hp->isChecked()) click(protect->ui.chk_hp);
    ASSERT_FALSE(protect->ui.chk_hp->isChecked());
    protect->ui.tabs->setCurrentIndex(2);
    ASSERT_TRUE(protect->ui.chk_ret_death->isChecked());
    ASSERT_TRUE(protect->ui.chk_revive_return_spot->isChecked());
    ASSERT_TRUE(settle([&] { return w->ws->stats.is_dead(); }, 600000))
        << "HP " << w->ws->stats.current_hp << "\n" << context();
    ASSERT_TRUE(settle([&] { return !w->ws->stats.is_dead() && w->ws->is_in_town(); }, 240000)) << context();
    expect_back_and_hunting();
    expect_sim_alive();
}

// "🧭 Görev Slotuna Git" with nobody else steering walks her to the kill
// quest's spot and sets the area there; once she is there the user sets
// Training → centre X 9651, Z 1445 (Enter each), across the map: the far
// return takes her to the area now set within a few minutes of the game's
// clock and she hunts there; no click goes out toward a monster of the new
// area from the far spot.
TEST_F(TourReturn, AnAreaSetAcrossTheMapAfterTheQuestSpotIsReachedByTheFarReturn) {
    auto* quests = dynamic_cast<QuestsTab*>(w->page_quests);
    ASSERT_NE(quests, nullptr);
    show_page("page_quests");
    if (!quests->chk_auto_accept->isChecked()) click(quests->chk_auto_accept);
    ASSERT_TRUE(settle([&] { return attacked_since(w->ws->now() - 1.0); }, 120000)) << context();
    ASSERT_TRUE(settle([&] { return quests->get_active_quest_target_spot().has_value(); }, 60000)) << context();
    const auto spot = quests->get_active_quest_target_spot();
    click(quests->btn_goto);
    const auto near_spot = [&] {
        const Vector3& me = w->ws->stats.position;
        return std::hypot(me.x - spot->x, me.z - spot->z) <= std::max(30.0, double(spot->radius));
    };
    ASSERT_TRUE(settle(near_spot, 240000)) << walk_lines();
    ASSERT_TRUE(settle([&] { return !w->ws->steering_owner(); }, 30000)) << walk_lines();

    show_page("page_training");
    training->spn_x->setFocus();
    training->spn_x->setValue(9651.0);
    QTest::keyClick(training->spn_x, Qt::Key_Enter);
    let_pass(1.0);
    training->spn_z->setFocus();
    training->spn_z->setValue(1445.0);
    QTest::keyClick(training->spn_z, Qt::Key_Enter);
    cx = 9651.0;
    cz = 1445.0;
    r = training->spn_range->value();
    const double set_at = w->ws->now();
    ASSERT_TRUE(settle([&] { return from_centre() <= r && attacked_since(set_at); }, 300000))
        << from_centre() << " m from the centre after " << (w->ws->now() - set_at) << " s\n"
        << walk_lines();
    EXPECT_LE(w->ws->now() - set_at, 180.0) << walk_lines();
    // The half-entered centre (X 9651 with the spot's Z) had its far return
    // planned; the area now set was planned anew: the last line naming a
    // point at X 9651 names it, not the one before.
    QString last;
    for (const QString& line : log().split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("(9651.0, "))) last = line;
    EXPECT_TRUE(last.contains(QStringLiteral("(9651.0, 1445.0)"))) << last.toStdString() << "\n" << walk_lines();
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
