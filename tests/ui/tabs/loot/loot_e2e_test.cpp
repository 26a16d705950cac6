// The pick-up filter in the real window with the engine running in the
// simulator's world, over the real socket on an accelerated clock: drops
// by the default rules, a rule ticked in the table and reset, the grab
// pet's state, the gold switch, the pet settings frame, and the record
// that a restart brings back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <boost/json.hpp>
#include <chrono>
#include <optional>

#include "bot/bot_engine.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/settings/settings_files.h"
#include "core/world/qjson.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tests/ui/tabs/loot/loot_clicks.h"
#include "ui/tabs/loot/loot_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Speed factor shared by the fixture's clock, accelerate_and_show and run_for. It has to be the
// same value in all three, because run_for divides by it to turn game seconds into real
// milliseconds.
constexpr double K = 4.0;
// The character spawns here and drop() takes its offsets from here, so a test's 1.5 puts the item
// 1.5 units from the spawn point.
constexpr double CX = 9651.0;  // the default training area's centre
constexpr double CZ = 1445.0;

// SetUp leaves the window shown but outside the world. A flow calls enter_world, sets its rules
// and switches, then start_bot, and only then drop. ASSERT failures inside the helpers leave the
// helper alone, not the test that called it.
class LootFlows : public AcceleratedWorldTest {
protected:
    LootFlows() : AcceleratedWorldTest(K) {}
    // More of the world for one group of flows.
    virtual void extend(sim::SimWorld&) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        // With no monsters the engine has nothing to fight, which leaves the pick-up decisions as
        // what moves the drops.
        world.monsters.clear();
        world.spawn = {CX, CZ};
        // Large enough for bag slots 40 to 42, which the sale flows fill.
        world.bag_capacity = 60;
        // Has to come before start_sim, which takes the world by move.
        extend(world);
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        w.emplace(std::move(o));
        tab = dynamic_cast<LootTab*>(w->page_loot);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use tab
        // without a null check.
        ASSERT_NE(tab, nullptr);
        accelerate_and_show(*w, K, tab);
    }
    void enter_world() {
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        // Frames sent while entering are forgotten here, so the exact counts the flows expect
        // begin at zero.
        sim_->clear_records();
    }
    void start_bot() {
        w->_action_start_bot();
        ASSERT_TRUE(w->bot_engine->is_active());
    }
    // Lets `seconds` of game time pass.
    void run_for(double seconds) {
        // clock() counts game seconds while the limit is in real milliseconds. For 3.0 seconds the
        // limit is 3000 / 4 + 5000 = 5750 ms: 750 ms of expected waiting and 5000 ms of slack for
        // a slow machine.
        const double until = clock() + seconds;
        wait_until([&] { return clock() >= until; }, int(seconds * 1000.0 / K) + 5000);
    }
    // Drops the client sees, by item id.
    int drops_of(const QString& item) const {
        int n = 0;
        // Reads the client's own entity table, not the simulator's world, so a drop counts from
        // the moment the client has heard of it until it has heard of its removal.
        for (const auto& [id, e] : w->ws->entities)
            n += e.entity_type == QLatin1String("drop") && e.code_name_text() == item ? 1 : 0;
        return n;
    }
    // A drop the running bot wants may be picked up before this looks:
    // seen, or a pick-up sent since it fell.
    void drop(const char* item, double dx, double dz = 0.0) {
        // Taken before the drop is added. Read afterwards, it could already include a quick
        // pick-up, and the wait below would then see neither the drop nor a higher count.
        const int before = pickups();
        sim_->add_drop(QLatin1String(item), CX + dx, CZ + dz, w->ws->stats.entity_id);
        // The first condition counts any drop of that item id, so it would hold at once if one
        // already lay there. The flows here drop a given item once per test.
        ASSERT_TRUE(wait_until([&] { return drops_of(QLatin1String(item)) > 0 || pickups() > before; }, 16000))
            << item;
    }
    // Counts requests that reached the simulator since the last clear_records, not items that
    // arrived in the bag.
    int pickups() const { return int(sim_->frames(QStringLiteral("loot.pickup")).size()); }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    // The row is a position in the filtered list, so it changes with the search text and is -1 for
    // an item the search hides.
    int row_of(const char* id) const { return loot_row_of(*tab->model(), id); }
    // The item must be listed when this is called. Column 4 toggles the character's flag and
    // column 5 the pet's.
    void click_check(const char* id, int col) { click_loot_check(tab->tbl_items, *tab->model(), id, col); }
    void search(const QString& text) {
        // Cleared first because keyClicks adds to what is there. The keys then arrive one at a
        // time, so the filter runs through each longer text as it does for a user.
        tab->edt_search->clear();
        QTest::keyClicks(tab->edt_search, text);
    }
    QPushButton* button(const char* name) const { return tab->findChild<QPushButton*>(QLatin1String(name)); }

    LootTab* tab = nullptr;
};

TEST_F(LootFlows, TheDefaultRulesPickUpThePotionTheElixirAndTheSealedWeaponOnly) {
    enter_world();
    start_bot();
    drop("hp_potion_05", 1.5);
    drop("elixir_weapon_01", -1.5);
    drop("spear_sun_09", 0.0, 1.5);
    drop("sword01", 0.0, -1.5);
    // The three wanted drops are waited for, then three more game seconds pass. A pick-up of the
    // sword or a repeated request would fall into that time and raise the count above 3.
    ASSERT_TRUE(wait_until([&] { return drops_of(QStringLiteral("hp_potion_05")) == 0 &&
                                        drops_of(QStringLiteral("elixir_weapon_01")) == 0 &&
                                        drops_of(QStringLiteral("spear_sun_09")) == 0; }, 10000));
    run_for(3.0);
    EXPECT_EQ(pickups(), 3);
    EXPECT_EQ(drops_of(QStringLiteral("sword01")), 1);
}

TEST_F(LootFlows, ARuleTickedInTheTableLeavesItsDropAndTheResetBringsItBack) {
    enter_world();
    search(QStringLiteral("Vitality Draught (XL)"));
    ASSERT_EQ(tab->model()->rowCount(), 1);
    // The potion starts as {true, true, false, false}. This click clears the character's flag and
    // the next the pet's, which leaves nobody to collect it.
    click_check("hp_potion_05", 4);
    click_check("hp_potion_05", 5);
    ASSERT_EQ(tab->get_item_rule(QStringLiteral("hp_potion_05")), (LootRule{false, false, false, false}));
    start_bot();
    drop("hp_potion_05", 1.5);
    drop("elixir_weapon_01", -1.5);
    // The elixir is the sign that the bot is collecting at all. Without it, a potion still on the
    // ground could just mean an idle bot.
    ASSERT_TRUE(wait_until([&] { return drops_of(QStringLiteral("elixir_weapon_01")) == 0; }, 10000));
    run_for(3.0);
    EXPECT_EQ(drops_of(QStringLiteral("hp_potion_05")), 1);
    EXPECT_EQ(pickups(), 1);
    // The search still lists the potion, so the reset reaches it. The bot keeps running, which
    // shows that a drop it has already refused is decided again under the restored rule.
    button("btn_reset")->click();
    EXPECT_TRUE(wait_until([&] { return drops_of(QStringLiteral("hp_potion_05")) == 0; }, 10000));
}

TEST_F(LootFlows, APetOnlyItemWaitsForACollectingGrabPetOnly) {
    enter_world();
    search(QStringLiteral("Vitality Draught (XL)"));
    click_check("hp_potion_05", 4);  // the pet's only
    ASSERT_EQ(tab->get_item_rule(QStringLiteral("hp_potion_05")), (LootRule{false, true, false, false}));
    sim_->set_grab_pet(true);
    // The client must know of the pet before the bot starts. With no pet state the character takes
    // a pet-only item itself, and the test would fail by timing.
    ASSERT_TRUE(wait_until([&] { return w->ws->pet_state.has_value(); }, 5000));
    start_bot();
    drop("hp_potion_05", 1.5);
    run_for(3.0);
    EXPECT_EQ(drops_of(QStringLiteral("hp_potion_05")), 1);
    // The character sends no request while the pet counts as collecting. The simulated pet does
    // not fetch the item either, so the drop stays in view.
    EXPECT_EQ(pickups(), 0);
    // {"id", "active": false}: a pet that is not collecting.
    sim_->set_grab_pet(false);
    EXPECT_TRUE(wait_until([&] { return drops_of(QStringLiteral("hp_potion_05")) == 0; }, 10000));
}

TEST_F(LootFlows, GoldFollowsItsSwitch) {
    enter_world();
    tab->chk_gold->setChecked(false);
    start_bot();
    // Read before the gold falls, as the base for the balance check at the end.
    const qint64 gold_before = w->ws->stats.gold;
    drop("gold", 1.5);
    run_for(3.0);
    EXPECT_EQ(drops_of(QStringLiteral("gold")), 1);
    EXPECT_EQ(pickups(), 0);
    tab->chk_gold->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return drops_of(QStringLiteral("gold")) == 0; }, 10000));
    // The balance is waited for separately, because the drop can vanish from the client before the
    // new gold total arrives.
    EXPECT_TRUE(wait_until([&] { return w->ws->stats.gold > gold_before; }, 5000));
}

TEST_F(LootFlows, ThePetSettingsGoOutOnTheButtonAndAtTheStartAndNotWithoutAConnection) {
    enter_world();
    // Equipment on and stones off both differ from their defaults, so the frame below cannot match
    // unless the page's present state was read.
    tab->chk_equip->setChecked(true);
    tab->chk_stones->setChecked(false);
    tab->cmb_pet_scope->setCurrentIndex(1);
    const QString ok = QStringLiteral("[🐾 Pet Filtresi] Toplama peti ayarları sunucuya uygulandı (pet.settings).");
    // Counted beforehand so that the check measures the line this click adds, whatever the console
    // held already.
    const int ok_before = log_text().count(ok);
    button("btn_sync_pet")->click();
    ASSERT_TRUE(wait_until([&] { return !sim_->frames(QStringLiteral("pet.settings")).empty(); }, 5000));
    const auto frames = sim_->frames(QStringLiteral("pet.settings"));
    ASSERT_EQ(frames.size(), 1u);
    // Compared as text, which fixes the key order as well as the values. Scope index 1 goes out as
    // "all".
    EXPECT_EQ(bj::serialize(*json::get(frames[0].message, "d")),
              R"({"grab":true,"scope":"all","gold":true,"sos":true,"elixirs":true,"stones":false,"potions":true,)"
              R"("equipment":true,"pet_items":true,"other":true})");
    drain();
    EXPECT_EQ(log_text().count(ok), ok_before + 1);
    start_bot();
    // The second frame comes from the start itself, with no press of the button.
    EXPECT_TRUE(wait_until([&] { return sim_->frames(QStringLiteral("pet.settings")).size() == 2u; }, 5000));
    w->_action_stop_bot();
    // Without a connection: the failure line, nothing sent.
    w->ws->stop();
    // The connection does not end within the stop() call, so the press below waits until the
    // client reports it has stopped.
    ASSERT_TRUE(wait_until([&] { return !w->ws->is_running.load(); }, 5000));
    // Drops the two earlier frames, otherwise the final emptiness check could not hold.
    sim_->clear_records();
    button("btn_sync_pet")->click();
    drain();
    EXPECT_TRUE(log_text().contains(QStringLiteral("[-] Oyuna bağlı olmadan pet ayarları sunucuya gönderilemez.")));
    run_for(1.0);
    EXPECT_TRUE(sim_->frames(QStringLiteral("pet.settings")).empty());
}


// The window's own world entry applies the stored record; edits are saved
// a second after the last one, deviations only; a new window restores them.
TEST_F(LootFlows, TheChoicesAreSavedAsDeviationsAndComeBackAfterARestart) {
    const auto enter_ayla = [&](OrvexMainWindow& win) { ASSERT_TRUE(enter_ayla_through_window(*sim_, win)); };
    // Reads the file again at each call, so it shows what has reached the disk rather than what
    // the page holds.
    const auto stored = [&] { return stored_ayla_section(home.file("data/account_config.json"), "loot"); };
    enter_ayla(*w);
    tab->chk_pots->setChecked(false);
    tab->cmb_pet_scope->setCurrentIndex(1);
    search(QStringLiteral("Vitality Draught (XL)"));
    click_check("hp_potion_05", 5);
    click_check("hp_potion_05", 5);  // back to its default: no deviation
    search(QStringLiteral("Iron Sword"));
    // Bulk buttons act on the listed rows, so the search before each one limits it to a single
    // item.
    button("btn_bulk_char_on")->click();
    search(QStringLiteral("Copper Ring"));
    tab->box_auto_bank->setChecked(true);
    button("btn_bulk_store_on")->click();
    // The save timer runs on a fake clock that moves only here. At 999 ms nothing may be written,
    // and the one millisecond more completes the second.
    timers.advance(999);
    EXPECT_FALSE(stored().contains("item_rules"));
    timers.advance(1);
    const bj::object saved = stored();
    // The potion is missing from item_rules because its two clicks cancelled out. The sword and
    // the ring appear in the order they were edited, with all four flags written out.
    EXPECT_EQ(bj::serialize(saved),
              R"({"gold":true,"sos":true,"equip":false,"elixir":true,"stones":true,"pots":false,"quest":true,)"
               R"("use_pet":true,"sell_junk":false,"auto_bank":true,"pet_scope":"all","item_rules":{"sword01":{"char":true,"pet":false,"store":false,)"
              R"("sell":false},"ring_01":{"char":false,"pet":false,"store":true,"sell":false}}})");
    // The first window is destroyed before the second is built, so what comes back can only have
    // been read from storage.
    w->close();
    w.reset();

    MainWindowOptions o = fake_window_options();
    w.emplace(std::move(o));
    // The old pointer died with the first window and has to be fetched again before any use of
    // tab.
    tab = dynamic_cast<LootTab*>(w->page_loot);
    ASSERT_NE(tab, nullptr);
    enter_ayla(*w);
    EXPECT_FALSE(tab->chk_pots->isChecked());
    EXPECT_TRUE(tab->chk_auto_bank());
    EXPECT_FALSE(tab->chk_sell_junk());
    EXPECT_EQ(tab->cmb_pet_scope->currentData().toString(), "all");
    EXPECT_EQ(tab->get_item_rule(QStringLiteral("sword01")), (LootRule{true, false, false, false}));
    EXPECT_EQ(tab->get_item_rule(QStringLiteral("ring_01")), (LootRule{false, false, true, false}));
    // No override was stored for the potion, so this is its default rule.
    EXPECT_EQ(tab->get_item_rule(QStringLiteral("hp_potion_05")), (LootRule{true, true, false, false}));
    // Loading and writing back give the same record, so a restart by itself adds no deviation.
    EXPECT_EQ(bj::serialize(tab->get_settings()), bj::serialize(saved));
}

}  // namespace

namespace {

// Two plain stacks and a sealed spear in the bag, all three ruled "sell".
class LootSaleFlows : public LootFlows {
protected:
    void extend(sim::SimWorld& world) override {
        world.extra_bag.push_back(bj::object{{"slot", 40}, {"itemId", "sword01"}, {"count", 1}});
        // A stack of three, so the test can tell a sale of the whole stack from a sale of one
        // piece.
        world.extra_bag.push_back(bj::object{{"slot", 41}, {"itemId", "ring_01"}, {"count", 3}});
        world.extra_bag.push_back(bj::object{{"slot", 42}, {"itemId", "spear_sun_09"}, {"seal", "sun"}, {"count", 1}});
    }
    // Writes straight into the override table. The bulk action refuses "sell" for sealed items, so
    // this is how the spear gets such a rule, and the flow can then show that the sale itself
    // spares it.
    void rule_for_sale() {
        for (const char* id : {"sword01", "ring_01", "spear_sun_09"})
            tab->rules().insert_or_assign(QLatin1String(id), LootRule{false, false, false, true});
    }
    QList<qint64> sold_slots() const {
        QList<qint64> out;
        // A sale without a readable slot is listed as -1, so it still counts towards the number of
        // sales.
        for (const auto& f : sim_->frames(QStringLiteral("inv.sell")))
            out << json::try_int(json::get(*json::get(f.message, "d"), "bagSlot")).value_or(-1);
        return out;
    }
};

// Answers every message box with `button` as it opens and records its text.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button) {
        timer_.setInterval(5);
        // A modal box runs its own event loop inside the click that opens it, and the timer fires
        // in that loop. The object must therefore exist before that click. The timer is a member,
        // so the connection ends with the object whose this the lambda holds.
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Boxes that do not offer the wanted button stay open and unrecorded.
                if (!box || !box->isVisible() || !box->button(button)) continue;
                // The text is taken before the click, since answering may close and destroy the
                // box.
                seen << box->text();
                box->button(button)->click();
            }
        });
        timer_.start();
    }
    // One entry for each answered box, so its size tells how often the user was asked.
    QStringList seen;

private:
    QTimer timer_;
};

}  // namespace

TEST_F(LootSaleFlows, TheSellSwitchAsksOnceThenSellsOneStackEvery1_3SecondsAndKeepsTheSealedSpear) {
    enter_world();
    rule_for_sale();
    start_bot();
    run_for(3.0);
    EXPECT_TRUE(sold_slots().isEmpty());  // off: nothing sold
    // The demo bag's own stacks ruled "sell" by default go too.
    const int stacks = tab->sellable_stacks();
    // The sword and the ring must count. The spear's rule says "sell" too, but its seal keeps it
    // out.
    ASSERT_GE(stacks, 2);
    {
        BoxAnswer yes(QMessageBox::Yes);
        // Returns once the question has been answered, so the checks that follow need no wait.
        tab->box_sell_junk->click();
        ASSERT_EQ(yes.seen.size(), 1);
        const QString n = QString::number(stacks);
        // The question names the number of stacks, in the English or the Turkish wording.
        EXPECT_TRUE(yes.seen[0].contains(n + " stacks") || yes.seen[0].contains(n + " yığın"))
            << yes.seen[0].toStdString();
    }
    ASSERT_TRUE(tab->chk_sell_junk());
    ASSERT_TRUE(wait_until([&] { return sold_slots().size() >= stacks; }, 30000));
    // Three more seconds cover two further 1.3 second steps, enough for a surplus sale to show up.
    run_for(3.0);
    const QList<qint64> sold = sold_slots();
    EXPECT_EQ(sold.size(), stacks);
    EXPECT_TRUE(sold.contains(40) && sold.contains(41));
    EXPECT_FALSE(sold.contains(42));
    const auto frames = sim_->frames(QStringLiteral("inv.sell"));
    // Neighbouring sales must lie at least 1.2 seconds apart: the 1.3 second pace less 0.1 for
    // jitter on arrival.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].received_at - frames[i - 1].received_at, 1.3 - 0.1) << i;
    for (const auto& f : frames)
        if (json::try_int(json::get(*json::get(f.message, "d"), "bagSlot")) == 41) {
            // The whole stack goes in one sale.
            EXPECT_EQ(json::try_int(json::get(*json::get(f.message, "d"), "qty")).value_or(0), 3);
        }
    bool spear_kept = false;
    // Checks the client's bag as well, since the absence of a sale frame does not prove the spear
    // is still there.
    for (const auto& [slot, rec] : w->ws->_iter_bag_items()) spear_kept |= slot == 42;
    EXPECT_TRUE(spear_kept);
}

TEST_F(LootSaleFlows, AnsweringNoLeavesTheSwitchOffAndSellsNothing) {
    enter_world();
    rule_for_sale();
    start_bot();
    {
        BoxAnswer no(QMessageBox::No);
        tab->box_sell_junk->click();
        ASSERT_EQ(no.seen.size(), 1);
    }
    EXPECT_FALSE(tab->chk_sell_junk());
    // Four seconds hold three full 1.3 second steps (3.9), so a sale wrongly switched on would
    // have been sent by now.
    run_for(4.0);
    EXPECT_TRUE(sold_slots().isEmpty());
}
