// The inventory page's update on a shown tab with 16 worn pieces and a
// 96-slot bag of varied items, the whole record as every "inv.update"
// hands it over (full, so equipment and bag are reset and refilled):
// an update in which one bag stack changed against one in which every slot
// changed (cells whose record stayed the same write nothing), the p99 of
// the one-change update, and what that update writes.
// Targets: "inv_update_one_change" at most 0.2 (one change over every
// change), "inv_update_p99_ms" at most 2 ms, "inv_update_one_change_cells"
// and "inv_update_one_change_sheets" at most 1; the widgets the window
// system repaints after it are counted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <vector>

#include "bench/ui_bench_main.h"
#include "tests/ui/widgets/inventory/paint_counter.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/item_slot_widget.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Worn pieces and bag items of every kind the cells draw: plus levels,
// rarities, seals, stacks. `shift` changes every slot's record; `one`
// changes the count of bag stack 40 alone.
bj::object full_record(int shift, int one) {
    const char* worn[] = {"weapon", "shield", "head",      "shoulder", "chest",  "gloves", "pants",  "boots",
                          "avatarDress", "avatarHat", "avatarAttach", "earring", "necklace", "ringL", "ringR",
                          "avatarDevil"};
    const char* rarity[] = {"normal", "rare", "unique", "legend"};
    const char* seal[] = {"", "star", "moon", "sun"};
    bj::object equip;
    int n = 0;
    for (const char* w : worn) {
        bj::object it{{"itemId", std::string("item_") + w}, {"plus", (n + shift) % 10}, {"rarity", rarity[n % 4]}};
        if (n % 5 == 0) it["seal"] = seal[1 + n % 3];
        equip[w] = std::move(it);
        ++n;
    }
    bj::object bag;
    for (int i = 0; i < 96; ++i) {
        bj::object it;
        if (i % 3 == 0) {
            it = {{"itemId", "blade_" + std::to_string(i)}, {"plus", (i + shift) % 8}, {"rarity", rarity[i % 4]}};
            if (i % 9 == 0) it["seal"] = seal[1 + i % 3];
        } else {
            it = {{"itemId", "potion_" + std::to_string(i % 7)}, {"count", 10 + i + shift + (i == 40 ? one : 0)}};
        }
        bag[std::to_string(i)] = std::move(it);
    }
    return bj::object{{"full", true},  {"equip", std::move(equip)}, {"bag", std::move(bag)},
                      {"gold", 1234567}, {"items", bj::array()},    {"bag_capacity", 96}};
}

double ns_per_update(InventoryTab& tab, const bj::object& a, const bj::object& b, std::vector<double>* a_times) {
    constexpr int runs = 400;
    double total = 0.0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        tab.update_inventory(i % 2 ? a : b);
        QCoreApplication::processEvents();  // the repaints the update asked for
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        total += ns;
        if (a_times && i % 2) a_times->push_back(ns);
    }
    return total / runs;
}

void BM_InventoryUpdate(benchmark::State& state) {
    VavUvoWsClient ws;
    InventoryTab tab(&ws);
    tab.resize(1200, 900);
    tab.show();
    const bj::object base = full_record(0, 0), one = full_record(0, 1), all = full_record(1, 0);
    tab.update_inventory(base);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        tab.update_inventory(one);
        tab.update_inventory(base);
    }
    tab.update_inventory(base);
    QCoreApplication::processEvents();

    std::vector<double> one_times;
    const double one_ns = ns_per_update(tab, one, base, &one_times);
    const double all_ns = ns_per_update(tab, all, base, nullptr);
    std::sort(one_times.begin(), one_times.end());
    const double p99_ms = one_times[one_times.size() * 99 / 100] / 1e6;
    bench::figure("inv_update_one_change_us", one_ns / 1000.0);
    bench::figure("inv_update_every_change_us", all_ns / 1000.0);
    bench::at_most("inv_update_one_change", one_ns / all_ns, 0.2);
    bench::at_most("inv_update_p99_ms", p99_ms, 2.0);

    tab.update_inventory(base);
    const long long cells = ItemSlotWidget::item_changes();
    const long long sheets = ItemSlotWidget::style_sheet_writes();
    tab.update_inventory(one);
    bench::at_most("inv_update_one_change_cells", double(ItemSlotWidget::item_changes() - cells), 1.0);
    bench::at_most("inv_update_one_change_sheets", double(ItemSlotWidget::style_sheet_writes() - sheets), 1.0);

    // What the window system repaints after an update with one change.
    test::PaintCounter paints;
    qApp->installEventFilter(&paints);
    tab.update_inventory(base);
    QCoreApplication::processEvents();
    paints.paints = 0;
    tab.update_inventory(one);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&paints);
    bench::figure("inv_update_one_change_widgets_painted", double(paints.paints));
}
BENCHMARK(BM_InventoryUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
