// The alchemy tab's grids over a 96-slot bag holding 60 equipment and
// material entries and 13 worn items, offscreen: one visible rebuild (tiles
// with icons and tooltips, labels, preview) against one inventory event on
// a hidden page (the selections only), side by side in one run.
// Target "alchemy_hidden_update": a hidden update costs at most 0.05 of a
// visible rebuild. Counted figures: ten inventory events in one turn give
// one rebuild; a hidden page builds no tile per event. The visible
// rebuild's p50 and p99 are printed as figures.

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <vector>

#include "bench/ui_bench_main.h"
#include "ui/tabs/alchemy/alchemy_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

bj::object inventory() {
    static const char* gear[] = {"sword01", "shield_01", "armor_chest_01", "ring_01", "blade_seal_08", "spear_sun_09"};
    static const char* mats[] = {"elixir_weapon_01", "elixir_shield_01", "lucky_powder_d1", "stone_immortal_01",
                                 "stone_astral_08",  "magicstone_hp_01", "attrstone_pa_01", "adv_elixir_weapon_01"};
    bj::object bag;
    for (int i = 0; i < 60; ++i) {
        bj::object r{{"itemId", i % 2 ? gear[i % 6] : mats[i % 8]}, {"qty", 1 + i % 5}};
        if (i % 2) r["plus"] = i % 9;
        bag[std::to_string(i)] = std::move(r);
    }
    bj::object equip;
    static const char* keys[] = {"weapon", "shield", "head", "chest",   "legs",  "hands",      "feet",
                                 "shoulders", "earring", "neck", "ring1", "ring2", "avatarDevil"};
    for (int i = 0; i < 13; ++i) equip[keys[i]] = bj::object{{"itemId", gear[i % 6]}, {"plus", i % 7}};
    return bj::object{{"bag", std::move(bag)}, {"equip", std::move(equip)}, {"bag_capacity", 96}};
}

struct Page {
    bj::object inv = inventory();
    AlchemyTab tab;
    Page() : tab(nullptr, hooks(), nullptr) {
        tab.resize(1000, 700);
        tab.show();
        tab.chk_show_all_mats->setChecked(true);
    }
    AlchemyTab::Hooks hooks() {
        AlchemyTab::Hooks h;
        h.inventory = [this]() -> const bj::object* { return &inv; };
        h.now = [] { return 0.0; };
        h.gate = [] { return false; };
        return h;
    }
};

double g_visible_ns = 0.0;

void BM_AlchemyVisibleRebuild(benchmark::State& state) {
    Page p;
    std::vector<double> ns;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p.tab.refresh_inventory_items();
        ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    std::sort(ns.begin(), ns.end());
    g_visible_ns = ns[ns.size() / 2];
    bench::figure("alchemy_visible_rebuild_p50_us", ns[ns.size() / 2] / 1000.0);
    bench::figure("alchemy_visible_rebuild_p99_us", ns[std::min(ns.size() - 1, ns.size() * 99 / 100)] / 1000.0);
}
BENCHMARK(BM_AlchemyVisibleRebuild)->Unit(benchmark::kMicrosecond);

void BM_AlchemyHiddenUpdate(benchmark::State& state) {
    Page p;
    p.tab.hide();
    std::vector<double> ns;
    const int tiles_before = p.tab.tiles_built;
    int events = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p.tab.on_inventory_update(p.inv);
        QCoreApplication::sendPostedEvents(&p.tab, QEvent::MetaCall);
        ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
        ++events;
    }
    std::sort(ns.begin(), ns.end());
    bench::figure("alchemy_hidden_tiles_per_event", double(p.tab.tiles_built - tiles_before) / std::max(1, events));
    if (g_visible_ns > 0.0) bench::at_most("alchemy_hidden_update", ns[ns.size() / 2] / g_visible_ns, 0.05);
    // Ten events in one turn: one rebuild.
    p.tab.show();
    QCoreApplication::processEvents();
    const int rebuilds = p.tab.tile_rebuilds;
    for (int i = 0; i < 10; ++i) p.tab.on_inventory_update(p.inv);
    QCoreApplication::sendPostedEvents(&p.tab, QEvent::MetaCall);
    bench::figure("alchemy_rebuilds_for_10_events", double(p.tab.tile_rebuilds - rebuilds));
}
BENCHMARK(BM_AlchemyHiddenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
