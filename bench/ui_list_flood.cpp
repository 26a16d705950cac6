// List messages of 100,000 rows, and a party of 20,000 members. Targets:
// - "list_flood_100k_<table>_ms": one message delivered to each page that
//   holds server rows, on shown pages: the message read and its table
//   drawn (the events of the turn processed too), at most 200 ms each;
// - "rankings_100000_ms": a board of 100,000 rows of each ranking, as the
//   socket hands it over, through the window with its shipped pages and
//   the board in sight: the slowest board, at most 200 ms (each printed);
// - "flood_rss_growth_mb": one round of every capped list, every ranking
//   and the party through the same window, each message parsed on a thread
//   of its own as the socket thread parses it; resident memory a few
//   seconds after the round, the allocator left as the program leaves it
//   (nothing trimmed), less than 50 MB above what it was before the round.
//   It runs first: a round before it would leave the heap its free pages.
//   The allocator is set as the bot's start-up sets it (ui_bench_main.h).
// - "party_20000_update_ms", "chat_300000_batch_ms",
//   "chat_300000_batch_end_to_end_ms", "chat_hostile_batch_end_to_end_ms",
//   "chat_hostile_batch_rss_growth_mb" and "taxi_greetings_per_s" (their
//   functions below say what they measure).

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <malloc.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bench/full_data_set.h"
#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_writer.h"
#include "core/net/ws_frame.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/friends/block_list_tab.h"
#include "ui/tabs/friends/friends_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/rankings/rankings_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "tools/vavuvo_sim/loopback_peer.h"
#include "tools/vavuvo_sim/sim_flood.h"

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

// Runs the window's events for `ms` milliseconds, as an idle window would.
void settle_for(qint64 ms) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
}

// What the heap's blocks in use hold (not what the allocator keeps free).
double heap_in_use_mb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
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
}

// ---- Through the window, as the socket hands the messages over ----------------

// The rankings' boards: the category and job that show each, and its type.
struct Board {
    const char* main;
    const char* job;  // the job's page, or empty
    const char* type;
};
constexpr Board BOARDS[] = {
    {"player", "", "player"},        {"unique", "", "unique"},         {"job", "thief", "job_thief"},
    {"job", "hunter", "job_hunter"}, {"job", "trader", "job_trader"}, {"guild", "", "guild"},
    {"rich", "", "rich"},            {"arena", "", "arena"},
};

const char* sim_list_name(sim::SimFloodList kind) {
    switch (kind) {
    case sim::SimFloodList::MarketBrowse: return "market_browse";
    case sim::SimFloodList::MarketMine: return "market_mine";
    case sim::SimFloodList::MarketBox: return "market_box";
    case sim::SimFloodList::GuildDirectory: return "guild_directory";
    case sim::SimFloodList::GuildLog: return "guild_log";
    case sim::SimFloodList::GuildApplications: return "guild_applications";
    case sim::SimFloodList::QuestStates: return "quest_states";
    case sim::SimFloodList::QuestCatalog: return "quest_catalog";
    case sim::SimFloodList::EventList: return "event_list";
    case sim::SimFloodList::Friends: return "friends";
    case sim::SimFloodList::BlockList: return "block_list";
    case sim::SimFloodList::PartyBoard: return "party_board";
    default: return "list";
    }
}

std::string rank_list_text(const char* type, int rows) {
    bj::array list;
    list.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i)
        list.push_back(bj::object{{"rank", i + 1}, {"name", "Name" + padded(i)}, {"level", 80}, {"points", 900000 - i},
                                  {"guildName", "Guild"}, {"gold", 1000 + i}, {"silk", i}});
    return json::dump_compact(bj::object{{"t", "rank.list"}, {"d", {{"type", type}, {"rows", std::move(list)}}}});
}

std::string party_text(int members) {
    bj::array list;
    list.reserve(std::size_t(members));
    for (int i = 0; i < members; ++i)
        list.push_back(bj::object{{"charId", 800000 + i}, {"name", "Member" + padded(i)}, {"level", 40 + i % 40},
                                  {"hp", 100}, {"maxHp", 100}, {"online", true}});
    return json::dump_compact(bj::object{
        {"t", "party.update"}, {"d", {{"partyId", 5}, {"leaderId", 800000}, {"members", std::move(list)}}}});
}

// The window with its shipped pages, shown, over a client that is not
// connected (nothing is sent).
struct ShippedWindow {
    test::ScopedUserDir home;
    std::unique_ptr<OrvexMainWindow> w;
    ShippedWindow() {
        bench::loaded_data_set(false);
        MainWindowOptions o = test::fake_window_options();
        o.page_factories.clear();  // the shipped pages
        o.ws_options = options();
        w = std::make_unique<OrvexMainWindow>(std::move(o));
        w->resize(1280, 860);
        w->show();
        QCoreApplication::processEvents();
    }
    RankingsTab* rankings() const { return dynamic_cast<RankingsTab*>(w->page_rankings); }
    void show_board(const Board& b) {
        RankingsTab* r = rankings();
        if (!r) return;
        r->_select_main(QString::fromLatin1(b.main));
        if (b.job[0]) r->_select_job(QString::fromLatin1(b.job));
        QCoreApplication::processEvents();
    }
    // The messages of one frame, parsed on a thread of their own as the
    // socket thread parses them (its heap, not the interface thread's).
    static std::vector<bj::value> parsed(std::function<std::string()> text) {
        return std::async(std::launch::async, [text = std::move(text)] {
                   const std::string frame = text();
                   std::vector<bj::value> out;
                   net::for_each_message(frame, [&out](bj::value&& m) { out.push_back(std::move(m)); });
                   return out;
               })
            .get();
    }
    // Handled as the interface thread handles them; the milliseconds taken
    // to handle them and the events they posted. The messages go after.
    double handle(std::vector<bj::value> messages) {
        QElapsedTimer t;
        t.start();
        for (const bj::value& m : messages) w->ws->handle_message(m);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        messages.clear();
        return ms;
    }
};

void BM_FloodResidentMemory(benchmark::State& state) {
    ShippedWindow s;
    // The frames of the round, each built when it is sent.
    std::vector<std::pair<const char*, std::function<std::string()>>> frames;
    for (const sim::SimFloodList kind :
         {sim::SimFloodList::MarketBrowse, sim::SimFloodList::MarketMine, sim::SimFloodList::MarketBox,
          sim::SimFloodList::GuildDirectory, sim::SimFloodList::GuildLog, sim::SimFloodList::GuildApplications,
          sim::SimFloodList::QuestStates, sim::SimFloodList::QuestCatalog, sim::SimFloodList::EventList,
          sim::SimFloodList::Friends, sim::SimFloodList::BlockList, sim::SimFloodList::PartyBoard}) {
        frames.push_back({sim_list_name(kind), [kind] {
                              bj::array batch;
                              for (sim::SimFloodMessage& m : sim::flood_list_messages(kind, FLOOD))
                                  batch.push_back(bj::object{{"t", bj::string_view(m.type)}, {"d", std::move(m.data)}});
                              return json::dump_compact(batch);
                          }});
    }
    for (const Board& b : BOARDS) frames.push_back({b.type, [type = b.type] { return rank_list_text(type, FLOOD); }});
    frames.push_back({"party_20000", [] { return party_text(20'000); }});
    // What the window holds once built and idle.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    const double before = resident_mb();
    const double in_use_before = heap_in_use_mb();
    for (auto _ : state) {
        std::size_t board = 0;
        for (auto& [name, text] : frames) {
            // Each board while it is the one in sight: its rows are drawn.
            const bool ranking =
                std::any_of(std::begin(BOARDS), std::end(BOARDS), [&](const Board& b) { return std::string_view(b.type) == name; });
            if (ranking) s.show_board(BOARDS[board++]);
            const double at = resident_mb();
            s.handle(ShippedWindow::parsed(text));
            // What the frame left, once the window has given its flood back
            // (at most two seconds after the last rows were cut).
            for (int i = 0; i < 50; ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(50);
            }
            bench::figure(std::string("flood_rss_frame_") + name + "_mb", resident_mb() - at);
        }
    }
    // The messages are gone; what the pages hold stays, and what the
    // allocator keeps of the messages' memory.
    settle_for(5000);
    bench::at_most("flood_rss_growth_mb", resident_mb() - before, 50.0);
    // Of it, what the pages and the client hold: the heap's blocks in use.
    bench::figure("flood_heap_in_use_growth_mb", heap_in_use_mb() - in_use_before);
    // Beside it, what the pages hold: the allocator's free pages given back.
    malloc_trim(0);
    bench::figure("flood_rss_growth_trimmed_mb", resident_mb() - before);
}
BENCHMARK(BM_FloodResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFlood100k)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Rankings100kThroughWindow(benchmark::State& state) {
    ShippedWindow s;
    for (auto _ : state) {
        double slowest = 0.0;
        for (const Board& b : BOARDS) {
            s.show_board(b);
            const double ms = s.handle(ShippedWindow::parsed([type = b.type] { return rank_list_text(type, FLOOD); }));
            bench::figure(std::string("rankings_100000_") + b.type + "_ms", ms);
            slowest = std::max(slowest, ms);
        }
        bench::at_most("rankings_100000_ms", slowest, 200.0);
    }
}
BENCHMARK(BM_Rankings100kThroughWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// "stall.board" of 10,000 and of 100,000 stalls as the socket hands the
// text over, through the window with its shipped pages: no page draws the
// board, so dispatch and the bridge are all it may cost the interface
// thread. Targets "stall_board_<n>_interface_ms", at most 200 ms each; the
// parse (the socket thread's) is printed beside them.
void BM_StallBoardThroughWindow(benchmark::State& state) {
    bench::loaded_data_set(false);
    test::ScopedUserDir home;
    MainWindowOptions o = test::fake_window_options();
    o.page_factories.clear();  // the shipped pages
    o.ws_options = options();
    OrvexMainWindow w(std::move(o));
    w.resize(1280, 860);
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (const int n : {10'000, FLOOD}) {
            std::string frame = R"({"t":"stall.board","d":{"stalls":[)";
            for (int i = 0; i < n; ++i)
                frame += std::string(i ? "," : "") + R"({"ownerId":)" + std::to_string(5000 + i) +
                         R"(,"name":"Seller)" + padded(i) + R"(","title":"Cheap swords","x":)" + std::to_string(i % 300) +
                         R"(,"z":12.5,"items":[{"slot":0,"itemId":"ch_sword_x_08","price":1000,"qty":1}]})";
            frame += "]}}";
            // Parsed as the socket thread parses, then handled as the
            // interface thread handles it: the two parts are printed apart.
            QElapsedTimer t;
            t.start();
            std::vector<bj::value> messages;
            net::for_each_message(frame, [&messages](bj::value&& m) { messages.push_back(std::move(m)); });
            const double parse_ms = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            for (const bj::value& m : messages) w.ws->handle_message(m);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            messages.clear();
            const double handle_ms = double(t.nsecsElapsed()) / 1e6;
            const std::string name = "stall_board_" + std::to_string(n);
            bench::figure(name + "_parse_ms", parse_ms);
            bench::at_most(name + "_interface_ms", handle_ms, 200.0);
        }
    }
}
BENCHMARK(BM_StallBoardThroughWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame of 300,000 "chat.recv" lines as the socket hands it over (a
// flood of one batch), through the window with its shipped pages and the
// chat page in sight: every text view the lines reach takes at most what
// it keeps of them. Target "chat_300000_batch_ms", at most 300 ms for the
// interface thread's part; the frame's building and parse (on a thread of
// their own) beside it, and the resident memory the batch left, at once
// and three seconds later.
void BM_Chat300000Batch(benchmark::State& state) {
    ShippedWindow shipped;
    OrvexMainWindow& w = *shipped.w;
    if (w.stacked_pages && w.page_chat) w.stacked_pages->setCurrentWidget(w.page_chat);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    const double before = resident_mb();
    const double in_use_before = heap_in_use_mb();
    for (auto _ : state) {
        QElapsedTimer parse;
        parse.start();
        std::vector<bj::value> messages = ShippedWindow::parsed([] {
            std::string frame = "[";
            for (int i = 0; i < 300'000; ++i)
                frame += std::string(i ? "," : "") + R"({"t":"chat.recv","d":{"from":"Talker)" + padded(i % 500) +
                         R"(","msg":"line )" + std::to_string(i) + R"( of the flood","channel":")" +
                         (i % 10 == 9 ? "guild" : "local") + R"("}})";
            return frame + "]";
        });
        bench::figure("chat_300000_frame_built_and_parsed_ms", double(parse.nsecsElapsed()) / 1e6);
        bench::at_most("chat_300000_batch_ms", shipped.handle(std::move(messages)), 300.0);
        // What the window holds of the batch once its lines are filed and
        // its messages gone, and once it settled (the allocator as the
        // program leaves it), with the heap's blocks in use.
        bench::figure("chat_300000_batch_rss_held_mb", resident_mb() - before);
        settle_for(3000);
        bench::figure("chat_300000_batch_rss_settled_mb", resident_mb() - before);
        bench::figure("chat_300000_batch_heap_in_use_growth_mb", heap_in_use_mb() - in_use_before);
    }
}
BENCHMARK(BM_Chat300000Batch)->Iterations(1)->Unit(benchmark::kMillisecond);

// A loopback peer on a thread of its own, as a server is: its building and
// sending of a frame never hold the window.
class PeerThread {
public:
    PeerThread() {
        thread_.start();
        context_.moveToThread(&thread_);
        on_peer([this] {
            peer_ = std::make_unique<sim::LoopbackPeer>(false);
            url_ = peer_->url();
        });
    }
    ~PeerThread() {
        on_peer([this] { peer_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    const QString& url() const { return url_; }
    int clients() {
        int n = 0;
        on_peer([this, &n] { n = peer_->clients(); });
        return n;
    }
    // Sends `frame` from the peer's thread, not waiting for it.
    void send(std::shared_ptr<const QString> frame) {
        QMetaObject::invokeMethod(&context_, [this, frame] { peer_->push_text(*frame); }, Qt::QueuedConnection);
    }

private:
    void on_peer(const std::function<void()>& fn) {
        QMetaObject::invokeMethod(&context_, fn, Qt::BlockingQueuedConnection);
    }
    QThread thread_;
    QObject context_;
    std::unique_ptr<sim::LoopbackPeer> peer_;
    QString url_;
};

// What one frame sent by the peer cost the window until `shown` holds: a
// beat runs on every turn of the window's event loop, and every stretch of
// more than 2 ms between two beats is time the window was held.
struct Held {
    double held_ms = 0.0;
    double longest_ms = 0.0;
    double sent_to_pages_ms = 0.0;
    bool shown = false;
};
Held held_until(PeerThread& peer, std::shared_ptr<const QString> frame, const std::function<bool()>& shown) {
    Held out;
    QElapsedTimer clock;
    qint64 beat_at = 0;
    QEventLoop loop;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gap = double(now - beat_at) / 1e6;
        beat_at = now;
        if (gap > 2.0) {
            out.held_ms += gap;
            out.longest_ms = std::max(out.longest_ms, gap);
        }
        if (shown() || now > qint64(30) * 1000 * 1000 * 1000) loop.quit();
    });
    clock.start();
    peer.send(std::move(frame));
    beat.start();
    loop.exec();
    out.sent_to_pages_ms = double(clock.nsecsElapsed()) / 1e6;
    out.shown = shown();
    return out;
}

// The shipped window in a session with a loopback peer on a thread of its
// own, the chat page in sight.
struct SessionWindow {
    ShippedWindow shipped;
    PeerThread peer;
    ChatTab* chat = nullptr;
    SessionWindow() {
        OrvexMainWindow& w = *shipped.w;
        if (w.stacked_pages && w.page_chat) w.stacked_pages->setCurrentWidget(w.page_chat);
        chat = dynamic_cast<ChatTab*>(w.page_chat);
        w.ws->start(QStringLiteral("ticket"), peer.url());
        QElapsedTimer wait;
        wait.start();
        while ((!w.ws->has_ws() || peer.clients() == 0) && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~SessionWindow() { shipped.w->ws->stop(2.0); }
    // The chat page's history and view end with a line of text `last`.
    bool shows(const QString& last) const {
        return chat && !chat->log().entries().empty() && chat->log().entries().back().line &&
               chat->log().entries().back().line->text == last &&
               chat->txt_chat_log->document()->lastBlock().text().endsWith(last);
    }
};

// The same 300,000 lines end to end: one frame from a loopback peer on a
// thread of its own, over a real session, to the shipped pages with the
// chat page in sight; the socket thread parses the frame and reads its
// lines. Target "chat_300000_batch_end_to_end_ms", at most 500 ms of the
// window held from the frame's sending until the chat page shows its last
// line (held_until); the longest stretch, the time from the sending to
// the pages and the resident memory the batch left beside it.
void BM_Chat300000BatchEndToEnd(benchmark::State& state) {
    SessionWindow s;
    const auto frame = std::make_shared<const QString>([] {
        std::string f = "[";
        for (int i = 0; i < 300'000; ++i)
            f += std::string(i ? "," : "") + R"({"t":"chat.recv","d":{"from":"Talker)" + padded(i % 500) +
                 R"(","msg":"line )" + std::to_string(i) + R"( of the flood","channel":")" +
                 (i % 10 == 9 ? "guild" : "local") + R"("}})";
        return QString::fromStdString(f + "]");
    }());
    for (auto _ : state) {
        const double before = resident_mb();
        const Held h = held_until(s.peer, frame, [&s] { return s.shows(QStringLiteral("line 299999 of the flood")); });
        if (!h.shown) break;
        bench::figure("chat_300000_batch_end_to_end_rss_held_mb", resident_mb() - before);
        bench::figure("chat_300000_batch_sent_to_pages_ms", h.sent_to_pages_ms);
        bench::figure("chat_300000_batch_longest_hold_ms", h.longest_ms);
        bench::at_most("chat_300000_batch_end_to_end_ms", h.held_ms, 500.0);
    }
}
BENCHMARK(BM_Chat300000BatchEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

// A hostile server's chat, end to end as above: one frame of 300 lines of
// 50 kB text each, then one of 1,000 lines whose senders are 20 kB, a
// tenth on the guild channel. Targets "chat_hostile_batch_end_to_end_ms",
// at most 500 ms of the window held for both frames, and
// "chat_hostile_batch_rss_growth_mb", resident memory a few seconds after
// them less than 50 MB above what it was before.
void BM_ChatHostileBatchEndToEnd(benchmark::State& state) {
    SessionWindow s;
    const auto frame = [](int n, std::size_t from_bytes, std::size_t text_bytes, const char* last) {
        std::string f = "[";
        for (int i = 0; i < n; ++i) {
            const std::string text = i + 1 == n ? std::string(last) : std::string(text_bytes, 'x');
            f += std::string(i ? "," : "") + R"({"t":"chat.recv","d":{"from":")" + std::string(from_bytes, 'N') +
                 std::to_string(i) + R"(","msg":")" + text + R"(","channel":")" + (i % 10 == 9 ? "guild" : "local") +
                 R"("}})";
        }
        return std::make_shared<const QString>(QString::fromStdString(f + "]"));
    };
    const auto texts = frame(300, 8, 50 * 1024, "end of the texts");
    const auto senders = frame(1000, 20 * 1024, 16, "end of the senders");
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    const double before = resident_mb();
    for (auto _ : state) {
        const Held a = held_until(s.peer, texts, [&s] { return s.shows(QStringLiteral("end of the texts")); });
        const Held b = held_until(s.peer, senders, [&s] { return s.shows(QStringLiteral("end of the senders")); });
        if (!a.shown || !b.shown) break;
        bench::figure("chat_hostile_batch_longest_hold_ms", std::max(a.longest_ms, b.longest_ms));
        bench::at_most("chat_hostile_batch_end_to_end_ms", a.held_ms + b.held_ms, 500.0);
        settle_for(3000);
        bench::at_most("chat_hostile_batch_rss_growth_mb", resident_mb() - before, 50.0);
    }
}
BENCHMARK(BM_ChatHostileBatchEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

// A "party.update" of 20,000 members as the socket hands the text over,
// through the window with its shipped pages and the taxi running: the
// client keeps the game's party size of members, so every reader of the
// party (the party and taxi pages, the map's panel, the buffs, follow)
// reads eight. Target "party_20000_update_ms", at most 200 ms for the
// interface thread's part; the parse (the socket thread's) beside it.
void BM_Party20000Update(benchmark::State& state) {
    ShippedWindow shipped;
    OrvexMainWindow& w = *shipped.w;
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
        QElapsedTimer parse;
        parse.start();
        std::vector<bj::value> messages = ShippedWindow::parsed([&frame] { return frame; });
        bench::figure("party_20000_parse_ms", double(parse.nsecsElapsed()) / 1e6);
        bench::at_most("party_20000_update_ms", shipped.handle(std::move(messages)), 200.0);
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
