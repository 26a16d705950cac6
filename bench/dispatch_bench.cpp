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
// with the heap allocations per member counted (bench/alloc_count.h: the
// benchmark thread's, which is where the whole dispatch runs; this client
// has no socket). Targets: at most 50 us per message at 300 objects, at most
// 12 times that at 3000, no allocation per member once warm.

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
#include "bench/dispatch_mix.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/ws_frame.h"

namespace bj = boost::json;
using namespace orvex;

#include "bench/alloc_count.h"

namespace {

using bench::count_messages;
using bench::fixed_clock;
using bench::parsed;
using bench::recorded_mix;
using bench::set_up_player;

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
    t_allocs = 0;
    t_counting = true;
    for (int i = 0; i < kRounds; ++i) ws._enrich_party_member_distances();
    t_counting = false;
    g_party_allocs[objects] = double(t_allocs) / (kRounds * kPartySize);
    t_allocs = 0;
    t_counting = true;
    for (int i = 0; i < kRounds; ++i) ws.handle_message(delta);
    t_counting = false;
    const double message_allocs = double(t_allocs) / kRounds;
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
    bench::at_most("party_lookup_allocations_per_member_" + std::to_string(objects), g_party_allocs[objects], 0.0);
}
BENCHMARK(BM_PartyDelta)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

ORVEX_BENCHMARK_MAIN()
