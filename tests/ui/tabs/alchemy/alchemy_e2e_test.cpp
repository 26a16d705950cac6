// The alchemy runs over the real socket: the real window with the real
// alchemy tab in the simulator's demo world (Ayla, with alchemy materials
// in her bag). An enhancement run to its target with the powder from +3, a
// worn target taken off and worn again only once the bag shows it, a
// protective stone of the wrong degree left alone, a stone run to its
// maximum, destruction, refusal, an unrelated error and silence, a dropped
// connection, the bot's Stop, and the options kept across a restart. In the
// shipped demo world: her worn vest taken off by a run that a relogin, a
// reconnect or another character cuts, worn again at her next entry.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/i18n/i18n.h"
#include "core/net/vavuvo_api_client.h"
#include "core/settings/settings_files.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/shipped_world.h"
#include "ui/login_page.h"
#include "ui/tabs/alchemy/alchemy_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;
using Result = sim::SimAlchemy::Result;

namespace {

// A bag record as the server sends it: equipment with its type and plus,
// materials with their degree.
bj::object rec(int slot, const char* id, int qty, int plus = -1) {
    bj::object r{{"slot", slot}, {"itemId", id}, {"qty", qty}};
    const std::string_view s(id);
    if (plus >= 0) {
        r["plus"] = plus;
        r["type"] = "weapon";
    }
    const auto tail = s.substr(s.rfind('_') + 1);
    const int degree = tail == "d8" || tail == "08" ? 8 : tail == "d1" || tail == "01" ? 1 : 0;
    if (degree > 0) r[s.find("powder") != std::string_view::npos ? "luckTier" : "degree"] = degree;
    if (s.find("powder") != std::string_view::npos) r["type"] = "powder";
    return r;
}

class AlchemyEndToEnd : public ::testing::Test {
protected:
    // The demo bag holds slots 0-3; these follow from slot 4.
    void start(std::vector<bj::object> bag, std::function<void(sim::SimWorld&)> change = {}) {
        set_language_code("tr");
        sim::SimWorld world = sim::SimWorld::demo();
        for (auto& r : bag) world.extra_bag.push_back(std::move(r));
        if (change) change(world);
        sim = std::make_unique<sim::GameSimulator>(sim::SimConfig{}, std::move(world));
        ASSERT_TRUE(sim->listen());
        open_window();
    }
    void open_window() {
        MainWindowOptions o = fake_window_options();
        o.page_factories.erase("page_alchemy");
        w = std::make_unique<OrvexMainWindow>(std::move(o));
        tab = dynamic_cast<AlchemyTab*>(w->page_alchemy);
        ASSERT_NE(tab, nullptr);
        net::VavUvoApiClient api(sim->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        w->ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                     QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
        ASSERT_TRUE(wait_until([&] { return w->ws->state.load() == BotState::IDLE; }, 5000));
        ASSERT_TRUE(wait_until([&] { return !sim->players().empty(); }, 3000));
        drain();
        tab->spn_delay_ms->setValue(600);
        tab->show();
        drain();
    }
    void TearDown() override {
        if (w) w->close();
        drain();
        w.reset();
    }
    sim::SimAlchemy alchemy() const { return sim->town().alchemy; }
    int count(const char* type) const { return int(alchemy().of(QString::fromLatin1(type)).size()); }
    bool logged(const QString& part) const { return tab->txt_log->toPlainText().contains(part); }
    bool stopped_with(const QString& reason, int ms = 20000) {
        const bool ok = wait_until([&] { return logged(QStringLiteral("[⏹] ") + reason); }, ms);
        if (!ok) ADD_FAILURE() << "log:\n" << tab->txt_log->toPlainText().toStdString();
        return ok;
    }
    void choose_bag(int slot) {
        ASSERT_TRUE(wait_until([&] { return tab->_get_bag_and_equip().bag_at(slot) != nullptr; }, 3000));
        tab->_on_slot_clicked(QStringLiteral("bag"), QString::number(slot));
        ASSERT_EQ(tab->_selected_target, std::make_pair(QStringLiteral("bag"), QString::number(slot)));
    }
    void force(std::initializer_list<Result> results) {
        sim->change_town([results](sim::SimTown& t) { t.alchemy.forced.assign(results.begin(), results.end()); });
    }

    ScopedUserDir home;
    std::unique_ptr<sim::GameSimulator> sim;
    std::unique_ptr<OrvexMainWindow> w;
    AlchemyTab* tab = nullptr;
};

}  // namespace

TEST_F(AlchemyEndToEnd, EnhancementRunReachesItsTargetWithThePowderFromPlusThree) {
    start({rec(4, "blade_seal_08", 1, 2), rec(5, "elixir_weapon_01", 9), rec(6, "lucky_powder_d8", 4)});
    choose_bag(4);
    tab->spn_target_plus->setValue(4);
    tab->spn_powder_min_plus->setValue(3);
    force({Result::Success, Result::Failure, Result::Success});
    tab->btn_start_alc->click();
    EXPECT_EQ(w->_compute_current_activity().text, "⚗️ Simya (+Basma)");
    ASSERT_TRUE(stopped_with(QStringLiteral("Hedef artıya (+4) ulaşıldı! 🎉")));
    const auto reqs = alchemy().of("item.enhance");
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_FALSE(reqs[0].data.contains("powder")) << "+2 -> +3 without powder";
    EXPECT_TRUE(reqs[1].data.contains("powder"));
    EXPECT_TRUE(reqs[2].data.contains("powder"));
    for (std::size_t i = 1; i < reqs.size(); ++i) EXPECT_GE(reqs[i].at - reqs[i - 1].at, 0.55) << "the pause";
    EXPECT_EQ(tab->_stat_elixir, 3);
    EXPECT_EQ(tab->_stat_powder, 2);
    EXPECT_EQ(tab->_stat_ok, 2);
    EXPECT_EQ(tab->_stat_fail, 1);
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    ASSERT_TRUE(wait_until([&] { return json::to_int(json::get(*tab->_get_bag_and_equip().bag_at(4), "plus"), 0) == 4; }));
}

TEST_F(AlchemyEndToEnd, AWornTargetIsEnhancedOnlyOnceInTheBagAndWornAgain) {
    start({rec(4, "elixir_weapon_01", 9)}, [](sim::SimWorld& w) { w.buffs.equipment_update_delay_s = 1.5; });
    ASSERT_TRUE(wait_until([&] { return tab->_get_bag_and_equip().equip_at("weapon") != nullptr; }, 3000));
    tab->_on_slot_clicked(QStringLiteral("equip"), QStringLiteral("weapon"));
    tab->spn_target_plus->setValue(4);  // the demo sword is +3
    force({Result::Success});
    tab->btn_start_alc->click();
    ASSERT_TRUE(wait_until([&] { return !sim->frames("inv.move").empty(); }, 5000));
    const double moved_at = sim->frames("inv.move").front().received_at;
    ASSERT_TRUE(stopped_with(QStringLiteral("Hedef artıya (+4) ulaşıldı! 🎉")));
    const auto reqs = alchemy().of("item.enhance");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_GE(reqs[0].at - moved_at, 1.5) << "not before the bag showed the item";
    ASSERT_TRUE(wait_until([&] { return count("inv.use") == 1; }, 5000)) << "worn again";
    EXPECT_TRUE(logged("ekipmanı otomatik geri kuşanılıyor!"));
    ASSERT_TRUE(wait_until([&] {
        const bj::object* worn = tab->_get_bag_and_equip().equip_at("weapon");
        return worn && json::to_int(json::get(*worn, "plus"), 0) == 4;
    }, 5000));
}

// "⚡ Single Step" on the worn sword, twice: each step takes it off, sends
// one enhancement from the bag and wears it again once answered, so the
// character never stays without her weapon.
TEST_F(AlchemyEndToEnd, EachSingleStepOnAWornTargetWearsItAgain) {
    start({rec(4, "elixir_weapon_01", 9)});
    ASSERT_TRUE(wait_until([&] { return tab->_get_bag_and_equip().equip_at("weapon") != nullptr; }, 3000));
    tab->_on_slot_clicked(QStringLiteral("equip"), QStringLiteral("weapon"));
    force({Result::Success, Result::Failure});
    // From +4 on no protective stone is asked for (the bag has none).
    tab->chk_immortal->setChecked(false);
    tab->chk_astral->setChecked(false);
    const auto worn_plus = [&]() -> int {
        const bj::object* worn = tab->_get_bag_and_equip().equip_at("weapon");
        return worn ? int(json::to_int(json::get(*worn, "plus"), -1)) : -1;
    };
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        tab->btn_single_alc->click();
        ASSERT_TRUE(wait_until([&] { return count("inv.use") == step; }, 8000)) << tab->txt_log->toPlainText().toStdString();
        EXPECT_EQ(int(sim->frames("inv.move").size()), step);
        EXPECT_EQ(count("item.enhance"), step);
        ASSERT_TRUE(wait_until([&] { return worn_plus() == 4; }, 5000)) << "the sword (+3, then +4) is worn again";
        EXPECT_EQ(tab->_selected_target, std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon")));
        ASSERT_TRUE(wait_until([&] { return !tab->_loop_timer->isActive(); }, 3000));
        EXPECT_FALSE(w->ws->steering_owner()) << "the claim went with the wear-again";
    }
}

TEST_F(AlchemyEndToEnd, AProtectiveStoneOfAnotherDegreeIsNotSpent) {
    start({rec(4, "blade_seal_08", 1, 4), rec(5, "elixir_weapon_01", 9), rec(6, "stone_immortal_01", 3)});
    choose_bag(4);
    tab->spn_target_plus->setValue(6);
    tab->btn_start_alc->click();
    ASSERT_TRUE(stopped_with(QStringLiteral("+4 üstünde Immortal Taşı bitti — güvenli durduruldu")));
    EXPECT_EQ(count("stone.apply"), 0);
    EXPECT_EQ(count("item.enhance"), 0);
}

TEST_F(AlchemyEndToEnd, AFittingImmortalStoneGoesBeforeTheNextEnhancement) {
    start({rec(4, "blade_seal_08", 1, 4), rec(5, "elixir_weapon_01", 9), rec(6, "stone_immortal_08", 3)});
    choose_bag(4);
    tab->spn_target_plus->setValue(5);
    tab->chk_astral->setChecked(false);
    force({Result::Success, Result::Success});
    tab->btn_start_alc->click();
    ASSERT_TRUE(stopped_with(QStringLiteral("Hedef artıya (+5) ulaşıldı! 🎉")));
    const auto all = alchemy().requests;
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].type, "stone.apply");
    EXPECT_EQ(all[1].type, "item.enhance");
}

TEST_F(AlchemyEndToEnd, AStoneRunStopsAtItsMaximum) {
    start({rec(4, "blade_seal_08", 1, 2), rec(5, "magicstone_hp_01", 9)});
    choose_bag(4);
    tab->chk_show_all_mats->setChecked(true);  // the hp stone does not fit a weapon
    tab->_on_slot_clicked(QStringLiteral("bag"), QStringLiteral("5"));
    ASSERT_EQ(tab->_selected_stone_slot, 5);
    tab->spn_stone_max->setValue(3);
    tab->chk_stone_stop_on_success->setChecked(false);
    tab->btn_start_stone->click();
    ASSERT_TRUE(stopped_with(QStringLiteral("Maksimum taş deneme sayısına (3) ulaşıldı")));
    EXPECT_EQ(count("stone.apply"), 3);
    EXPECT_EQ(tab->_stat_stone, 3);
}

TEST_F(AlchemyEndToEnd, DestructionRefusalUnrelatedErrorsAndSilence) {
    start({rec(4, "blade_seal_08", 1, 2), rec(5, "elixir_weapon_01", 20), rec(6, "sword01", 1, 1)});
    choose_bag(4);
    tab->spn_target_plus->setValue(9);
    force({Result::Destroyed});
    tab->btn_start_alc->click();
    ASSERT_TRUE(stopped_with(QStringLiteral("Eşya kırıldığı için durduruldu")));

    // An error the hunt owns comes with every answer: the run goes on.
    choose_bag(6);
    sim->change_town([](sim::SimTown& t) {
        t.alchemy.unrelated_error = QStringLiteral("ERR_RANGE");
        t.alchemy.forced.assign({Result::Failure, Result::Failure, Result::Success});
    });
    const int before = count("item.enhance");
    tab->spn_target_plus->setValue(2);
    tab->btn_start_alc->click();
    ASSERT_TRUE(stopped_with(QStringLiteral("Hedef artıya (+2) ulaşıldı! 🎉")));
    EXPECT_EQ(count("item.enhance") - before, 3);

    // A refusal of the request ends it.
    sim->change_town([](sim::SimTown& t) {
        t.alchemy.unrelated_error.clear();
        t.alchemy.refuse_code = QStringLiteral("ERR_NO_ELIXIR");
    });
    tab->spn_target_plus->setValue(9);
    tab->btn_start_alc->click();
    ASSERT_TRUE(stopped_with(QStringLiteral("Sunucu reddetti: ERR_NO_ELIXIR")));

    // Three requests without an answer end it.
    sim->change_town([](sim::SimTown& t) {
        t.alchemy.refuse_code.clear();
        t.alchemy.answer = false;
    });
    const int silent_from = count("item.enhance");
    tab->btn_start_alc->click();
    ASSERT_TRUE(stopped_with(QStringLiteral("Sunucu yanıt vermiyor"), 25000));
    EXPECT_EQ(count("item.enhance") - silent_from, 3);
}

TEST_F(AlchemyEndToEnd, ADroppedConnectionStopsTheRunAndCountsNothing) {
    start({rec(4, "blade_seal_08", 1, 2), rec(5, "elixir_weapon_01", 9)});
    choose_bag(4);
    tab->spn_target_plus->setValue(9);
    sim->change_town([](sim::SimTown& t) { t.alchemy.answer = false; });
    tab->btn_start_alc->click();
    ASSERT_TRUE(wait_until([&] { return count("item.enhance") == 1; }, 5000));
    const int elixirs = tab->_stat_elixir;
    sim->drop_all();
    ASSERT_TRUE(stopped_with(QStringLiteral("Bağlantı koptu")));
    EXPECT_EQ(tab->_stat_elixir, elixirs);
    EXPECT_EQ(count("item.enhance"), 1);
}

TEST_F(AlchemyEndToEnd, TheBotsStopEndsTheRun) {
    start({rec(4, "blade_seal_08", 1, 2), rec(5, "elixir_weapon_01", 9)});
    choose_bag(4);
    tab->spn_target_plus->setValue(9);
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    EXPECT_TRUE(tab->_running_mode().isEmpty()) << "the bot's Start starts no alchemy run";
    tab->btn_start_alc->click();
    ASSERT_TRUE(wait_until([&] { return count("item.enhance") >= 1; }, 5000));
    w->_action_stop_bot();
    EXPECT_FALSE(w->bot_engine->is_active());
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    EXPECT_TRUE(tab->lbl_alc_state->text().contains("Durduruldu"));
    const int after = int(alchemy().requests.size());
    QTest::qWait(2500);
    EXPECT_EQ(int(alchemy().requests.size()), after);
}

namespace {

// A window over the simulator whose edit save runs on the test's timers.
struct SavedWindow {
    explicit SavedWindow(sim::GameSimulator& sim, FakeSaveTimers& timers) {
        MainWindowOptions o = fake_window_options();
        o.page_factories.erase("page_alchemy");
        o.edit_save_timer = timers.factory();
        w.emplace(std::move(o));
        w->api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
        w->select_dialog_factory = [](OrvexMainWindow&, const bj::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        tab = dynamic_cast<AlchemyTab*>(w->page_alchemy);
    }
    ~SavedWindow() {
        if (w) w->close();
        drain();
    }
    bool enter_ayla() {
        w->api->login("demo", "demo");
        w->_enter_character_world(bj::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
        return wait_until(
            [&] {
                drain();
                return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0;
            },
            10000);
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    std::optional<OrvexMainWindow> w;
    AlchemyTab* tab = nullptr;
};

bj::object stored_alchemy(const ScopedUserDir& home) {
    const bj::object rec = read_json_object(home.file("data/account_config.json"));
    const bj::value* p = rec.if_contains("profiles");
    const bj::value* a = p && p->is_object() ? p->get_object().if_contains("Ayla") : nullptr;
    const bj::value* t = a && a->is_object() ? a->get_object().if_contains("alchemy") : nullptr;
    return t && t->is_object() ? t->get_object() : bj::object{};
}

}  // namespace

TEST(AlchemyPersistence, AnEditIsSavedASecondLaterAndARestartShowsItAndADamagedValueCostsOnlyItsKey) {
    set_language_code("tr");
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    FakeSaveTimers timers;
    {
        SavedWindow a(sim, timers);
        ASSERT_NE(a.tab, nullptr);
        ASSERT_TRUE(a.enter_ayla());
        a.tab->show();
        QTest::keyClick(a.tab->spn_target_plus, Qt::Key_Up);  // 5 -> 6
        timers.advance(999);
        EXPECT_FALSE(stored_alchemy(home).contains("target_plus"));
        timers.advance(1);
        EXPECT_EQ(stored_alchemy(home).at("target_plus"), bj::value(6));
    }
    {
        SavedWindow b(sim, timers);
        ASSERT_TRUE(b.enter_ayla());
        EXPECT_EQ(b.tab->spn_target_plus->value(), 6);
    }
    // A damaged value: its line, and the later keys still apply.
    bj::object rec = read_json_object(home.file("data/account_config.json"));
    bj::object& sec = rec["profiles"].as_object()["Ayla"].as_object()["alchemy"].as_object();
    sec["delay_ms"] = "soon";
    sec["stone_max"] = 7;
    write_all(home.file("data/account_config.json"), QByteArray::fromStdString(bj::serialize(rec)));
    bj::object prof = read_json_object(settings::char_profile_path("Ayla"));
    prof["alchemy"] = sec;
    write_all(settings::char_profile_path("Ayla"), QByteArray::fromStdString(bj::serialize(prof)));
    SavedWindow c(sim, timers);
    ASSERT_TRUE(c.enter_ayla());
    EXPECT_EQ(c.tab->spn_target_plus->value(), 6);
    EXPECT_EQ(c.tab->spn_delay_ms->value(), 1350);
    EXPECT_EQ(c.tab->spn_stone_max->value(), 7);
    EXPECT_TRUE(c.log_text().contains("alchemy.delay_ms")) << c.log_text().toStdString();
}

namespace {

// Ayla in the world ./scripts/run starts (the shipped demo world: she wears
// the Leather Vest, her bag holds its elixirs), the real alchemy page beside
// the fakes, on an accelerated clock.
class AlchemyInTheShippedWorld : public AcceleratedWorldTest {
protected:
    void SetUp() override {
        set_language_code(QStringLiteral("tr"));
        ASSERT_TRUE(start_sim(sim::ShippedWorld::world()));
        build_window({"page_alchemy"});
        tab = dynamic_cast<AlchemyTab*>(w->page_alchemy);
        ASSERT_NE(tab, nullptr);
        // The login page holds the account: the automatic reconnect logs in.
        auto* login = qobject_cast<LoginPage*>(w->page_login);
        ASSERT_NE(login, nullptr);
        login->txt_username->setText(QStringLiteral("demo"));
        login->txt_password->setText(QStringLiteral("demo"));
        login->chk_reconnect->setChecked(true);
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        tab->spn_delay_ms->setValue(600);
        tab->show();
    }
    sim::SimAlchemy alchemy() const { return sim_->town().alchemy; }
    int uses() const { return int(alchemy().of(QStringLiteral("inv.use")).size()); }
    const bj::object* chest() const { return tab->_get_bag_and_equip().equip_at(QStringLiteral("chest")); }
    bool logged(const QString& part) const { return tab->txt_log->toPlainText().contains(part); }
    // A run on the worn vest that is cut while the vest lies in the bag and
    // its first request waits: the bag slot it lies in.
    int start_run_on_the_worn_vest() {
        EXPECT_TRUE(settle([&] { return chest() != nullptr; }));
        tab->_on_slot_clicked(QStringLiteral("equip"), QStringLiteral("chest"));
        const int before = int(alchemy().of(QStringLiteral("item.enhance")).size());
        tab->btn_start_alc->click();
        EXPECT_TRUE(settle([&] { return int(alchemy().of(QStringLiteral("item.enhance")).size()) > before; }))
            << tab->txt_log->toPlainText().toStdString();
        EXPECT_EQ(chest(), nullptr);
        return tab->_re_equip ? tab->_re_equip->piece.slot : -1;
    }
    // Ayla is in the world again, after an entry later than `entries`.
    bool ayla_back(std::uint64_t entries) {
        const CharacterStats& st = w->ws->stats;
        return settle([&] {
            return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0 &&
                   st.zone_entries > entries && st.name == QLatin1String("Ayla");
        }, 30000);
    }
    const bj::object ayla{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"race", "chinese"}};
    const bj::object kaan{{"id", 12}, {"name", "Kaan"}, {"level", 17}, {"race", "european"}};
    AlchemyTab* tab = nullptr;
};

}  // namespace

// "Start Auto Plus" on her worn Leather Vest, cut while the vest lies in the
// bag: by a relogin, by a dropped connection the window reconnects, and by
// another character entering. Each time her next world entry puts the vest
// back on from its bag slot, with the line, so she never hunts without it;
// Kaan's session wears nothing of hers.
TEST_F(AlchemyInTheShippedWorld, AWornVestCutMidRunIsWornAgainAtHerNextEntryAndNeverByAnother) {
    // Every request waits: the run is cut while its first one is out.
    sim_->change_town([](sim::SimTown& t) { t.alchemy.answer = false; });
    tab->spn_target_plus->setValue(3);
    struct End {
        const char* what;
        std::function<void()> cut;
    };
    const End ends[] = {
        {"a relogin", [&] { w->_enter_character_world(ayla); }},
        {"a reconnect", [&] { sim_->drop_all(); }},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        const int slot = start_run_on_the_worn_vest();
        ASSERT_GE(slot, 0);
        const int used = uses();
        const std::uint64_t entries = w->ws->stats.zone_entries;
        e.cut();
        ASSERT_TRUE(ayla_back(entries));
        ASSERT_TRUE(settle([&] { return chest() != nullptr; })) << tab->txt_log->toPlainText().toStdString();
        EXPECT_EQ(uses(), used + 1);
        EXPECT_EQ(json::to_int(json::get(alchemy().of(QStringLiteral("inv.use")).back().data, "slot"), -1), slot);
        EXPECT_TRUE(logged(QStringLiteral("çanta #%1 içinde kaldı: oyuna bağlı değil").arg(slot)));
        EXPECT_TRUE(logged(QStringLiteral("önceki oturumda simya için çıkarılmıştı — çanta #%1 içinden geri kuşanılıyor").arg(slot)));
        ASSERT_TRUE(settle([&] { return !tab->_re_equip && !tab->_loop_timer->isActive(); }));
        const bj::object* left = tab->_get_bag_and_equip().bag_at(slot);
        EXPECT_TRUE(!left || alchemy::item_id_of(*left) != QLatin1String("armor_chest_01"));
    }

    // Kaan enters mid-run: her own session ends the run and asks for her
    // vest; nothing of hers is worn while he plays, and she finds it on.
    start_run_on_the_worn_vest();
    const int used = uses();
    std::uint64_t entries = w->ws->stats.zone_entries;
    w->_enter_character_world(kaan);
    ASSERT_TRUE(settle([&] {
        return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0 &&
               w->ws->stats.zone_entries > entries && w->ws->stats.name == QLatin1String("Kaan");
    }, 30000));
    EXPECT_TRUE(logged(QStringLiteral("[⏹] Başka bir karaktere geçiliyor")));
    const int at_his_entry = uses();
    EXPECT_LE(at_his_entry, used + 1) << "her own session's one use at most";
    run_for(8.0);
    EXPECT_EQ(uses(), at_his_entry) << "nothing worn in Kaan's session";
    entries = w->ws->stats.zone_entries;
    w->_enter_character_world(ayla);
    ASSERT_TRUE(ayla_back(entries));
    ASSERT_TRUE(settle([&] { return chest() != nullptr; })) << tab->txt_log->toPlainText().toStdString();
    ASSERT_TRUE(settle([&] { return !tab->_re_equip && tab->kept_for_others.empty(); }));
}

// The program closed mid-run, the vest in the bag: the close ends the run
// as its Stop does and waits for the wear-again's answer, so the next
// program on the folder finds it on; a close that could not wait (the
// connection already gone) keeps the vest in her profile, and the next
// program wears it at her entry, from wherever the entry's pack put it,
// with its line.
TEST_F(AlchemyInTheShippedWorld, AVestLeftOffByTheProgramsCloseIsWornAgainByTheNextProgramOnTheFolder) {
    sim_->change_town([](sim::SimTown& t) { t.alchemy.answer = false; });
    tab->spn_target_plus->setValue(3);
    const QString account = home.file(QStringLiteral("data/account_config.json"));
    // The next program on the folder: its window, her entry, her vest on.
    int used = 0;
    const auto next_program = [&] {
        build_window({"page_alchemy"});
        tab = dynamic_cast<AlchemyTab*>(w->page_alchemy);
        ASSERT_NE(tab, nullptr);
        used = uses();
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        tab->spn_delay_ms->setValue(600);
        tab->show();
        ASSERT_TRUE(settle([&] { return chest() != nullptr; })) << tab->txt_log->toPlainText().toStdString();
    };
    // The close waits for the vest's answer: on when the window is gone.
    start_run_on_the_worn_vest();
    const int before_close = uses();
    w->close();
    EXPECT_EQ(uses(), before_close + 1) << "the close ends the run as its Stop does";
    EXPECT_FALSE(stored_ayla_section(account, "alchemy").contains("taken_off"));
    next_program();
    ASSERT_FALSE(HasFatalFailure());
    run_for(4.0);
    EXPECT_EQ(uses(), used) << "worn already: nothing to put back on";
    EXPECT_FALSE(tab->_re_equip);

    // A close that could not wait: the server is gone as the window closes.
    ASSERT_GE(start_run_on_the_worn_vest(), 0);
    sim_->drop_all();
    w->close();
    const bj::object kept = stored_ayla_section(account, "alchemy");
    ASSERT_TRUE(kept.contains("taken_off")) << bj::serialize(kept);
    EXPECT_EQ(json::text_of(json::get(kept.at("taken_off"), "itemId")), "armor_chest_01");
    next_program();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(uses(), used + 1);
    const bj::value worn_from = alchemy().of(QStringLiteral("inv.use")).back().data;
    EXPECT_TRUE(logged(QStringLiteral("önceki oturumda simya için çıkarılmıştı — çanta #%1 içinden geri kuşanılıyor")
                           .arg(json::to_int(json::get(worn_from, "slot"), -1))))
        << tab->txt_log->toPlainText().toStdString();
    ASSERT_TRUE(settle([&] { return !tab->_re_equip; }));
    // Worn: her profile no longer keeps it.
    ASSERT_TRUE(settle([&] {
        w->edit_save()->flush();
        return !stored_ayla_section(account, "alchemy").contains("taken_off");
    }));
}
