// The town queries the engine's tick asks (its budget: p99 at most 1 ms):
// the live town NPC look-up with no match (every rule over every object),
// the in-town test (three look-ups) and the stock of all ten supply keys
// over a full bag. 300 objects in view, a 96-slot bag. Targets: at most
// 20 us per look-up, 60 us per in-town test, 100 us for the ten keys, and
// no heap allocation per look-up or in-town test once warm (counted on the
// benchmark thread, where the queries run, bench/alloc_count.h).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/entity_builder.h"

namespace bj = boost::json;
using namespace orvex;

#include "bench/alloc_count.h"

namespace {

net::WsSessionOptions fixed_clock() {
    net::WsSessionOptions options;
    options.wall_now = [] { return 1'700'000'000.0; };
    return options;
}

// 300 objects around a character on a busy field. `npc_only`: every one an
// NPC (the costliest case: no object is passed over by its kind);
// otherwise a field's mix of monsters, players, pets, drops, NPCs and
// objects of no kind. No text names a supply NPC or a role word.
void fill_view(VavUvoWsClient& ws, bool npc_only) {
    static const char* kinds[] = {"monster", "monster", "monster", "player", "player", "pet", "drop", "npc", "npc", ""};
    for (int i = 0; i < 300; ++i) {
        const char* kind = npc_only ? "npc" : kinds[i % 10];
        std::string rec = R"({"id": )" + std::to_string(10000 + i) + R"(, "name": "Mangyang Warrior )" +
                          std::to_string(i) + R"(", "modelKey": "mob_ch_mangyang_)" + std::to_string(i % 7) +
                          R"(", "code": "mob_ch_mangyang_)" + std::to_string(i) + R"(", "x": )" +
                          std::to_string(2000 + i) + R"(, "z": 1500)";
        if (*kind) rec += R"(, "kind": ")" + std::string(kind) + '"';
        rec += '}';
        if (auto e = entity_from_record(bj::parse(rec), 0)) ws.entities.insert_or_assign(*e);
    }
}

// 96 slots: potions, grains, pills, pet items, arrows and other things.
void fill_bag(VavUvoWsClient& ws) {
    static const char* ids[] = {"hp_potion_05",     "gift_hp_potion_05", "hp_grain_03",     "mp_potion_05",
                                "vigor_potion_05",  "pill_universal_03", "pill_purification_04", "cos_hp_potion_03",
                                "cos_cure_all_02",  "pet_hgp_potion_01", "pet_revival_grass", "item_etc_arrow_01",
                                "sword01",          "ring_01",           "rune_01",           "armor_chest_01"};
    bj::array bag;
    for (int i = 0; i < 96; ++i)
        bag.push_back(bj::object{{"slot", i}, {"itemId", ids[i % 16]}, {"count", 10 + i}});
    ws.inventory["bag"] = std::move(bag);
}

std::map<std::string, double> g_us;      // microseconds per call, by case
std::map<std::string, double> g_allocs;  // heap allocations per call, by case

template <class F>
double allocations_per_call(F&& f) {
    constexpr int kRounds = 200;
    t_allocs = 0;
    t_counting = true;
    for (int i = 0; i < kRounds; ++i) f();
    t_counting = false;
    return double(t_allocs) / kRounds;
}

void BM_FindLiveNpcNoMatch(benchmark::State& state) {
    const bool npc_only = state.range(0) != 0;
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    fill_view(ws, npc_only);
    const QString id = QStringLiteral("npc_merchant_wang");
    const QString role = QStringLiteral("potion");
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(ws._find_live_npc_entity(id, role));
    for (auto _ : state) benchmark::DoNotOptimize(ws._find_live_npc_entity(id, role));
    if (ws._find_live_npc_entity(id, role)) state.SkipWithError("an object matched");
    g_allocs[npc_only ? "find_npc_only" : "find_mixed"] =
        allocations_per_call([&] { benchmark::DoNotOptimize(ws._find_live_npc_entity(id, role)); });
}
BENCHMARK(BM_FindLiveNpcNoMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// More look-ups in turn than the objects remember: every call judges every
// object again (their folded texts kept). Shown for comparison, no target.
void BM_FindLiveNpcNoMatchRejudged(benchmark::State& state) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    fill_view(ws, true);
    const QString ids[] = {QStringLiteral("npc_merchant_wang"), QStringLiteral("npc_ch_horse"),
                           QStringLiteral("npc_ch_smith"), QStringLiteral("npc_wc_potion"), QStringLiteral("npc_kt_smith")};
    const QString role = QStringLiteral("potion");
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ws._find_live_npc_entity(ids[i++ % 5], role));
}
BENCHMARK(BM_FindLiveNpcNoMatchRejudged)->Unit(benchmark::kMicrosecond);

void BM_IsInTown(benchmark::State& state) {
    const bool npc_only = state.range(0) != 0;
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    fill_view(ws, npc_only);
    ws.zone_id = QStringLiteral("jangan_field");
    ws.stats.position = Vector3{2100.0, 0.0, 1500.0};  // outside every town rectangle
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(ws.is_in_town());
    for (auto _ : state) benchmark::DoNotOptimize(ws.is_in_town());
    if (ws.is_in_town()) state.SkipWithError("in town");
    g_allocs[npc_only ? "town_npc_only" : "town_mixed"] = allocations_per_call([&] { benchmark::DoNotOptimize(ws.is_in_town()); });
}
BENCHMARK(BM_IsInTown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CountTownSupplyAllKeys(benchmark::State& state) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), fixed_clock());
    fill_bag(ws);
    std::vector<std::pair<QString, QString>> keys;
    for (const auto& k : VavUvoWsClient::TOWN_BUY_NPC_ROLE)
        keys.emplace_back(QString::fromLatin1(k.key.data(), qsizetype(k.key.size())),
                          QString::fromLatin1(k.default_item.data(), qsizetype(k.default_item.size())));
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (const auto& [key, item] : keys) sum += ws.count_town_supply(key, item);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CountTownSupplyAllKeys)->Unit(benchmark::kMicrosecond);

class Figures : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0 && !r.error_occurred)
                g_us[r.benchmark_name()] = r.real_accumulated_time * 1e6 / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

void print_target(const std::string& name, double figure, const char* unit, double bound) {
    std::printf("target %s: %.2f%s (%.0f%s) %s\n", name.c_str(), figure, unit, bound, unit,
                figure <= bound ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Figures reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");  // the console reporter may end its table inside a colour code
    const auto us = [](const char* name) { return g_us.count(name) ? g_us[name] : -1.0; };
    if (us("BM_FindLiveNpcNoMatch/1") >= 0) print_target("find_live_npc_no_match_300_npcs", us("BM_FindLiveNpcNoMatch/1"), " us", 20.0);
    if (us("BM_FindLiveNpcNoMatch/0") >= 0) print_target("find_live_npc_no_match_300_mixed", us("BM_FindLiveNpcNoMatch/0"), " us", 20.0);
    if (us("BM_IsInTown/1") >= 0) print_target("is_in_town_300_npcs", us("BM_IsInTown/1"), " us", 60.0);
    if (us("BM_IsInTown/0") >= 0) print_target("is_in_town_300_mixed", us("BM_IsInTown/0"), " us", 60.0);
    if (us("BM_FindLiveNpcNoMatchRejudged") >= 0)
        std::printf("find_live_npc_no_match_300_npcs_judged_again: %.2f us (no target)\n", us("BM_FindLiveNpcNoMatchRejudged"));
    if (us("BM_CountTownSupplyAllKeys") >= 0)
        print_target("count_town_supply_ten_keys_96_slots", us("BM_CountTownSupplyAllKeys"), " us", 100.0);
    for (const auto& [name, allocs] : g_allocs)
        print_target("allocations_per_call_" + name, allocs, "", 0.0);
    return 0;
}
