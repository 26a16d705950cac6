// One list message of 100,000 rows delivered to each page that holds
// server rows, on shown pages. Targets:
// - "list_flood_100k_<table>_ms": the message read and its table drawn
//   (the events of the turn processed too), at most 200 ms each;
// - "list_flood_100k_rss_growth_mb": resident memory 5 s after all of
//   them (the allocator's free pages given back), less than 50 MB above
//   what it was before the first; the figure before giving them back is
//   printed beside it.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/friends/block_list_tab.h"
#include "ui/tabs/friends/friends_tab.h"
#include "ui/tabs/quests/quests_tab.h"

namespace bj = boost::json;
using namespace orvex;

namespace {

constexpr int FLOOD = 100'000;

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string padded(int i) {
    std::string n = std::to_string(i);
    return std::string(6 - std::min<std::size_t>(6, n.size()), '0') + n;
}

bj::array listings() {
    bj::array rows;
    rows.reserve(FLOOD);
    for (int i = 0; i < FLOOD; ++i)
        rows.push_back(bj::object{{"id", i + 1}, {"boxId", i + 1}, {"itemId", "ch_sword_x_08"}, {"name", "Blade"},
                                  {"price", 1000 + i}, {"qty", 1}, {"currency", "gold"}});
    return rows;
}

net::WsSessionOptions options() {
    net::WsSessionOptions o;
    o.monotonic_now = [] { return 1000.0; };
    o.wall_now = [] { return 1.7e9; };
    return o;
}

struct Pages {
    VavUvoWsClient ws{QString(), options()};
    CommerceTab commerce{&ws};
    EventsTab events{nullptr};
    QuestsTab quests{nullptr};
    FriendsTab friends{&ws};
    BlockListTab blocks{&ws};
    Pages() {
        for (QWidget* w : std::initializer_list<QWidget*>{&commerce, &events, &quests, &friends, &blocks}) {
            w->resize(1200, 800);
            w->show();
        }
        QCoreApplication::processEvents();
    }
    // A frame as the socket hands it over, built before the clock starts.
    static std::shared_ptr<bj::value> frame(const char* type, bj::object d) {
        return std::make_shared<bj::value>(bj::object{{"t", type}, {"d", std::move(d)}});
    }
};

struct Case {
    const char* name;
    std::function<std::function<void()>(Pages&)> prepare;  // builds the message, returns its delivery
};

void BM_ListFlood100k(benchmark::State& state) {
    auto* p = new Pages;  // kept: the pages' own memory is part of "before"
    const std::vector<Case> cases = {
        {"market_browse",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(bj::object{{"page", 1}, {"pages", 1}, {"rows", listings()}});
             return std::function<void()>([&p, d] { p.commerce.on_market_event(QStringLiteral("market.list"), *d); });
         }},
        {"market_mine",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(bj::object{{"rows", listings()}});
             return std::function<void()>([&p, d] { p.commerce.on_market_event(QStringLiteral("market.mine"), *d); });
         }},
        {"market_box",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(bj::object{{"rows", listings()}});
             return std::function<void()>([&p, d] { p.commerce.on_market_event(QStringLiteral("market.box"), *d); });
         }},
        {"event_list",
         [](Pages& p) {
             bj::array rows;
             for (int i = 0; i < FLOOD; ++i) rows.push_back(bj::object{{"id", "ev" + padded(i)}, {"state", "open"}});
             auto d = std::make_shared<bj::value>(bj::object{{"events", std::move(rows)}});
             return std::function<void()>([&p, d] { p.events.on_event_packet(QStringLiteral("event.list"), *d); });
         }},
        {"uniques",
         [](Pages& p) {
             bj::object u;
             for (int i = 0; i < FLOOD; ++i) u["boss" + padded(i)] = 60;
             auto d = std::make_shared<bj::object>(bj::object{{"uniques", std::move(u)}});
             return std::function<void()>([&p, d] { p.events.update_unique_timers(*d); });
         }},
        {"quest_catalog",
         [](Pages& p) {
             bj::array q;
             for (int i = 0; i < FLOOD; ++i) q.push_back(bj::object{{"id", "q" + padded(i)}, {"title", "Quest"}});
             auto d = std::make_shared<bj::value>(bj::object{{"_pkt", "quest.catalog"}, {"quests", std::move(q)}});
             return std::function<void()>([&p, d] { p.quests.update_quests(*d); });
         }},
        {"friends",
         [](Pages& p) {
             bj::array f;
             for (int i = 0; i < FLOOD; ++i) f.push_back(bj::object{{"name", "F" + padded(i)}, {"online", i % 2 == 0}});
             auto m = Pages::frame("friend.list", bj::object{{"friends", std::move(f)}});
             return std::function<void()>([&p, m] {
                 p.ws.handle_message(*m);
                 p.friends.sync_from_ws();
             });
         }},
        {"block_list",
         [](Pages& p) {
             bj::array n;
             for (int i = 0; i < FLOOD; ++i) n.push_back(bj::value("B" + padded(i)));
             auto m = Pages::frame("block.list", bj::object{{"names", std::move(n)}});
             return std::function<void()>([&p, m] {
                 p.ws.handle_message(*m);
                 p.blocks.sync_from_ws();
             });
         }},
    };
    const double before = resident_mb();
    for (auto _ : state) {
        for (const Case& c : cases) {
            std::function<void()> deliver = c.prepare(*p);
            QElapsedTimer t;
            t.start();
            deliver();
            QCoreApplication::processEvents();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            bench::at_most(std::string("list_flood_100k_") + c.name + "_ms", ms, 200.0);
        }
    }
    // The messages are gone; what the pages hold stays. The allocator
    // keeps freed pages of the messages mapped until asked to give them
    // back: trimmed, the figure is what the pages hold.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    const double untrimmed = resident_mb();
    malloc_trim(0);
    bench::figure("list_flood_100k_rss_untrimmed_mb", untrimmed - before);
    bench::at_most("list_flood_100k_rss_growth_mb", resident_mb() - before, 50.0);
}
BENCHMARK(BM_ListFlood100k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
