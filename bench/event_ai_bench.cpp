// The event AI's tick on one core, in every event kind and on the normal
// maps, over 300 and 3000 objects around the character: half players of
// three teams (some named like party and guild members), monsters, a few
// bosses and uniques, with a party of 8 and a guild roster of 50. The
// host only counts its calls; the clock advances 0.08 s per tick.
//
// Targets: p99 at most 100 us per event tick and 50 us per normal-map
// tick at 300 objects; at 3000 objects at most 12 times the 300-object
// mean; the same allocations per tick at both sizes once warm (counted on
// the benchmark thread, bench/alloc_count.h: the tick runs there whole, the
// client has no socket). Release build.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_targets.h"
#include "bot/event_ai.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"

namespace bj = boost::json;
using namespace orvex;

#include "bench/alloc_count.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The overrides do no work beyond the count, so a sample holds the controller's own cost in
// choosing what to do and none of the cost of acting on it.
struct CountingHost : EventAIHost {
    long calls = 0;
    void _engage_target(double, const CharacterStats&, const Entity&) override { ++calls; }
    void _check_buffs_and_imbue(double) override { ++calls; }
    void _check_protection(double, const CharacterStats&) override { ++calls; }
    void _walk_to(double, double) override { ++calls; }
};

struct Mode {
    const char* name;
    const char* zone;
    const char* event_id;
};
// A row's index is the benchmark's first argument and half of the key in g_figures. The name
// "normal_map" is compared as text both in World and in main, so renaming that row would make its
// event active and raise its limit from 50 to 100 us.
constexpr Mode kModes[] = {
    {"generic", "odd_event_zone", ""},        {"ctf", "sook_ctf", ""},
    {"battle_arena", "arena_score_8", ""},    {"defend_tower", "odd_event_zone", "defend_tower"},
    {"survival", "survival_colosseum", ""},   {"styria_clash", "styria_clash", ""},
    {"hideout", "zealot_hideout", ""},        {"guild_boss", "guild_boss_room", ""},
    {"solo_unique", "odd_event_zone", "solo_unique"}, {"normal_map", "jangan", ""},
};
constexpr int kModeCount = int(std::size(kModes));

// One client with its surroundings and the controller under test. The clock lambdas hold this
// World's address, so it must stay where it was built; the controller is declared after the client
// it refers to and is therefore destroyed first.
struct World {
    double clock = 1.7e9;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<EventAIController> ai;
    CountingHost host;
    EventAIConfig cfg;

    World(int objects, const Mode& mode) {
        net::WsSessionOptions opts;
        // Both clocks read the same field, which moves only in tick(), so simulated time does not
        // depend on how fast the machine runs.
        opts.wall_now = [this] { return clock; };
        opts.monotonic_now = [this] { return clock; };
        ws = std::make_unique<VavUvoWsClient>(QStringLiteral("wss://game.example/ws"), opts);
        ws->on_log = [](const orvex::SourceText&) {};
        CharacterStats& st = ws->stats;
        st.name = QStringLiteral("Hero");
        st.char_id = QStringLiteral("c-1");
        st.entity_id = 1;
        st.max_hp = 1000;
        st.report_hp(1000);
        st.job_type = QStringLiteral("Hırsız (Thief)");

        bj::array party;
        // Appended rather than "text" + std::to_string(i): GCC 12 warns
        // wrongly (-Wrestrict) about the operator+ form once inlined.
        const auto numbered = [](const char* text, int i) {
            std::string s(text);
            s += std::to_string(i);
            return s;
        };
        for (int i = 0; i < 8; ++i)
            party.push_back(bj::object{{"charId", numbered("p", i)}, {"name", numbered("Mate ", i)}});
        ws->set_party(bj::object{{"members", party}});
        bj::array guild;
        for (int i = 0; i < 50; ++i) guild.push_back(bj::object{{"name", "Guildie " + std::to_string(i)}});
        ws->guild_state["members"] = guild;

        // Ratio 150 players : 140 monsters : 10 bosses, spread over 0..160 m.
        std::uint64_t seed = 12345;
        // The product wraps modulo 2^64; the shift keeps the top 53 bits, and the scale by 2^-53
        // puts the result in 0 up to but not including 1. The fixed seed gives every mode the same
        // positions at a given object count.
        const auto rnd = [&seed] {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return double(seed >> 11) * (1.0 / 9007199254740992.0);
        };
        const char* teams[] = {"red", "blue", "yellow"};
        const char* jobs[] = {"trader", "hunter", "thief"};
        const char* bosses[] = {"Cerberus", "Captain Ivy", "Medusa", "Tiger Girl", "Uruchi"};
        // Integer division: 300 objects give 150 players, 10 bosses and 140 monsters; 3000 give
        // ten times each.
        const int players = objects / 2;
        const int boss_count = objects / 30;
        for (int i = 0; i < objects; ++i) {
            Entity e;
            e.entity_id = 1000 + i;
            // The radius is drawn evenly, not the area, so objects crowd towards the centre: about
            // half lie within 80 m, a quarter of the disc.
            const double r = 160.0 * rnd();
            const double a = 6.283185307179586 * rnd();
            e.position = {r * std::cos(a), 0.0, r * std::sin(a)};
            e.hp = 100 + i % 400;
            e.max_hp = 500;
            if (i < players) {
                e.entity_type = QStringLiteral("player");
                // Here i is a multiple of 10, so i % 8 is even and only Mates 0, 2, 4 and 6 of the
                // party turn up. Player 10 becomes "Mate 2", blue, a hunter; player 11 becomes
                // "Guildie 11".
                e.name = i % 10 == 0   ? QStringLiteral("Mate %1").arg(i % 8)
                         : i % 10 == 1 ? QStringLiteral("Guildie %1").arg(i % 50)
                                       : QStringLiteral("Fighter %1").arg(i);
                e.event_team = QString::fromLatin1(teams[i % 3]);
                e.job_type = QString::fromLatin1(jobs[i % 3]);
            } else if (i < players + boss_count) {
                e.entity_type = i % 2 ? QStringLiteral("unique") : QStringLiteral("monster");
                e.name = QString::fromLatin1(bosses[i % 5]);
                e.rarity = QStringLiteral("unique");
                // This replaces the position drawn above: x runs from 150 to 310 m, so the nearest
                // boss is about 212 m from the origin.
                e.position = {150.0 + r, 0.0, 150.0};  // beyond every boss radius: the search sees all
            } else {
                e.entity_type = QStringLiteral("monster");
                e.name = QStringLiteral("Gray Wolf");
            }
            ws->entities.insert_or_assign(e.entity_id, std::move(e));
        }

        ws->zone_id = QString::fromLatin1(mode.zone);
        bj::object& es = ws->event_state;
        // The normal map has no active event and wears the cape instead; in the other modes the
        // two flags are the other way round.
        const bool normal = std::string(mode.name) == "normal_map";
        es["active"] = !normal;
        es["event_id"] = mode.event_id;
        es["my_team"] = "red";
        es["flag_held_by"] = "Nobody Known";  // the carrier hunt scans everything
        es["bases"] = bj::array{bj::object{{"team", "red"}, {"x", 5}, {"z", 5}}, bj::object{{"team", "blue"}, {"x", 90}, {"z", 90}}};
        es["pvp_cape_on"] = normal;
        es["pvp_cape_colour"] = "red";
        cfg.pvp_auto_fight = true;
        ai = std::make_unique<EventAIController>(*ws);
    }

    void tick() {
        clock += 0.08;
        benchmark::DoNotOptimize(ai->tick(host, cfg));
    }
};

// Takes a copy, so sorting leaves the caller's samples in order. The vector must not be empty,
// since size() - 1 would wrap. With 5000 samples and q = 0.99 the index is 4950, leaving 49
// samples above it.
double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

struct Figures {
    double p99_us = 0.0;
    double mean_us = 0.0;
    double allocs = 0.0;
};
std::map<std::pair<int, int>, Figures> g_figures;  // (mode, objects)

void BM_EventAITick(benchmark::State& state) {
    const int mode = int(state.range(0));
    const int objects = int(state.range(1));
    World w(objects, kModes[mode]);
    for (int i = 0; i < 200; ++i) w.tick();  // warm buffers and the entering line
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        w.tick();
        // The elapsed time is worked out before push_back runs, so growth of the vector falls
        // outside the sample.
        samples.push_back(std::chrono::duration<double, std::micro>(SteadyClock::now() - t0).count());
    }
    Figures f;
    f.p99_us = percentile(samples, 0.99);
    double sum = 0.0;
    for (double s : samples) sum += s;
    f.mean_us = sum / double(samples.size());
    constexpr int kRounds = 500;
    // Allocations are counted in a separate round after the timed loop, so neither the counting
    // nor the sample vector mixes with the other's figures. The result is a mean: 250 allocations
    // over 500 ticks give 0.5.
    t_allocs = 0;
    t_counting = true;
    for (int i = 0; i < kRounds; ++i) w.tick();
    t_counting = false;
    f.allocs = double(t_allocs) / kRounds;
    g_figures[{mode, objects}] = f;
    state.counters["p99_us"] = f.p99_us;
    state.counters["allocs_per_tick"] = f.allocs;
    state.SetLabel(kModes[mode].name);
}

void modes(benchmark::internal::Benchmark* b) {
    for (int m = 0; m < kModeCount; ++m)
        for (int n : {300, 3000}) b->Args({m, n});
}
// A fixed iteration count spares the library its trial runs for finding one, and gives each
// percentile the same 5000 samples.
BENCHMARK(BM_EventAITick)->Apply(modes)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int m = 0; m < kModeCount; ++m) {
        // A filter on the command line can leave out a mode or a size, so each target is reported
        // only when the figures it needs exist.
        const auto small = g_figures.find({m, 300});
        const auto large = g_figures.find({m, 3000});
        const std::string name = kModes[m].name;
        const bool normal = name == "normal_map";
        if (small != g_figures.end())
            bench::at_most("event_ai_tick_p99_us_" + name, small->second.p99_us, normal ? 50.0 : 100.0);
        if (small != g_figures.end() && large != g_figures.end()) {
            // The means are compared, not the p99s: 10 us at 300 objects allows 120 us at 3000.
            bench::at_most("event_ai_tick_3000_over_300_" + name, large->second.mean_us / small->second.mean_us, 12.0);
            // With a limit of zero, a single extra allocation over the 500 counted ticks, 0.002
            // per tick, is already too many; fewer at the larger size is accepted.
            bench::at_most("event_ai_allocs_3000_minus_300_" + name,
                               large->second.allocs - small->second.allocs, 0.0);
        }
    }
    bench::print_targets();
    return 0;
}
