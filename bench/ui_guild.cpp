// The guild panel on a shown page with a guild of 500 members: a state
// whose member list changed (one member's level) refills the members table
// and restores the selection ("guild_members_refill_500", at most 30 ms),
// and the same state again with only the gold changed, as a
// "guild.bankState" hands it over, leaves the table alone
// ("guild_state_unchanged", at most 0.1 of the refill).

#include <benchmark/benchmark.h>

#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/guild/guild_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

bj::object big_guild_state() {
    static const char* const ranks[] = {"officer", "member", "member", "recruit"};
    bj::array members;
    members.push_back(bj::object{{"charId", "11"}, {"name", "Ayla"}, {"level", 60}, {"race", "chinese"},
                                 {"rank", "master"}, {"perms", 31}, {"online", true}});
    for (int i = 1; i < 500; ++i)
        members.push_back(bj::object{{"charId", std::to_string(1000 + i)},
                                     {"name", "Uye" + std::to_string(i)},
                                     {"level", 1 + i % 90},
                                     {"race", i % 2 ? "european" : "chinese"},
                                     {"rank", ranks[i % 4]},
                                     {"perms", i % 32},
                                     {"online", i % 3 == 0}});
    return bj::object{{"guild", bj::object{{"id", 3001}, {"name", "Ejderha"}, {"masterId", "11"}, {"level", 9},
                                           {"rating", 125000}, {"memberCap", 500}, {"gold", 50000},
                                           {"notice", "Hoş geldiniz!"}, {"applicationsOpen", true}}},
                      {"members", std::move(members)},
                      {"myPerms", 31},
                      {"applications", bj::array()}};
}

template <class F>
double median_ms(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f(i);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_GuildMembers(benchmark::State& state) {
    VavUvoWsClient ws{QString()};
    ws.stats.char_id = QStringLiteral("11");
    ws.stats.name = QStringLiteral("Ayla");
    GuildTab tab(&ws);
    tab._tick_timer->stop();
    tab.resize(1200, 800);
    tab.show();
    bj::object a = big_guild_state();
    bj::object b = a;
    tab.update_guild_state(a);
    tab.inner_tabs->setCurrentIndex(1);
    if (tab.tbl_members->rowCount() > 250) tab.tbl_members->selectRow(250);
    // Two lists that differ in one member's level: each update refills.
    bj::array& members = b["members"].as_array();
    members[300].as_object()["level"] = 99;
    for (auto _ : state) {
        tab.update_guild_state(b);
        tab.update_guild_state(a);
    }
    const double refill = median_ms(40, [&](int i) { tab.update_guild_state(i % 2 ? a : b); });
    // The gold alone changes: the member list is the one shown.
    bj::object gold = a;
    const double unchanged = median_ms(40, [&](int i) {
        gold["guild"].as_object()["gold"] = 50000 + i;
        tab.update_guild_state(gold);
    });
    bench::at_most("guild_members_refill_500", refill, 30.0);
    bench::figure("guild_state_unchanged_ms", unchanged);
    bench::at_most("guild_state_unchanged", unchanged / refill, 0.1);
}
BENCHMARK(BM_GuildMembers)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
