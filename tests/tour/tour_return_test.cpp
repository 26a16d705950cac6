// The tour's walk back from town to a training area of the user's own:
// Training → centre X 9700, the bot hunting. The engine's restock trip
// (the MP potions at their bound) buys in town and walks back to that
// centre, and the hunt goes on there within a minute of the walk's start;
// a walk that found no way would say so on the page and the status bar.

#include <gtest/gtest.h>

#include <QCheckBox>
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
    ProtectionTab* protect = nullptr;
    TrainingTab* training = nullptr;
    std::vector<double> attacks;
    double cx = 9700.0, cz = 0.0;
};

TEST_F(TourReturn, TheRestockTripWalksBackToACentreAtX9700AndSheHuntsThere) {
    show_page("page_training");
    training->spn_x->setFocus();
    training->spn_x->setValue(9700.0);
    QTest::keyClick(training->spn_x, Qt::Key_Enter);
    cz = training->spn_z->value();
    const double r = training->spn_range->value();
    // The hunt walks her there from the spawn and hunts.
    ASSERT_TRUE(settle([&] { return from_centre() <= r && attacked_since(w->ws->now() - 1.0); }, 180000))
        << from_centre() << " m from the centre\n" << walk_lines();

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
    ASSERT_TRUE(settle([&] { return log_lines_with(QStringLiteral("[🏰 Şehir Döngüsü] Kasma alanına geri dönülüyor")) > 0; },
                       240000))
        << walk_lines();
    const double back_at = w->ws->now();
    const int unstuck_before = log_lines_with(QStringLiteral("[🧭 Takılma Kurtarma]"));
    // Within a minute of the game's clock she hunts at the centre again;
    // the margin is the hang guard of a loaded machine.
    ASSERT_TRUE(settle([&] { return !w->ws->_town_loop_running; }, 240000)) << walk_lines();
    EXPECT_EQ(log_lines_with(QStringLiteral("[✅ Şehir Döngüsü] Kasma alanına ulaşıldı")), 1) << walk_lines();
    EXPECT_LE(w->ws->now() - back_at, 60.0) << walk_lines();
    EXPECT_LE(log_lines_with(QStringLiteral("[🧭 Takılma Kurtarma]")) - unstuck_before, 1) << walk_lines();
    ASSERT_TRUE(settle([&] { return w->bot_engine->is_active() && attacked_since(back_at); }, 120000)) << walk_lines();
    EXPECT_LE(from_centre(), r + 15.0) << walk_lines();
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
