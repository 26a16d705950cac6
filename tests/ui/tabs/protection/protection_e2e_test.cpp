// The real protection tab in the real window over the real socket, in the
// simulator's demo world: a typed HP threshold decides whether she drinks,
// by the client's own rule and with the engine running, "Kullan" uses the first
// stack of a scroll, a death uses the session's resurrection scroll and the
// next one respawns in town, a mate's resurrection is accepted within the
// wait, and an edit is saved a second later and restored, with the
// client's fields, by a window started again over the same data.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "bot/bot_engine.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "tests/bot/sim_engine_session.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/protection/protection_page_factory.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

std::unique_ptr<OrvexMainWindow> real_tab_window() {
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_protect");
    return std::make_unique<OrvexMainWindow>(std::move(o));
}

// Types a value into a spin box as a person does: select, keys, Enter.
void type_into(QSpinBox* s, const char* text) {
    s->setFocus();
    s->selectAll();
    QTest::keyClicks(s, QString::fromLatin1(text));
    QTest::keyClick(s, Qt::Key_Return);
}

std::size_t uses(sim::GameSimulator& sim) { return sim.frames(QStringLiteral("inv.use")).size(); }

// The threshold typed into the page decides the drink, with the engine
// stopped (the client's own rule) and with it running (no monster hurts her:
// only the set vitals count).
void typed_threshold_flow(bool engine_running) {
    ScopedUserDir home;
    _set_current_theme(false);
    sim::SimWorld world = sim::SimWorld::demo();
    if (engine_running) world.monsters.clear();
    sim::GameSimulator sim(sim::SimConfig{}, std::move(world));
    ASSERT_TRUE(sim.listen());
    auto w = real_tab_window();
    auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
    ASSERT_NE(tab, nullptr);
    tab->build_pages();  // its pages wait for their first show
    w->show();
    ASSERT_TRUE(enter_demo_world(sim, *w->ws));
    ASSERT_TRUE(wait_until([&] { return tab->ui.lbl_hp_count->text() == "(30)"; }, 5000))
        << tab->ui.lbl_hp_count->text().toStdString();
    EXPECT_TRUE(tab->ui.lbl_hp_count->styleSheet().contains("#4ADE80"));
    EXPECT_FALSE(w->is_bot_running);
    if (engine_running) {
        w->_action_start_bot();
        ASSERT_TRUE(w->bot_engine->is_active());
    }

    const qint64 max_hp = sim.players().front().max_hp;
    type_into(tab->ui.spn_hp, "30");
    ASSERT_EQ(tab->spn_hp(), 30);
    drain();
    ASSERT_TRUE(wait_until([&] { return w->ws->hp_pot_threshold == 30; }, 2000));
    sim.clear_records();
    sim.set_vitals(max_hp * 40 / 100, sim.players().front().mp);
    QTest::qWait(800);
    EXPECT_EQ(uses(sim), 0u);  // 40 % is not below 30 %

    type_into(tab->ui.spn_hp, "50");
    ASSERT_TRUE(wait_until([&] { return w->ws->hp_pot_threshold == 50; }, 2000));
    sim.set_vitals(max_hp * 40 / 100 - 1, sim.players().front().mp);
    ASSERT_TRUE(wait_until([&] { return uses(sim) >= 1; }, 5000));
    EXPECT_EQ(sim.frames(QStringLiteral("inv.use")).front().message.at("d").at("slot"), bj::value(0));
    EXPECT_TRUE(wait_until([&] { return tab->ui.lbl_hp_count->text() == "(29)"; }, 5000))
        << tab->ui.lbl_hp_count->text().toStdString();
    w->close();
}

TEST(ProtectionEndToEnd, TheTypedHpThresholdDecidesWhenTheClientDrinks) { typed_threshold_flow(false); }

TEST(ProtectionEndToEnd, TheTypedHpThresholdDecidesWhenTheRunningEngineDrinks) { typed_threshold_flow(true); }

TEST(ProtectionEndToEnd, UseNowSendsTheFirstStacksSlotAGiftStackIncluded) {
    ScopedUserDir home;
    sim::SimWorld world = sim::SimWorld::demo();
    world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "gift_speed_105"}, {"count", 2}});
    world.extra_bag.push_back(bj::object{{"slot", 5}, {"itemId", "speed_105"}, {"count", 3}});
    sim::GameSimulator sim(sim::SimConfig{}, std::move(world));
    ASSERT_TRUE(sim.listen());
    auto w = real_tab_window();
    auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(enter_demo_world(sim, *w->ws));
    ASSERT_TRUE(wait_until([&] { return w->ws->count_item_in_bag(QStringLiteral("speed_105")) == 5; }, 5000));
    sim.clear_records();
    tab->_on_use_scroll_now(QStringLiteral("speed_105"));
    ASSERT_TRUE(wait_until([&] { return uses(sim) == 1; }, 5000));
    EXPECT_EQ(sim.frames(QStringLiteral("inv.use")).front().message.at("d").at("slot"), bj::value(4));
    EXPECT_TRUE(orvex::test::kept_console_text(*w).contains("[📜 Parşömen] speed_105 (Slot 4) kullanıldı!"));
    w->close();
}

TEST(ProtectionEndToEnd, ATickedScrollIsUsedOnceByTheEngineAndNotAgainBeforeItsRenewal) {
    ScopedUserDir home;
    // The demo data set's item table for the world, the engine and the page
    // (this process's reference data has no scrolls): its definitions say
    // how long an effect lasts.
    DemoAssets assets{home.path()};
    const auto defs = AssetPack(QString(), home.path())
                          .read_json(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json"));
    ASSERT_TRUE(defs && json::get(*defs, "items"));
    std::vector<ScrollCatalogEntry> scrolls = _collect_official_usable_scrolls(json::get(*defs, "items")->as_object());
    sim::SimWorld world = sim::SimWorld::demo();
    world.monsters.clear();
    world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "speed_105"}, {"count", 3}});
    sim::SimConfig config;
    config.assets = home.path();
    sim::GameSimulator sim(config, std::move(world));
    ASSERT_TRUE(sim.listen());
    MainWindowOptions o = fake_window_options();
    o.page_factories["page_protect"] = [&scrolls](OrvexMainWindow& win) { return make_protection_page(win, scrolls); };
    auto w = std::make_unique<OrvexMainWindow>(std::move(o));
    auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
    ASSERT_NE(tab, nullptr);
    tab->build_pages();  // its pages wait for their first show
    QCheckBox* tick = tab->scroll_check(QStringLiteral("speed_105"));
    ASSERT_NE(tick, nullptr) << "the speed drug is not listed";
    if (!tick->isChecked()) tick->click();
    ASSERT_TRUE(enter_demo_world(sim, *w->ws));
    ASSERT_TRUE(wait_until([&] { return w->ws->count_item_in_bag(QStringLiteral("speed_105")) == 3; }, 5000));
    ASSERT_TRUE(wait_until([&] { return w->ws->auto_scroll_ids.contains(QStringLiteral("speed_105")); }, 2000));
    sim.clear_records();
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    ASSERT_TRUE(wait_until([&] { return uses(sim) == 1; }, 8000));
    EXPECT_EQ(sim.frames(QStringLiteral("inv.use")).front().message.at("d").at("slot"), bj::value(4));
    // The world took one and lists its effect.
    EXPECT_TRUE(wait_until([&] { return w->ws->count_item_in_bag(QStringLiteral("speed_105")) == 2; }, 5000));
    EXPECT_TRUE(wait_until(
        [&] {
            for (const bj::value& b : w->ws->active_buffs)
                if (json::get(b, "groupId") && qtext_of(json::get(b, "groupId")) == QLatin1String("speed_105"))
                    return true;
            return false;
        },
        5000));
    // Half an hour's effect: the checks every 3 s leave it alone.
    QTest::qWait(7000);
    EXPECT_EQ(uses(sim), 1u);
    w->close();
}

TEST(ProtectionEndToEnd, AScrollRevivesTheFirstDeathAndTheSecondRespawnsInTown) {
    ScopedUserDir home;
    sim::SimWorld world = sim::SimWorld::demo();
    world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "res_scroll_01"}, {"count", 1}});
    sim::GameSimulator sim(sim::SimConfig{}, std::move(world));
    ASSERT_TRUE(sim.listen());
    auto w = real_tab_window();
    auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
    ASSERT_NE(tab, nullptr);
    tab->build_pages();  // its pages wait for their first show
    tab->ui.chk_revive_use_scroll->setChecked(true);
    tab->ui.chk_revive_limit_scroll->setChecked(true);
    tab->ui.spn_revive_wait_sec->setValue(2);
    ASSERT_TRUE(enter_demo_world(sim, *w->ws));
    ASSERT_TRUE(wait_until([&] { return kept_source(tab->ui.lbl_res_scroll_bag).turkish() == "📜 Çantada: 1 adet"; }, 5000))
        << tab->ui.lbl_res_scroll_bag->text().toStdString();
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    const qint64 mp = sim.players().front().mp;

    sim.set_vitals(0, mp);
    ASSERT_TRUE(wait_until([&] { return kept_source(tab->ui.lbl_res_scroll_used).turkish() == "Kullanılan: 1"; }, 10000));
    ASSERT_TRUE(wait_until(
        [&] { return kept_source(tab->ui.lbl_revive_live_status).turkish().startsWith("Durum: Canlandı"); }, 10000))
        << tab->ui.lbl_revive_live_status->text().toStdString();
    EXPECT_TRUE(sim.frames(QStringLiteral("respawn.request")).empty());

    // The session's one scroll is spent: the wait, then the town respawn.
    sim.clear_records();
    sim.set_vitals(0, mp);
    ASSERT_TRUE(wait_until(
        [&] { return kept_source(tab->ui.lbl_revive_live_status).turkish().contains("bekleme süresi"); }, 5000))
        << tab->ui.lbl_revive_live_status->text().toStdString();
    ASSERT_TRUE(wait_until([&] { return !sim.frames(QStringLiteral("respawn.request")).empty(); }, 15000));
    EXPECT_TRUE(orvex::test::kept_console_text(*w).contains("Oturum parşömen sınırı doldu (1/1)"));
    w->_action_stop_bot();
    w->close();
}

TEST(ProtectionEndToEnd, AMatesResurrectionWithinTheWaitIsAccepted) {
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    auto w = real_tab_window();
    auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
    ASSERT_NE(tab, nullptr);
    tab->build_pages();  // its pages wait for their first show
    ASSERT_TRUE(tab->ui.chk_accept_revive->isChecked());
    tab->ui.spn_revive_wait_sec->setValue(2);
    ASSERT_TRUE(enter_demo_world(sim, *w->ws));
    sim.start_party(QStringLiteral("Bora"));
    ASSERT_TRUE(wait_until([&] { return !w->ws->party_members.empty(); }, 5000));
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    sim.offer_revive(QStringLiteral("Bora"), 4.0);
    sim.set_vitals(0, sim.players().front().mp);
    // A living mate: at least 30 s of waiting, in which the offer comes.
    ASSERT_TRUE(wait_until([&] { return !sim.frames(QStringLiteral("revive.respond")).empty(); }, 10000));
    ASSERT_TRUE(wait_until([&] { return !w->ws->stats.is_dead(); }, 5000));
    EXPECT_TRUE(sim.frames(QStringLiteral("respawn.request")).empty());
    w->_action_stop_bot();
    w->close();
}

TEST(ProtectionEndToEnd, EditsAreSavedASecondLaterAndARestartRestoresThemOntoTheClient) {
    ScopedUserDir home;
    const QString config = get_user_data_path(QStringLiteral("account_config.json"));
    {
        auto w = real_tab_window();
        auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
        ASSERT_NE(tab, nullptr);
        tab->build_pages();  // its pages wait for their first show
        type_into(tab->ui.spn_hp, "35");
        tab->ui.chk_buy[0]->click();
        ASSERT_TRUE(wait_until(
            [&] {
                const bj::object saved = read_json_object(config);
                const bj::value* p = json::get(saved, "protection");
                return p && json::to_int(json::get(p, "hp_threshold"), 0) == 35 &&
                       json::truthy(json::get(p, "buy_hp_enabled"));
            },
            4000));
        w->close();
    }
    {
        auto w = real_tab_window();
        auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
        ASSERT_NE(tab, nullptr);
        // Restored before the page was ever shown: the engine reads it, and
        // the page built later shows it.
        EXPECT_EQ(tab->spn_hp(), 35);
        EXPECT_EQ(tab->ui.spn_hp, nullptr);
        tab->build_pages();
        EXPECT_EQ(tab->ui.spn_hp->value(), 35);
        EXPECT_TRUE(tab->ui.chk_buy[0]->isChecked());
        // The client follows without a bot start or a save.
        ASSERT_TRUE(wait_until([&] { return w->ws->hp_pot_threshold == 35; }, 2000));
        ASSERT_TRUE(w->ws->auto_buy_cfg);
        EXPECT_EQ(w->ws->auto_buy_cfg->at("hp").as_array().at(0), bj::value(true));
        w->close();
    }
    // A damaged value costs its key; the rest of the section applies.
    bj::object saved = read_json_object(config);
    bj::object& p = saved["protection"].as_object();
    p["hp_threshold"] = "abc";
    p["mp_threshold"] = 25;
    write_all(config, QByteArray::fromStdString(bj::serialize(saved)));
    auto w = real_tab_window();
    auto* tab = dynamic_cast<ProtectionTab*>(w->page_protect);
    ASSERT_NE(tab, nullptr);
    tab->build_pages();
    EXPECT_EQ(tab->ui.spn_hp->value(), 50);
    EXPECT_EQ(tab->ui.spn_mp->value(), 25);
    EXPECT_TRUE(orvex::test::kept_console_text(*w).contains("protection.hp_threshold"))
        << orvex::test::kept_console_text(*w).toStdString();
    w->close();
}

}  // namespace
}  // namespace orvex::test
