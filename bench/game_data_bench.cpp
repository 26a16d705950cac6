// Reference data store: cold load of the full-size generated set from a
// pack (time and added resident memory), item look-up over a mix of key
// forms, and item icon look-up cold and warm.
//
// Targets: cold load at most 250 ms and 80 MB of added resident memory.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "bench/bench_targets.h"
#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "tools/datagen/datagen.h"

using namespace orvex;

namespace {

long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Fixture {
    QTemporaryDir stage, bundle;
    std::unique_ptr<GameDataManager> gd;

    Fixture() {
        datagen::write_asset_tree(stage.path(), {.full = true});
        QDir().mkpath(bundle.path() + "/data");
        datagen::pack_asset_tree(stage.path(), bundle.path() + "/data/assets.pack");
        set_user_dir_override(bundle.path());
        reload_assets();
        (void)ASSETS().is_packed();

        std::fflush(stdout);
        const long before = resident_kb();
        QElapsedTimer t;
        t.start();
        gd = std::make_unique<GameDataManager>();
        const double ms = t.nsecsElapsed() / 1e6;
        const long after = resident_kb();
        const double added_mb = double(after - before) / 1024.0;
        std::printf("cold load from pack: %.1f ms, +%.1f MB resident (%zu skills, %zu item keys)\n", ms, added_mb,
                    gd->skills.size(), gd->items.size());
        bench::at_most("game_data_cold_load_ms", ms, 250.0);
        bench::at_most("game_data_cold_load_added_resident_mb", added_mb, 80.0);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ColdLoadFromPack(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        GameDataManager gd;
        benchmark::DoNotOptimize(gd.items.size());
    }
}
BENCHMARK(BM_ColdLoadFromPack)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GetItemKeyMix(benchmark::State& state) {
    const GameDataManager& gd = *fixture().gd;
    const char* keys[] = {"gen_item_1234",      "hp_potion_05",   "gift_hp_potion_05", "event_gen_item_0042",
                          "zuv_item_sword01",   "GEN_ITEM_0777",  "  ring_01 ",        "cos_cure_all_01",
                          "speed_105_potion",   "no_such_item_1", "attrstone_str_5",   "stone_str_05"};
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        auto def = gd.get_item(keys[i++ % std::size(keys)]);
        found += def.has_value();
        benchmark::DoNotOptimize(def);
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_GetItemKeyMix);

void BM_ItemIconCold(benchmark::State& state) {
    const GameDataManager& gd = *fixture().gd;
    int n = 0;
    for (auto _ : state) {
        // A size never asked for before: every call decodes.
        char key[32];
        std::snprintf(key, sizeof key, "gen_item_%03d", 1 + (n % 399) * 5 % 4000);
        QPixmap pm = gd.get_item_icon(key, 16 + (n++ % 2000));
        benchmark::DoNotOptimize(pm);
    }
}
BENCHMARK(BM_ItemIconCold)->Iterations(500);

void BM_ItemIconWarm(benchmark::State& state) {
    const GameDataManager& gd = *fixture().gd;
    const char* keys[] = {"gen_item_0001", "hp_potion_05", "gift_hp_potion_05", "sword01", "cos_cure_all_01"};
    for (const char* k : keys) gd.get_item_icon(k, 40);
    std::size_t i = 0;
    for (auto _ : state) {
        QPixmap pm = gd.get_item_icon(keys[i++ % std::size(keys)], 40);
        benchmark::DoNotOptimize(pm);
    }
}
BENCHMARK(BM_ItemIconWarm);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The first load in a fresh process is the cold one the targets speak of;
    // BM_ColdLoadFromPack then repeats it with the files in the page cache.
    fixture();
    const int rc = bench::run_benchmarks(argc, argv);
    fixture().gd.reset();
    set_user_dir_override({});
    return rc;
}
