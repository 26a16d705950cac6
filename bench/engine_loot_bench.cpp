// The engine's looting, follow, resurrection and town-return steps on one
// core, the session up against a loopback peer that drops what it
// receives (requests return at once), the pages as fakes:
// - one looting pass with its bag-rule call over 300 and 3000 objects
//   (40 % drops in the area, 30 of them within reach and inside their
//   repeat interval, the rest monsters and players; a target held, so no
//   walk), a 96-slot bag with selling on and nothing ruled "sell";
// - the follow query plus attack, and the party resurrection (8 members,
//   2 dead), over 300 objects;
// - the town-return step while a return is pending, over 300 objects;
// - the bag rules with both switches off;
// - the looting pass again with the real loot tab as the engine's page
//   (the full generated catalogue, 200 overrides, drop names in mixed
//   case, half of the drops carrying a catalogue id), at 300 and 3000.
// Reports p50 and p99 per call and heap allocations per looting pass, then
// one "target NAME: FIGURE (BOUND) met|missed" line per target. The
// allocations are the benchmark thread's (bench/alloc_count.h), where the
// engine and the pages run; the session's socket thread has nothing to do in
// a counted pass, as nothing is sent.
// Release build.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench_targets.h"
#include "bench/engine_bench_session.h"
#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/loopback_peer.h"
#include "ui/tabs/loot/loot_tab.h"

namespace {

using namespace orvex;
namespace bj = boost::json;
using Clock = std::chrono::steady_clock;

// Outside every town's safe area, on open ground.
constexpr double CX = 12000.0;
constexpr double CZ = 3000.0;

// Rules by item id; nothing is ruled "sell".
class BenchLoot : public DefaultLootInputs {
public:
    LootRule get_item_rule(const QString&) const override { return LootRule{}; }
};

// The full generated catalogue, built once.
std::shared_ptr<const LootCatalog> full_catalog() {
    static std::shared_ptr<const LootCatalog> cat;
    if (!cat) {
        QTemporaryDir dir;
        datagen::Options o;
        o.full = true;
        datagen::write_asset_tree(dir.path(), o);
        const QString path = dir.filePath(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json"));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) bench::setup_failed("cannot read " + path.toStdString());
        const bj::value v = json::parse(f.readAll().toStdString());
        cat = LootCatalog::build(&v, nullptr);
        if (!cat || cat->size() < 200) bench::setup_failed("the generated catalogue in " + path.toStdString() + " has under 200 items");
    }
    return cat;
}

// The catalogue position of the i-th of the 200 overridden items.
std::size_t overridden(std::size_t i, std::size_t n) { return (i * 53) % n; }

// A name in mixed case: every other letter upper.
QString mixed_case(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); i += 2) out[i] = out[i].toUpper();
    return out;
}

struct World {
    double clock = 1.7e9;
    sim::LoopbackPeer peer{false};
    std::unique_ptr<VavUvoWsClient> ws;
    DefaultTabPages pages;
    BenchLoot loot;
    std::unique_ptr<BotEngine> engine;
    std::vector<qint64> near_drops;

    std::unique_ptr<LootTab> tab;

    explicit World(int objects, bool real_tab = false) {
        ws = bench::connected_client(peer, clock);

        CharacterStats& st = ws->stats;
        st.entity_id = 1;
        st.name = QStringLiteral("Hero");
        st.max_hp = 1000;
        st.report_hp(1000);
        st.position = {CX, 0.0, CZ};
        bj::array bag;
        for (int i = 0; i < 96; ++i)
            bag.push_back(bj::object{{"itemId", "etc_item_" + std::to_string(i % 24)}, {"count", 1 + i % 7}, {"plus", 0}});
        ws->inventory["bag"] = std::move(bag);

        pages.training.values.spn_x = CX;
        pages.training.values.spn_z = CZ;
        pages.training.values.spn_range = 45;
        loot.values.chk_sell_junk = true;

        // 40 % drops (120 of 300 in the area, 30 within reach), the rest
        // monsters and players.
        const int drops = objects * 40 / 100;
        const int near = objects / 10;
        qint64 id = 1000;
        const auto cat = full_catalog();
        const auto add = [&](const char* type, double x, double z) {
            Entity e;
            e.entity_id = id++;
            e.entity_type = QString::fromLatin1(type);
            e.name = QStringLiteral("Obj");
            if (e.entity_type == QLatin1String("drop")) {
                // Items with an override (so every drop is wanted) by their
                // names, half with their ids.
                const LootItem& item = cat->all()[overridden(std::size_t(e.entity_id % 200), cat->size())];
                e.name = mixed_case(item.name);
                if (e.entity_id % 2) e.code_name = e.item_id = item.id;
            }
            e.position = {x, 0.0, z};
            e.hp = e.max_hp = 500;
            ws->entities.insert_or_assign(std::move(e));
        };
        for (int i = 0; i < objects; ++i) {
            const double a = 6.283185307179586 * double(i) / double(objects);
            if (i < drops) {
                const double r = i < near ? 3.0 : 6.0 + 40.0 * double(i % 17) / 17.0;
                add("drop", CX + r * std::cos(a), CZ + r * std::sin(a));
                if (i < near) near_drops.push_back(id - 1);
            } else {
                const double r = 10.0 + 60.0 * double(i % 13) / 13.0;
                add(i % 10 == 0 ? "player" : "monster", CX + r * std::cos(a), CZ + r * std::sin(a));
            }
        }

        EngineInputs in = pages.inputs();
        in.page_loot = &loot;
        if (real_tab) {
            tab = std::make_unique<LootTab>(ws.get(), TabHooks{}, nullptr,
                                            LootTab::Sources{cat, [](const QString&) { return QPixmap(); }});
            for (std::size_t i = 0; i < 200; ++i)
                tab->rules().insert_or_assign(cat->all()[overridden(i, cat->size())].id, LootRule{true, false, true, false});
            in.page_loot = tab.get();
        }
        engine = std::make_unique<BotEngine>(*ws, in);
        engine->current_target_id = id - 1;  // fighting: no walk
        for (qint64 d : near_drops) engine->_loot_attempted.insert(d, clock);
    }
    ~World() {
        engine.reset();
        tab.reset();
        ws->on_log = nullptr;
        ws.reset();
    }
    void loot_pass() { engine->_check_looting(ws->stats); }
};

struct Figures {
    double p50_us = 0.0;
    double p99_us = 0.0;
    double mean_us = 0.0;
    double allocs = 0.0;
};
std::map<std::string, Figures> g_figures;

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

// Times `call` once per iteration; `between` runs untimed.
void timed(benchmark::State& state, const std::string& name, const std::function<void()>& call,
           const std::function<void()>& between = {}) {
    for (int i = 0; i < 50; ++i) call();  // warm-up
    std::vector<double> samples;
    samples.reserve(200000);
    for (auto _ : state) {
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        call();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Figures f = g_figures[name];
    f.p50_us = percentile(samples, 0.50);
    f.p99_us = percentile(samples, 0.99);
    double sum = 0.0;
    for (double s : samples) sum += s;
    f.mean_us = sum / double(samples.size());
    g_figures[name] = f;
    state.counters["p50_us"] = f.p50_us;
    state.counters["p99_us"] = f.p99_us;
}

void BM_LootPass(benchmark::State& state) {
    const int objects = int(state.range(0));
    const bool real = state.range(1) != 0;
    World w(objects, real);
    const std::string name = std::string(real ? "loot_tab_" : "loot_") + std::to_string(objects);
    timed(state, name, [&] { w.loot_pass(); });
    // Allocations per warm pass (nothing is sent: every drop within reach
    // is inside its repeat interval, nothing is for sale).
    w.loot_pass();
    t_allocs = 0;
    t_counting = true;
    for (int i = 0; i < 100; ++i) w.loot_pass();
    t_counting = false;
    g_figures[name].allocs = double(t_allocs) / 100.0;
}
BENCHMARK(BM_LootPass)
    ->Args({300, 0})
    ->Args({3000, 0})
    ->Args({300, 1})
    ->Args({3000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(bench::min_time(1.0));

void BM_FollowQueryAndAttack(benchmark::State& state) {
    World w(300);
    w.ws->entities.find(1200)->position = {CX + 2.0, 0.0, CZ};  // a monster within reach
    timed(state, "follow_300", [&] {
        if (w.engine->has_active_follow_target(QStringLiteral("all"))) w.engine->run_follow_attack(QStringLiteral("all"));
    }, [&] { w.clock += 0.45; });
}
BENCHMARK(BM_FollowQueryAndAttack)->Unit(benchmark::kMicrosecond)->MinTime(bench::min_time(1.0));

void BM_PartyResurrect(benchmark::State& state) {
    World w(300);
    w.pages.skills.values.chk_auto_ress = true;
    w.pages.skills.values.cmb_ress_skill = QStringLiteral("res_skill");
    bj::array members;
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("Member%1").arg(i);
        members.push_back(bj::object{{"charId", std::to_string(100 + i)}, {"name", to_json_string(name)}, {"hp", 500}});
        Entity e;
        e.entity_id = 50000 + i;
        e.entity_type = QStringLiteral("player");
        e.name = name;
        e.position = {CX + 30.0 + i, 0.0, CZ};  // out of casting range: approach
        e.max_hp = 500;
        e.hp = i < 2 ? 0 : 500;
        w.ws->entities.insert_or_assign(std::move(e));
    }
    w.ws->set_party(bj::object{{"members", std::move(members)}});
    timed(state, "party_res_300", [&] { w.engine->_check_party_resurrect(w.clock, w.ws->stats); },
          [&] { w.clock += 0.08; });
}
BENCHMARK(BM_PartyResurrect)->Unit(benchmark::kMicrosecond)->MinTime(bench::min_time(1.0));

void BM_TownReturnPending(benchmark::State& state) {
    World w(300);
    PendingTownReturn rec;
    rec.reason = QStringLiteral("x");
    rec.last_send = w.clock;
    rec.method = QStringLiteral("auto");
    w.engine->_pending_town_return = rec;
    timed(state, "town_pending_300", [&] { w.engine->_check_town_return_triggers(w.clock, w.ws->stats); },
          [&] {
              w.clock += 0.08;
              w.engine->_pending_town_return->last_send = w.clock;  // no resend
          });
}
BENCHMARK(BM_TownReturnPending)->Unit(benchmark::kMicrosecond)->MinTime(bench::min_time(1.0));

void BM_BagRulesOff(benchmark::State& state) {
    World w(300);
    w.loot.values.chk_sell_junk = false;
    timed(state, "bag_rules_off", [&] { w.engine->_process_inventory_loot_rules(w.clock, w.ws->stats); });
}
BENCHMARK(BM_BagRulesOff)->Unit(benchmark::kMicrosecond)->MinTime(bench::min_time(1.0));

}  // namespace

int main(int argc, char** argv) {
    // One core for the whole process (the socket thread inherits it).
    orvex::bench::run_on_one_core();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir user_dir;
    set_user_dir_override(user_dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    using orvex::bench::at_most;
    for (const auto& [n, f] : g_figures)
        std::printf("%s: p50 %.2f us, p99 %.2f us, mean %.2f us, %.1f allocations per pass\n", n.c_str(), f.p50_us,
                    f.p99_us, f.mean_us, f.allocs);
    const auto get = [](const char* n) -> const Figures* {
        const auto it = g_figures.find(n);
        return it == g_figures.end() ? nullptr : &it->second;
    };
    if (const Figures* f = get("loot_300")) at_most("loot_pass_p99_300_us", f->p99_us, 100.0);
    if (const Figures* s = get("loot_300"); const Figures* l = get("loot_3000")) {
        if (s) {
            at_most("loot_pass_3000_vs_300_x", l->mean_us / s->mean_us, 12.0);
            at_most("loot_allocs_3000_minus_300", l->allocs - s->allocs, 0.0);
        }
    }
    for (const char* n : {"300", "3000"}) {
        const Figures* d = get((std::string("loot_") + n).c_str());
        const Figures* t = get((std::string("loot_tab_") + n).c_str());
        if (!d || !t) continue;
        at_most(std::string("loot_tab_p99_vs_defaults_") + n + "_x", t->p99_us / d->p99_us, 1.5);
        at_most(std::string("loot_tab_allocs_minus_defaults_") + n, t->allocs - d->allocs, 0.0);
    }
    if (const Figures* f = get("follow_300")) at_most("follow_p99_300_us", f->p99_us, 30.0);
    if (const Figures* f = get("party_res_300")) at_most("party_res_p99_300_us", f->p99_us, 30.0);
    if (const Figures* f = get("town_pending_300")) at_most("town_pending_p99_300_us", f->p99_us, 80.0);
    if (const Figures* f = get("bag_rules_off")) at_most("bag_rules_off_p99_us", f->p99_us, 2.0);
    orvex::bench::print_targets();
    return 0;
}
