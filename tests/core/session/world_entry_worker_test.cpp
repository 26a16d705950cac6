/*
 * Runs world entries against a simulator that answers the ticket requests and accepts the socket
 * connections. A test scripts the replies of certain channels, runs an entry, then compares the
 * requests the simulator recorded with the lines, tickets and failures gathered in an Outcome. All
 * entries of one test share the counter `seq`: an entry carries its own number, and once the
 * counter has moved on its ticket must no longer open a connection. The tests that really connect
 * post the granted ticket to the Qt application object, so the session starts only while the test
 * thread handles events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrlQuery>
#include <boost/json.hpp>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/world_entry_worker.h"
#include "tests/test_support.h"
#include "tests/tools/sim_session_worlds.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::session {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;
using sim::SimHttpReply;

// The body goes in as a bare pointer without a length, so it must be zero-terminated; QByteArray
// arguments convert to it implicitly. The content type is a parameter because one case needs a
// refusal that is not JSON.
SimHttpReply reply(int status, const char* body, const char* type = "application/json") {
    return SimHttpReply::of(status, body, type);
}

// What one entry reported (hooks may run on worker threads).
struct Outcome {
    // Mutable so that the const snapshot() can lock it.
    mutable std::mutex mutex;
    // Filled in the same locked step as `texts`, so index i in both lists is the same message.
    QStringList lines;
    std::vector<SourceText> texts;  // the lines as kept, for other languages
    std::vector<WorldTicket> tickets;
    std::vector<SourceText> failures;
    // Returns a copy taken under the lock. The tests read the other members directly, but only
    // after the entry has returned or its thread is joined.
    QStringList snapshot() const {
        std::lock_guard lock(mutex);
        return lines;
    }
};

class WorldEntryWorkerTest : public ::testing::Test {
protected:
    // The simulator must be listening before its endpoints are handed to the client. If listen()
    // fails, the assertion leaves SetUp early and googletest skips the test body, so no test runs
    // with a null `api`.
    void SetUp() override {
        sim = std::make_unique<GameSimulator>(sim::SimConfig{}, sim::session_world());
        ASSERT_TRUE(sim->listen());
        api = std::make_shared<VavUvoApiClient>(sim->endpoints());
        // Replaces real waiting: a busy reply asking for 1500 ms costs the test no time, and the
        // waits can be counted afterwards. It locks because entries may run on a worker thread.
        api->set_sleeper([this](double s) {
            std::lock_guard lock(sleeps_mutex);
            sleeps.push_back(s);
        });
        api->login(QStringLiteral("demo"), QStringLiteral("demo"));
        // Drops the login's own traffic, so that the request counts in the tests begin with the
        // entry.
        sim->clear_records();
    }
    // The socket client goes first, while the simulator it may still be connected to exists.
    void TearDown() override {
        ws.reset();
        sim.reset();
    }

    // The default number 0 equals the initial value of `seq`, so a test with a single entry counts
    // as current without touching the counter. Tests with several entries must pass the number
    // they stored.
    WorldEntryJob job(const char* char_id, int channel, int my_seq = 0) const {
        WorldEntryJob j;
        j.api = api;
        j.char_id = QString::fromLatin1(char_id);
        j.channel = channel;
        // The channel the trade mode cases expect after a refusal on 3.
        j.trade_channel = 2;
        j.my_seq = my_seq;
        // The job holds the same counter, not its present value, so a later store() is visible to
        // an entry that is already running.
        j.enter_seq = seq;
        return j;
    }
    // The hooks keep a reference to `out`, which must outlive every run that uses them. Without
    // `end_session` the hook stays an empty function, and entries have to cope with that.
    static WorldEntryHooks hooks(Outcome& out, std::function<void()> end_session = {}) {
        WorldEntryHooks h;
        h.log = [&out](const SourceText& line) {
            std::lock_guard lock(out.mutex);
            out.lines << line.turkish();
            out.texts.push_back(line);
        };
        h.granted = [&out](const WorldTicket& t) {
            std::lock_guard lock(out.mutex);
            out.tickets.push_back(t);
        };
        h.failed = [&out](const SourceText& e) {
            std::lock_guard lock(out.mutex);
            out.failures.push_back(e);
        };
        h.end_running_session = std::move(end_session);
        return h;
    }
    // The channels of the ticket requests the simulator saw, in order.
    std::vector<int> entered_channels() const {
        std::vector<int> out;
        for (const auto& r : sim->requests(GameSimulator::route_enter()))
            out.push_back(r.request.query_item(QStringLiteral("ch")).toInt());
        return out;
    }
    // The interface thread's half, starting the real client.
    WorldStartHooks start_hooks(QStringList& lines) {
        // Created on first use and then reused, so tests that never connect have no socket client.
        // `lines` is held by reference and must outlive the returned hooks.
        if (!ws) ws = std::make_unique<VavUvoWsClient>();
        WorldStartHooks h;
        h.log = [&lines](const SourceText& line) { lines << line.turkish(); };
        h.start = [this](const QString& t, const QString& url, const QString& build) { ws->start(t, url, build); };
        h.show_channel = [this](int ch) { shown_channels.push_back(ch); };
        return h;
    }

    std::unique_ptr<GameSimulator> sim;
    std::shared_ptr<VavUvoApiClient> api;
    // The number of the newest entry. Tests raise it before they start another entry, which makes
    // the earlier one outdated.
    std::shared_ptr<std::atomic<int>> seq = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<VavUvoWsClient> ws;
    // Written only from the start step, which the tests run on their own thread, so it has no
    // lock.
    std::vector<int> shown_channels;
    // Guards `sleeps`.
    std::mutex sleeps_mutex;
    std::vector<double> sleeps;
};

// Runs one entry on a worker thread while the interface thread keeps
// handling its events (it never waits for the worker).
void run_on_worker(const WorldEntryJob& j, const WorldEntryHooks& h) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        run_world_entry(j, h);
        done = true;
    });
    // The result is kept and checked after the join, because destroying a std::thread that is
    // still joinable terminates the process. The lambda's references to `j` and `h` stay valid for
    // the same reason: this function does not return before the worker has ended.
    const bool ended = test::wait_until([&] { return done.load(); }, 60000);
    worker.join();
    EXPECT_TRUE(ended);
}

// Each row scripts single replies, and a channel without a script gets the simulator's normal
// grant. In the row with 3 busy three times, the three 409 replies are used up by three requests
// on 3, the entry moves to 1, and the unscripted grant there gives the requests 3, 3, 3, 1.
TEST_F(WorldEntryWorkerTest, ChannelCasesAgainstTheSimulator) {
    const QString ws_default = sim->endpoints().ws_default;
    const QString busy = R"({"code": "ERR_BUSY", "retryMs": 1500})";
    const struct Case {
        const char* what;
        int channel;
        // Several replies for one channel are handed out in the order given, one per request.
        std::vector<std::pair<int, SimHttpReply>> scripts;  // channel -> reply, once each
        std::vector<int> requested;
        int entered;
        QString first_line_starts;  // empty: no line
        QString ticket;             // empty: the simulator's own
        QString address;            // empty: the simulator's own (with ch)
    } cases[] = {
        {"clean entry on 3", 3, {}, {3}, 3, {}, {}, {}},
        {"3 busy three times, then 1", 3,
         {{3, reply(409, busy.toUtf8())}, {3, reply(409, busy.toUtf8())}, {3, reply(409, busy.toUtf8())}},
         {3, 3, 3, 1}, 1, QStringLiteral("[!] CH 3 girişi başarısız (Dünyaya giriş zaman aşımına uğradı"), {}, {}},
        {"redirect to 5 followed", 3, {{3, reply(503, R"({"redirect": 5})")}}, {3, 5}, 5,
         QStringLiteral("[!] CH 3 dolu — sunucu yönlendirmesiyle CH 5 kanalına bağlanılıyor..."), {}, {}},
        {"trade mode leads to 2", 3, {{3, reply(409, R"({"code": "ERR_TRADE_MODE"})")}}, {3, 2}, 2,
         QStringLiteral("[!] Karakter kervan/job modunda (409 ERR_TRADE_MODE)"), {}, {}},
        {"unreadable 409 naming err_trade leads to 2", 3, {{3, reply(409, "busy: err_trade now", "text/plain")}},
         {3, 2}, 2, QStringLiteral("[!] Karakter kervan/job modunda (409 busy: err_trade now)"), {}, {}},
        {"reply without a ticket: next channel, no line", 3, {{3, reply(200, R"({"wsUrl": "ws://127.0.0.1:1/ws"})")}},
         {3, 1}, 1, {}, {}, {}},
        {"reply without wsUrl: the default endpoint", 3, {{3, reply(200, R"({"ticket": "T-X"})")}}, {3}, 3, {},
         QStringLiteral("T-X"), ws_default + QStringLiteral("?ch=3")},
        {"wsUrl carrying ch used as received", 3,
         {{3, reply(200, R"({"ticket": "T-Y", "wsUrl": "ws://127.0.0.1:1/ws?ch=9"})")}}, {3}, 3, {},
         QStringLiteral("T-Y"), QStringLiteral("ws://127.0.0.1:1/ws?ch=9")},
        {"wsUrl not ws: the default endpoint", 3, {{3, reply(200, R"({"ticket": "T-Z", "wsUrl": "http://evil/x"})")}},
         {3}, 3, {}, QStringLiteral("T-Z"), ws_default + QStringLiteral("?ch=3")},
        {"401 once: the session is renewed", 3, {{3, reply(401, R"({"message": "stale"})")}}, {3, 3}, 3, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The simulator lives through all rows, so its records are cleared to leave only this
        // row's requests.
        sim->clear_records();
        for (const auto& [ch, r] : c.scripts) sim->script_enter(ch, r, 1);
        Outcome out;
        run_world_entry(job("11", c.channel), hooks(out));
        EXPECT_EQ(entered_channels(), c.requested);
        // Fatal, because the next lines index the first ticket. It ends the whole test, so the
        // remaining rows do not run.
        ASSERT_EQ(out.tickets.size(), 1u);
        EXPECT_TRUE(out.failures.empty());
        const WorldTicket& t = out.tickets[0];
        EXPECT_EQ(t.channel, c.entered);
        EXPECT_EQ(t.build_version, api->build_version());
        if (!c.ticket.isEmpty()) {
            EXPECT_EQ(t.ticket, c.ticket);
        }
        if (!c.address.isEmpty()) {
            EXPECT_EQ(t.ws_url, c.address);
        } else {
            // The simulator's own address is not known to the table, so only its `ch` is compared:
            // 5 in the redirect row, though the entry began on 3.
            EXPECT_EQ(QUrlQuery(QUrl(t.ws_url)).queryItemValue(QStringLiteral("ch")), QString::number(c.entered));
        }
        if (c.first_line_starts.isEmpty()) {
            // Covers the silent detours too: renewing the session after a 401, and moving on from
            // a reply that has no ticket.
            EXPECT_TRUE(out.lines.isEmpty()) << out.lines.join('\n').toStdString();
        } else {
            ASSERT_FALSE(out.lines.isEmpty());
            EXPECT_TRUE(out.lines[0].startsWith(c.first_line_starts)) << out.lines[0].toStdString();
        }
    }
}

TEST_F(WorldEntryWorkerTest, ACancelledTicketCallEndsTheEntrySilently) {
    // The REST client's own token, not the job's: the entry must still end
    // without a line, a failure or a next channel.
    std::stop_source stop;
    api->set_cancel_token(stop.get_token());
    // Keeps the ticket call pending long enough for the cancel to hit it.
    sim->set_latency(GameSimulator::route_enter(), 5000);
    Outcome out;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        run_world_entry(job("11", 3), hooks(out));
        done = true;
    });
    // Only once the simulator has the request is the call really under way; cancelling earlier
    // would test an entry that never asked.
    EXPECT_TRUE(test::wait_until([&] { return !sim->requests(GameSimulator::route_enter()).empty(); }, 3000));
    stop.request_stop();
    // The limit is far shorter than the latency of 5000, so the cancel has to break off the
    // pending call, not wait for its reply.
    EXPECT_TRUE(test::wait_until([&] { return done.load(); }, 1000));
    worker.join();
    EXPECT_TRUE(out.snapshot().isEmpty());
    EXPECT_TRUE(out.failures.empty());
    EXPECT_TRUE(out.tickets.empty());
    // The single request shows that the broken-off call was not taken as a refusal, which would
    // have led on to channel 1.
    EXPECT_EQ(entered_channels(), (std::vector<int>{3}));
}

TEST_F(WorldEntryWorkerTest, BusyWaitsGoThroughTheSleeperWithinTheBudget) {
    const QByteArray busy = R"({"code": "ERR_BUSY", "retryMs": 1500})";
    sim->script_enter(3, reply(409, busy), 3);
    Outcome out;
    run_world_entry(job("11", 3), hooks(out));
    std::lock_guard lock(sleeps_mutex);
    // The third refusal leads straight to channel 1, where the simulator grants the ticket, so no
    // further wait is recorded.
    EXPECT_EQ(sleeps.size(), 2u);  // three requests on 3, waits between them only
    for (double s : sleeps) EXPECT_GT(s, 0.0);
}

TEST_F(WorldEntryWorkerTest, EveryChannelRefusedEndsInOneFinalLine) {
    const QByteArray busy = R"({"code": "ERR_BUSY", "retryMs": 10})";
    sim->script_enter(3, reply(409, busy), 3);
    // Exactly as many refusals as tries are expected: 3 on channel 3 and 6 on channel 1, nine
    // requests in all. One try more on either channel would be granted and show up as a ticket.
    sim->script_enter(1, reply(409, busy), 6);
    Outcome out;
    run_world_entry(job("11", 3), hooks(out));
    EXPECT_EQ(entered_channels(), (std::vector<int>{3, 3, 3, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(out.tickets.empty());
    // Nine refusals give just two lines: one for leaving channel 3 and one for the end.
    ASSERT_EQ(out.lines.size(), 2);
    EXPECT_TRUE(out.lines[0].contains(QStringLiteral("Otomatik olarak CH 1'e")));
    EXPECT_TRUE(out.lines[1].startsWith(QStringLiteral("[-] Dünya Giriş Hatası: Dünyaya giriş zaman aşımına uğradı")));
    // The last line must not promise another channel, since none follows.
    EXPECT_FALSE(out.lines[1].contains(QStringLiteral("Otomatik olarak")));
    ASSERT_EQ(out.failures.size(), 1u);
    // The error in the user's language, inside lines in that language.
    const QString busy_en = QStringLiteral("Entering the world timed out (409 ERR_BUSY) [ERR_BUSY].");
    EXPECT_EQ(render(out.texts[0], QStringLiteral("en")),
              QStringLiteral("[!] Entering CH 3 failed (") + busy_en + QStringLiteral("). Connecting to CH 1 automatically..."));
    EXPECT_EQ(render(out.texts[1], QStringLiteral("en")), QStringLiteral("[-] World Entry Error: ") + busy_en);
    EXPECT_EQ(render(out.texts[1], QStringLiteral("es")),
              QStringLiteral("[-] Error de Entrada al Mundo: Se agotó el tiempo para entrar al mundo (409 ERR_BUSY) "
                             "[ERR_BUSY]."));
    EXPECT_EQ(render(out.failures[0], QStringLiteral("en")), busy_en);
}

TEST_F(WorldEntryWorkerTest, AnEndlessRedirectChainStopsAfterTenChannels) {
    // Channel 3 points to 4, 4 to 5 and so on up to 39, which points to 40. The chain is longer
    // than an entry may follow, so the entry's own limit has to end it.
    for (int ch = 3; ch < 40; ++ch)
        sim->script_enter(ch, reply(503, QByteArray(R"({"redirect": )") + QByteArray::number(ch + 1) + "}"), 5);
    Outcome out;
    run_world_entry(job("11", 3), hooks(out));
    // Ten channels counting the first: 3 to 12. The 13 named by the last reply is not requested.
    EXPECT_EQ(entered_channels(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(out.tickets.empty());
    ASSERT_FALSE(out.lines.isEmpty());
    // Only the last line is compared, as the redirects before it may report lines of their own.
    EXPECT_TRUE(out.lines.back().startsWith(QStringLiteral("[-] Dünya Giriş Hatası: ")));
    EXPECT_EQ(out.failures.size(), 1u);
}

TEST_F(WorldEntryWorkerTest, ARecordWithoutIdFailsWithTheServersRefusal) {
    Outcome out;
    run_world_entry(job("None", 1), hooks(out));
    EXPECT_TRUE(out.tickets.empty());
    // One line means the 404 was final: no notice of a change of channel came before it.
    ASSERT_EQ(out.lines.size(), 1);
    EXPECT_TRUE(out.lines[0].startsWith(QStringLiteral("[-] Dünya Giriş Hatası: ")));
    EXPECT_TRUE(out.lines[0].contains(QStringLiteral("404")));
    // Only the beginning is compared, because what the server said follows the colon.
    EXPECT_TRUE(render(out.texts[0], QStringLiteral("en"))
                    .startsWith(QStringLiteral("[-] World Entry Error: Could not get a ticket into the world (HTTP 404): ")))
        << render(out.texts[0], QStringLiteral("en")).toStdString();
}

TEST_F(WorldEntryWorkerTest, ACancelledOrSupersededEntrySaysNothing) {
    std::stop_source stop;
    WorldEntryJob j = job("11", 3);
    j.cancel = stop.get_token();
    // Stopped before the run, so the entry must not even send its first ticket request.
    stop.request_stop();
    Outcome out;
    run_world_entry(j, hooks(out));
    EXPECT_TRUE(entered_channels().empty());
    EXPECT_TRUE(out.lines.isEmpty() && out.tickets.empty() && out.failures.empty());

    // The interface step refuses a ticket of an older entry.
    seq->store(4);
    QStringList lines;
    bool started = false;
    WorldStartHooks h;
    h.log = [&](const SourceText& l) { lines << l.turkish(); };
    h.start = [&](const QString&, const QString&, const QString&) { started = true; };
    // The last value is the entry's number: 3 against a counter of 4, so the step returns false
    // and neither starts nor logs.
    EXPECT_FALSE(start_world_session(WorldTicket{QStringLiteral("t"), QStringLiteral("ws://127.0.0.1/ws"), {}, 3, 3},
                                     *seq, h));
    EXPECT_FALSE(started);
    EXPECT_TRUE(lines.isEmpty());
    // The same channel with number 4 matches the counter and is started.
    EXPECT_TRUE(start_world_session(WorldTicket{QStringLiteral("t"), QStringLiteral("ws://127.0.0.1/ws?k=SECRET&ch=3"),
                                                {}, 3, 4},
                                    *seq, h));
    EXPECT_TRUE(started);
    ASSERT_EQ(lines.size(), 1);
    // The line for the user may name the address, but not the value of its `k` query item.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("SECRET")));
}

TEST_F(WorldEntryWorkerTest, ASecondEntryWhileTheFirstWaitsOpensOneConnection) {
    // Holds the first entry's ticket call open while the second one is set going.
    sim->set_latency(GameSimulator::route_enter(), 400);
    QStringList ui_lines;
    const WorldStartHooks start = start_hooks(ui_lines);
    const auto post_start = [this, start](const WorldTicket& t) {
        // Granted hooks run on the entry's thread. The queued call carries copies of the ticket
        // and the start hooks to the application's thread, where the number is compared at the
        // moment of starting, not of granting.
        QMetaObject::invokeMethod(qApp, [this, start, t] { start_world_session(t, *seq, start); }, Qt::QueuedConnection);
    };
    Outcome first, second;
    WorldEntryHooks h1 = hooks(first);
    h1.granted = post_start;
    WorldEntryHooks h2 = hooks(second);
    // Replacing the hook also replaces the recording done by hooks(), so the ticket is stored here
    // by hand. The lock is released before the ticket is posted.
    h2.granted = [&second, post_start](const WorldTicket& t) {
        {
            std::lock_guard lock(second.mutex);
            second.tickets.push_back(t);
        }
        post_start(t);
    };

    seq->store(1);
    std::atomic<bool> first_done{false};
    // The job is built in the capture, on this thread, before the worker starts.
    std::thread a([&, j = job("11", 3, 1)] {
        run_world_entry(j, h1);
        first_done = true;
    });
    // The counter may move on only after the first request is out; otherwise the first entry could
    // notice its age before asking, and the overlap would not happen.
    ASSERT_TRUE(test::wait_until([&] { return sim->requests(GameSimulator::route_enter()).size() == 1; }));
    seq->store(2);
    run_on_worker(job("12", 3, 2), h2);
    EXPECT_TRUE(test::wait_until([&] { return first_done.load(); }));
    a.join();
    ASSERT_TRUE(test::wait_until([&] { return ws->state.load() == BotState::IDLE; }, 10000));
    // The condition never holds, so this simply handles events for a while and gives an unwanted
    // second connection time to show up. The result is ignored on purpose.
    test::wait_until([] { return false; }, 300);
    EXPECT_EQ(sim->connections_accepted(), 1);
    EXPECT_TRUE(first.snapshot().isEmpty());
    EXPECT_EQ(second.tickets.size(), 1u);
    // The name of character 12, so the one connection belongs to the second entry.
    EXPECT_EQ(ws->stats.name, QStringLiteral("Kaan"));
    ASSERT_EQ(ui_lines.size(), 1);
    EXPECT_TRUE(ui_lines[0].startsWith(QStringLiteral("[+] Dünya bileti alındı (CH 3). Bağlanılıyor: ws://127.0.0.1:")));
    EXPECT_EQ(shown_channels, (std::vector<int>{3}));
}

TEST_F(WorldEntryWorkerTest, AnEntryWhileConnectedEndsTheRunningSessionFirst) {
    QStringList ui_lines;
    const WorldStartHooks start = start_hooks(ui_lines);
    // `out` may be local because run_on_worker joins the worker before returning, and the queued
    // start captures only the ticket and the start hooks.
    const auto enter = [&](const char* id, int my_seq) {
        seq->store(my_seq);
        Outcome out;
        WorldEntryHooks h = hooks(out, [this] {
            // On the first entry nothing is running and the hook does nothing; on the second it
            // stops the live session.
            if (ws->is_running.load()) ws->stop(1.0);
        });
        h.granted = [this, start](const WorldTicket& t) {
            QMetaObject::invokeMethod(qApp, [this, start, t] { start_world_session(t, *seq, start); },
                                      Qt::QueuedConnection);
        };
        run_on_worker(job(id, 3, my_seq), h);
    };
    enter("11", 1);
    ASSERT_TRUE(test::wait_until([&] { return ws->state.load() == BotState::IDLE && ws->stats.name == QStringLiteral("Ayla"); }, 10000));
    // Removes the first entry's ticket request, so the counts below belong to the second entry.
    sim->clear_records();

    enter("12", 2);
    // The state alone is not enough, as the first session was idle too; the name tells that the
    // new character is in.
    ASSERT_TRUE(test::wait_until([&] { return ws->state.load() == BotState::IDLE && ws->stats.name == QStringLiteral("Kaan"); }, 10000));
    const auto logouts = sim->frames(QStringLiteral("world.logout"));
    const auto tickets = sim->requests(GameSimulator::route_enter());
    ASSERT_EQ(logouts.size(), 1u);
    ASSERT_EQ(tickets.size(), 1u);  // no busy answer: the old session was gone
    // The logout must have arrived no later than the ticket request, which shows that the old
    // session is ended before the new ticket is asked for.
    EXPECT_LE(logouts[0].received_at, tickets[0].received_at);
}

}  // namespace
}  // namespace orvex::session
