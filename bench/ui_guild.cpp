// The guild panel on a shown page, over a client that is not connected.
// Targets:
// - "guild_members_refill_500": a guild state with 500 members whose list
//   changed (a few members went on- or offline), taken in with the members
//   sub-page shown: the header, the summary, the members table refilled
//   and the selected member found again by id; at most 30 ms p99.

#include <benchmark/benchmark.h>

#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/guild/guild_tab.h"

namespace bj = boost::json;
using namespace orvex;
using bench_clock = std::chrono::steady_clock;

namespace {

double ms_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

double p99(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(0.99 * static_cast<double>(v.size() - 1))];
}

// A guild of `n` members of every rank, the own character its master;
// `salt` moves who is online, so two salts give two different lists.
bj::object guild_state(int n, int salt, qint64 gold = 50000) {
    static const char* const ranks[] = {"officer", "member", "member", "recruit"};
    bj::array members;
    members.reserve(std::size_t(n));
    members.push_back(bj::object{{"charId", "c0"}, {"name", "Bench"}, {"level", 90}, {"race", "Europe"},
                                 {"rank", "master"}, {"perms", 31}, {"online", true}});
    for (int i = 1; i < n; ++i)
        members.push_back(bj::object{{"charId", "c" + std::to_string(i)},
                                     {"name", "Member" + std::to_string((i * 7919) % 1000)},
                                     {"level", 1 + i % 99},
                                     {"race", i % 2 ? "Chinese" : "Europe"},
                                     {"rank", ranks[i % 4]},
                                     {"perms", i % 32},
                                     {"online", (i + salt) % 3 == 0}});
    return bj::object{{"guild", bj::object{{"id", 1}, {"name", "Bench Guild"}, {"masterId", "c0"}, {"level", 5},
                                           {"memberCap", 500}, {"gold", gold}, {"notice", "Notice"}}},
                      {"myPerms", 31},
                      {"members", std::move(members)}};
}

struct Page {
    Page() : ws(QString(), options()), tab(&ws) {
        ws.stats.name = QStringLiteral("Bench");
        ws.stats.char_id = QStringLiteral("c0");
        tab.resize(1200, 800);
        tab.show();
    }
    static net::WsSessionOptions options() {
        net::WsSessionOptions o;
        o.monotonic_now = [] { return 1000.0; };
        o.wall_now = [] { return 1.7e9; };
        return o;
    }
    VavUvoWsClient ws;
    GuildTab tab;
};

Page& page() {
    static Page* p = new Page;
    return *p;
}

void BM_GuildMembersRefill500(benchmark::State& state) {
    Page& p = page();
    const bj::object states[2] = {guild_state(500, 0), guild_state(500, 1)};
    p.tab.update_guild_state(states[1]);
    p.tab.inner_tabs->setCurrentIndex(1);
    p.tab.tbl_members->selectRow(250);
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        p.tab.update_guild_state(states[i++ % 2]);
        times.push_back(ms_since(t0));
    }
    if (!p.tab._selected_member) state.SkipWithError("the selection was not restored");
    bench::at_most("guild_members_refill_500", p99(times), 30.0);
}
BENCHMARK(BM_GuildMembersRefill500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
