// Receive path on one core: parse + dispatch of a recorded mix of frames
// (vitals, moves, deltas with 50 objects, inventory updates, chat, combat),
// against bare Boost.JSON parsing of the same frames. The counter
// "parse_share" is the bare parse time over the parse + dispatch time of
// the session's path: at 0.5 dispatch costs as much again as parsing.
// Targets: parse + dispatch at least 400,000 messages/s, parse share at
// least 0.5.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_targets.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_frame.h"

namespace bj = boost::json;
using namespace orvex;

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

}  // namespace

ORVEX_BENCHMARK_MAIN()
