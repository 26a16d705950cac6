// The manager's telemetry reads for 50 bots, as one card refresh makes them
// every second on the interface thread: with unchanged files only the 50
// stamps are taken; a refresh after every bot wrote reads and parses all 50.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "bench/bench_targets.h"
#include "core/atomic_file.h"
#include "core/telemetry/manager_telemetry.h"
#include "core/telemetry/manager_telemetry_reader.h"

using namespace orvex;

namespace {

using Clock = std::chrono::steady_clock;

// Fifty telemetry records on disk, written once at construction; the temporary folder and its
// files go when the object is destroyed.
struct Files {
    QTemporaryDir dir;
    std::vector<QString> paths;
    Files() {
        for (int i = 0; i < 50; ++i) {
            ManagerTelemetry rec;
            rec.name = QStringLiteral("Karakter%1").arg(i);
            rec.online = true;
            rec.activity = QStringLiteral("Avlanıyor");
            rec.zone = QStringLiteral("Jangan");
            rec.level = 40 + i;
            rec.exp_pct = 45.5;
            rec.gold = 123456789;
            rec.pid = 1000 + i;
            // The index is padded with zeros to ten digits, so i = 7 gives 0000000007.json.
            paths.push_back(dir.filePath(QStringLiteral("%1.json").arg(i, 10, 10, QLatin1Char('0'))));
            write_file_atomic(paths.back(), manager_telemetry_bytes(rec));
        }
    }
};

// Built on the first call and then shared by the cases in this program. None of them rewrites a
// file, which the unchanged-files case relies on.
Files& files() {
    static Files f;
    return f;
}

template <class Fn>
double mean_ms(benchmark::State& state, Fn&& fn) {
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        fn();
        const double t = std::chrono::duration<double>(Clock::now() - t0).count();
        // Cases registered with UseManualTime must report a time in each iteration; the library
        // takes its figures from these.
        state.SetIterationTime(t);
        total += t;
    }
    return total / double(state.iterations()) * 1e3;
}

void BM_UnchangedFiles(benchmark::State& state) {
    ManagerTelemetryReader reader;
    // An untimed first pass lets the reader remember every file, so the count taken next is the
    // baseline for the timed passes.
    for (const QString& p : files().paths) reader.read(p);
    const quint64 opened = reader.files_read();
    const double ms = mean_ms(state, [&] {
        for (const QString& p : files().paths) benchmark::DoNotOptimize(reader.read(p).values.size());
    });
    // A raised count means the timing included reading files, not just stamps.
    if (reader.files_read() != opened) state.SkipWithError("an unchanged file was read again");
    bench::at_most("telemetry_50_unchanged_ms", ms, 0.09);
}
BENCHMARK(BM_UnchangedFiles)->UseManualTime();

// The floor under the first figure: the 50 stamps alone, without the reader.
void BM_StampsAlone(benchmark::State& state) {
    // Paths are encoded before the timing, so the loop measures no string conversion.
    std::vector<QByteArray> native;
    for (const QString& p : files().paths) native.push_back(QFile::encodeName(p));
    const double ms = mean_ms(state, [&] {
        for (const QByteArray& n : native) benchmark::DoNotOptimize(telemetry_stamp_native(n));
    });
    bench::figure("telemetry_50_stamps_alone_ms", ms);
}
BENCHMARK(BM_StampsAlone)->UseManualTime();

void BM_AllFilesNew(benchmark::State& state) {
    const double ms = mean_ms(state, [&] {
        // Its construction and destruction fall inside the timed span too.
        ManagerTelemetryReader reader;  // nothing remembered: every file is read
        for (const QString& p : files().paths) benchmark::DoNotOptimize(reader.read(p).values.size());
    });
    bench::at_most("telemetry_50_read_and_parse_ms", ms, 0.6);
}
BENCHMARK(BM_AllFilesNew)->UseManualTime();

}  // namespace

ORVEX_BENCHMARK_MAIN()
