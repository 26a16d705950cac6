// Asset pack throughput and open time.
//
// BM_ReadAllEntries reads every entry of a pack through AssetPack (read,
// decipher, decompress) and, in the same iterations, measures this machine's
// limit for that work: the bare keystream (prepared SHA-256 state, one
// digest per 32 stored bytes) plus the bare zstd decompression of the same
// frames into ready buffers. Target: ratio = limit time / reader time >= 0.8.
//
// BM_OpenPack50k opens a pack of 50,000 entries (header + table of
// contents). Target: under 50 ms.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/assets/asset_pack.h"
#include "core/assets/asset_pack_format.h"
#include "core/assets/asset_pack_writer.h"
#include "bench/bench_targets.h"
#include "core/crypto.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Content that compresses like game data: JSON-ish tables and noisy
// binary grids.
QByteArray make_content(int index, int size) {
    QByteArray out;
    out.reserve(size);
    // Seeded by the index alone, so an entry gets the same bytes in every run; the unsigned
    // products here and below wrap modulo 2^32.
    std::uint32_t x = 0x9E3779B9u * std::uint32_t(index + 1);
    if (index % 2 == 0) {
        while (out.size() < size) {
            x = x * 1664525u + 1013904223u;
            out += "{\"id\": " + QByteArray::number(x % 100000) + ", \"name\": \"item_" +
                   QByteArray::number((x >> 8) % 5000) + "\", \"level\": " + QByteArray::number((x >> 16) % 120) +
                   ", \"price\": " + QByteArray::number(x % 997 * 13) + "},\n";
        }
    } else {
        while (out.size() < size) {
            x = x * 1664525u + 1013904223u;
            const char base = char(x >> 28);
            // Each byte is base plus two bits of x, so 16 neighbours share at most four values:
            // base 5 gives only bytes 5 to 8.
            for (int k = 0; k < 16; ++k) out.append(char(base + ((x >> k) & 3)));
        }
    }
    // Rows are appended whole and may run past the size; the cut makes it exact, even in the
    // middle of a JSON row.
    out.truncate(size);
    return out;
}

// keys, frames and plain share one index, in the order of the pack's entries; names is in the
// order of adding and is not indexed with them. The temporary directory goes with the fixture, so
// the fixture must outlive every reader of the path.
struct ReadFixture {
    QTemporaryDir dir;
    QString path;
    std::vector<QString> names;
    std::vector<QString> keys;          // normalised
    std::vector<QByteArray> frames;     // deciphered stored bytes
    std::vector<std::uint64_t> plain;   // plain sizes
    std::uint64_t total_plain = 0, total_stored = 0;
    QByteArray master_key = pack::_derive_master_key();

    ReadFixture() {
        path = dir.filePath("assets.pack");
        AssetPackWriter w(path);
        // 48 MB of plain data in entries from 4 KB to 2 MB.
        const int sizes[] = {4096, 16384, 65536, 262144, 1 << 20, 2 << 20};
        // The six sizes sum to 3,493,888 bytes. After 89 entries the total is 50,311,168, still
        // under 48 << 20 = 50,331,648, so a 90th is added and the pack ends at 52,408,320 plain
        // bytes. As six is even, each size keeps one kind of content: 4 KB is always JSON, 2 MB
        // always binary.
        for (int i = 0, total = 0; total < (48 << 20); ++i) {
            const int size = sizes[i % 6];
            const QString name = QString("Data/Group%1/entry_%2.bin").arg(i % 7).arg(i);
            w.add(name, make_content(i, size));
            names.push_back(name);
            total += size;
        }
        // Must come before the pack is opened again below, by the reader and as a plain file.
        w.finish();
        AssetPack ap(path, QString());
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        for (const auto& e : ap.entries()) {
            const QString key = pack::_norm_rel(e.name);
            keys.push_back(key);
            // Cuts the entry's stored bytes out of the file and undoes the cipher with the seed of
            // its normalised name, which leaves the bare zstd frame.
            frames.push_back(pack::_xor_stream(all.mid(qsizetype(e.offset), qsizetype(e.stored_size)),
                                               pack::entry_seed(master_key, key)));
            plain.push_back(e.plain_size);
            total_plain += e.plain_size;
            total_stored += e.stored_size;
        }
    }
};

ReadFixture& read_fixture() {
    // Built on the first call, before any timing, and kept for the repeated runs of the benchmark.
    static ReadFixture f;
    return f;
}

void BM_ReadAllEntries(benchmark::State& state) {
    ReadFixture& fx = read_fixture();
    AssetPack ap(fx.path, QString());
    if (!ap.is_packed()) {
        state.SkipWithError("fixture pack not readable");
        return;
    }
    std::uint64_t max_plain = 0;
    for (auto p : fx.plain) max_plain = std::max(max_plain, p);
    // One buffer for the largest entry and one context for all frames, both made before the loop,
    // so the limit pays for no allocation of output.
    std::vector<char> out(max_plain);
    ZSTD_DCtx* dctx = ZSTD_createDCtx();
    double t_reader = 0, t_keystream = 0, t_zstd = 0;

    for (auto _ : state) {
        // The reader.
        auto t0 = Clock::now();
        std::uint64_t got = 0;
        for (const auto& name : fx.names) {
            const auto bytes = ap.read_bytes(name);
            got += std::uint64_t(bytes->size());
            benchmark::DoNotOptimize(bytes->constData());
        }
        const double reader = seconds_since(t0);
        // Checked after the clock is read, so it costs the reader nothing; it compares the sum of
        // sizes, not the content.
        if (got != fx.total_plain) state.SkipWithError("reader returned wrong sizes");

        // Bare keystream: prepared state, one digest per 32 stored bytes.
        t0 = Clock::now();
        std::uint8_t block[32];
        for (std::size_t i = 0; i < fx.keys.size(); ++i) {
            // The key prefix is hashed once per entry; each block then starts from a copy of this
            // state and adds only its counter.
            crypto::Sha256 seeded;
            seeded.update(fx.master_key);
            seeded.update(fx.keys[i].toUtf8());
            crypto::Sha256 work;
            const std::uint64_t n = std::uint64_t(fx.frames[i].size());
            // A partial last block costs a full digest: 33 stored bytes take two, 0 bytes none.
            // The product is taken in 64 bits so that it cannot wrap.
            for (std::uint32_t b = 0; std::uint64_t(b) * 32 < n; ++b) {
                seeded.copy_to(work);
                char ctr[4];
                pack::put_u32le(ctr, b);
                work.update(ctr, 4);
                work.finish_into(block);
                benchmark::DoNotOptimize(block);
            }
        }
        const double keystream = seconds_since(t0);

        // Bare zstd decompression of the same frames.
        t0 = Clock::now();
        for (std::size_t i = 0; i < fx.frames.size(); ++i) {
            const std::size_t r = ZSTD_decompressDCtx(dctx, out.data(), out.size(), fx.frames[i].constData(),
                                                      std::size_t(fx.frames[i].size()));
            benchmark::DoNotOptimize(r);
            benchmark::ClobberMemory();
        }
        const double zstd = seconds_since(t0);

        t_reader += reader;
        t_keystream += keystream;
        t_zstd += zstd;
        // Only the reader's time is reported; the two limit phases show up in the counters alone.
        state.SetIterationTime(reader);
    }
    ZSTD_freeDCtx(dctx);

    const double iters = double(state.iterations());
    const double mb = double(fx.total_plain) / 1e6 * iters;
    // Taken from sums over all iterations: 30 ms keystream plus 50 ms zstd against 100 ms reader
    // gives 0.8, which just meets the target.
    const double ratio = (t_keystream + t_zstd) / t_reader;
    state.counters["reader_MBps"] = mb / t_reader;
    state.counters["limit_MBps"] = mb / (t_keystream + t_zstd);
    // The keystream covers stored bytes, so its rate uses those; the other rates use plain bytes.
    state.counters["keystream_MBps"] = double(fx.total_stored) / 1e6 * iters / t_keystream;
    state.counters["zstd_MBps"] = mb / t_zstd;
    state.counters["ratio"] = ratio;
    state.SetBytesProcessed(std::int64_t(double(fx.total_plain) * iters));
    char label[96];
    std::snprintf(label, sizeof label, "%zu entries, %.1f MB plain; ratio %.3f", fx.names.size(),
                  double(fx.total_plain) / 1e6, ratio);
    state.SetLabel(label);
    bench::at_least("asset_pack_read_limit_ratio", ratio, 0.8);
}
// The minimum of 3 s counts reader time, so the benchmark takes longer than that by the clock.
BENCHMARK(BM_ReadAllEntries)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

struct OpenFixture {
    QTemporaryDir dir;
    QString path;
    OpenFixture() {
        path = dir.filePath("assets.pack");
        AssetPackWriter w(path);
        // 50,000 entries in a realistic tree: zones with sectors, item and
        // monster icons, tables.
        int n = 0;
        // 80 zones of 400 sectors (a 20 by 20 grid) give 32,000 entries; every fifth sector is
        // empty, so the table also holds entries without data.
        for (int z = 0; z < 80 && n < 50000; ++z)
            for (int s = 0; s < 400 && n < 50000; ++s, ++n)
                w.add(QString("Data/Navmesh/Zone_%1/Sector_%2_%3.nvm").arg(z, 3, 10, QChar('0')).arg(s / 20).arg(s % 20),
                      s % 5 ? QByteArray::number(n) : QByteArray());
        // Fills up the remaining 18,000 entries, 360 in each of 50 folders.
        for (int i = 0; n < 50000; ++i, ++n)
            w.add(QString("Data/Icons/%1/item_%2.png").arg(i % 50).arg(i), QByteArray::number(i));
        w.finish();
    }
};

void BM_OpenPack50k(benchmark::State& state) {
    static OpenFixture fx;
    // Checks the count before timing; the timed opens therefore follow at least one earlier open
    // of the same file.
    if (AssetPack(fx.path, QString()).entries().size() != 50000) {
        state.SkipWithError("fixture pack not readable");
        return;
    }
    double worst = 0, total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        AssetPack ap(fx.path, QString());
        benchmark::DoNotOptimize(ap.is_packed());
        // Read before the pack goes out of scope, so closing it is not part of the figure.
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        if (!ap.is_packed()) state.SkipWithError("fixture pack not readable");
        worst = std::max(worst, t);
        total += t;
    }
    // The target is on the mean: 50 opens in 2 s give 40 ms. The worst open is only shown as a
    // counter.
    const double mean_ms = total / double(state.iterations()) * 1e3;
    state.counters["mean_ms"] = mean_ms;
    state.counters["worst_ms"] = worst * 1e3;
    char label[80];
    std::snprintf(label, sizeof label, "50000 entries; mean %.1f ms", mean_ms);
    state.SetLabel(label);
    bench::at_most("asset_pack_open_50k_mean_ms", mean_ms, 50.0);
}
BENCHMARK(BM_OpenPack50k)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
ORVEX_BENCHMARK_MAIN()
