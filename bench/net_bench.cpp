// Costs on the connection's hot paths: every outgoing message is written
// once for the wire and once (masked) for its log line, and every log line
// passes the secret filter.
#include <benchmark/benchmark.h>

#include <QString>
#include <boost/json.hpp>

#include "bench/bench_targets.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/redact.h"

namespace {

namespace bj = boost::json;
using namespace orvex;

bj::value move_message() {
    return bj::object{{"t", "move.click"}, {"d", bj::object{{"x", 6434.5}, {"z", 1082.4}, {"run", true}}}};
}

void BM_WireAndLogText(benchmark::State& state) {
    const bj::value msg = move_message();
    for (auto _ : state) {
        std::string wire = json::dump_compact(msg);
        std::string logged = json::dump_compact(net::redacted(msg));
        benchmark::DoNotOptimize(wire);
        benchmark::DoNotOptimize(logged);
    }
}
BENCHMARK(BM_WireAndLogText);

void BM_LogLineFilter(benchmark::State& state) {
    const QString line = QStringLiteral(
        R"([TX] Giden paket [chat.send]: {"t": "chat.send", "d": {"channel": "all", "text": "merhaba d\u00fcnya", "target": ""}})");
    for (auto _ : state) benchmark::DoNotOptimize(net::redact_text(line));
}
BENCHMARK(BM_LogLineFilter);

void BM_ZoneSizedMask(benchmark::State& state) {
    bj::array ents;
    for (int i = 0; i < 200; ++i)
        ents.push_back(bj::object{{"id", i}, {"name", "Mangyang"}, {"kind", "monster"}, {"x", 1.0 * i}, {"z", 2.0 * i}});
    const bj::value zone = bj::object{{"zoneId", "jangan"}, {"ents", std::move(ents)}};
    for (auto _ : state) benchmark::DoNotOptimize(net::redacted(zone));
}
BENCHMARK(BM_ZoneSizedMask);

}  // namespace

ORVEX_BENCHMARK_MAIN()
