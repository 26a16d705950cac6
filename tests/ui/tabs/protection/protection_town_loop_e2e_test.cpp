// The town supply loop of the real protection tab in the real window (with
// the real map page, so the trip walks the window's planned routes), over
// the real socket in the simulator's supply town with the generated zone
// data, on an accelerated clock: started from the button it buys up to the
// target and ends in town; started by the engine for low potions it walks
// back to the training centre and the bot hunts again there; after a death
// with the walk back switched off it ends in town and the bot stays
// stopped; a bot stopped on the walk back is not started again.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>

#include "tests/ui/window_fixture.h"
#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_mesh.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

constexpr double K = 8.0;
constexpr double CX = demo::JANGAN_TRAINING_FIELD.cx();
constexpr double CZ = demo::JANGAN_TRAINING_FIELD.cz();
constexpr int HP_IN_BAG = 30;  // the demo character's HP potions
constexpr int TARGET = 200;    // "HP potu satın al"'s quantity

QString u(const char* s) { return QString::fromUtf8(s); }

class ProtectionTownLoop : public ::testing::Test {
protected:
    // `tune` changes the world before the simulator starts.
    void begin(sim::SimStart start, const std::function<void(sim::SimWorld&)>& tune = {}) {
        NAV_MESH().clear();
        NAV_MESH().set_tuning(NavTuning::unbounded());
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        world.town.supply.start = start;
        if (tune) tune(world);
        world.town.supply.monsters = boost::json::array();
        sim::SimConfig cfg;
        cfg.time_scale = K;
        cfg.clock = clock;
        cfg.assets = home.path();
        sim_.emplace(cfg, std::move(world));
        ASSERT_TRUE(sim_->listen());
        sim_->set_move_speed(25.0);

        MainWindowOptions o = accelerated_window_options(clock, K, timers);
        o.page_factories.erase("page_protect");
        w.emplace(std::move(o));
        tab = dynamic_cast<ProtectionTab*>(w->page_protect);
        ASSERT_NE(tab, nullptr);
        tab->build_pages();  // the pages the flows look into before they are shown
        w->training_area->move_x(CX);
        w->training_area->move_z(CZ);
        w->training_area->move_range(30);
        accelerate_and_show(*w, K, tab);
        // A person's choices: buy HP potions up to the target, go home by
        // the quick teleport.
        tab->ui.tabs->setCurrentIndex(0);
        if (!tab->ui.chk_buy[0]->isChecked()) tab->ui.chk_buy[0]->click();
        tab->ui.spn_buy_qty[0]->setValue(TARGET);
        tab->ui.cmb_ret_method->setCurrentIndex(tab->ui.cmb_ret_method->findData(u("teleport")));
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ASSERT_TRUE(wait_until([&] { return tab->ui.lbl_hp_count->text() == "(30)"; }, 5000))
            << tab->ui.lbl_hp_count->text().toStdString();
        ASSERT_TRUE(wait_until([&] { return w->ws->auto_buy_cfg.has_value(); }, 2000));
        sim_->clear_records();
    }
    void TearDown() override {
        if (w) {
            w->_action_stop_bot();
            w->close();
            w.reset();
        }
        sim_.reset();
        NAV_MESH().clear();
        NAV_MESH().set_tuning({});
    }

    QString log() const { return orvex::test::kept_console_text(*w); }
    int lines_with(const char* text) const { return int(log().count(u(text))); }
    std::string dump() const { return log().toStdString(); }
    // Game time goes by.
    void let_pass(double game_seconds) {
        const double until = clock() + game_seconds;
        ASSERT_TRUE(wait_until([&] { return clock() > until; }, int(game_seconds * 1000.0 / K) + 5000));
    }
    double from_centre() const {
        return std::hypot(w->ws->stats.position.x - CX, w->ws->stats.position.z - CZ);
    }
    QString plan_count(int row) const {
        const QTableWidgetItem* it = tab->ui.tbl_town_plan->item(row, 3);
        // The cell's source: the window shows it in its own language.
        return it ? it->data(I18N_CELL_ROLE).value<SourceText>().turkish() : QString();
    }
    // Every purchase went out within an NPC's reach, and the trip walked
    // planned routes.
    void expect_clean_purchases() {
        EXPECT_EQ(lines_with("ERR_RANGE"), 0) << dump();
        EXPECT_EQ(lines_with("yanına ulaşılamadı"), 0) << dump();
        EXPECT_GE(lines_with("[*] Güvenli rota oluşturuldu ("), 1) << dump();
        const auto buys = sim_->frames(u("shop.buy"));
        ASSERT_EQ(buys.size(), 1u) << dump();
        EXPECT_EQ(buys.front().message.at("d").at("itemId"), boost::json::value("hp_potion_05"));
        EXPECT_EQ(buys.front().message.at("d").at("qty"), boost::json::value(TARGET - HP_IN_BAG));
        EXPECT_EQ(w->ws->count_town_supply(u("hp")), TARGET);
    }

    sim::ScaledClock clock{K};
    ScopedUserDir home;
    DemoAssets assets{home.path()};
    FakeSaveTimers timers;
    std::optional<sim::GameSimulator> sim_;
    std::optional<OrvexMainWindow> w;
    ProtectionTab* tab = nullptr;
};

TEST_F(ProtectionTownLoop, FromTheButtonItWalksToTheSellerBuysUpToTheTargetAndEndsInTown) {
    // Far from the seller: the walk is the window's planned route.
    begin(sim::SimStart::TrainingField);
    tab->ui.tabs->setCurrentIndex(3);
    QTest::mouseClick(tab->ui.btn_start_town_loop, Qt::LeftButton);
    // The trip's first step speaks at once; the start's own text never
    // covers it.
    EXPECT_EQ(kept_source(tab->ui.lbl_town_loop_status).turkish(), u("Durum: 🚶 Potçu NPC yanına gidiliyor..."));
    ASSERT_TRUE(wait_until([&] { return !w->ws->_town_loop_running; }, 60000)) << dump();
    EXPECT_EQ(kept_source(tab->ui.lbl_town_loop_status).turkish(), u("Durum: ✅ Şehir tedariki tamamlandı")) << dump();
    expect_clean_purchases();
    EXPECT_TRUE(wait_until([&] { return plan_count(0) == u("200 / 200 (Tam)"); }, 5000)) << plan_count(0).toStdString();
    EXPECT_TRUE(wait_until([&] { return tab->ui.lbl_hp_count->text() == "(200)"; }, 5000));
    // Nothing to walk back to, nothing to start.
    EXPECT_EQ(lines_with("Kasma alanına geri dönülüyor"), 0);
    EXPECT_TRUE(w->ws->is_in_town());
    EXPECT_FALSE(w->bot_engine->is_active());
}

TEST_F(ProtectionTownLoop, AShopThatStaysSilentIsTriedSixTimesAndNeverCountedAsBought) {
    begin(sim::SimStart::Town, [](sim::SimWorld& world) { world.town.supply.buys_unanswered = true; });
    tab->ui.tabs->setCurrentIndex(3);
    QTest::mouseClick(tab->ui.btn_start_town_loop, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return !w->ws->_town_loop_running; }, 60000)) << dump();
    EXPECT_EQ(sim_->frames(u("shop.buy")).size(), 6u) << dump();
    EXPECT_EQ(lines_with("satın alındı"), 0) << dump();
    EXPECT_EQ(lines_with("[!] Şehir Döngüsü: hp_potion_05 x170 satın alınamadı."), 1) << dump();
    EXPECT_EQ(kept_source(tab->ui.lbl_town_loop_status).turkish(), u("Durum: ⚠️ Şehir tedariki eksik kaldı")) << dump();
    EXPECT_EQ(w->ws->count_town_supply(u("hp")), HP_IN_BAG);
}

TEST_F(ProtectionTownLoop, AnOrderTheGoldCannotPayIsCutToWhatTheListedPriceBuys) {
    // 1,970 missing at 200 each with the demo's 125,000 gold: 625 bought.
    begin(sim::SimStart::Town);
    tab->ui.tabs->setCurrentIndex(0);
    tab->ui.spn_buy_qty[0]->setValue(2000);
    ASSERT_TRUE(wait_until([&] { return w->ws->auto_buy_cfg.has_value(); }, 2000));
    ASSERT_EQ(w->ws->stats.gold, 125'000);
    tab->ui.tabs->setCurrentIndex(3);
    QTest::mouseClick(tab->ui.btn_start_town_loop, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return !w->ws->_town_loop_running; }, 60000)) << dump();
    const auto buys = sim_->frames(u("shop.buy"));
    ASSERT_EQ(buys.size(), 1u) << dump();
    EXPECT_EQ(buys.front().message.at("d").at("qty"), boost::json::value(625));
    EXPECT_EQ(lines_with("[🛒 Şehir Döngüsü] Gold yetmediği için sipariş azaltıldı: hp_potion_05 x1970 -> x625 "
                         "(Gold: 125,000)."),
              1)
        << dump();
    EXPECT_EQ(lines_with("hp_potion_05 x625 satın alındı (shop.buy)."), 1) << dump();
    EXPECT_EQ(lines_with("satın alınamadı"), 0) << dump();
    EXPECT_EQ(lines_with("not_enough_gold"), 0) << dump();
    EXPECT_TRUE(wait_until([&] { return w->ws->count_town_supply(u("hp")) == HP_IN_BAG + 625; }, 5000));
    EXPECT_TRUE(wait_until([&] { return w->ws->stats.gold == 0; }, 5000)) << w->ws->stats.gold;
    EXPECT_EQ(kept_source(tab->ui.lbl_town_loop_status).turkish(), u("Durum: ⚠️ Şehir tedariki eksik kaldı")) << dump();
}

TEST_F(ProtectionTownLoop, FromTheEngineItWalksBackToTheTrainingCentreAndTheBotHuntsAgain) {
    begin(sim::SimStart::TrainingField);
    tab->ui.spn_ret_hp_pot->setValue(HP_IN_BAG);
    if (!tab->ui.chk_ret_hp_pot->isChecked()) tab->ui.chk_ret_hp_pot->click();
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    ASSERT_TRUE(wait_until([&] { return lines_with("Kasma alanına ulaşıldı") == 1; }, 90000)) << dump();
    ASSERT_TRUE(wait_until([&] { return w->bot_engine->is_active(); }, 5000)) << dump();
    EXPECT_TRUE(w->is_bot_running);
    EXPECT_EQ(lines_with("[🏰 Şehir Dönüşü] Tetikleyici aktif: HP İksiri azaldı"), 1) << dump();
    expect_clean_purchases();
    EXPECT_LT(from_centre(), 30.0);
    EXPECT_FALSE(w->ws->is_in_town());
    EXPECT_EQ(kept_source(tab->ui.lbl_town_loop_status).turkish(), u("Durum: ✅ Kasma alanına dönüldü"));
    // Hunting on: no second trip for the refilled stock.
    let_pass(20.0);
    EXPECT_EQ(lines_with("Tetikleyici aktif"), 1) << dump();
    EXPECT_TRUE(w->bot_engine->is_active());
}

// A walk back that cannot get nearer (a wall the navigation data lacks,
// across every way out of town east of its edge): after 45 s it gives up
// and hands her to the hunt where she stands; while she hunts there the
// status bar and the training page say why she is not at her centre, and
// the user's stop takes the line down.
TEST_F(ProtectionTownLoop, AWalkBackThatGivesUpOutsideTheTownSaysWhyOnTheStatusBarAndTheTrainingPage) {
    begin(sim::SimStart::TrainingField);
    auto* training = dynamic_cast<TrainingTab*>(w->page_training);
    ASSERT_NE(training, nullptr);
    sim_->set_blocked({sim::SimArea{9930.0, 1300.0, 9931.0, 1900.0}});
    tab->ui.spn_ret_hp_pot->setValue(HP_IN_BAG);
    if (!tab->ui.chk_ret_hp_pot->isChecked()) tab->ui.chk_ret_hp_pot->click();
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    ASSERT_TRUE(wait_until([&] { return lines_with("Kasma alanına giden yol 45 sn boyunca kısalmadı") == 1; }, 120000))
        << dump();
    EXPECT_EQ(lines_with("bulunduğu yerden kasmaya devam ediliyor."), 1) << dump();
    EXPECT_FALSE(w->ws->is_in_town());
    ASSERT_TRUE(wait_until([&] { return w->bot_engine->is_active(); }, 5000)) << dump();
    const auto activity = [&] { return kept_source(w->lbl_st_activity).turkish(); };
    const auto page_line = [&] {
        return training->lbl_walk_back->isHidden() ? QString() : kept_source(training->lbl_walk_back).turkish();
    };
    const QString gave_up = u("⚠️ Kasma alanına ulaşılamadı (");
    ASSERT_TRUE(wait_until([&] { return activity().contains(gave_up); }, 5000)) << activity().toStdString();
    EXPECT_TRUE(activity().contains(u(" kaldı) — bulunduğu yerden kasılıyor."))) << activity().toStdString();
    EXPECT_TRUE(page_line().startsWith(gave_up)) << page_line().toStdString();
    EXPECT_TRUE(kept_source(tab->ui.lbl_town_loop_status).turkish().startsWith(u("Durum: ") + gave_up));
    // The hunt goes on; the line stays while it does.
    let_pass(20.0);
    EXPECT_TRUE(w->bot_engine->is_active());
    EXPECT_TRUE(activity().contains(gave_up)) << activity().toStdString();
    EXPECT_TRUE(page_line().startsWith(gave_up)) << page_line().toStdString();
    w->_action_stop_bot();
    EXPECT_TRUE(wait_until([&] { return !activity().contains(gave_up) && page_line().isEmpty(); }, 5000))
        << activity().toStdString();
}

TEST_F(ProtectionTownLoop, AfterADeathWithTheWalkBackOffItEndsInTownAndTheBotStaysStopped) {
    begin(sim::SimStart::TrainingField);
    if (tab->ui.chk_revive_return_spot->isChecked()) tab->ui.chk_revive_return_spot->click();
    if (tab->ui.chk_revive_use_scroll->isChecked()) tab->ui.chk_revive_use_scroll->click();
    tab->ui.spn_revive_wait_sec->setValue(tab->ui.spn_revive_wait_sec->minimum());
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    sim_->set_vitals(0, sim_->players().front().mp);
    ASSERT_TRUE(wait_until([&] { return !sim_->frames(u("respawn.request")).empty(); }, 30000)) << dump();
    ASSERT_TRUE(wait_until([&] { return lines_with("Tüm şehir tedarikleri başarıyla tamamlandı") == 1; }, 60000))
        << dump();
    ASSERT_TRUE(wait_until([&] { return !w->ws->_town_loop_running; }, 5000)) << dump();
    let_pass(20.0);
    EXPECT_EQ(lines_with("Kasma alanına geri dönülüyor"), 0) << dump();
    EXPECT_TRUE(w->ws->is_in_town());
    EXPECT_FALSE(w->bot_engine->is_active());
    EXPECT_FALSE(w->is_bot_running);
    EXPECT_EQ(w->ws->count_town_supply(u("hp")), TARGET);
}

TEST_F(ProtectionTownLoop, ABotStoppedOnTheWalkBackIsNotStartedAgain) {
    begin(sim::SimStart::TrainingField);
    tab->ui.spn_ret_hp_pot->setValue(HP_IN_BAG);
    if (!tab->ui.chk_ret_hp_pot->isChecked()) tab->ui.chk_ret_hp_pot->click();
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    ASSERT_TRUE(wait_until([&] { return lines_with("Kasma alanına geri dönülüyor") == 1; }, 90000)) << dump();
    ASSERT_TRUE(w->ws->_town_loop_running);
    w->_action_stop_bot();
    // The trip still brings her back; its arrival does not start the bot.
    ASSERT_TRUE(wait_until([&] { return !w->ws->_town_loop_running; }, 60000)) << dump();
    EXPECT_EQ(lines_with("Kasma alanına ulaşıldı"), 1) << dump();
    let_pass(10.0);
    EXPECT_FALSE(w->bot_engine->is_active()) << dump();
    EXPECT_FALSE(w->is_bot_running);
    EXPECT_EQ(lines_with("[🏰 Şehir Dönüşü] Tetikleyici aktif"), 1) << dump();
}

}  // namespace
}  // namespace orvex::test
