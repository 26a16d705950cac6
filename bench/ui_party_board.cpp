// The party page's match board and member distances, on a shown tab.
// Targets:
// - "party_board_1000_p99_ms": `update_party_match` with 1,000 adverts
//   (normalising, the own-advert search, filter, sort and the render of a
//   20-row page), at most 5 ms p99;
// - "party_board_second_board_items": table items a second board of the
//   same page size creates, 0 (the items are reused);
// - "party_distances_p99_us": `_refresh_member_distances` with 8 members
//   and 3,000 entities around, at most 500 µs p99.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/party/party_tab.h"

namespace bj = boost::json;
using namespace orvex;
using bench_clock = std::chrono::steady_clock;

namespace {

double us_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(bench_clock::now() - t0).count();
}

double p99(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(0.99 * static_cast<double>(v.size() - 1))];
}

// Adverts of every shape the board brings: both key spellings, every
// level band and share, a few full; the own party's advert last.
bj::value board_of(int n, int salt) {
    bj::array rows;
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const bool old_keys = i % 2 == 0;
        bj::object r;
        r["matchId"] = 10000 + i;
        r["partyId"] = 10000 + i;
        r["title"] = "Advert " + std::to_string(i) + " #" + std::to_string(salt);
        r["leaderName"] = "Leader" + std::to_string(i);
        r[old_keys ? "count" : "memberCount"] = 1 + (i + salt) % 8;
        r[old_keys ? "max" : "maxMembers"] = 8;
        r[old_keys ? "minLevel" : "minLvl"] = 1 + (i % 4) * 20;
        r[old_keys ? "maxLevel" : "maxLvl"] = 20 + (i % 4) * 20;
        r["expShare"] = i % 2 == 0;
        r["itemShare"] = i % 3 == 0;
        r["purpose"] = i % 5 == 0 ? "quest" : "hunt";
        rows.push_back(std::move(r));
    }
    return bj::object{{"rows", std::move(rows)}};
}

struct Page {
    Page() : ws(QString(), options()), tab(&ws) {
        ws.stats.name = QStringLiteral("Bench");
        ws.stats.char_id = QStringLiteral("1");
        ws.stats.level = 42;
        ws.stats.position = {100.0, 0.0, 100.0};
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
    PartyTab tab;
};

Page& page() {
    static Page* p = new Page;
    return *p;
}

void BM_PartyBoard1000(benchmark::State& state) {
    Page& p = page();
    p.tab.tabs->setCurrentIndex(1);
    p.tab.cmb_page_size->setCurrentIndex(2);  // 20 a page
    const bj::value boards[2] = {board_of(1000, 0), board_of(1000, 1)};
    p.tab.update_party_match(boards[1]);
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        const bj::value& b = boards[i++ % 2];
        const auto t0 = bench_clock::now();
        p.tab.update_party_match(b);
        times.push_back(us_since(t0));
    }
    bench::at_most("party_board_1000_p99_ms", p99(times) / 1000.0, 5.0);
    const int before = p.tab.match_items_created();
    p.tab.update_party_match(boards[i % 2]);
    bench::at_most("party_board_second_board_items", double(p.tab.match_items_created() - before), 0.0);
}
BENCHMARK(BM_PartyBoard1000)->Unit(benchmark::kMillisecond);

void BM_PartyDistances(benchmark::State& state) {
    Page& p = page();
    p.tab.tabs->setCurrentIndex(0);
    // 3,000 entities around, the members' players the last of them.
    for (int i = 0; i < 3000; ++i) {
        Entity e;
        e.entity_id = i + 1;
        const bool member = i >= 2992;
        e.entity_type = member || i % 3 == 0 ? QStringLiteral("player") : QStringLiteral("monster");
        e.name = member ? QStringLiteral("Member%1").arg(i - 2992) : QStringLiteral("e%1").arg(i);
        if (member) e.char_id = QStringLiteral("c%1").arg(i - 2992);
        e.hp = 100;
        e.position = {double(i % 97), 0.0, double(i % 89)};
        p.ws.entities.insert_or_assign(e);
    }
    bj::array members;
    for (int m = 0; m < 8; ++m)
        members.push_back(bj::object{{"charId", "c" + std::to_string(m)}, {"name", "Member" + std::to_string(m)},
                                     {"level", 40}, {"hp", 900}, {"maxHp", 900}, {"leader", m == 0}});
    p.tab.update_party(bj::object{{"partyId", 5}, {"leader", "c0"}, {"members", members}});
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        p.tab._refresh_member_distances();
        times.push_back(us_since(t0));
    }
    bench::at_most("party_distances_p99_us", p99(times), 500.0);
}
BENCHMARK(BM_PartyDistances)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
