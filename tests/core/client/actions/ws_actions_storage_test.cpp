#include <gtest/gtest.h>

#include <cmath>

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;
using test::zone_object;

std::vector<QString> types(const std::vector<test::SentFrame>& f) {
    std::vector<QString> out;
    for (const auto& x : f) out.push_back(x.type);
    return out;
}

TEST(StorageNpc, LookUp) {
    test::ActionHarness h(false);
    auto n = h.ws->get_nearest_storage_npc();
    EXPECT_EQ(n.npc_id, QStringLiteral("npc_kt_warehouse"));
    auto d = h.ws->check_storage_npc_distance();
    EXPECT_NEAR(d.dist, 164.8, 0.1);
    EXPECT_FALSE(d.is_in_range);

    auto& ents = h.ws->entities;
    ents.insert_or_assign(zone_object(1, "monster", "Gravekeeper", "mob_gravekeeper", 1, 1));
    ents.insert_or_assign(zone_object(2, "player", "Storage-Keeper Wangu", "", 2, 2));  // a player never stands for one
    ents.insert_or_assign(zone_object(3, "unknown", "Inn Master Sikeulro", "mdl_x", 30, 40));
    n = h.ws->get_nearest_storage_npc();
    EXPECT_EQ(n, (VavUvoWsClient::StorageNpc{QStringLiteral("npc_eu_warehouse"), QStringLiteral("Inn Master Sikeulro"),
                                             30, 40, 14.5}));
    ents.insert_or_assign(zone_object(4, "npc", "Paedo", "npc_wc_warehouse_01", 5383.0, 2955.0));
    ents.insert_or_assign(zone_object(5, "npc", "Wangu", "npc_ch_warehouse", 10, 10));
    n = h.ws->get_nearest_storage_npc();  // an NPC first, then table order of the entities
    EXPECT_EQ(n.npc_id, QStringLiteral("npc_wc_warehouse"));
    EXPECT_EQ(n.name, QStringLiteral("Storage-Keeper Paedo"));
    EXPECT_DOUBLE_EQ(n.x, 5383.0);
    EXPECT_DOUBLE_EQ(n.range, 22.0);

    h.ws->stats.position = Vector3{5383.0, 10.0, 2955.0 + 22.0};
    d = h.ws->check_storage_npc_distance();
    EXPECT_TRUE(d.is_in_range);
    EXPECT_DOUBLE_EQ(d.dist, 22.0);
    h.ws->stats.position.z += 0.001;
    EXPECT_FALSE(h.ws->check_storage_npc_distance().is_in_range);

    ents.clear();  // halfway between two rows: the earlier one
    h.ws->stats.position = Vector3{(9651.1 + 5383.1) / 2, 0, (1588.4 + 2955.4) / 2};
    EXPECT_EQ(h.ws->get_nearest_storage_npc().npc_id, QStringLiteral("npc_ch_warehouse"));
}

class Storage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
        h.ws->entities.insert_or_assign(zone_object(1, "npc", "Storage-Keeper Wangu", "npc_ch_warehouse", 100, 100));
        h.ws->stats.position = Vector3{105, 0, 100};
    }
    std::vector<test::SentFrame> run() {
        EXPECT_TRUE(h.tasks_done());
        return h.sent();
    }
    test::ActionHarness h;
};

TEST_F(Storage, InRangeDepositIsFramedByTheExchange) {
    test::NpcAnswers answers(h);
    h.ws->deposit_to_storage(5);
    auto f = run();
    ASSERT_EQ(types(f), (std::vector<QString>{"exch.open", "bank.depositItem", "exch.close"}));
    EXPECT_EQ(f[0].data, js("{}"));
    EXPECT_EQ(f[1].data, js(R"({"bagSlot": 5, "qty": 1, "npcId": "npc_ch_warehouse"})"));
    EXPECT_EQ(f[2].data, js("{}"));
    EXPECT_EQ(h.pauses, (std::vector<double>{0.4, 0.3}));
    // The keeper's report answered: the line says what was moved. (The bag
    // slot held nothing here: the job knows only the slot.)
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[+] Slot 5 (x1) Depo içine kondu.")});

    h.ws->deposit_to_storage(5, 0, 17, true);
    h.ws->withdraw_from_storage(8, -2);
    h.ws->deposit_storage_gold(0, true);
    h.ws->withdraw_storage_gold(1500);
    f = run();
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[1].type, QStringLiteral("guild.bank"));
    EXPECT_EQ(f[1].data, js(R"({"bagSlot": 5, "qty": 1, "npcId": "npc_ch_warehouse", "op": "depositItem"})"));
    EXPECT_EQ(f[4].type, QStringLiteral("bank.withdrawItem"));
    EXPECT_EQ(f[4].data, js(R"({"bankSlot": 8, "qty": 1, "npcId": "npc_ch_warehouse"})"));
    EXPECT_EQ(f[7].data, js(R"({"amount": 1, "npcId": "npc_ch_warehouse", "op": "depositGold"})"));
    EXPECT_EQ(f[10].type, QStringLiteral("bank.withdrawGold"));
    EXPECT_EQ(f[10].data, js(R"({"amount": 1500, "npcId": "npc_ch_warehouse"})"));
    for (std::size_t i = 0; i < f.size(); i += 3) {
        EXPECT_EQ(f[i].type, QStringLiteral("exch.open"));
        EXPECT_EQ(f[i + 2].type, QStringLiteral("exch.close"));
    }
}

TEST_F(Storage, AMoveUnderWayStopsBeforeTheDistanceIsMeasured) {
    // The hunt's last click takes her away from the keeper: the distance is
    // measured from where the server puts her once stopped, not from the
    // point she was passing when the job began.
    const auto moving_away = [&] {
        h.ws->stats.position = Vector3{105, 0, 100};
        h.ws->stats.motion = Motion{.fx = 105, .fz = 100, .tx = 400, .tz = 100, .speed = 5, .t0 = h.ws->now()};
    };
    struct Case {
        const char* name;
        double placed_x;  // where the server's answer to the stop puts her; NaN: no answer
        std::vector<QString> frames;
    };
    const std::vector<Case> cases = {
        {"placed beside the keeper", 110, {"move.stop", "exch.open", "bank.depositItem", "exch.close"}},
        {"placed far off", 300, {"move.stop"}},
        {"no answer", std::nan(""), {"move.stop", "exch.open", "bank.depositItem", "exch.close"}},
    };
    h.ws->stats.entity_id = 77;
    for (const Case& c : cases) {
        moving_away();
        int stops_answered = 0;
        h.on_pause = [&](double) {
            if (std::isnan(c.placed_x) || stops_answered++ > 0) return;
            const std::string msg =
                QStringLiteral(R"({"t": "entity.stop", "d": {"id": 77, "x": %1, "y": 0, "z": 100}})")
                    .arg(c.placed_x)
                    .toStdString();
            h.ws->_dispatch_msg(js(msg.c_str()));
        };
        h.ws->deposit_to_storage(5, 1, std::nullopt, false, false);
        EXPECT_EQ(types(run()), c.frames) << c.name;
        EXPECT_FALSE(h.ws->stats.motion) << c.name;
        h.on_pause = nullptr;
        h.take_logs();
    }
    // Standing still, nothing is stopped.
    h.ws->stats.position = Vector3{105, 0, 100};
    h.ws->deposit_to_storage(5);
    EXPECT_EQ(types(run()), (std::vector<QString>{"exch.open", "bank.depositItem", "exch.close"}));

    // The hunt's last click may not be answered yet when the job begins: no
    // move is known here, but the server walks her on from it. She stops
    // first; a click the server answered, or one lost long ago, does not
    // stop her.
    struct Click {
        const char* name;
        bool answered;  // the server's placing came in after the click
        double age_s;   // how long ago the click left
        bool stops;
    };
    const Click clicks[] = {
        {"unanswered", false, 0.2, true},
        {"answered", true, 0.2, false},
        {"lost", false, 5.0, false},
    };
    const std::string placed = R"({"t": "entity.stop", "d": {"id": 77, "x": 105, "y": 0, "z": 100}})";
    for (const Click& k : clicks) {
        h.ws->stats.position = Vector3{105, 0, 100};
        h.ws->stats.motion.reset();
        h.clock -= k.age_s;
        ASSERT_TRUE(h.ws->move_to(300, 100)) << k.name;
        h.clock += k.age_s;
        if (k.answered) h.ws->_dispatch_msg(js(placed.c_str()));
        EXPECT_EQ(types(h.sent()), std::vector<QString>{"move.click"}) << k.name;
        h.on_pause = [&](double) { h.ws->_dispatch_msg(js(placed.c_str())); };
        h.ws->deposit_to_storage(5, 1, std::nullopt, false, false);
        std::vector<QString> want = {"exch.open", "bank.depositItem", "exch.close"};
        if (k.stops) want.insert(want.begin(), "move.stop");
        EXPECT_EQ(types(run()), want) << k.name;
        h.on_pause = nullptr;
        h.take_logs();
    }
}

TEST_F(Storage, RefusedOutOfRangeWithoutWalking) {
    struct Case {
        double dist;
        const char* shown;
    };
    for (const auto& c : {Case{30.5, "30"}, Case{31.5, "32"}}) {
        h.ws->stats.position = Vector3{100 + c.dist, 0, 100};
        h.ws->deposit_to_storage(5, 1, std::nullopt, false, false);
        EXPECT_TRUE(run().empty());
        EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[!] Depo işlemi iptal edildi: Storage-Keeper Wangu "
                                                                     "yanına gidilmedi (Mesafe: ") +
                                                      QString::fromLatin1(c.shown) + QStringLiteral("m).")});
    }
}

TEST_F(Storage, StraightWalkWaitsByDistanceThenGivesUp) {
    struct Case {
        double dist;
        std::size_t checks;
    };
    h.ws->entities.clear();  // a keeper with the short range
    h.ws->entities.insert_or_assign(zone_object(2, "npc", "Storage-Keeper Auisan", "npc_kt_warehouse", 100, 100));
    for (const auto& c : {Case{16, 30}, Case{100, 187}, Case{300, 250}}) {
        h.ws->stats.position = Vector3{100 + c.dist, 0, 100};
        h.pauses.clear();
        h.ws->withdraw_from_storage(3);
        const auto f = run();
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].type, QStringLiteral("move.click"));
        EXPECT_EQ(f[0].data, js(R"({"x": 100.0, "z": 100.0})"));
        EXPECT_EQ(h.pauses.size(), c.checks) << c.dist;
        const auto logs = h.take_logs();
        ASSERT_EQ(logs.size(), 2u);
        EXPECT_TRUE(logs[0].startsWith(QStringLiteral("[*] Doğrudan rotada yürünülüyor: Storage-Keeper Auisan (Mesafe: ")));
        EXPECT_TRUE(logs[1].startsWith(QStringLiteral("[!] Depo işlemi durduruldu: ")));
    }
    // 0.4 m outside the range after the walk: the remaining distance without its fraction.
    h.ws->stats.position = Vector3{100 + 40, 0, 100};
    h.on_pause = [this](double) { h.ws->stats.position.x = 100 + 14.9; };
    h.ws->withdraw_from_storage(3);
    EXPECT_EQ(types(run()), std::vector<QString>{"move.click"});
    EXPECT_EQ(h.take_logs().back(), QStringLiteral("[!] Depo işlemi durduruldu: Storage-Keeper Auisan yanına henüz "
                                                   "ulaşılamadı (Kalan mesafe: 14m)."));
}

TEST_F(Storage, StraightWalkArrives) {
    h.ws->entities.find(1)->position = Vector3{100.123, 0, 100.456};
    h.ws->stats.position = Vector3{200, 0, 100};
    // The player walks 4 m per check toward the keeper.
    h.on_pause = [this](double) {
        auto& p = h.ws->stats.position;
        const double d = ground_distance(p.x, p.z, 100.123, 100.456);
        if (d > 0) p.x -= std::min(d, 4.0);
    };
    h.ws->deposit_storage_gold(50);
    const auto f = run();
    ASSERT_EQ(types(f), (std::vector<QString>{"move.click", "exch.open", "bank.depositGold", "exch.close"}));
    EXPECT_EQ(f[0].data, js(R"({"x": 100.123, "z": 100.456})"));  // the keeper's point as it is
}

TEST_F(Storage, RouteWalkLeavesTheRouteOnceInRange) {
    h.ws->stats.position = Vector3{200, 0, 100};
    const std::vector<std::pair<double, double>> route = {{150.004, 100}, {110, 100}, {105, 100}, {102, 100}, {100, 100}};
    h.ws->path_finder = [&](double, double, double, double, double) { return test::fixed_route(route); };
    test::NpcAnswers answers(h);
    int step = 0;
    h.on_pause = [&](double) {
        const auto& [x, z] = route[std::size_t(std::min(step++, 4))];
        h.ws->stats.position = Vector3{x, 0, z};
    };
    h.ws->deposit_to_storage(2, 3);
    const auto f = run();
    ASSERT_EQ(types(f), (std::vector<QString>{"move.click", "move.click", "exch.open", "bank.depositItem", "exch.close"}));
    EXPECT_EQ(f[0].data, js(R"({"x": 150.0, "z": 100.0})"));
    EXPECT_EQ(f[1].data, js(R"({"x": 110.0, "z": 100.0})"));
    EXPECT_EQ(f[3].data, js(R"({"bagSlot": 2, "qty": 3, "npcId": "npc_ch_warehouse"})"));
    const auto logs = h.take_logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], QStringLiteral("[*] NavMesh güvenli rota devrede (5 adım): Storage-Keeper Wangu yanına yürünüyor "
                                      "(Mesafe: 100m)..."));
    EXPECT_EQ(logs[1], QStringLiteral("[+] Slot 2 (x3) Depo içine kondu."));
}

// A turning point is left within the waypoint radius only when the next
// leg is clear of walls from where the character stands; otherwise the
// walk waits until she is at the corner (the server would stop a leg cut
// into the wall).
TEST_F(Storage, ACornerBesideAWallIsLeftOnlyOnceReached) {
    const std::vector<std::pair<double, double>> route = {{150, 100}, {150, 60}, {100, 60}, {100, 100}};
    h.ws->path_finder = [&](double, double, double, double, double) { return test::fixed_route(route); };
    struct Case {
        bool clear;
        double left_at;  // the distance to the corner when the next leg was clicked
    };
    for (const Case c : {Case{false, 0.8}, Case{true, 3.5}}) {
        SCOPED_TRACE(c.clear);
        h.ws->stats.position = Vector3{200, 0, 100};
        // Each pause walks 1.5 m towards the point clicked last.
        std::pair<double, double> target{200, 100};
        std::vector<double> left;
        h.ws->send_tap = [&](std::string_view type, const std::optional<bj::value>& d) {
            if (type != "move.click" || !d) return;
            left.push_back(std::hypot(h.ws->stats.position.x - target.first, h.ws->stats.position.z - target.second));
            target = {json::get(*d, "x")->to_number<double>(), json::get(*d, "z")->to_number<double>()};
        };
        h.on_pause = [&](double) {
            const double dx = target.first - h.ws->stats.position.x, dz = target.second - h.ws->stats.position.z;
            const double d = std::hypot(dx, dz);
            const double step = std::min(1.5, d);
            if (d > 0) h.ws->stats.position = Vector3{h.ws->stats.position.x + dx / d * step, 0,
                                                      h.ws->stats.position.z + dz / d * step};
        };
        // Only the line from the corner itself to the next point is clear.
        h.ws->walk_line_clear = [&](double sx, double sz, double, double, double) {
            return c.clear || std::hypot(sx - 150, sz - 100) < 0.01 || std::hypot(sx - 150, sz - 60) < 0.01;
        };
        h.ws->deposit_to_storage(2, 3);
        run();
        h.ws->send_tap = nullptr;
        ASSERT_GE(left.size(), 3u);
        // The clicks of the second and third points: how far from the
        // corner before each.
        EXPECT_LE(left[1], c.left_at + 1e-9);
        EXPECT_LE(left[2], c.left_at + 1e-9);
        if (c.clear) { EXPECT_GT(left[1], 2.0) << "left early along a clear leg"; }
    }
}

TEST_F(Storage, OperationsRunOneAtATimeAndEndWithTheSession) {
    h.ws->stats.position = Vector3{400, 0, 100};
    h.ws->deposit_to_storage(1);  // walks (and never arrives)
    h.ws->deposit_to_storage(2, 1, std::nullopt, false, false);
    EXPECT_EQ(h.ws->session_tasks().active_count(), 1);
    h.ws->stop(0.5);
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
    ASSERT_TRUE(h.connect());
    h.ws->stats.position = Vector3{105, 0, 100};
    h.ws->open_storage();
    h.ws->open_storage(true);
    const auto f = run();
    // The walk's first click went out; the cut-short operations never resume.
    ASSERT_EQ(types(f), (std::vector<QString>{"move.click", "exch.open", "exch.open", "guild.bank"}));
    EXPECT_EQ(f[3].data, js(R"({"op": "open", "npcId": "npc_ch_warehouse"})"));
}

TEST(StorageOffline, NothingWithoutAConnection) {
    test::ActionHarness h(false);
    h.ws->deposit_to_storage(1);
    h.ws->open_storage(true);
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
    EXPECT_TRUE(h.take_logs().empty());
}

}  // namespace
}  // namespace orvex
