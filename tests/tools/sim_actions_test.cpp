// The character actions end to end against the loopback simulator: a walk
// to the storage keeper with a deposit and a withdrawal, the town return
// and respawn, and a potion drunk at the protection threshold.

#include <gtest/gtest.h>

#include <QUrl>
#include <algorithm>
#include <boost/json.hpp>
#include <functional>
#include <memory>

#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tests/tools/sim_client.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;
using test::wait_until;

class SimActions : public SimSessionTest {
protected:
    void SetUp() override {
        // No zone data: walks go straight (through the keeper wall).
        sim = std::make_unique<GameSimulator>(SimConfig{}, SimWorld::demo());
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(60.0);
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        ws->on_teleport_arrived = [this] { ++arrivals; };
        ASSERT_TRUE(enter_as_ayla(*sim, *ws));
        arrivals = 0;
        sim->clear_records();
    }
    static qint64 stack(const bj::array& list, std::size_t slot) {
        if (slot >= list.size() || !list[slot].is_object()) return 0;
        return json::to_int(json::get(list[slot], "count"), 1);
    }

    int objects_but_players() const {
        int n = 0;
        for (const auto& [id, e] : ws->entities) n += e.entity_type != QLatin1String("player");
        return n;
    }
    // The client's objects, for a failure's message.
    std::string entity_list() const {
        std::string out;
        for (const auto& [id, e] : ws->entities)
            out += " " + e.entity_type.toStdString() + ":" + e.name.toStdString() + "#" + std::to_string(id);
        return out;
    }

    int arrivals = 0;
};

TEST_F(SimActions, WalkToTheStorageKeeperThenDepositAndWithdraw) {
    EXPECT_FALSE(ws->check_storage_npc_distance().is_in_range);  // 39.7 m away
    ws->deposit_to_storage(0, 5);
    ASSERT_TRUE(wait_until([&] { return count("exch.close") == 1; }, 15000));
    EXPECT_EQ(count("move.click"), 1);
    EXPECT_TRUE(ws->check_storage_npc_distance().is_in_range);
    SimPlayer p = player();
    EXPECT_EQ(p.requests_refused, 0);
    EXPECT_EQ(stack(p.storage, 0), 5);
    EXPECT_EQ(stack(p.bag, 0), 25);

    ws->withdraw_from_storage(0, 2);
    ws->deposit_storage_gold(1000);
    ASSERT_TRUE(wait_until([&] { return count("exch.close") == 3; }, 15000));
    EXPECT_EQ(count("move.click"), 1);  // already there: no second walk
    p = player();
    EXPECT_EQ(p.requests_refused, 0);
    EXPECT_EQ(stack(p.storage, 0), 3);
    EXPECT_EQ(stack(p.bag, 0), 27);
    EXPECT_EQ(p.storage_gold, 1000);
    // Open, operation, close, in that order, for each operation.
    QStringList order;
    for (const auto& f : sim->frames())
        if (f.type.startsWith(QLatin1String("exch.")) || f.type.startsWith(QLatin1String("bank."))) order << f.type;
    EXPECT_EQ(order, (QStringList{"exch.open", "bank.depositItem", "exch.close", "exch.open", "bank.withdrawItem",
                                  "exch.close", "exch.open", "bank.depositGold", "exch.close"}));
}

// The storage page's opening (an exchange without an NPC) brings the
// storage's contents and its gold, as the client's open_storage expects;
// the guild storage's opening its own.
TEST_F(SimActions, OpeningTheStorageBringsItsContentsAndGold) {
    ws->inventory.erase("storage");
    ws->open_storage(false);
    ASSERT_TRUE(wait_until([&] { return ws->inventory.contains("storage"); }, 10000));
    EXPECT_EQ(count("exch.open"), 1);
    EXPECT_EQ(json::to_int(json::get(ws->inventory, "storage_gold"), -1), 0);
    ws->open_storage(true);
    ASSERT_TRUE(wait_until([&] { return ws->inventory.contains("guild_storage"); }, 10000));
}

// The storage demo's contents and gold at world entry; the guild storage's
// gold moves with the guild's own requests, the storage's stays.
TEST(SimStorageDemo, BothStoragesHoldTheDemoAndTheGuildGoldIsItsOwn) {
    SimWorld world = SimWorld::demo();
    world.add_character_page_demo();
    world.add_storage_demo();
    GameSimulator sim(SimConfig{}, std::move(world));
    ASSERT_TRUE(sim.listen());
    sim.set_move_speed(60.0);
    VavUvoWsClient ws(sim.endpoints().ws_default);
    ASSERT_TRUE(enter_as_ayla(sim, ws));
    ws.open_storage(false);
    ws.open_storage(true);
    ASSERT_TRUE(wait_until([&] { return ws.inventory.contains("guild_storage") && ws.inventory.contains("storage"); }, 10000));
    const bj::value* storage = json::get(ws.inventory, "storage");
    EXPECT_EQ(json::text_of(json::get(json::get(storage, "0"), "itemId")), "arena_coin") << "the character page's coins";
    EXPECT_EQ(storage->as_object().size(), 4u);
    EXPECT_EQ(json::get(ws.inventory, "guild_storage")->as_object().size(), 3u);
    EXPECT_EQ(json::to_int(json::get(ws.inventory, "storage_gold"), -1), 50000);

    ws.deposit_storage_gold(1000, true);
    ws.withdraw_storage_gold(500, false);
    ASSERT_TRUE(wait_until([&] { return sim.frames(QStringLiteral("exch.close")).size() == 2; }, 15000));
    const SimPlayer p = sim.players().back();
    EXPECT_EQ(p.guild_gold, 81000);
    EXPECT_EQ(p.storage_gold, 49500);
    EXPECT_EQ(p.gold, 125000 - 1000 + 500);
    EXPECT_EQ(p.requests_refused, 0);
}

TEST_F(SimActions, ReturnToTownAndRespawn) {
    ws->return_to_town(QStringLiteral("teleport"));
    ASSERT_TRUE(wait_until([&] { return arrivals == 1; }, 10000));
    // The stop goes out before the teleport (other frames, such as the
    // world entry's last ones, may come in between).
    QStringList order;
    for (const auto& f : sim->frames())
        if (f.type == QLatin1String("move.stop") || f.type == QLatin1String("taction.teleport")) order << f.type;
    EXPECT_EQ(order, (QStringList{"move.stop", "taction.teleport"}));
    EXPECT_DOUBLE_EQ(ws->stats.position.x, 9653.25);  // the "jangan" row
    EXPECT_DOUBLE_EQ(ws->stats.position.z, 1609.8);
    EXPECT_TRUE(ws->is_in_town());

    sim->set_vitals(0, 0);
    ASSERT_TRUE(wait_until([&] { return ws->stats.is_dead(); }, 10000));
    ws->respawn_in_town();
    ASSERT_TRUE(wait_until([&] { return ws->stats.current_hp == 1200; }, 10000));
    EXPECT_EQ(count("respawn.request"), 1);
    EXPECT_EQ(count("inv.use"), 0);  // nothing drunk while dead
}

// A teleport into another zone brings that zone's report, which the client
// answers ("world.ready") and the server activates; one within the zone
// does not. Back in town the report lists the monsters that stand there.
TEST_F(SimActions, ATeleportIntoAnotherZoneIsFollowedByThatZonesReport) {
    const auto monsters = [&] {
        int n = 0;
        for (const auto& [id, e] : ws->entities) n += e.entity_type == QLatin1String("monster") ? 1 : 0;
        return n;
    };
    const int in_town = monsters();
    ASSERT_GT(in_town, 0);
    ASSERT_TRUE(ws->teleport_to_preset(QStringLiteral("hotan")));
    ASSERT_TRUE(wait_until([&] { return ws->zone_id == QLatin1String("hotan") && count("world.ready") == 1; }, 10000));
    ASSERT_TRUE(wait_until([&] { return logs.join('\n').contains(QStringLiteral("(world.activate")); }, 10000));
    EXPECT_EQ(ws->state.load(), BotState::IDLE);
    // Hotan holds only the caravan's trader and stable keeper (the other
    // players of the world stand wherever she is).
    EXPECT_EQ(monsters(), 0);
    EXPECT_EQ(objects_but_players(), 2) << entity_list();
    ASSERT_TRUE(ws->teleport_to_preset(QStringLiteral("niya_ruins")));
    ASSERT_TRUE(wait_until([&] { return ws->stats.position.x < -1000.0; }, 10000));
    EXPECT_FALSE(wait_until([&] { return count("world.ready") > 1; }, 500));
    ASSERT_TRUE(ws->teleport_to_preset(QStringLiteral("jangan")));
    ASSERT_TRUE(wait_until([&] { return ws->zone_id == QLatin1String("jangan") && count("world.ready") == 2; }, 10000));
    EXPECT_EQ(monsters(), in_town);
}

// A monster chasing her when she teleports away stays in its zone: nothing
// of it reaches her in the other one (its moves would bring it back into
// her list), and back in town it is there again.
TEST_F(SimActions, AMonsterChasingHerStaysBehindWhenSheTeleportsAway) {
    const SimPlayer p = player();
    SimMonsterSpec chaser;
    chaser.name = QStringLiteral("Chaser");
    chaser.x = p.x + 20.0;
    chaser.z = p.z;
    chaser.aggro_radius = 40.0;
    sim->add_monster(chaser);
    const auto chaser_seen = [&] {
        for (const auto& [id, e] : ws->entities)
            if (e.name == QLatin1String("Chaser")) return true;
        return false;
    };
    ASSERT_TRUE(wait_until(chaser_seen, 5000));
    logs.clear();
    ASSERT_TRUE(ws->teleport_to_preset(QStringLiteral("hotan")));
    ASSERT_TRUE(wait_until([&] { return ws->zone_id == QLatin1String("hotan") && count("world.ready") == 1; }, 10000));
    ASSERT_TRUE(wait_until([&] { return logs.join('\n').contains(QStringLiteral("(world.activate")); }, 10000));
    // Two seconds of the chase it would have gone on with (it walks 5 m/s).
    EXPECT_FALSE(wait_until(chaser_seen, 2000)) << entity_list();
    EXPECT_EQ(objects_but_players(), 2) << entity_list();
}

TEST_F(SimActions, PotionAtTheThreshold) {
    ws->hp_pot_threshold = 70;
    sim->set_vitals(900, 800);  // 75 %: above the threshold
    ASSERT_TRUE(wait_until([&] { return ws->stats.current_hp == 900; }, 10000));
    sim->set_vitals(600, 800);  // 50 %
    ASSERT_TRUE(wait_until([&] { return ws->stats.current_hp == 1000; }, 10000));
    const auto uses = sim->frames(QStringLiteral("inv.use"));
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(json::to_int(json::get(json::get(uses[0].message, "d"), "slot"), -1), 0);
    EXPECT_EQ(stack(player().bag, 0), 29);
    EXPECT_TRUE(logs.contains(QStringLiteral("[💊 HP Pot] Slot 0 kullanıldı! HP: %50 (Eşik: %70)")));
}

// Every door back into a zone (a teleport out and home, the event's
// transfer, leaving the event) reports her as she stands: the stat point
// she spent, her skill points and gold, and in town the monsters by the
// ids the fight knows them by (one removed since the world's first spawn
// is no longer listed). A spend made just before she leaves comes back at
// her next entry.
TEST_F(SimActions, EveryZoneReportCarriesHerFiguresAndTheTownsLiveMonsters) {
    ws->allocate_stat(1, 0);
    ASSERT_TRUE(wait_until([&] { return ws->stats.str_stat == 21 && player().str_stat == 21; }, 10000));
    const SimHunt before = sim->hunts().back();
    const qint64 sp = before.sp + 6400;
    sim->set_skills(sp, before.book.masteries, before.known_skills);
    ASSERT_TRUE(wait_until([&] { return ws->stats.sp == sp; }, 10000));
    ASSERT_FALSE(before.monsters.empty());
    const qint64 removed = before.monsters.front().id;
    sim->kill_monster(removed);
    const auto live_ids = [&] {
        QList<qint64> ids;
        const std::vector<SimHunt> hunts = sim->hunts();
        for (const SimMonster& m : hunts.back().monsters)
            if (m.alive) ids << m.id;
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // The client's objects among the town's monsters, first spawns and
    // current ids alike (its word for a kind may differ without data).
    const auto seen_ids = [&] {
        QList<qint64> known{removed};
        for (const SimMonster& m : before.monsters) known << m.id;
        const std::vector<SimHunt> now = sim->hunts();
        for (const SimMonster& m : now.back().monsters) known << m.id;
        QList<qint64> ids;
        for (const auto& [id, e] : ws->entities)
            if (known.contains(id)) ids << id;
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto ids_text = [](const QList<qint64>& ids) {
        std::string out;
        for (const qint64 id : ids) out += " " + std::to_string(id);
        return out;
    };
    ASSERT_TRUE(wait_until([&] { return seen_ids() == live_ids(); }, 10000))
        << "seen" << ids_text(seen_ids()) << ", live" << ids_text(live_ids());
    struct Door {
        const char* what;
        std::function<void()> go;
        const char* zone;
    };
    const Door doors[] = {
        {"a teleport to Hotan", [&] { ws->teleport_to_preset(QStringLiteral("hotan")); }, "hotan"},
        {"a teleport home", [&] { ws->teleport_to_preset(QStringLiteral("jangan")); }, "jangan"},
        {"the event's transfer", [&] { ws->register_event(QStringLiteral("ctf")); }, "sook_ctf"},
        {"leaving the event", [&] { ws->leave_event(); }, "jangan"},
    };
    for (const Door& d : doors) {
        SCOPED_TRACE(d.what);
        const std::uint64_t entries = ws->stats.zone_entries;
        d.go();
        ASSERT_TRUE(wait_until([&] { return ws->stats.zone_entries > entries && ws->zone_id == QLatin1String(d.zone); },
                               10000))
            << ws->zone_id.toStdString();
        const SimPlayer p = player();
        EXPECT_EQ(ws->stats.str_stat, 21);
        EXPECT_EQ(ws->stats.stat_points, p.stat_points);
        EXPECT_EQ(ws->stats.sp, sp);
        EXPECT_EQ(ws->stats.gold, p.gold);
        if (QLatin1String(d.zone) == QLatin1String("jangan")) {
            EXPECT_EQ(seen_ids(), live_ids()) << "seen" << ids_text(seen_ids()) << ", live" << ids_text(live_ids());
        }
    }
    // A point spent, answered, and she is gone at once: it is hers at the
    // next entry.
    ws->allocate_stat(1, 0);
    ASSERT_TRUE(wait_until([&] { return player().str_stat == 22; }, 10000));
    const int points = player().stat_points;
    sim->drop_all();
    ws->stop();
    ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
    ASSERT_TRUE(enter_as_ayla(*sim, *ws));
    ASSERT_TRUE(wait_until([&] { return ws->stats.zone_entries > 0; }, 10000));
    EXPECT_EQ(ws->stats.str_stat, 22);
    EXPECT_EQ(ws->stats.stat_points, points);
    EXPECT_EQ(ws->stats.sp, sp);
}

}  // namespace
}  // namespace orvex::sim
