// Receive path on one core: parse + dispatch of a recorded mix of frames
// (vitals, moves, deltas with 50 objects, inventory updates, chat, combat),
// against bare Boost.JSON parsing of the same frames. The counter
// "parse_share" is the bare parse time over the parse + dispatch time of
// the session's path: at 0.5 dispatch costs as much again as parsing.
// Targets: parse + dispatch at least 400,000 messages/s, parse share at
// least 0.5.
//
// The party member look-up: a "party.delta" for a party of 8 whose members
// carry no coordinates and are found by name among 300 and 3000 objects,
// with the heap allocations per member counted by the replaced global
// operator new below. Targets: at most 50 us per message at 300 objects, at
// most 12 times that at 3000, no allocation per member once warm.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_targets.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/ws_frame.h"

namespace bj = boost::json;
using namespace orvex;

// Heap allocations: bench/alloc_count.h.
#include "bench/alloc_count.h"

namespace {

std::string ents(int first, int n, bool full) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        const std::string id = std::to_string(first + i);
        if (full)
            s += R"({"id": )" + id + R"(, "type": "monster", "name": "Wolf )" + id +
                 R"(", "rarity": "champion", "modelKey": "MOB_WOLF", "hp": 100, "maxHp": 100, "x": )" +
                 std::to_string(i) + R"(.5, "z": -3.25})";
        else
            s += R"({"id": )" + id + R"(, "hp": 80, "maxHp": 100, "x": )" + std::to_string(i) + R"(.75, "z": 4.5})";
    }
    return s + "]";
}

std::string bag(int n, int count) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += '"';
        s += std::to_string(i);
        s += R"(": {"itemId": "item_etc_hp_potion_0)" + std::to_string(1 + i % 5) + R"(", "name": "HP Potion", "count": )" +
             std::to_string(count + i) + R"(, "dur": 40, "maxDur": 60})";
    }
    return s + "}";
}

// One recorded second of a busy hunt, in arrival order.
std::vector<std::string> recorded_mix() {
    std::vector<std::string> f;
    f.push_back(R"({"t": "state.delta", "d": {"add": )" + ents(1000, 50, true) + "}}");
    for (int round = 0; round < 10; ++round) {
        f.push_back(R"({"t": "vitals.update", "d": {"hp": )" + std::to_string(700 + round) + R"(, "mp": 300}})");
        for (int i = 0; i < 8; ++i)
            f.push_back(R"({"t": "entity.move", "d": {"id": )" + std::to_string(1000 + (round * 8 + i) % 50) +
                        R"(, "fx": 10.5, "fz": -3.25, "tx": 20.0, "tz": 4.75, "speed": 5.5}})");
        f.push_back(R"({"t": "entity.move", "d": {"id": 555, "fx": 1.0, "fz": 2.0, "tx": 9.0, "tz": 9.5, "speed": 7.5}})");
        f.push_back(R"({"t": "combat.event", "d": {"kind": "attack", "src": 555, "dst": )" +
                    std::to_string(1000 + round) + R"(, "dmg": 1, "skillId": "basic"}})");
        f.push_back(R"({"t": "entity.hp", "d": {"id": )" + std::to_string(1000 + round) + R"(, "hp": 90}})");
        f.push_back(R"({"t": "chat.recv", "d": {"channel": "all", "from": "Player)" + std::to_string(round) +
                    R"(", "text": "selam millet, party var mı?"}})");
        f.push_back(R"({"t": "cast.start", "d": {"id": 555, "groupId": "sword_strike", "castMs": 600}})");
        f.push_back(R"({"t": "cast.ok", "d": {"groupId": "sword_strike", "readyAt": 1700000003000}})");
        f.push_back(R"({"t": "buff.ended", "d": {"groupId": "guard", "targetId": 555}})");
    }
    f.push_back(R"({"t": "state.delta", "d": {"upd": )" + ents(1000, 50, false) + "}}");
    for (int i = 0; i < 3; ++i)
        f.push_back(R"({"t": "inv.update", "d": {"bag": )" + bag(48, i) + R"(, "gold": 123456, "bagCapacity": 48}})");
    f.push_back(R"({"t": "batch", "d": [{"t": "progress.update", "d": {"xp": 1234, "xpToNext": 50000}},)"
                R"( {"t": "stats.update", "d": {"derived": {"maxHp": 1000, "maxMp": 500, "hitRatio": 40}}}]})");
    std::string rem = R"({"t": "state.delta", "d": {"rem": [)";
    for (int i = 0; i < 50; ++i) rem += (i ? ", " : "") + std::to_string(1000 + i);
    f.push_back(rem + "]}}");
    return f;
}

std::size_t count_messages(const std::vector<std::string>& frames) {
    std::size_t n = 0;
    for (const auto& fr : frames) net::for_each_message(fr, [&n](bj::value&&) { ++n; });
    return n;
}

// The messages of the frames, parsed once.
std::vector<bj::value> parsed(const std::vector<std::string>& frames) {
    std::vector<bj::value> all;
    for (const auto& fr : frames) net::for_each_message(fr, [&all](bj::value&& m) { all.push_back(std::move(m)); });
    return all;
}

// A session's client with a fixed clock: the player is object 555, and the
// slots the mix fires add what they see into `seen`.
net::WsSessionOptions fixed_clock() {
    net::WsSessionOptions options;
    options.wall_now = [] { return 1'700'000'000.0; };
    options.monotonic_now = [] { return 0.0; };  // the automation clock stands still
    return options;
}

void set_up_player(VavUvoWsClient& ws, std::size_t& seen) {
    ws.on_log = [&seen](const QString& l) { seen += std::size_t(l.size()); };
    ws.on_stats_update = [&seen](const CharacterStats& s) { seen += std::size_t(s.level); };
    ws.on_entities_update = [&seen](const EntityTable& t) { seen += t.size(); };
    ws.stats.entity_id = 555;
    ws.stats.max_hp = 1000;
}

void parse_all(const std::vector<std::string>& frames) {
    for (const auto& fr : frames) {
        bj::value v = bj::parse(fr);
        benchmark::DoNotOptimize(v);
    }
}

void BM_ParseOnly(benchmark::State& state) {
    const auto frames = recorded_mix();
    for (auto _ : state) parse_all(frames);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(count_messages(frames)));
}
BENCHMARK(BM_ParseOnly);

void BM_ParseAndDispatch(benchmark::State& state) {
    const auto frames = recorded_mix();
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    std::size_t seen = 0;
    set_up_player(ws, seen);
    auto run = [&] {
        for (const auto& fr : frames) net::for_each_message(fr, [&ws](bj::value&& m) { ws.handle_message(m); });
    };
    run();  // warm up: the first pass logs what is logged once
    // Each round times bare parsing of the same frames next to parse +
    // dispatch, so that both see the machine in the same state; only the
    // latter is the reported time.
    using clock = std::chrono::steady_clock;
    double parse_s = 0.0;
    double total_s = 0.0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        parse_all(frames);
        const auto t1 = clock::now();
        run();
        const auto t2 = clock::now();
        parse_s += std::chrono::duration<double>(t1 - t0).count();
        const double round = std::chrono::duration<double>(t2 - t1).count();
        total_s += round;
        state.SetIterationTime(round);
    }
    benchmark::DoNotOptimize(seen);
    const double messages = double(state.iterations()) * double(count_messages(frames));
    state.SetItemsProcessed(std::int64_t(messages));
    const double share = total_s > 0.0 ? parse_s / total_s : 0.0;
    state.counters["parse_share"] = share;
    bench::at_least("dispatch_messages_per_s", total_s > 0.0 ? messages / total_s : 0.0, 400000.0);
    bench::at_least("dispatch_parse_share", share, 0.5);
}
BENCHMARK(BM_ParseAndDispatch)->UseManualTime();

// Dispatch alone of the whole mix, pre-parsed.
void BM_DispatchOnly(benchmark::State& state) {
    const std::vector<bj::value> all = parsed(recorded_mix());
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    std::size_t seen = 0;
    set_up_player(ws, seen);
    for (auto _ : state)
        for (const auto& m : all) ws.handle_message(m);
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(all.size()));
}
BENCHMARK(BM_DispatchOnly);

// Dispatch alone of the pre-parsed messages of one type of the mix
// (argument: index of the type in first-seen order), over the objects the
// mix adds, to see which branch costs what.
void BM_DispatchOneType(benchmark::State& state) {
    const std::vector<bj::value> all = parsed(recorded_mix());
    std::vector<std::string> types;
    for (const auto& m : all) {
        const std::string t(m.as_object().at("t").as_string());
        if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
    }
    const std::size_t pick = std::size_t(state.range(0));
    if (pick >= types.size()) {
        state.SkipWithError("no such type");
        return;
    }
    state.SetLabel(types[pick]);
    std::vector<bj::value> mine;
    for (const auto& m : all)
        if (m.as_object().at("t").as_string() == types[pick]) mine.push_back(m);
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    std::size_t seen = 0;
    set_up_player(ws, seen);
    ws.handle_message(all.front());  // the objects of the mix
    for (auto _ : state)
        for (const auto& m : mine) ws.handle_message(m);
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(mine.size()));
}
BENCHMARK(BM_DispatchOneType)->DenseRange(0, 11);

// ---- party member distances ------------------------------------------------------------

constexpr int kPartySize = 8;

// Figures of the last run of each party case, by object count.
std::map<int, double> g_party_us;      // microseconds per message
std::map<int, double> g_party_allocs;  // allocations per member in the look-up

// A client in a party of 8 (the player and 7 others) among `objects`
// objects; the others' records carry no coordinates and their objects,
// found by name, stand last in the table (the look-up's longest walk).
void set_up_party(VavUvoWsClient& ws, int objects) {
    ws.stats.name = QStringLiteral("Leader");
    ws.stats.char_id = QStringLiteral("100");
    ws.stats.entity_id = 555;
    for (int i = 0; i < objects - (kPartySize - 1); ++i) {
        Entity e;
        e.entity_id = 10'000 + i;
        e.entity_type = QStringLiteral("monster");
        e.name = QStringLiteral("Wolf %1").arg(i);
        e.position = Vector3{double(i % 97), 0.0, double(i % 89)};
        ws.entities.insert_or_assign(std::move(e));
    }
    std::string members = R"([{"charId": "100", "name": "Leader", "hp": 100})";
    for (int k = 1; k < kPartySize; ++k) {
        Entity e;
        e.entity_id = 20'000 + k;
        e.entity_type = QStringLiteral("player");
        e.name = QStringLiteral(" Member %1 ").arg(k);
        e.position = Vector3{3.0 * k, 0.0, 4.0 * k};
        ws.entities.insert_or_assign(std::move(e));
        members += R"(, {"charId": ")" + std::to_string(200 + k) + R"(", "name": "member )" + std::to_string(k) +
                   R"(", "hp": 100, "maxHp": 100})";
    }
    members += "]";
    ws.handle_message(bj::parse(R"({"t": "party.update", "d": {"partyId": 1, "members": )" + members + "}}"));
}

void BM_PartyDelta(benchmark::State& state) {
    const int objects = int(state.range(0));
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    set_up_party(ws, objects);
    const bj::value delta = bj::parse(R"({"t": "party.delta", "d": {"charId": "203", "hp": 90}})");
    for (int i = 0; i < 3; ++i) ws.handle_message(delta);  // warm: every key is in place
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    for (auto _ : state) ws.handle_message(delta);
    const double us = std::chrono::duration<double, std::micro>(clock::now() - t0).count() /
                      double(std::max<std::int64_t>(1, state.iterations()));
    // Allocations, counted outside the timed loop: the look-up alone (per
    // member), then the whole message (per message: reading the delta's id
    // costs a few, the members none).
    constexpr int kRounds = 200;
    g_allocations = 0;
    g_count_allocations = true;
    for (int i = 0; i < kRounds; ++i) ws._enrich_party_member_distances();
    g_count_allocations = false;
    g_party_allocs[objects] = double(g_allocations.load()) / (kRounds * kPartySize);
    g_allocations = 0;
    g_count_allocations = true;
    for (int i = 0; i < kRounds; ++i) ws.handle_message(delta);
    g_count_allocations = false;
    const double message_allocs = double(g_allocations.load()) / kRounds;
    const bj::value* d = json::get(ws.party_members, "203");
    if (!d || json::dump_compact(*json::get(*d, "distance")) != "15.0") {
        state.SkipWithError("member not located");
        return;
    }
    state.counters["allocs_per_member"] = g_party_allocs[objects];
    state.counters["allocs_per_message"] = message_allocs;
    state.SetItemsProcessed(std::int64_t(state.iterations()));

    g_party_us[objects] = us;
    if (objects == 300) bench::at_most("party_delta_us_300_objects", us, 50.0);
    if (objects == 3000 && g_party_us.count(300) && g_party_us[300] > 0.0)
        bench::at_most("party_delta_3000_vs_300", us / g_party_us[300], 12.0);
    if (ORVEX_COUNT_ALLOCATIONS)
        bench::at_most("party_lookup_allocations_per_member_" + std::to_string(objects), g_party_allocs[objects], 0.0);
    else
        state.SetLabel("allocations not counted in a sanitizer build");
}
BENCHMARK(BM_PartyDelta)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

ORVEX_BENCHMARK_MAIN()
