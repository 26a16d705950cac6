// The session flow's headless steps played in the order the window plays
// them, against the simulator with the real clients: login, character box,
// automatic choice, preparation, channel choice, world entry.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <boost/json.hpp>
#include <map>
#include <thread>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "core/platform/protected_storage.h"
#include "core/session/char_prepare.h"
#include "core/session/launch_env.h"
#include "core/session/login_request.h"
#include "core/session/login_rules.h"
#include "core/session/login_worker.h"
#include "core/session/world_entry_rules.h"
#include "core/session/world_entry_worker.h"
#include "tests/test_support.h"
#include "tests/tools/sim_session_worlds.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::session {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;

// Holds one simulator, one REST client and one world client, and plays the window's part between
// them. The calling thread stands in for the interface thread, while enter runs the blocking entry
// on a worker of its own.
class SessionFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.valid());
        sim = std::make_unique<GameSimulator>(sim::SimConfig{}, sim::session_world());
        ASSERT_TRUE(sim->listen());
        api = std::make_shared<VavUvoApiClient>(sim->endpoints());
        api->set_sleeper([](double) {});
        ws = std::make_unique<VavUvoWsClient>();
    }
    void TearDown() override {
        // The world client goes first, while the server it talks to is still there. The REST
        // client stays until the fixture itself is destroyed.
        ws.reset();
        sim.reset();
    }

    LoginOutcome login(const QString& user, const QString& pass) {
        return run_login(api, user, pass, [this](const SourceText& l) { lines << l.turkish(); });
    }
    // Prepares `rec`, chooses its channel with the map box on `candidate`
    // and enters it as the window does; true once the client is idle.
    bool enter(const bj::object& rec, const bj::array& channels, std::optional<std::int64_t> candidate) {
        // Preparation also fills the client's stats, which is where the tests later read the name
        // and race. The portrait lookup is answered with an empty string.
        const PreparedCharacter p = prepare_live_record(rec, ws->stats, [](const PortraitQuery&) { return std::string(); });
        lines << p.lines;
        const int channel = choose_entry_channel(p.record.job_active, 2, candidate, channels);
        WorldEntryJob job;
        job.api = api;
        job.char_id = p.record.id;
        job.channel = channel;
        // The first entry gets number 1, the next 2. The job carries both its own number and the
        // shared counter, so an entry that has been overtaken can be recognised by comparing them.
        job.my_seq = ++*seq;
        job.enter_seq = seq;
        WorldStartHooks start;
        start.log = [this](const SourceText& l) { lines << l.turkish(); };
        start.start = [this](const QString& t, const QString& url, const QString& b) { ws->start(t, url, b); };
        WorldEntryHooks hooks;
        hooks.granted = [this, start](const WorldTicket& t) {
            // Queued so that the client is started on qApp's thread and not on the entry worker.
            // The counter is read when the call is delivered, not when it is queued, so a newer
            // entry begun in between is visible. The hooks are captured by value because enter may
            // have returned by then.
            QMetaObject::invokeMethod(qApp, [this, start, t] { start_world_session(t, *seq, start); },
                                      Qt::QueuedConnection);
        };
        std::atomic<bool> done{false};
        std::thread worker([&] {
            run_world_entry(job, hooks);
            done = true;
        });
        // A thread blocked in join delivers no queued calls, so the wait comes first. If it times
        // out, join still holds enter until the worker has returned, which keeps the references to
        // job, hooks and done valid.
        test::wait_until([&] { return done.load(); }, 30000);
        worker.join();
        return test::wait_until([&] { return ws->state.load() == BotState::IDLE; }, 10000);
    }
    // Lists the channel of each recorded entry request, refused ones included, so a retry or a
    // fallback shows up as an extra element. A missing or unreadable ch becomes 0.
    std::vector<int> entered_channels() const {
        std::vector<int> out;
        for (const auto& r : sim->requests(GameSimulator::route_enter()))
            out.push_back(r.request.query_item(QStringLiteral("ch")).toInt());
        return out;
    }

    test::ScopedDataHome home_;
    std::unique_ptr<GameSimulator> sim;
    std::shared_ptr<VavUvoApiClient> api;
    std::unique_ptr<VavUvoWsClient> ws;
    // Shared, because a job keeps its own reference to the counter; 0 means that no entry has
    // begun.
    std::shared_ptr<std::atomic<int>> seq = std::make_shared<std::atomic<int>>(0);
    QStringList lines;
};

TEST_F(SessionFlow, ManualLoginWithACharacterChosenInTheBox) {
    const LoginOutcome o = login(QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_EQ(o.kind, LoginOutcome::Kind::SignedIn);
    const CharacterCombo combo = character_combo(o.characters);
    ASSERT_EQ(combo.items.size(), 2u);
    EXPECT_EQ(combo.items[0].text, QStringLiteral("Ayla (Lv. 42 - Blader)"));
    EXPECT_EQ(combo.items[1].text, QStringLiteral("Kaan (Lv. 17 - Archer)"));
    // No automatic name: the choice is the user's.
    const AuthSuccessPlan plan = plan_auth_success({o.characters, true, QString(), false, QString()});
    EXPECT_FALSE(plan.enter_index.has_value());

    ASSERT_TRUE(enter(*combo.items[1].record, o.channels, 3));
    EXPECT_EQ(entered_channels(), (std::vector<int>{3}));
    EXPECT_EQ(QUrlQuery(QUrl(ws->ws_url)).queryItemValue(QStringLiteral("ch")), QStringLiteral("3"));
    EXPECT_EQ(ws->stats.name, QStringLiteral("Kaan"));
    EXPECT_EQ(ws->stats.race, QStringLiteral("European"));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("[+] Dünya bileti alındı (CH 3). Bağlanılıyor: ws://127.0.0.1:")));
}

// The client counts the bytes of the frames it sends and receives: what the
// server took in, to the byte, and a large pushed frame whole.
TEST_F(SessionFlow, TheClientCountsTheBytesOfItsFrames) {
    const LoginOutcome o = login(QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_EQ(o.kind, LoginOutcome::Kind::SignedIn);
    const CharacterCombo combo = character_combo(o.characters);
    ASSERT_TRUE(enter(*combo.items[0].record, o.channels, std::nullopt));
    // Summed anew on each poll, since frames may still be arriving. The text is converted to UTF-8
    // first because QString::size counts UTF-16 units, not the bytes on the wire.
    const auto taken_in = [&] {
        std::uint64_t n = 0;
        for (const auto& f : sim->frames()) n += std::uint64_t(f.text.toUtf8().size());
        return n;
    };
    EXPECT_TRUE(test::wait_until([&] { return ws->bytes_sent == taken_in(); }, 5000))
        << ws->bytes_sent << " " << taken_in();
    EXPECT_GT(ws->bytes_sent, 0u);
    const std::uint64_t before = ws->bytes_received;
    EXPECT_GT(before, 0u);
    const QString big = QStringLiteral(R"({"t":"note","d":{"pad":"%1"}})").arg(QString(200000, QLatin1Char('x')));
    sim->push_text(big);
    // The pushed text is plain ASCII, so its 200027 characters are as many bytes. The test asks
    // for at least that growth because other frames may come in meanwhile.
    EXPECT_TRUE(test::wait_until([&] { return ws->bytes_received >= before + std::uint64_t(big.size()); }, 5000));
}

TEST_F(SessionFlow, AutomaticLoginThroughTheLaunchEnvironment) {
    // The variable holds the password protected and then in base64. The login below succeeds with
    // what the plan hands back, so reading the environment has to undo both steps.
    const QByteArray pass = _dpapi_protect(QByteArrayLiteral("demo")).toBase64();
    const std::map<std::string, QByteArray> vars{{"ORVEX_AUTO_USER", "demo"},
                                                 {"ORVEX_AUTO_PASS", pass},
                                                 {"ORVEX_AUTO_CHAR", "Ayla"},
                                                 {"ORVEX_AUTO_LOGIN", "1"}};
    // The lookup is passed in, so a map replaces the process environment. An absent variable is
    // nullopt, which keeps it distinct from one that is set but empty.
    const LaunchPlan launch = plan_launch(read_launch_env([&vars](const char* n) -> std::optional<QByteArray> {
        const auto it = vars.find(n);
        return it == vars.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }));
    ASSERT_TRUE(launch.schedule_login);
    ASSERT_TRUE(launch.username && launch.password && launch.auto_char);
    const LoginOutcome o = login(*launch.username, *launch.password);
    ASSERT_EQ(o.kind, LoginOutcome::Kind::SignedIn);
    const AuthSuccessPlan plan = plan_auth_success({o.characters, true, *launch.auto_char, false, QString()});
    ASSERT_EQ(plan.enter_index, 0);
    EXPECT_FALSE(plan.open_dialog);
    // The map box shows nothing: the automatic choice over the live list
    // (3 is above its soft cap, so the first hunting channel, 3).
    ASSERT_TRUE(enter(o.characters[0].as_object(), o.channels, std::nullopt));
    EXPECT_EQ(entered_channels(), (std::vector<int>{3}));
    EXPECT_EQ(ws->stats.name, QStringLiteral("Ayla"));
}

TEST_F(SessionFlow, AJobCharacterEntersTheTraderChannelAndABadRefObjIdDoesNotStopAnEntry) {
    const LoginOutcome o = login(QStringLiteral("quirks"), QStringLiteral("quirks"));
    ASSERT_EQ(o.kind, LoginOutcome::Kind::SignedIn);
    // This character has an active job, so the trader channel 2 that enter passes wins over the 3
    // chosen in the map box.
    ASSERT_TRUE(enter(o.characters[0].as_object(), o.channels, 3));
    EXPECT_EQ(entered_channels(), (std::vector<int>{2}));

    // Without this stop, the IDLE left by the first entry could satisfy enter's last wait before
    // the second session has begun. The records are cleared as well, so that entered_channels
    // holds the second entry alone.
    ws->stop(1.0);
    sim->clear_records();
    lines.clear();
    ASSERT_TRUE(enter(o.characters[2].as_object(), o.channels, 3));
    EXPECT_EQ(entered_channels(), (std::vector<int>{3}));
    EXPECT_TRUE(lines.contains(QStringLiteral("[!] Karakter kaydındaki refObjId okunamadı; 0 kullanılıyor.")));
}

TEST_F(SessionFlow, TwoQuickPressesStartOneLogin) {
    sim->set_latency(GameSimulator::route_login(), 300);
    // A plain bool is enough because the worker does not touch it: finish_login is posted back,
    // and the presses are made on the test's own thread.
    bool in_flight = false;
    std::optional<LoginOutcome> outcome;
    std::vector<std::thread> workers;
    LoginRequestHooks hooks;
    hooks.log = [this](const SourceText& l) { lines << l.turkish(); };
    hooks.start_worker = [&](const QString& user, const QString& password) {
        // The user and password are copied, since the hook's reference parameters may be gone
        // while the thread is still logging in.
        workers.emplace_back([&, user, password] {
            LoginOutcome o = run_login(api, user, password, {});
            // The end is a posted report: the interface thread clears the flag.
            QMetaObject::invokeMethod(qApp, [&, o] {
                finish_login(in_flight, o, false, {});
                // Set after finish_login, so a test that sees an outcome also sees the flag
                // already cleared.
                outcome = o;
            }, Qt::QueuedConnection);
        });
    };
    EXPECT_EQ(request_login(in_flight, QStringLiteral("demo"), QStringLiteral("demo"), hooks),
              LoginRequestResult::Started);
    ASSERT_TRUE(test::wait_until([&] { return !sim->requests(GameSimulator::route_login()).empty(); }));
    EXPECT_TRUE(in_flight);  // the reply is still on its way
    EXPECT_EQ(request_login(in_flight, QStringLiteral("demo"), QStringLiteral("demo"), hooks),
              LoginRequestResult::AlreadyRunning);
    ASSERT_TRUE(test::wait_until([&] { return outcome.has_value(); }, 10000));
    for (auto& w : workers) w.join();
    EXPECT_FALSE(in_flight);
    EXPECT_EQ(outcome->kind, LoginOutcome::Kind::SignedIn);
    EXPECT_EQ(sim->requests(GameSimulator::route_login()).size(), 1u);
    EXPECT_EQ(workers.size(), 1u);
}

}  // namespace
}  // namespace orvex::session
