/*
 * Runs the client against the game simulator over a loopback socket and follows sessions from
 * world entry to their end: frames, states, log lines, close codes and threads. A Player holds the
 * client and records what its slots report. Most tests start it, wait until it is in the world,
 * push frames or close from the simulator, and compare the records. The session works on its own
 * thread and reports to the interface thread, so results are awaited before they are read; often a
 * marker frame pushed last shows that the earlier ones were handled.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <boost/json.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/vavuvo_api_client.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_loop.h"
#include "tests/core/client/rendered_line_check.h"
#include "tests/core/client/sim_player_fixture.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;
using test::Player;
using test::wait_until;

// Gives each test a listening simulator of its own. The simulator is a member, so it outlives the
// Player objects local to a test body. A failed listen() is fatal in SetUp, and the body is then
// not run. Tests that need other server settings build another simulator themselves.
class WsSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.listen()); }
    GameSimulator sim;
};

TEST_F(WsSessionTest, WorldEntrySendsTheExactFramesAndWalksTheStates) {
    Player p(sim);
    const QString ticket = p.start();
    ASSERT_TRUE(p.in_world());
    // The autostack request is the last frame of the entry, so once the simulator has it, auth and
    // world.ready have arrived as well.
    ASSERT_TRUE(wait_until([&] { return !sim.frames(QStringLiteral("inv.autostack")).empty(); }));

    QStringList texts;
    for (const auto& f : sim.frames()) texts << f.text;
    ASSERT_GE(texts.size(), 3);
    // Whole texts are compared, so key order and spacing are checked too. The ticket stands here
    // in full, as the server needs it.
    EXPECT_EQ(texts[0], QStringLiteral(R"({"t": "auth", "d": {"ticket": "%1", "proto": 10, "client": "godot", "build": "2026.10.29-p9h364"}})").arg(ticket));
    EXPECT_EQ(texts[1], QStringLiteral(R"({"t": "world.ready", "d": {"zone": "jangan", "loadMs": 500}})"));
    EXPECT_EQ(texts[2], QStringLiteral(R"({"t": "inv.autostack", "d": {}})"));

    // The list must match exactly: a repeated or skipped state during the entry fails the test.
    EXPECT_EQ(p.states, (std::vector<BotState>{BotState::CONNECTING, BotState::HANDSHAKE, BotState::LOADING_WORLD,
                                               BotState::IDLE}));
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ws?ch=1").arg(sim.port());
    // The auth line shows asterisks where the frame itself carried the ticket, so the masking
    // touches the log text and not what is sent.
    const QStringList expected = {
        QStringLiteral("[*] WebSocket bağlanıyor: ") + url + QStringLiteral("..."),
        QStringLiteral("[+] WebSocket bağlantısı kuruldu. El sıkışma bekleniyor..."),
        QStringLiteral("[+] Sunucu Karşılaması Alındı (Proto 10, Build 2026.10.29-p9h364). Giriş bileti doğrulanıyor..."),
        QStringLiteral(R"([TX] Giden paket [auth]: {"t": "auth", "d": {"ticket": "***", "proto": 10, "client": "godot", "build": "2026.10.29-p9h364"}})"),
        QStringLiteral("[+] Oturum Doğrulandı (auth.ok)! Oyun dünyası yükleniyor..."),
        QStringLiteral("[+] Harita Yüklendi: Jangan [jangan] (zone.init). Dünya yükleniyor..."),
        QStringLiteral("[+] Karakter Dünyada! (İlk giriş) HP:1200 MP:800 Konum: x=9653.2 z=1628.0"),
        QStringLiteral(R"([TX] Giden paket [world.ready]: {"t": "world.ready", "d": {"zone": "jangan", "loadMs": 500}})"),
        QStringLiteral("[+] Karakter Oyunda! (world.activate, sunucu yüklenme: 120ms)"),
        QStringLiteral(R"([TX] Giden paket [inv.autostack]: {"t": "inv.autostack", "d": {}})"),
    };
    // Other lines come in between (the job record of the zone entry logs its
    // wait): wait for the last expected one.
    ASSERT_TRUE(wait_until([&] { return p.logs.contains(expected.back()); }));
    for (const auto& line : expected) EXPECT_TRUE(p.logs.contains(line)) << line.toStdString();

    EXPECT_EQ(p.ws->zone_id, QStringLiteral("jangan"));
    EXPECT_EQ(p.ws->stats.current_hp, 1200);
    EXPECT_DOUBLE_EQ(p.ws->stats.position.z, 1628.0);
    EXPECT_EQ(p.zones, QStringList{QStringLiteral("Jangan")});
    // The zone's objects (three monsters on the field beyond the river,
    // twelve on the hunting ground, the storage keeper, four other players,
    // five shop NPCs) and the character's bag came through the world model.
    EXPECT_EQ(p.ws->entities.size(), 25u);
    EXPECT_EQ(p.ws->stats.name, QStringLiteral("Ayla"));
    // The bag is an empty object in a fresh client and becomes an array once the server's
    // inventory has come in, so the kind is checked before the size.
    const bj::value* bag = json::get(p.ws->inventory, "bag");
    ASSERT_TRUE(bag && bag->is_array());
    EXPECT_EQ(bag->get_array().size(), 4u);
    EXPECT_EQ(p.arrivals, 1);
    EXPECT_TRUE(p.ws->_teleported_flag);
    EXPECT_TRUE(p.ws->has_ws());
    EXPECT_TRUE(p.ws->connected_for_requests());
    // The ticket never reaches a log line.
    for (const auto& l : p.logs) EXPECT_FALSE(l.contains(ticket)) << l.toStdString();
}

TEST_F(WsSessionTest, ServerBuildFromHelloIsAdoptedAndSentInAuth) {
    sim::SimConfig cfg;
    // Differs from the build a fresh client starts with, so finding it in auth shows that it was
    // taken from the hello.
    cfg.server_build = QStringLiteral("2026.12.01-x");
    GameSimulator other(cfg);
    ASSERT_TRUE(other.listen());
    Player p(other);
    p.start();
    ASSERT_TRUE(p.in_world());
    EXPECT_EQ(p.ws->build_version, QStringLiteral("2026.12.01-x"));
    const auto auth = other.frames(QStringLiteral("auth"));
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(json::text_of(json::get(json::get(auth[0].message, "d"), "build")), "2026.12.01-x");
}

TEST_F(WsSessionTest, FramesAreUnpackedInOrderAndUnknownTypesReportedOnce) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // A top-level array is unpacked like a batch. An entry without "d" is reported with nothing
    // after the colon.
    sim.push_text(QStringLiteral(R"([{"t": "zz.one"}, {"t": "zz.two", "d": {"a": "ğ"}}])"));
    // Batches may nest: zz.four lies in a batch within a batch and comes out after zz.three.
    sim.push_text(QStringLiteral(R"({"t": "batch", "d": [{"t": "zz.three", "d": 5}, {"t": "batch", "d": [{"t": "zz.four"}]}]})"));
    // Here "d" is an object and not an array, so nothing is unpacked and zz.never must not be
    // reported.
    sim.push_text(QStringLiteral(R"({"t": "batch", "d": {"t": "zz.never"}})"));
    // Neither broken JSON nor a bare number may end the session or bring an unknown-type line.
    sim.push_text(QStringLiteral("not json"));
    sim.push_text(QStringLiteral("42"));
    // A type the client knows, so it brings no report. The next frame has no "t" at all and is
    // reported under the name None.
    sim.push_text(QStringLiteral(R"({"t": "env.clock", "d": {"x": 1}})"));
    sim.push_text(QStringLiteral(R"({"d": {"x": 1}})"));
    // The type alone decides whether something was reported before; new data under a known name
    // brings no second line.
    sim.push_text(QStringLiteral(R"({"t": "zz.one", "d": {"again": true}})"));
    // The marker: frames are handled in order, so its report means that those before it are done.
    sim.push_text(QStringLiteral(R"({"t": "zz.last"})"));
    ASSERT_TRUE(wait_until([&] { return p.logged(QStringLiteral("[?] Yeni paket keşfedildi [zz.last]: ")); }));
    QStringList unknown;
    for (const auto& l : p.logs)
        if (l.startsWith(QStringLiteral("[?]"))) unknown << l;
    EXPECT_EQ(unknown, (QStringList{
                           QStringLiteral("[?] Yeni paket keşfedildi [zz.one]: "),
                           QStringLiteral(R"([?] Yeni paket keşfedildi [zz.two]: {"a": "ğ"})"),
                           QStringLiteral("[?] Yeni paket keşfedildi [zz.three]: 5"),
                           QStringLiteral("[?] Yeni paket keşfedildi [zz.four]: "),
                           QStringLiteral(R"([?] Yeni paket keşfedildi [None]: {"x": 1})"),
                           QStringLiteral("[?] Yeni paket keşfedildi [zz.last]: "),
                       }));
    EXPECT_TRUE(p.ws->is_running.load());
}

TEST_F(WsSessionTest, KeepAlivePingsQuietlyAndClosesASilentConnection) {
    net::WsSessionOptions o;
    // A short interval lets three pings arrive within a fraction of a second.
    o.ping_interval_ms = 30;
    Player p(sim, o);
    p.start();
    ASSERT_TRUE(p.in_world());
    ASSERT_TRUE(wait_until([&] { return sim.frames(QStringLiteral("ping")).size() >= 3; }));
    const auto pings = sim.frames(QStringLiteral("ping"));
    const bj::value* stamp = json::get(json::get(pings[0].message, "d"), "t");
    ASSERT_TRUE(stamp && stamp->is_int64());
    // The bound has 13 digits, so a stamp counted in seconds would fail. The line above already
    // rules out one sent as a double.
    EXPECT_GT(stamp->get_int64(), 1700000000000);
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[TX] Giden paket [ping]")), 0);

    // The server goes silent; 46 s pass on the session's clock.
    sim.set_answer_pings(false);
    // Lets answers already on their way come in before the clock moves; one handled after the jump
    // could count as a fresh sign of life.
    QThread::msleep(60);
    // 46 is just past the 45 s named in the log line. Only the session's clock jumps, so the test
    // does not wait that long.
    p.clock->store(p.clock->load() + 46.0);
    ASSERT_TRUE(p.ended());
    EXPECT_TRUE(p.logged(QStringLiteral("[!] Sunucudan 45 saniyedir yanıt alınamadı — bağlantı yenileniyor...")));
    test::expect_renders_whole(p.line_starting(QStringLiteral("[!] Sunucudan 45 saniyedir")),
                               "[!] No reply from the server for 45 seconds — renewing the connection...");
    EXPECT_EQ(p.ws->last_close_code.load(), 0);  // our own close: the window reconnects
    EXPECT_FALSE(p.ws->_manual_stop.load());
    // Exactly one DISCONNECTED, and is_running was already false when it came.
    EXPECT_EQ(p.running_at_disconnect, std::vector<bool>{false});
}

// One way for the server to end the connection, and what the client must make of it. The expected
// last_close_code can differ from the code sent: 1000 and 1001 end as 0, and a drop without a
// close frame ends as 1006.
struct CloseRow {
    const char* name;
    int code;  // 0: drop without a close frame
    const char* reason;
    int last_close_code;
    const char* log;  // "" = no close line
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class CloseTable : public WsSessionTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(CloseTable, Row) {
    const CloseRow& row = GetParam();
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    if (row.code == 0)
        sim.drop_all();
    else
        sim.close_all(row.code, QString::fromUtf8(row.reason));
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.ws->last_close_code.load(), row.last_close_code);
    const QString log = QString::fromUtf8(row.log);
    // An empty text turns the check round: no close line may appear at all.
    if (log.isEmpty())
        EXPECT_EQ(p.count_logs_starting(QStringLiteral("[!] WebSocket Bağlantısı Kapandı")), 0);
    else
        EXPECT_TRUE(p.logged(log)) << p.logs.join('\n').toStdString();
    // Whoever decides on a reconnect when DISCONNECTED arrives sees the
    // session as ended.
    ASSERT_FALSE(p.running_at_disconnect.empty());
    for (bool running : p.running_at_disconnect) EXPECT_FALSE(running);
    EXPECT_FALSE(p.ws->has_ws());
    EXPECT_FALSE(p.ws->connected_for_requests());
}

// The name of each row becomes part of the test's name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, CloseTable,
    ::testing::Values(
        CloseRow{"login_elsewhere", 4009, "elsewhere", 4009,
                 "[!] WebSocket Bağlantısı Kapandı: Kod 4009 (Başka bir cihazdan oturum açıldığı için bağlantı sonlandırıldı)"},
        CloseRow{"normal", 1000, "bye", 0, ""},
        CloseRow{"going_away", 1001, "", 0, ""},
        CloseRow{"lost", 0, "", 1006, "[!] WebSocket Bağlantısı Kapandı: Kod 1006 (Sunucu bağlantısı beklenmedik şekilde koptu)"},
        CloseRow{"with_reason", 4321, "custom reason", 4321, "[!] WebSocket Bağlantısı Kapandı: Kod 4321 (custom reason)"},
        CloseRow{"without_reason", 4100, "", 4100, "[!] WebSocket Bağlantısı Kapandı: Kod 4100"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WsSessionTest, StopLogsOutClosesAndJoins) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // Clears the states of the world entry, so that front() below is the first one reported by
    // stop().
    p.states.clear();
    p.ws->stop();
    EXPECT_TRUE(p.ws->_manual_stop.load());
    // stop() joins the session thread before it returns, so these values are read at once, without
    // waiting.
    EXPECT_FALSE(p.ws->is_running.load());
    EXPECT_FALSE(p.ws->thread_alive());
    ASSERT_FALSE(p.states.empty());
    EXPECT_EQ(p.states.front(), BotState::DISCONNECTED);
    const auto logout = sim.frames(QStringLiteral("world.logout"));
    ASSERT_EQ(logout.size(), 1u);
    // The logout frame has no "d" member, unlike the empty object of inv.autostack, and it leaves
    // no [TX] line.
    EXPECT_EQ(logout[0].text, QStringLiteral(R"({"t": "world.logout"})"));
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[TX] Giden paket [world.logout]")), 0);
    ASSERT_TRUE(wait_until([&] { return sim.open_connections() == 0; }));
    // The session's own end report comes later and changes nothing.
    ASSERT_TRUE(p.ended());
    // Leaving by stop() ends with 0, just as a normal close by the server does.
    EXPECT_EQ(p.ws->last_close_code.load(), 0);
    EXPECT_FALSE(p.ws->connected_for_requests());
}

TEST_F(WsSessionTest, StopFromAWorkerThreadWhileTheInterfaceThreadRuns) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // stop() queues its DISCONNECTED report to the interface thread, where
    // the slot runs.
    std::atomic<int> reports{0};
    QThread* const owner = QThread::currentThread();
    // A report on the interface thread adds 1 and one on another thread adds 1000, so a single
    // number tells both that reports came and whether one ran in the wrong place.
    p.ws->on_state_change = [&](BotState) { reports += QThread::currentThread() == owner ? 1 : 1000; };
    std::atomic<bool> done{false};
    std::thread worker([&] {
        p.ws->stop(2.0);
        done = true;
    });
    // The interface thread has to go on handling events while the worker is inside stop(); a bare
    // join() would block it. The join follows once the worker is done.
    EXPECT_TRUE(wait_until([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(p.ended());
    EXPECT_TRUE(wait_until([&] { return reports.load() >= 1; }));
    EXPECT_LT(reports.load(), 1000);  // none on the worker
}

TEST_F(WsSessionTest, StartFromAWorkerThreadEntersTheWorld) {
    Player p(sim);
    // Login and character entry are done by hand, because p.start() would call the client's
    // start() on this thread.
    p.api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = p.api.enter_character(QStringLiteral("11"), 1);
    std::atomic<bool> returned{false};
    std::atomic<bool> running_on_return{false};
    std::thread worker([&] {
        p.ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                    QString::fromStdString(json::text_of(json::get(t, "wsUrl"))));
        // Read on the worker as soon as start() returns: the flag must be up by then, and not only
        // once the connection stands.
        running_on_return = p.ws->is_running.load();
        returned = true;
    });
    EXPECT_TRUE(wait_until([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(running_on_return.load());
    EXPECT_TRUE(p.in_world());
}

TEST_F(WsSessionTest, NoSecretReachesALogLineOfARun) {
    Player p(sim);
    const QString ticket = p.start();
    ASSERT_TRUE(p.in_world());
    // The values travel both ways and at different depths: under a nested key in an outgoing
    // message, under a key and inside free text in an unknown frame, and inside a kick reason.
    p.ws->_send_msg("zz.out", bj::value(bj::object{{"nested", bj::object{{"sessionToken", "s-77"}}}, {"n", 1}}));
    sim.push_text(QStringLiteral(R"({"t": "zz.secret", "d": {"token": "g-77", "note": "password=hunter2"}})"));
    sim.push_text(QStringLiteral(R"({"t": "kick", "d": {"reason": "token: k-77"}})"));
    ASSERT_TRUE(p.ended());
    // Makes sure that the line which would carry the outgoing value was written, and the next
    // check does the same for the incoming one. Without them the search below could pass just
    // because the lines were absent.
    ASSERT_TRUE(wait_until([&] { return p.count_logs_starting(QStringLiteral("[TX] Giden paket [zz.out]")) == 1; }));
    EXPECT_GE(p.count_logs_starting(QStringLiteral("[?] Yeni paket keşfedildi [zz.secret]")), 1);
    for (const auto& l : p.logs) {
        for (const QString& secret : {ticket, QStringLiteral("s-77"), QStringLiteral("g-77"), QStringLiteral("hunter2"),
                                      QStringLiteral("k-77")})
            EXPECT_FALSE(l.contains(secret)) << l.toStdString();
    }
}

TEST_F(WsSessionTest, StopWhileStillConnectingGivesUpAtOnce) {
    QTcpServer silent;  // accepts the connection, never answers the handshake
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Player p(sim);
    // The address leads to the silent listener and not to the simulator, so the client stays in
    // CONNECTING until it is stopped.
    p.ws->start(QStringLiteral("t-x"), QStringLiteral("ws://127.0.0.1:%1/ws?ch=1").arg(silent.serverPort()));
    ASSERT_TRUE(wait_until([&] { return p.ws->state.load() == BotState::CONNECTING; }));
    QElapsedTimer clock;
    clock.start();
    p.ws->stop(5.0);
    // The bound lies below the 5 s given to stop(), to tell breaking off the handshake from
    // sitting out the whole timeout.
    EXPECT_LT(orvex::test::timed_figure("stop", clock.elapsed()), 4000);
    EXPECT_FALSE(p.ws->thread_alive());
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.ws->last_close_code.load(), 0);
    // Breaking off on purpose is not a connection error, so no error line may appear.
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] WebSocket")), 0);
}

TEST_F(WsSessionTest, KickIsReportedAndTheSocketClosedWhenTheServerKeepsIt) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // The reason is a longer text in mixed case, yet it must lead to the maintenance message: one
    // word within it is enough.
    sim.push(bj::object{{"t", "kick"}, {"d", bj::object{{"reason", "MAINTENANCE window"}}}});
    ASSERT_TRUE(p.ended());
    EXPECT_TRUE(p.logged(QStringLiteral("[!] Oturum Kapatıldı: Sunucu bakım moduna alındı.")));
    EXPECT_EQ(p.ws->last_close_code.load(), 0);
    // Reported DISCONNECTED at the kick (still running) and at the close.
    EXPECT_EQ(p.running_at_disconnect, (std::vector<bool>{true, false}));
}

TEST_F(WsSessionTest, KickReasonTexts) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // A reason may come inside an object or as a bare string, and "idle" and "AFK" lead to the
    // same text. An unknown reason is passed on in lower case with its markup left as it is.
    const std::vector<std::pair<bj::value, const char*>> rows = {
        {bj::object{{"reason", "idle"}}, "Uzun süre hareketsiz kalındığı için sunucu oturumu sonlandırdı."},
        {bj::object{{"reason", "banned"}}, "Hesap erişimi geçici/kalıcı olarak durduruldu."},
        {bj::value("AFK too long"), "Uzun süre hareketsiz kalındığı için sunucu oturumu sonlandırdı."},
        {bj::object{{"reason", "Other <b>thing</b>"}}, "Sunucu bildirimi: other <b>thing</b>"},
    };
    for (const auto& [d, text] : rows) {
        // Called directly on the interface thread, so the line is there when the call returns and
        // no wait is needed.
        p.ws->_dispatch_msg(bj::object{{"t", "kick"}, {"d", d}});
        EXPECT_TRUE(p.logged(QStringLiteral("[!] Oturum Kapatıldı: ") + QString::fromUtf8(text))) << text;
    }
}

TEST_F(WsSessionTest, LoginElsewhereNeverLeadsToAReconnect) {
    // In the second pass the server does not close after the kick, so 4009 cannot come from a
    // close frame and the client has to set it from the kick itself.
    for (const bool server_closes : {true, false}) {
        sim::SimConfig cfg;
        cfg.close_after_kick = server_closes;
        GameSimulator world(cfg);
        ASSERT_TRUE(world.listen());
        Player first(world);
        first.start();
        ASSERT_TRUE(first.in_world());
        // The second entry is what makes the simulator kick the first player.
        Player second(world);
        second.start();
        ASSERT_TRUE(second.in_world());
        ASSERT_TRUE(first.ended()) << server_closes;
        EXPECT_TRUE(first.logged(
            QStringLiteral("[!] Oturum Kapatıldı: Hesabınıza başka bir cihazdan (telefon/bilgisayar) giriş yapıldı.")));
        EXPECT_EQ(first.ws->last_close_code.load(), 4009) << server_closes;
        // The newcomer must stay in the world while the first session ends.
        EXPECT_EQ(second.ws->state.load(), BotState::IDLE);
    }
}

TEST_F(WsSessionTest, AMessageThatFailsIsLoggedOnceAndSkipped) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // The type is known, but its page cannot be read as a number. The two frames fail on different
    // values, text and an array, and still give one line between them.
    sim.push_text(QStringLiteral(R"({"t": "guild.log", "d": {"page": "abc"}})"));
    sim.push_text(QStringLiteral(R"({"t": "guild.log", "d": {"page": [1]}})"));
    sim.push_text(QStringLiteral(R"({"t": "zz.after"})"));
    ASSERT_TRUE(wait_until([&] { return p.logged(QStringLiteral("[?] Yeni paket keşfedildi [zz.after]: ")); }));
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [guild.log]: ")), 1);
    EXPECT_TRUE(p.ws->is_running.load());
    EXPECT_EQ(p.ws->state.load(), BotState::IDLE);

    // With this flag the same failure ends the session as an error instead of being skipped. It
    // must do so although this type was already reported, so the once-only line may not hide it.
    p.ws->fatal_message_errors = true;
    sim.push_text(QStringLiteral(R"({"t": "guild.log", "d": {"page": "abc"}})"));
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.ws->last_close_code.load(), 1006);
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] WebSocket Bağlantı Hatası: ")), 1);
}

TEST_F(WsSessionTest, HelloWithoutObjectDataStillAuthenticates) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // The world entry has already sent an auth, so the new one is counted from here.
    const size_t before = sim.frames(QStringLiteral("auth")).size();
    // A second hello in a running session, with null for its data: auth goes out again, and the
    // protocol number keeps its value.
    sim.push_text(QStringLiteral(R"({"t": "hello", "d": null})"));
    ASSERT_TRUE(wait_until([&] { return sim.frames(QStringLiteral("auth")).size() == before + 1; }));
    EXPECT_EQ(p.ws->proto_version, 10);
}

TEST_F(WsSessionTest, StartStopsALiveSessionFirstAndOldReportsAreIgnored) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // Kept so that the old loop can still be asked after the client has moved on to a new one.
    const auto old_loop = p.ws->loop();
    p.start();  // a second world entry while connected
    ASSERT_TRUE(p.in_world());
    EXPECT_TRUE(old_loop->is_closed());
    EXPECT_NE(p.ws->loop(), old_loop);
    // The one logout belongs to the first session; the second is still in the world.
    EXPECT_EQ(sim.frames(QStringLiteral("world.logout")).size(), 1u);
    ASSERT_TRUE(wait_until([&] { return sim.open_connections() == 1; }));
    // Gives late reports of the old session time to be queued, and the loop below delivers them.
    // Taken for the new session's, they would turn IDLE into DISCONNECTED.
    QThread::msleep(50);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(p.ws->state.load(), BotState::IDLE);
    EXPECT_TRUE(p.ws->is_running.load());
    // Ending the old session must not leave the new one marked as stopped by hand, since that flag
    // tells a wanted end from a drop.
    EXPECT_FALSE(p.ws->_manual_stop.load());
}

TEST_F(WsSessionTest, GuardHoldsFromStartAndSendsBeforeTheConnectionAreDropped) {
    sim.set_auto_world(false);
    Player p(sim);
    p.start();
    // True right after start(), before the socket is open, so it is no proof that a message will
    // go out: zz.early is sent in this window and is lost without an error.
    EXPECT_TRUE(p.ws->connected_for_requests());
    p.ws->_send_msg("zz.early", bj::value(bj::object()));
    ASSERT_TRUE(wait_until([&] { return p.ws->state.load() == BotState::HANDSHAKE; }));
    // Sends posted from another thread go out in posting order.
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) p.ws->_send_msg("zz.seq", bj::value(bj::object{{"i", i}}));
    });
    worker.join();
    ASSERT_TRUE(wait_until([&] { return sim.frames(QStringLiteral("zz.seq")).size() == 20; }));
    const auto seq = sim.frames(QStringLiteral("zz.seq"));
    // The number in the payload must equal the place at which the frame arrived. The fallback -1
    // equals no index, so a missing number fails too.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(json::to_int(json::get(json::get(seq[size_t(i)].message, "d"), "i"), -1), i);
    // Checked after twenty later frames have arrived, so a zz.early that was merely delayed would
    // have shown up by now.
    EXPECT_TRUE(sim.frames(QStringLiteral("zz.early")).empty());
    EXPECT_TRUE(wait_until([&] { return p.count_logs_starting(QStringLiteral("[TX] Giden paket [zz.seq]: ")) == 20; }));
}

TEST_F(WsSessionTest, PlainWsOffLoopbackIsRefused) {
    Player p(sim);
    // A ws address is accepted for the simulator on loopback but not for another host. The ticket
    // is part of the address, and the refusal quotes the address, so it has to be masked there as
    // well.
    p.ws->start(QStringLiteral("t-x"), QStringLiteral("ws://game.example.invalid/ws?ch=1&ticket=t-x"));
    ASSERT_TRUE(p.ended());
    // A refused address ends like a lost connection, with 1006, although no socket was opened.
    EXPECT_EQ(p.ws->last_close_code.load(), 1006);
    EXPECT_TRUE(p.logged(QStringLiteral(
        "[-] WebSocket Bağlantı Hatası: Güvensiz WebSocket adresi reddedildi (wss:// gerekli): "
        "ws://game.example.invalid/ws?ch=1&ticket=***")))
        << p.logs.join('\n').toStdString();
    for (const auto& l : p.logs) EXPECT_FALSE(l.contains(QStringLiteral("t-x"))) << l.toStdString();
}

TEST_F(WsSessionTest, ConnectFailureEndsAs1006) {
    Player p(sim);
    quint16 dead_port = 0;
    {
        // This simulator only supplies a port number. It is destroyed at the end of the block, so
        // nothing listens there when the client connects.
        GameSimulator gone;
        ASSERT_TRUE(gone.listen());
        dead_port = gone.port();
    }
    p.ws->start(QStringLiteral("t-x"), QStringLiteral("ws://127.0.0.1:%1/ws?ch=1").arg(dead_port));
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.ws->last_close_code.load(), 1006);
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] WebSocket Bağlantı Hatası: ")), 1);
    EXPECT_EQ(p.states.back(), BotState::DISCONNECTED);
}

// A frame's chat lines are read on the socket thread and reach the chat
// slot in the frame's order with the messages around them: a run of lines
// before an unknown type, its report, then the next run; a whisper given
// by a template key is read here, in its place.
TEST_F(WsSessionTest, AFramesChatLinesArriveInOrderWithTheMessagesAroundThem) {
    Player p(sim);
    QStringList seen;
    // Both slots append to one list, so the comparison covers the order between chat and log lines
    // and not only the order within each.
    p.ws->on_chat = [&](const ChatLineIn& line) {
        seen << line.channel() + QLatin1Char('|') + line.sender().turkish() + QLatin1Char('|') + line.text();
    };
    p.ws->on_log = [&](const SourceText& l) {
        if (l.turkish().startsWith(QStringLiteral("[?]"))) seen << l.turkish();
    };
    // Has to be set before start(), because the socket thread reads it when it resolves a template
    // key.
    p.ws->_chat_i18n_map = bj::object{{"sys.greet", "Hello {name}"}};
    p.start();
    ASSERT_TRUE(p.in_world());
    sim.push_text(QStringLiteral(R"([{"t": "chat.recv", "d": {"from": "A", "msg": "one", "channel": "guild"}},)"
                                 R"( {"t": "chat.pm", "d": {"peer": "B", "text": "two"}},)"
                                 R"( {"t": "zz.mid"},)"
                                 R"( {"t": "chat.pm", "d": {"peer": "C", "key": "sys.greet", "params": {"name": "D"}}},)"
                                 R"( {"t": "chat.recv", "d": {"from": "E", "msg": "three", "channel": "global", "ch": 2}},)"
                                 R"( {"t": "zz.last"}])"));
    ASSERT_TRUE(wait_until([&] { return seen.contains(QStringLiteral("[?] Yeni paket keşfedildi [zz.last]: ")); }));
    // The keyed whisper shows the template filled in: "Hello {name}" with D for name gives "Hello
    // D". For the global line, "ch": 2 becomes the prefix [CH 2] before the sender.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("guild|A|one"), QStringLiteral("whisper|B|two"),
                                 QStringLiteral("[?] Yeni paket keşfedildi [zz.mid]: "), QStringLiteral("whisper|C|Hello D"),
                                 QStringLiteral("global|[CH 2] E|three"),
                                 QStringLiteral("[?] Yeni paket keşfedildi [zz.last]: ")}));
}

TEST_F(WsSessionTest, OversizedMessageClosesWith1009) {
    net::WsSessionOptions o;
    // The payload below is 16384 characters, twice this limit, so the message is over it whatever
    // its wrapping adds.
    o.max_message_bytes = 8192;
    Player p(sim, o);
    p.start();
    ASSERT_TRUE(p.in_world());
    sim.push(bj::object{{"t", "zz.big"}, {"d", std::string(16384, 'x')}});
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.ws->last_close_code.load(), 1009) << p.logs.join('\n').toStdString();
}

// ---- a hostile or sloppy server ----------------------------------------------

// A "hello" whose "proto" is no integer still gets its "auth": the session
// never waits in HANDSHAKE for an answer that will not come.
TEST_F(WsSessionTest, HelloWithAnOddProtoStillAuthenticates) {
    sim::SimConfig cfg;
    // No greeting comes from the simulator, so the hello pushed below is the first one the client
    // sees.
    cfg.send_hello = false;
    GameSimulator quiet(cfg);
    ASSERT_TRUE(quiet.listen());
    // Four values that are no integer: text that begins with digits, an array, an object and an
    // empty string.
    for (const char* proto : {R"("10a")", "[1]", R"({"v": 10})", R"("")"}) {
        Player p(quiet);
        p.start();
        ASSERT_TRUE(wait_until([&] { return p.ws->state.load() == BotState::HANDSHAKE; }));
        quiet.push_text(QStringLiteral(R"({"t": "hello", "d": {"proto": %1}})").arg(QLatin1String(proto)));
        ASSERT_TRUE(p.in_world()) << proto << "\n" << p.logs.join('\n').toStdString();
        // An unreadable value leaves the number the client started with, and auth is sent with it.
        EXPECT_EQ(p.ws->proto_version, 10);
        EXPECT_EQ(p.count_logs_starting(QStringLiteral("[!] Okunamayan sunucu değeri (hello.proto): ")), 1);
        EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] Paket işlenemedi")), 0);
        // The session is ended and the records are emptied, so the next value meets a new client
        // and a clean count.
        p.ws->stop(1.0);
        quiet.clear_records();
    }
}

// A peer that opens the socket and answers pings but never greets: the
// world entry's deadline ends the connection as a drop (the window then
// reconnects); a session that reached the world is not touched by it.
TEST_F(WsSessionTest, AWorldEntryThatNeverCompletesEndsAsADropAtItsDeadline) {
    // Pins the default, since the test itself works with a much shorter deadline.
    EXPECT_EQ(net::WsSessionOptions{}.world_entry_timeout_ms, 30000);
    sim::SimConfig cfg;
    cfg.send_hello = false;
    GameSimulator quiet(cfg);
    ASSERT_TRUE(quiet.listen());
    net::WsSessionOptions o;
    o.world_entry_timeout_ms = 500;
    o.ping_interval_ms = 50;
    {
        Player p(quiet, o);
        p.start();
        ASSERT_TRUE(wait_until([&] { return p.ws->state.load() == BotState::HANDSHAKE; }));
        QElapsedTimer t;
        t.start();
        // A ping that gets through shows that the connection was alive, so it is the entry
        // deadline that ends the session and not the check for a silent server.
        ASSERT_TRUE(wait_until([&] { return !quiet.frames(QStringLiteral("ping")).empty(); }));
        ASSERT_TRUE(p.ended());
        // The bound is below 500 because t starts only when HANDSHAKE has been seen, and part of
        // the deadline may be used up by then.
        EXPECT_GE(t.elapsed(), 350);
        EXPECT_EQ(p.ws->last_close_code.load(), 1006);
        EXPECT_FALSE(p.ws->_manual_stop.load());
        EXPECT_TRUE(p.logged(QStringLiteral("[-] WebSocket Bağlantı Hatası: Sunucu dünyaya girişi zamanında tamamlamadı.")))
            << p.logs.join('\n').toStdString();
        EXPECT_EQ(p.ws->state.load(), BotState::DISCONNECTED);
    }
    Player in(sim, o);
    in.start();
    ASSERT_TRUE(in.in_world());
    // The condition is never true, so this is a plain pause; 800 ms outlasts the 500 ms deadline.
    wait_until([] { return false; }, 800);  // past the deadline, events running
    EXPECT_EQ(in.ws->state.load(), BotState::IDLE);
    EXPECT_TRUE(in.ws->is_running.load());
    EXPECT_EQ(in.count_logs_starting(QStringLiteral("[-] WebSocket Bağlantı Hatası")), 0);
}

// The simulator's zone.init carries the player's position: it is known from
// the zone entry on, not only from "world.ready".
TEST_F(WsSessionTest, ThePositionIsKnownFromTheZoneEntry) {
    Player p(sim);
    // Optional, so that a slot which was never called differs from a position of zero.
    std::optional<Vector3> at_zone_entry;
    // The slot copies the position at the moment of the zone change; later updates cannot alter
    // what is compared.
    p.ws->on_zone_change = [&](const QString&) { at_zone_entry = p.ws->stats.position; };
    p.start();
    ASSERT_TRUE(p.in_world());
    ASSERT_TRUE(at_zone_entry.has_value());
    EXPECT_EQ(*at_zone_entry, (Vector3{demo::SPAWN.x, 0.0, demo::SPAWN.z}));
}

// A world-entry step that cannot complete ends the session as a drop, so
// the window's reconnect applies, instead of leaving it up half entered.
TEST_F(WsSessionTest, AFailingWorldEntryStepClosesTheConnectionAsADrop) {
    Player p(sim);
    // The slot runs within the handling of zone.init, so its exception makes that entry step fail.
    // The text of the exception must appear in the log line.
    p.ws->on_zone_change = [](const QString&) { throw std::runtime_error("zone slot failed"); };
    p.start();
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.ws->last_close_code.load(), 1006);
    EXPECT_TRUE(p.logged(QStringLiteral(
        "[-] Dünyaya giriş adımı işlenemedi (zone.init): zone slot failed — bağlantı kapatılıyor.")))
        << p.logs.join('\n').toStdString();
    // A failed entry step is kept apart from an ordinary failed message, which is skipped while
    // the session goes on.
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] Paket işlenemedi")), 0);
    EXPECT_NE(p.ws->state.load(), BotState::IDLE);
    EXPECT_FALSE(p.ws->_manual_stop.load());
}

// Frames in the dialect common servers write arrive whole; real garbage is
// dropped with one line per session.
TEST_F(WsSessionTest, NonStandardNumbersArriveAndGarbageIsReportedOnce) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    sim.push_text(QStringLiteral(R"([{"t": "zz.a"}, {"t": "vitals.update", "d": {"hp": NaN, "mp": 7}}, )"
                                 R"({"t": "zz.b", "d": {"v": -Infinity, "s": "\ud800"}}])"));
    sim.push_text(QStringLiteral("not json"));
    // Cut off inside the array: the closing parenthesis belongs to the raw string and not to the
    // frame.
    sim.push_text(QStringLiteral(R"({"t": "zz.c", "d": [1, 2)"));
    sim.push_text(QStringLiteral(R"({"t": "zz.last"})"));
    ASSERT_TRUE(wait_until([&] { return p.logged(QStringLiteral("[?] Yeni paket keşfedildi [zz.last]: ")); }));
    EXPECT_TRUE(p.logged(QStringLiteral("[?] Yeni paket keşfedildi [zz.a]: ")));
    // -Infinity has become null and the lone surrogate has become the replacement character.
    EXPECT_TRUE(p.logged(QStringLiteral(R"([?] Yeni paket keşfedildi [zz.b]: {"v": null, "s": "�"})")))
        << p.logs.join('\n').toStdString();
    // The message that carried NaN for hp is still applied, so one odd number does not cost the
    // values beside it.
    EXPECT_EQ(p.ws->stats.current_mp, 7);
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[!] Sunucudan gelen bir çerçeve JSON olarak okunamadı ve atlandı.")),
              1);
    EXPECT_TRUE(p.ws->is_running.load());
}

// A number that overflowed a double on the way in never goes back out as
// a token the server cannot read.
TEST_F(WsSessionTest, NonFiniteNumbersLeaveAsNullAndAreReportedOnce) {
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // An offer id the server wrote as 1e999 reads as infinity; answered twice.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(p.ws->respond_revive(true, boost::json::value(std::numeric_limits<double>::infinity())));
    ASSERT_TRUE(wait_until([&] { return sim.frames(QStringLiteral("revive.respond")).size() == 2; }));
    for (const auto& f : sim.frames(QStringLiteral("revive.respond"))) {
        // The member stays in the frame with null as its value; it is not left out.
        EXPECT_EQ(f.text, QStringLiteral(R"({"t": "revive.respond", "d": {"accept": true, "offerId": null}})"));
        EXPECT_TRUE(json::try_parse(f.text.toStdString()).has_value());
    }
    ASSERT_TRUE(wait_until([&] { return p.count_logs_starting(QStringLiteral("[TX] Giden paket [revive.respond]")) == 2; }));
    // Both answers held the infinite number and both were logged as sent, but the warning is
    // written once.
    EXPECT_EQ(p.count_logs_starting(
                  QStringLiteral("[!] Giden mesajda sonlu olmayan sayı null olarak yazıldı (revive.respond).")),
              1);
}

}  // namespace
}  // namespace orvex
