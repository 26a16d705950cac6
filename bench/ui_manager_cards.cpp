// The manager's card refresh, the hot path of its interface thread: every
// second, 50 cards or more. A real window of 1120 x 660, shown offscreen,
// with 50 profiles whose (fake) bots run and write their telemetry files.
// Between two refreshes half of the files are rewritten (each bot writes
// every 2 s, the refresh runs every 1 s), or all of them.
// Targets: `_refresh_cards` alone at most 2.0 ms with half rewritten
// ("manager_refresh_half_ms") and 3.0 ms with all ("manager_refresh_all_ms");
// resident memory per card over 200 cards shown and refreshed at most
// 220 kB ("manager_card_kb"). Figures: the refresh with the layout and paint
// turn that follows ("manager_turn_half_ms"), a rebuild of 50 cards
// ("manager_rebuild_50_ms").

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/bench_targets.h"
#include "bench/ui_bench_main.h"
#include "core/atomic_file.h"
#include "core/telemetry/manager_telemetry.h"
#include "manager/demo_profiles.h"
#include "manager/manager_window.h"
#include "manager/profile_store.h"
#include "tests/manager/fake_bot_process.h"
#include "tests/test_support.h"

using namespace orvex;

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Board {
    test::ScopedUserDir home;
    test::ScopedDataHome data_home;
    double now = 1000.0;
    qint64 next_pid = 10000;
    std::unique_ptr<OrvexManagerWindow> w;
    std::vector<BotProfile> profiles;
    int writes = 0;

    explicit Board(int n) {
        ProfileStore store(home.file(QStringLiteral("data/manager_profiles.dat")));
        store.profiles() = make_demo_profiles(n);
        store.save();
        profiles = store.profiles();
        ManagerWindowOptions o;
        o.supervisor.clock = [this] { return now; };
        o.supervisor.make_process = [this]() -> std::unique_ptr<BotProcess> {
            return std::make_unique<test::FakeBotProcess>(next_pid++);
        };
        o.supervisor.bot_program = QCoreApplication::applicationFilePath();
        o.tray_available = [] { return false; };
        o.quit = [](int) {};
        w = std::make_unique<OrvexManagerWindow>(QStringLiteral("en"), QIcon(), std::move(o));
        w->_watchdog->stop();  // the benchmark drives the refresh
        w->resize(1120, 660);
        w->show();
        for (const BotProfile& p : profiles) w->_start_bot(p.uid);
        write(0, n, 1);
        turn();
        w->_refresh_cards();
        turn();
    }
    ~Board() {
        w->supervisor().stop_all();
        w.reset();
    }

    // Rewrites the files of profiles [from, from + count) as their bots do.
    void write(int from, int count, int step) {
        for (int k = 0; k < count; ++k) {
            const BotProfile& p = profiles[size_t((from + k) % int(profiles.size()))];
            ManagerTelemetry t;
            t.name = p.char_name;
            t.online = true;
            t.bot_running = true;
            t.activity = QStringLiteral("Avlanıyor");
            t.zone = QStringLiteral("Hunting Ground");
            t.level = 20 + step % 3;
            t.gold = 100000 + qint64(step) * 37;
            t.silk = 50;
            t.sp = 1200 + step;
            t.hp = 900 + step % 100;
            t.max_hp = 1000;
            t.exp_pct = 12.5 + (step % 50) * 0.25;
            t.kills = step;
            t.deaths = step / 50;
            t.pid = w->supervisor().process(p.uid)->pid();
            t.updated_at = 1700000000 + step;
            write_file_atomic(w->_tele_path(p.uid), manager_telemetry_bytes(t));
        }
        ++writes;
    }
    void turn() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

void BM_ManagerCardMemory(benchmark::State& state) {
    for (auto _ : state) {
        // One window, first with a few cards (fonts, the sheet's rules and
        // the paint buffers warm), then with 200 more, shown and refreshed.
        Board b(10);
        malloc_trim(0);
        const long base = resident_kb();
        const int extra = 200;
        for (int i = 1; i <= extra; ++i) {
            BotProfile p = BotProfile::make(QStringLiteral("Extra %1").arg(i), QStringLiteral("extra%1").arg(i),
                                            QStringLiteral("pw"));
            p.char_name = QStringLiteral("Extra%1").arg(i);
            b.w->profiles().push_back(p);
            b.profiles.push_back(p);
        }
        b.w->_rebuild_groups();
        b.turn();
        malloc_trim(0);
        bench::figure("manager_card_kb_built", double(resident_kb() - base) / double(extra));
        for (const BotProfile& p : b.profiles) b.w->_start_bot(p.uid);
        b.now += 1.0;
        b.write(0, int(b.profiles.size()), 3);
        b.w->_refresh_cards();
        b.turn();
        malloc_trim(0);
        const double per_card = double(resident_kb() - base) / double(extra);
        state.counters["card_kb"] = per_card;
        bench::at_most("manager_card_kb", per_card, 220.0);
    }
}
BENCHMARK(BM_ManagerCardMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void refresh_rounds(benchmark::State& state, bool all, const char* target, double bound, const char* turn_figure) {
    Board b(50);
    std::vector<double> times, turns;
    int step = 2;
    for (auto _ : state) {
        state.PauseTiming();
        if (all)
            b.write(0, 50, step);
        else
            b.write((step % 2) * 25, 25, step);
        b.now += 1.0;
        ++step;
        state.ResumeTiming();
        const auto t0 = clock_type::now();
        b.w->_refresh_cards();
        const double ms = ms_since(t0);
        times.push_back(ms);
        state.PauseTiming();
        const auto t1 = clock_type::now();
        b.turn();
        turns.push_back(ms + ms_since(t1));
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    std::sort(turns.begin(), turns.end());
    const double median = times[times.size() / 2];
    state.counters["refresh_ms"] = median;
    bench::at_most(target, median, bound);
    if (turn_figure) bench::figure(turn_figure, turns[turns.size() / 2]);
}

void BM_ManagerRefreshHalf(benchmark::State& state) {
    refresh_rounds(state, false, "manager_refresh_half_ms", 2.0, "manager_turn_half_ms");
}
BENCHMARK(BM_ManagerRefreshHalf)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ManagerRefreshAll(benchmark::State& state) {
    refresh_rounds(state, true, "manager_refresh_all_ms", 3.0, nullptr);
}
BENCHMARK(BM_ManagerRefreshAll)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ManagerRebuild50(benchmark::State& state) {
    Board b(50);
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        b.w->_rebuild_groups();
        times.push_back(ms_since(t0));
        state.PauseTiming();
        b.turn();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    bench::figure("manager_rebuild_50_ms", times[times.size() / 2]);
}
BENCHMARK(BM_ManagerRebuild50)->Unit(benchmark::kMillisecond)->Iterations(10);


}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
