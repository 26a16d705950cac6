// One tick of the item cells' shared seal clock with 24 visible sealed
// cells, the repaint it asks for included (the cells drawn into an image),
// against the clock's 65 ms period; and a tick while every sealed cell is
// hidden, which paints nothing.
// Targets: "seal_tick_cost" at most 5 % of the period (3.25 ms);
// "seal_tick_hidden_paints" at most 0 (counted).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QImage>
#include <QWidget>
#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/ui_bench_main.h"
#include "tests/ui/widgets/inventory/paint_counter.h"
#include "ui/widgets/inventory/item_slot_widget.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

void BM_SealTick(benchmark::State& state) {
    QWidget host;
    auto* grid = new QGridLayout(&host);
    test::PaintCounter counter;
    const char* seals[] = {"star", "moon", "sun"};
    std::vector<ItemSlotWidget*> cells;
    for (int i = 0; i < 24; ++i) {
        auto* s = new ItemSlotWidget(i, QStringLiteral("bag"), {}, {}, 40, &host);
        s->set_item(bj::object{{"itemId", "blade_" + std::to_string(i)}, {"seal", seals[i % 3]}, {"plus", i % 10}});
        s->installEventFilter(&counter);
        grid->addWidget(s, i / 8, i % 8);
        cells.push_back(s);
    }
    host.resize(8 * 48, 3 * 48);
    host.show();
    QCoreApplication::processEvents();
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);

    double total_ns = 0.0;
    long long ticks = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ItemSlotWidget::_tick_seal_anim();
        host.render(&image);
        total_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++ticks;
    }
    const double tick_ms = total_ns / double(ticks) / 1e6;
    // The same through the window system's own repaint.
    {
        constexpr int runs = 50;
        const int before = counter.paints;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            ItemSlotWidget::_tick_seal_anim();
            QCoreApplication::processEvents();
        }
        bench::figure("seal_tick_repaint_ms",
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / runs);
        bench::figure("seal_tick_repaint_paints", double(counter.paints - before) / runs);
    }
    bench::figure("seal_tick_ms", tick_ms);
    bench::at_most("seal_tick_cost", tick_ms / 65.0, 0.05);

    QCoreApplication::processEvents();
    host.hide();
    QCoreApplication::processEvents();
    counter.paints = 0;
    ItemSlotWidget::_tick_seal_anim();
    QCoreApplication::processEvents();
    bench::at_most("seal_tick_hidden_paints", double(counter.paints), 0.0);
}
BENCHMARK(BM_SealTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
