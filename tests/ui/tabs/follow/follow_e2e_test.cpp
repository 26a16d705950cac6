// Following over the real socket: the real window with the real training
// and follow tabs in the simulator's demo world, the engine stopped. Bora
// walks a route in sight and the character keeps up with him at each of
// his stops; with an empty target the party leader is followed; out of
// sight the party's reported position is walked to in spaced steps of at
// most 18 m until he is in view again.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <chrono>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/follow/follow_tab.h"
#include "core/nav/nav_tables.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

class FollowEndToEnd : public ::testing::Test {
protected:
    void start(sim::SimConfig cfg = {}) {
        sim = std::make_unique<sim::GameSimulator>(cfg);
        ASSERT_TRUE(sim->listen());
        MainWindowOptions o = fake_window_options();
        o.page_factories.erase("page_follow");
        w = std::make_unique<OrvexMainWindow>(std::move(o));
        follow = dynamic_cast<FollowTab*>(w->page_follow);
        ASSERT_NE(follow, nullptr);
        net::VavUvoApiClient api(sim->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        w->ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                     QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
        ASSERT_TRUE(wait_until([&] { return w->ws->state.load() == BotState::IDLE; }, 5000));
        ASSERT_TRUE(wait_until([&] { return !sim->players().empty(); }, 3000));
        drain();
    }
    void TearDown() override {
        if (w) w->close();
        drain();
        w.reset();
    }
    sim::SimOtherPlayer bora() const {
        for (const auto& o : sim->town().others)
            if (o.name == "Bora") return o;
        return {};
    }
    // Where the server has the character.
    std::pair<double, double> me() const {
        const auto ps = sim->players();
        return ps.empty() ? std::make_pair(0.0, 0.0) : std::make_pair(ps.back().x, ps.back().z);
    }
    double to_bora() const {
        const auto b = bora();
        const auto [x, z] = me();
        return std::hypot(b.x - x, b.z - z);
    }
    int clicks() const { return int(sim->frames(QStringLiteral("move.click")).size()); }
    QString line(QLabel* l) const { return l->property(I18N_TEXT_PROP).toString(); }

    // Bora stops at each point of `route` in turn; at each stop the
    // character comes within the set distance + 2 m within 3 s.
    void keeps_up_at_each_stop(const std::vector<std::pair<double, double>>& route) {
        const double keep = follow->spn_dist->value();
        for (const auto& [px, pz] : route) {
            ASSERT_TRUE(wait_until(
                [&] {
                    const auto b = bora();
                    return !b.walking && std::hypot(b.x - px, b.z - pz) < 0.01;
                },
                20000))
                << px << ", " << pz;
            EXPECT_TRUE(wait_until([&] { return to_bora() <= keep + 2.0; }, 3000))
                << "at " << px << ", " << pz << ": " << to_bora() << " m";
        }
    }

    ScopedUserDir home;
    std::unique_ptr<sim::GameSimulator> sim;
    std::unique_ptr<OrvexMainWindow> w;
    FollowTab* follow = nullptr;
};

}  // namespace

TEST_F(FollowEndToEnd, FollowingInSightKeepsUpWithBoraAtEachStop) {
    start();
    const auto b0 = bora();
    const std::vector<std::pair<double, double>> route{
        {b0.x + 15.0, b0.z}, {b0.x + 15.0, b0.z + 15.0}, {b0.x, b0.z + 15.0}};
    follow->txt_target_player->setText("Bora");
    follow->btn_start_follow->click();
    sim->walk_route("Bora", route, false, 3.0);
    keeps_up_at_each_stop(route);
    EXPECT_EQ(line(follow->lbl_target_info), "Hedef: <b style='color:#10B981;'>Bora</b>");
    EXPECT_TRUE(line(follow->lbl_target_dist).startsWith("Mesafe: <b>")) << line(follow->lbl_target_dist).toStdString();
    EXPECT_TRUE(line(follow->lbl_target_pos).startsWith("Hedef Konumu: <b>X:"));
    EXPECT_EQ(w->_compute_current_activity().text, "🧭 Takip");
    // Stopping ends the moves.
    follow->btn_stop_follow->click();
    const int after_stop = clicks();
    sim->walk_other("Bora", b0.x, b0.z);
    QTest::qWait(3000);
    EXPECT_EQ(clicks(), after_stop);
}

TEST_F(FollowEndToEnd, AnEmptyTargetFollowsThePartyLeader) {
    start();
    sim->start_party("Bora");
    ASSERT_TRUE(wait_until([&] { return !w->ws->party_members.empty(); }, 3000));
    const auto b0 = bora();
    const std::vector<std::pair<double, double>> route{{b0.x + 12.0, b0.z}, {b0.x + 12.0, b0.z + 12.0}};
    follow->btn_start_follow->click();
    EXPECT_EQ(line(follow->lbl_target_info), "Hedef: <b style='color:#10B981;'>Bora (Aktif)</b>");
    sim->walk_route("Bora", route, false, 3.0);
    keeps_up_at_each_stop(route);
    follow->btn_stop_follow->click();
}

TEST_F(FollowEndToEnd, OutOfSightThePartysPositionIsWalkedToInSpacedSteps) {
    sim::SimConfig cfg;
    cfg.view_radius = 60.0;
    start(cfg);
    sim->start_party("Bora");
    ASSERT_TRUE(wait_until([&] { return !w->ws->party_members.empty(); }, 3000));
    const auto b0 = bora();
    // Bora walks 150 m away along the town's open ground, out of view.
    sim->walk_route("Bora", {{b0.x + 150.0, b0.z}}, false, 0.0);
    ASSERT_TRUE(wait_until([&] { return w->ws->entities.find(bora().entity_id) == nullptr; }, 30000));
    ASSERT_TRUE(wait_until([&] { return !bora().walking; }, 30000));
    const int before = clicks();
    follow->txt_target_player->setText("Bora");
    follow->btn_start_follow->click();
    // The character walks towards the party's position until he is in view
    // again: steps of at most 18 m, at least 0.85 s apart.
    ASSERT_TRUE(wait_until([&] { return w->ws->entities.find(bora().entity_id) != nullptr; }, 40000));
    const auto sent = sim->frames(QStringLiteral("move.click"));
    ASSERT_GE(int(sent.size()), before + 3);
    auto at = [](const sim::SimFrameRecord& f, const char* k) {
        return json::to_float(json::get(json::get(&f.message, "d"), k), 0.0);
    };
    for (std::size_t i = std::size_t(before) + 1; i < sent.size(); ++i) {
        EXPECT_GE(sent[i].received_at - sent[i - 1].received_at, 0.8) << i;
        EXPECT_LE(std::hypot(at(sent[i], "x") - at(sent[i - 1], "x"), at(sent[i], "z") - at(sent[i - 1], "z")), 18.5)
            << i;
    }
    EXPECT_TRUE(line(follow->lbl_target_info).contains("Bora"));
    follow->btn_stop_follow->click();
}

// Bora far in the own zone (300 m), the nearest teleport point (Jangan's)
// 18 m from the character: no teleport, the character walks towards him.
TEST_F(FollowEndToEnd, AFarLeaderWhoseNearestPointIsHereIsWalkedTo) {
    sim::SimConfig cfg;
    cfg.view_radius = 60.0;
    start(cfg);
    sim->start_party("Bora");
    ASSERT_TRUE(wait_until([&] { return !w->ws->party_members.empty(); }, 3000));
    const auto [x, z] = me();
    sim->move_other_to_zone("Bora", "jangan", x + 300.0, z);
    ASSERT_TRUE(wait_until([&] { return w->ws->entities.find(bora().entity_id) == nullptr; }, 3000));
    const int before = clicks();
    follow->txt_target_player->setText("Bora");
    follow->btn_start_follow->click();
    EXPECT_TRUE(wait_until([&] { return clicks() >= before + 3; }, 10000));
    EXPECT_TRUE(sim->frames(QStringLiteral("taction.teleport")).empty());
    EXPECT_TRUE(wait_until([&] { return to_bora() < 300.0 - 20.0; }, 10000)) << to_bora();
    follow->btn_stop_follow->click();
}

TEST_F(FollowEndToEnd, AnotherZoneIsReachedByOneTeleportToItsNearestPoint) {
    start();
    sim->start_party("Bora");
    ASSERT_TRUE(wait_until([&] { return !w->ws->party_members.empty(); }, 3000));
    const nav::TeleportPreset* town = nullptr;
    for (const auto& p : nav::TELEPORT_PRESETS)
        if (p.id == "donwhang") town = &p;
    ASSERT_NE(town, nullptr);
    sim->move_other_to_zone("Bora", "donwhang", town->x + 5.0, town->z + 5.0);
    follow->txt_target_player->setText("Bora");
    follow->btn_start_follow->click();
    ASSERT_TRUE(wait_until([&] { return !sim->frames(QStringLiteral("taction.teleport")).empty(); }, 5000));
    const auto tp = sim->frames(QStringLiteral("taction.teleport"));
    EXPECT_EQ(json::text_of(json::get(json::get(&tp[0].message, "d"), "presetId")), "donwhang");
    // In view of Bora there, and no second teleport within 12 s.
    EXPECT_TRUE(wait_until([&] { return w->ws->entities.find(bora().entity_id) != nullptr; }, 10000));
    EXPECT_TRUE(wait_until([&] { return to_bora() <= follow->spn_dist->value() + 2.0; }, 10000)) << to_bora();
    const double first_at = tp[0].received_at;
    for (const auto& f : sim->frames(QStringLiteral("taction.teleport")))
        EXPECT_TRUE(f.received_at == first_at || f.received_at - first_at >= 12.0);
    follow->btn_stop_follow->click();
}

TEST_F(FollowEndToEnd, FightingWhileFollowingStopsBeyondTheLeash) {
    start();
    const auto b0 = bora();
    const auto [mx, mz] = me();
    for (int i = 0; i < 2; ++i) {
        sim::SimMonsterSpec s;
        s.id = 88000 + i;
        s.name = QStringLiteral("Yakin");
        s.x = mx - 4.0 - i;
        s.z = mz - 3.0;
        s.aggro_radius = 0.0;
        s.hp = s.max_hp = 100000;
        sim->add_monster(s);
    }
    ASSERT_TRUE(wait_until([&] { return w->ws->entities.find(88000) != nullptr; }, 3000));
    follow->txt_target_player->setText("Bora");
    follow->box_follow_attack->setChecked(true);
    follow->btn_start_follow->click();
    // Bora stands: the monsters around the character are attacked.
    ASSERT_TRUE(wait_until([&] { return sim->frames(QStringLiteral("combat.attack")).size() >= 2; }, 15000));
    for (const auto& f : sim->frames(QStringLiteral("combat.attack"))) {
        const auto id = json::try_int(json::get(json::get(&f.message, "d"), "id"));
        EXPECT_TRUE(id && (*id == 88000 || *id == 88001));
    }
    // Beyond the leash (38.25 m with the 45 m area): following stopped,
    // Bora walks 80 m off; following again, there is no attack and the
    // character walks back towards him until it is within the leash.
    follow->btn_stop_follow->click();
    sim->walk_route("Bora", {{b0.x + 80.0, b0.z}}, false, 0.0);
    ASSERT_TRUE(wait_until([&] { return !bora().walking && to_bora() > 60.0; }, 30000)) << to_bora();
    QTest::qWait(1000);  // an attack already on its way
    const std::size_t attacks = sim->frames(QStringLiteral("combat.attack")).size();
    follow->btn_start_follow->click();
    ASSERT_TRUE(wait_until([&] { return to_bora() <= 38.0; }, 20000)) << to_bora();
    EXPECT_EQ(sim->frames(QStringLiteral("combat.attack")).size(), attacks);
    follow->btn_stop_follow->click();
}

// Bora on channel 5, the character on 3: one switch to channel 5 (a ticket
// for 5 and the reconnect), where Bora stands too; no second switch within
// 20 s, none once both are on 5.
TEST(FollowChannelEndToEnd, AnotherChannelIsJoinedByOneSwitch) {
    using namespace std::chrono_literals;
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_follow");
    OrvexMainWindow w(std::move(o));
    auto* follow = dynamic_cast<FollowTab*>(w.page_follow);
    ASSERT_NE(follow, nullptr);
    w.api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
    w.cmb_map_channel = new QComboBox(&w);
    w.api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = w.api->enter_character(QStringLiteral("11"), 3);
    w.ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), w.api->build_version());
    ASSERT_TRUE(wait_until([&] { return w.ws->state.load() == BotState::IDLE && !sim.players().empty(); }, 5000));
    w.selected_char_id = QStringLiteral("11");
    w._populate_channels(w.api->get_channels());
    w.switch_entry_timeout = 3000ms;
    w.switch_restart_delay = 100ms;
    drain();
    ASSERT_EQ(w.api->current_channel(), 3);
    qint64 bora_id = 0;
    for (const auto& p : sim.town().others)
        if (p.name == "Bora") bora_id = p.entity_id;
    sim.start_party("Bora");
    sim.set_other_channel("Bora", 5);
    ASSERT_TRUE(wait_until([&] { return w.ws->entities.find(bora_id) == nullptr; }, 3000));
    sim.clear_records();
    follow->txt_target_player->setText("Bora");
    follow->btn_start_follow->click();
    ASSERT_TRUE(wait_until([&] { return !sim.requests(sim::GameSimulator::route_enter()).empty(); }, 8000));
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_enter())[0].channel, 5);
    ASSERT_TRUE(wait_until([&] { return w.api->current_channel() == 5 && w.ws->state.load() == BotState::IDLE; }, 10000));
    EXPECT_TRUE(wait_until([&] { return w.ws->entities.find(bora_id) != nullptr; }, 5000));
    // 21 s more: no second switch.
    QTest::qWait(21000);
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_enter()).size(), 1u);
    EXPECT_TRUE(orvex::test::kept_console_text(w).contains(
        "[🔀 Oto Takip Kanal] 'Bora' CH 5 kanalında (Mevcut: CH 3) — otomatik aynı kanala geçiliyor!"));
    follow->btn_stop_follow->click();
    w.close();
}
