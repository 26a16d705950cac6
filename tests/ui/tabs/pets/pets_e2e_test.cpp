// The pets page in the real window, in the simulator's world over the real
// socket on an accelerated clock: the grab pet summoned once from its
// scroll, the attack pet from its flute and revived with the grass after it
// died, three uses of a server that changes nothing and then none, the
// three buttons with and without the items, and the boxes saved a second
// after an edit and back after a restart.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <boost/json.hpp>
#include <optional>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/fake_save_timers.h"
#include "tests/test_support.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_pets.h"
#include "ui/tabs/pets/pets_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Speed of the session's clock against real time: 14 session seconds pass in about 3.5 real ones.
// The clock, the simulator, the window and the tab's timer must all use this one factor, or their
// intervals no longer fit together.
constexpr double K = 4.0;
// Only SCROLL is passed to demo_bag(); the tests rely on the flute and the grass lying in the two
// slots after it.
constexpr int SCROLL = 20, FLUTE = 21, GRASS = 22;

// Runs one simulator and one window on a shared scaled clock. Tests act through the tab's widgets,
// then check the client's pet records, the status label and the inv.use frames the simulator
// received.
class PetFlows : public ::testing::Test {
protected:
    void SetUp() override { start(true); }
    // Separate from SetUp() so that a test can call TearDown() and start again with another bag.
    void start(bool with_items) {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        // The bag search finds no slot in a bag held as a list, so the bag has to be keyed by
        // slot.
        world.bag_as_map = true;
        if (with_items) {
            // The server names the items' types (the reference data of the
            // test process may not hold them).
            bj::array items = sim::SimPetRules::demo_bag(SCROLL);
            const char* types[] = {"petScroll", "growthPetFlute", "petConsumable"};
            // Types are matched by position: demo_bag() must return scroll, flute and grass in
            // that order, and no more than the three entries of types.
            for (std::size_t i = 0; i < items.size(); ++i) items[i].as_object()["type"] = types[i];
            for (auto& rec : items) world.extra_bag.push_back(rec);
        }
        sim::SimConfig cfg;
        cfg.time_scale = K;
        cfg.clock = clock;
        sim_.emplace(cfg, std::move(world));
        // The simulator listens before the window is built, so a server is there when the window
        // logs in.
        ASSERT_TRUE(sim_->listen());
        w.emplace(accelerated_window_options(clock, K, timers));
        tab = dynamic_cast<PetsTab*>(w->page_pets);
        ASSERT_NE(tab, nullptr);
        // QTimer counts real milliseconds, so the interval is divided by K to keep its length on
        // the session's clock; 1000 ms would become 250.
        tab->_timer->setInterval(int(PetsTab::TICK_MS / K));
        w->_apply_language_mode("tr", false);  // the Turkish texts
        accelerate_and_show(*w, K, tab);
    }
    // The window goes before the simulator it is connected to. The checks also allow a second
    // call, which happens when a test has called this itself, and a call after a start() that
    // stopped early.
    void TearDown() override {
        if (w) {
            w->close();
            w.reset();
        }
        sim_.reset();
    }
    // Records are cleared after the entry, so uses() counts only what the test itself causes.
    void enter_world() {
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        sim_->clear_records();
    }
    // Slots of the inv.use requests in the order of the recorded frames. A frame without a
    // readable slot appears as -1 and so breaks the comparison instead of being dropped.
    std::vector<qint64> uses() const {
        std::vector<qint64> out;
        for (const auto& f : sim_->frames(QStringLiteral("inv.use")))
            out.push_back(json::to_int(json::get(json::get(f.message, "d"), "slot"), -1));
        return out;
    }
    // Takes session seconds, while the wait's limit is in real milliseconds: 14.0 gives 3500 +
    // 5000 = 8500.
    void run_for(double seconds) {
        const double until = clock() + seconds;
        wait_until([&] { return clock() >= until; }, int(seconds * 1000.0 / K) + 5000);
    }
    // A record that has not arrived counts as not set, so waits can poll this from the start.
    bool pet_set(const std::optional<bj::object>& rec, const char* key) const {
        return rec && json::truthy(json::get(*rec, key));
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }

    // Members are destroyed in reverse order, so the clock, the user directory and the timers
    // outlive the simulator and the window that use them.
    sim::ScaledClock clock{K};
    ScopedUserDir home;
    FakeSaveTimers timers;
    std::optional<sim::GameSimulator> sim_;
    std::optional<OrvexMainWindow> w;
    // Owned by the window: it dangles once w is reset and must be fetched again from each new
    // window.
    PetsTab* tab = nullptr;
};

QString slot_text(const char* colour, const char* words, int slot) {
    return QStringLiteral("Durum: <span style='color:%1;'>%2 (Slot #%3)</span>")
        .arg(QLatin1String(colour), QString::fromUtf8(words))
        .arg(slot);
}

TEST_F(PetFlows, TheUpkeepSummonsBothPetsOnceAndRevivesTheDeadAttackPet) {
    enter_world();
    tab->chk_grab_active->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->pet_state, "grab_active"); }, 10000));
    // With six seconds between automatic requests, 14 leave room for two more; a pet wrongly taken
    // as missing would add a second 20 to uses().
    run_for(14.0);  // two allowed steps later the grab pet still counts as out
    EXPECT_EQ(uses(), std::vector<qint64>{SCROLL});
    EXPECT_EQ(w->ws->count_item_in_bag(QStringLiteral("pet_scroll_wolf")), 4);

    tab->chk_atk_pet->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->gpet_state, "summoned"); }, 10000));
    EXPECT_EQ(tab->lbl_pet_status->text(), slot_text("#38BDF8", "Saldırı peti otomatik çağrıldı", FLUTE));
    sim_->kill_attack_pet();
    // Death is awaited first, because a state from before it could otherwise satisfy the wait for
    // "active" at once.
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->gpet_state, "dead"); }, 5000));
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->gpet_state, "active"); }, 10000));
    EXPECT_EQ(tab->lbl_pet_status->text(), slot_text("#2DD4BF", "Ölen saldırı peti otomatik diriltildi", GRASS));
    EXPECT_EQ(uses(), (std::vector<qint64>{SCROLL, FLUTE, GRASS}));
    EXPECT_EQ(w->ws->count_item_in_bag(QStringLiteral("pet_revival_grass")), 2);
    // Consecutive automatic requests are six seconds apart on the session's clock.
    const auto frames = sim_->frames(QStringLiteral("inv.use"));
    // Compares neighbouring frames, so three uses give two gaps; the small tolerance absorbs
    // floating-point rounding.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i].received_at - frames[i - 1].received_at, 6.0 - 1e-6);
}

TEST_F(PetFlows, AServerThatChangesNothingGetsThreeUsesAndThenNone) {
    enter_world();
    sim_->set_pet_records_frozen(true);
    tab->chk_atk_pet->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return uses().size() >= 3; }, 20000));
    ASSERT_TRUE(wait_until(
        [&] { return log_text().contains(QStringLiteral("[!] Pet isteği 3 denemede sonuç vermedi")); }, 10000));
    // Long enough for three more requests at six-second spacing, so an unchanged list shows that
    // the upkeep has stopped, and the count below that it reported this once.
    run_for(20.0);
    EXPECT_EQ(uses(), (std::vector<qint64>{FLUTE, FLUTE, FLUTE}));
    EXPECT_EQ(log_text().count(QStringLiteral("[!] Pet isteği 3 denemede sonuç vermedi")), 1);
    // The button still acts, and gives the kind a fresh start.
    sim_->set_pet_records_frozen(false);
    tab->btn_spawn_atk->click();
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->gpet_state, "summoned"); }, 5000));
    // The button's text lacks the "otomatik" of the upkeep's message, which tells the two apart.
    EXPECT_EQ(tab->lbl_pet_status->text(), slot_text("#38BDF8", "Saldırı peti çağrıldı", FLUTE));
}

TEST_F(PetFlows, TheButtonsActAtOnceAndSayWhatIsMissing) {
    enter_world();
    tab->btn_spawn_grab->click();
    // Read straight after the click without waiting, so the handler itself must set the label.
    EXPECT_EQ(tab->lbl_pet_status->text(), slot_text("#10B981", "Toplama peti çağrıldı", SCROLL));
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->pet_state, "grab_active"); }, 5000));
    tab->btn_spawn_atk->click();
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->gpet_state, "summoned"); }, 5000));
    sim_->kill_attack_pet();
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->gpet_state, "dead"); }, 5000));
    tab->btn_revive_atk->click();
    EXPECT_EQ(tab->lbl_pet_status->text(), slot_text("#2DD4BF", "Saldırı peti diriltme kullanıldı", GRASS));
    ASSERT_TRUE(wait_until([&] { return pet_set(w->ws->gpet_state, "active"); }, 5000));
    EXPECT_EQ(uses(), (std::vector<qint64>{SCROLL, FLUTE, GRASS}));

    // A world without the items.
    TearDown();
    start(false);
    enter_world();
    // Built after start(false), since the buttons of the first window no longer exist.
    const std::pair<QPushButton*, const char*> missing[] = {
        {tab->btn_spawn_grab, "Çantada Toplama Peti (petScroll) bulunamadı"},
        {tab->btn_spawn_atk, "Çantada Saldırı Peti (growthPetFlute) bulunamadı"},
        {tab->btn_revive_atk, "Çantada Grass of Life (pet_revival_grass) bulunamadı"},
    };
    for (const auto& [button, text] : missing) {
        button->click();
        EXPECT_EQ(tab->lbl_pet_status->text(),
                  QStringLiteral("Durum: <span style='color:#FBBF24;'>") + QString::fromUtf8(text) + "</span>");
    }
    // Gives a wrongly sent request time to reach the simulator before the list is checked for
    // being empty.
    run_for(2.0);
    EXPECT_TRUE(uses().empty());
}

TEST_F(PetFlows, TheBoxesAreSavedASecondAfterAnEditAndComeBackAfterARestart) {
    const auto enter_ayla = [&](OrvexMainWindow& win) { ASSERT_TRUE(enter_ayla_through_window(*sim_, win)); };
    // Reads the file anew at each call. The text is compared whole further down, so the order of
    // the keys counts too.
    const auto stored = [&] {
        return bj::serialize(stored_ayla_section(home.file("data/account_config.json"), "pets"));
    };
    enter_ayla(*w);
    tab->chk_atk_revive->click();
    // The potion box is not in effect (greyed); its stored value is kept.
    tab->chk_grab_active->click();
    // Save timers move only by advance(), independently of K: at 999 ms the edit must still be
    // unsaved, and one more millisecond writes it.
    timers.advance(999);
    EXPECT_EQ(stored().find("\"atk_revive\":false"), std::string::npos);
    timers.advance(1);
    EXPECT_EQ(stored(), R"({"grab_active":true,"grab_potion":true,"atk_pet":false,"atk_revive":false})");
    w->close();
    w.reset();

    // Built directly and not through start(), so the same simulator and user directory remain and
    // the saved file is what the new window finds.
    w.emplace(fake_window_options());
    tab = dynamic_cast<PetsTab*>(w->page_pets);
    ASSERT_NE(tab, nullptr);
    enter_ayla(*w);
    // One click had turned this box off and the grab box on, so both differ from their state
    // before the edits and must come from the file.
    EXPECT_FALSE(tab->chk_atk_revive->isChecked());
    EXPECT_TRUE(tab->chk_grab_potion->isChecked());
    EXPECT_TRUE(tab->chk_grab_active->isChecked());
}

}  // namespace
