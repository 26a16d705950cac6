// Cost of the world-model operations on a busy zone: the zone entry with
// 300 objects, and a movement delta touching 100 of them. Both run on the
// interface thread once per message, so they must stay far below a frame.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_targets.h"
#include "core/world/world_ops.h"

namespace bj = boost::json;
using namespace orvex;

namespace {

std::string entities_json(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        s += R"({"id":)" + std::to_string(1000 + i) + R"(,"kind":"monster","name":"Wolf )" + std::to_string(i) +
             R"(","rarity":"champion","modelKey":"MOB_WOLF","hp":100,"maxHp":100,"x":)" + std::to_string(i) + R"(.5,"z":-3.25})";
    }
    return s + "]";
}

void BM_ZoneInit(benchmark::State& state) {
    const bj::object d = bj::parse(R"({"self":{"entityId":5,"name":"Me","hp":10,"maxHp":20,"inventory":{"bag":[]}},"ents":)" +
                                   entities_json(int(state.range(0))) + "}")
                             .as_object();
    WorldState w;
    WorldHooks hooks;
    for (auto _ : state) {
        auto c = w.context(hooks);
        world::parse_zone_init(c, d);
        benchmark::DoNotOptimize(w.entities.size());
    }
}
BENCHMARK(BM_ZoneInit)->Arg(300);

void BM_StateDelta(benchmark::State& state) {
    WorldState w;
    WorldHooks hooks;
    auto c = w.context(hooks);
    world::parse_zone_init(c, bj::parse(R"({"ents":)" + entities_json(300) + "}").as_object());
    std::string upd = "[";
    for (int i = 0; i < 100; ++i) upd += std::string(i ? "," : "") + R"({"id":)" + std::to_string(1000 + i * 3) + R"(,"x":1.5,"z":2.5,"hp":50})";
    const bj::object d = bj::parse(R"({"upd":)" + upd + "]}").as_object();
    for (auto _ : state) {
        world::parse_state_delta(c, d);
        benchmark::DoNotOptimize(w.entities.find(1000));
    }
}
BENCHMARK(BM_StateDelta);

// Removing and re-adding objects in the middle of a full table.
void BM_EntityChurn(benchmark::State& state) {
    WorldState w;
    WorldHooks hooks;
    auto c = w.context(hooks);
    world::parse_zone_init(c, bj::parse(R"({"ents":)" + entities_json(300) + "}").as_object());
    const bj::object d = bj::parse(R"({"rem":[1100],"add":[{"id":1100,"kind":"npc"}]})").as_object();
    for (auto _ : state) world::parse_state_delta(c, d);
}
BENCHMARK(BM_EntityChurn);

}  // namespace

ORVEX_BENCHMARK_MAIN()
