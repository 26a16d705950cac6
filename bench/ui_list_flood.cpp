// One list message of 100,000 rows delivered to each page that holds
// server rows, on shown pages. Targets:
// - "list_flood_100k_<table>_ms": the message read and its table drawn
//   (the events of the turn processed too), at most 200 ms each;
// - "list_flood_100k_rss_growth_mb": resident memory 5 s after all of
//   them (the allocator's free pages given back), less than 50 MB above
//   what it was before the first; the figure before giving them back is
//   printed beside it;
// - "party_20000_update_ms" and "taxi_greetings_per_s" (their functions
//   below say what they measure).

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QThread>
#include <algorithm>
#include <fstream>
#include <string_view>
#include <malloc.h>
#include <memory>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/full_data_set.h"
#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_frame.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/friends/block_list_tab.h"
#include "ui/tabs/friends/friends_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "tools/vavuvo_sim/loopback_peer.h"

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

// Guild records as the directory, the applications and the rankings send
// them, and log entries.
bj::array guild_rows() {
    bj::array rows;
    rows.reserve(FLOOD);
    for (int i = 0; i < FLOOD; ++i)
        rows.push_back(bj::object{{"id", i + 1}, {"charId", i + 1}, {"name", "Guild" + padded(i)}, {"level", 3},
                                  {"memberCount", 5}, {"points", 1000 + i}, {"action", "join"}, {"actorName", "Ayla"}});
    return rows;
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
    GuildTab guild{&ws};
    PartyTab party{&ws};
    Pages() {
        // The guild panel's in-guild page, where its log, applications and
        // rankings are; the party page on its board.
        guild.update_guild_state(bj::object{{"guild", {{"id", 1}, {"name", "Ejderha"}, {"masterId", "c1"}}},
                                            {"members", bj::array{}}, {"myPerms", 0xFF}});
        party.tabs->setCurrentIndex(1);
        party.cmb_page_size->setCurrentIndex(party.cmb_page_size->count() - 1);  // every advert on one page
        events.build_pages();  // the uniques' table too, not only the sub-page in sight
        for (QWidget* w :
             std::initializer_list<QWidget*>{&commerce, &events, &quests, &friends, &blocks, &guild, &party}) {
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
    // Each message is held as the type its handler takes: a value where the
    // dispatcher hands over a value (an object there would be copied whole,
    // all 100,000 rows, into a temporary on every delivery).
    const std::vector<Case> cases = {
        {"market_browse",
         [](Pages& p) {
             auto d = std::make_shared<bj::value>(bj::object{{"page", 1}, {"pages", 1}, {"rows", listings()}});
             return std::function<void()>([&p, d] { p.commerce.on_market_event(QStringLiteral("market.list"), *d); });
         }},
        {"market_mine",
         [](Pages& p) {
             auto d = std::make_shared<bj::value>(bj::object{{"rows", listings()}});
             return std::function<void()>([&p, d] { p.commerce.on_market_event(QStringLiteral("market.mine"), *d); });
         }},
        {"market_box",
         [](Pages& p) {
             auto d = std::make_shared<bj::value>(bj::object{{"rows", listings()}});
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
        {"guild_directory",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(bj::object{{"guilds", guild_rows()}, {"page", 0}, {"total", FLOOD}});
             return std::function<void()>([&p, d] { p.guild.update_guild_directory(*d); });
         }},
        {"guild_log",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(bj::object{{"entries", guild_rows()}, {"page", 0}, {"total", FLOOD}});
             return std::function<void()>([&p, d] { p.guild.update_guild_log(*d); });
         }},
        {"guild_applications",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(
                 bj::object{{"guild", {{"id", 1}, {"name", "Ejderha"}, {"masterId", "c1"}}},
                            {"members", bj::array{}}, {"myPerms", 0xFF}, {"applications", guild_rows()}});
             return std::function<void()>([&p, d] { p.guild.update_guild_state(*d); });
         }},
        {"guild_rankings",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(bj::object{{"type", "guild"}, {"rows", guild_rows()}});
             return std::function<void()>([&p, d] { p.guild.update_guild_rankings(*d); });
         }},
        {"party_members",
         [](Pages& p) {
             auto d = std::make_shared<bj::object>(bj::object{{"partyId", 5}, {"members", guild_rows()}});
             return std::function<void()>([&p, d] { p.party.update_party(*d); });
         }},
        {"party_board",
         [](Pages& p) {
             auto d = std::make_shared<bj::value>(bj::object{{"rows", guild_rows()}});
             return std::function<void()>([&p, d] { p.party.update_party_match(*d); });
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

// The window with its shipped pages over the full data set, shown.
struct ShippedWindow {
    static MainWindowOptions shipped_options() {
        bench::loaded_data_set(false);
        MainWindowOptions o = test::fake_window_options();
        o.page_factories.clear();  // the shipped pages
        o.ws_options = options();
        return o;
    }
    ShippedWindow() : w(shipped_options()) {
        w.resize(1280, 860);
        w.show();
        QCoreApplication::processEvents();
    }
    test::ScopedUserDir home;  // before the window, which reads its folder
    OrvexMainWindow w;
};

// A frame's text parsed as the socket thread parses it, then handled as
// the interface thread handles it (the turn's events too): the two parts
// are measured apart.
struct Delivery {
    double parse_ms = 0.0;
    double handle_ms = 0.0;
};
Delivery parse_and_handle(OrvexMainWindow& w, const std::string& frame) {
    Delivery d;
    QElapsedTimer t;
    t.start();
    std::vector<bj::value> messages;
    net::for_each_message(frame, [&messages](bj::value&& m) { messages.push_back(std::move(m)); });
    d.parse_ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    for (const bj::value& m : messages) w.ws->handle_message(m);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    messages.clear();
    d.handle_ms = double(t.nsecsElapsed()) / 1e6;
    return d;
}

// "stall.board" of 10,000 and of 100,000 stalls as the socket hands the
// text over, through the window with its shipped pages: no page draws the
// board, so dispatch and the bridge are all it may cost the interface
// thread. Targets "stall_board_<n>_interface_ms", at most 200 ms each; the
// parse (the socket thread's) is printed beside them.
void BM_StallBoardThroughWindow(benchmark::State& state) {
    ShippedWindow shipped;
    OrvexMainWindow& w = shipped.w;
    for (auto _ : state) {
        for (const int n : {10'000, FLOOD}) {
            std::string frame = R"({"t":"stall.board","d":{"stalls":[)";
            for (int i = 0; i < n; ++i)
                frame += std::string(i ? "," : "") + R"({"ownerId":)" + std::to_string(5000 + i) +
                         R"(,"name":"Seller)" + padded(i) + R"(","title":"Cheap swords","x":)" + std::to_string(i % 300) +
                         R"(,"z":12.5,"items":[{"slot":0,"itemId":"ch_sword_x_08","price":1000,"qty":1}]})";
            frame += "]}}";
            const Delivery d = parse_and_handle(w, frame);
            const std::string name = "stall_board_" + std::to_string(n);
            bench::figure(name + "_parse_ms", d.parse_ms);
            bench::at_most(name + "_interface_ms", d.handle_ms, 200.0);
        }
    }
}
BENCHMARK(BM_StallBoardThroughWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// A "party.update" of 20,000 members as the socket hands the text over,
// through the window with its shipped pages and the taxi running: the
// client keeps the game's party size of members, so every reader of the
// party (the party and taxi pages, the map's panel, the buffs, follow)
// reads eight. Target "party_20000_update_ms", at most 200 ms for the
// interface thread's part; the parse (the socket thread's) beside it.
void BM_Party20000Update(benchmark::State& state) {
    ShippedWindow shipped;
    OrvexMainWindow& w = shipped.w;
    w.ws->stats.name = QStringLiteral("Ayla");
    w.ws->stats.char_id = QStringLiteral("1");
    auto* party = dynamic_cast<PartyTab*>(w.page_party);
    auto* taxi = party ? dynamic_cast<TaxiTab*>(party->taxi_tab()) : nullptr;
    if (taxi && !taxi->_taxi_active()) taxi->_toggle_taxi();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        std::string frame = R"({"t":"party.update","d":{"partyId":5,"leaderCharId":"1","members":[)";
        for (int i = 0; i < 20'000; ++i)
            frame += std::string(i ? "," : "") + R"({"charId":)" + std::to_string(i + 1) + R"(,"name":"Member)" +
                     padded(i) + R"(","level":40,"hp":900,"maxHp":1000})";
        frame += "]}}";
        const Delivery d = parse_and_handle(w, frame);
        bench::figure("party_20000_parse_ms", d.parse_ms);
        bench::at_most("party_20000_update_ms", d.handle_ms, 200.0);
    }
}
BENCHMARK(BM_Party20000Update)->Iterations(1)->Unit(benchmark::kMillisecond);

// The running taxi flooded with joining players: twenty party records a
// second for twenty seconds of the automation clock, each with seven new
// members, over a real session to a loopback peer. Target
// "taxi_greetings_per_s": the most greetings the peer received for any
// one second of the clock, at most 5 (the bound on automatic answers).
void BM_TaxiGreetingsPerSecond(benchmark::State& state) {
    sim::LoopbackPeer peer;
    double clock = 1.7e9;
    net::WsSessionOptions opts;
    opts.wall_now = [&clock] { return clock; };
    opts.monotonic_now = [&clock] { return clock; };
    opts.silence_timeout_s = 1e12;
    opts.logout_pause_ms = 0;
    VavUvoWsClient ws(peer.url(), opts);
    ws.stats.name = QStringLiteral("Ayla");
    ws.stats.char_id = QStringLiteral("1");
    TaxiTab taxi(&ws);
    taxi._tick_timer->stop();  // driven by the clock below
    ws.on_party_update = [&taxi](const bj::object& d) { taxi.update_party_members(d); };
    ws.start(QStringLiteral("ticket"), peer.url());
    QElapsedTimer wait;
    wait.start();
    while (!ws.has_ws() && wait.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ws.in_party = true;
    taxi._toggle_taxi();
    const auto greetings = [&peer] {
        int n = 0;
        for (const sim::SentFrame& f : peer.frames)
            if (f.type == QLatin1String("chat.send") && f.data.is_object()) {
                const bj::value* text = f.data.get_object().if_contains("text");
                n += text && text->is_string() && std::string_view(text->get_string()).find("Hos geldin") != std::string_view::npos;
            }
        return n;
    };
    // What the peer has, once it stops growing.
    const auto settled = [&] {
        int seen = -1;
        for (int quiet = 0; quiet < 3;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
            const int now = greetings();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        return seen;
    };
    for (auto _ : state) {
        int most = 0;
        int id = 100;
        for (int second = 0; second < 20; ++second) {
            const int before = settled();
            for (int m = 0; m < 20; ++m) {
                bj::array members{bj::object{{"charId", "1"}, {"name", "Ayla"}}};
                for (int i = 0; i < 7; ++i, ++id)
                    members.push_back(bj::object{{"charId", id}, {"name", "Rider" + std::to_string(id)}});
                ws.handle_message(bj::value(bj::object{
                    {"t", "party.update"}, {"d", bj::object{{"leaderCharId", "1"}, {"members", std::move(members)}}}}));
            }
            taxi._on_taxi_tick();
            most = std::max(most, settled() - before);
            clock += 1.0;
        }
        bench::at_most("taxi_greetings_per_s", most, 5.0);
    }
    ws.stop(1.0);
}
BENCHMARK(BM_TaxiGreetingsPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
