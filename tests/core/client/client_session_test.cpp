// The session of the client against the loopback simulator and hostile
// loopback peers: how a kicked session ends, a stop right after a start,
// ends that a reconnect cannot mend, the reasons of an end in the user's
// language, the send gate's answer and the thread rule of the slots,
// `start` and `stop`.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocketServer>
#include <boost/json.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "tests/core/client/rendered_line_check.h"
#include "tests/core/client/sim_player_fixture.h"
#include "tests/core/self_signed_cert.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using namespace std::chrono_literals;
using sim::GameSimulator;
using test::Player;
using test::wait_until;

const QString kClose4009 =
    QStringLiteral("[!] WebSocket Bağlantısı Kapandı: Kod 4009 (Başka bir cihazdan oturum açıldığı için bağlantı sonlandırıldı)");

class ClientSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.listen()); }
    // A world ticket and address of the simulator, taken on this thread.
    std::pair<QString, QString> ticket_for(Player& p) {
        p.api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = p.api.enter_character(QStringLiteral("11"), 1);
        return {QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                QString::fromStdString(json::text_of(json::get(t, "wsUrl")))};
    }
    GameSimulator sim;
};

// Runs `fn` on a thread of its own while this (the owner) thread does not
// serve its event loop; true when it returned within `timeout`, so it never
// waited for the owner thread. The thread is always joined.
bool returns_without_the_owner(const std::function<void()>& fn, std::chrono::milliseconds timeout = 3000ms) {
    std::promise<void> done;
    auto finished = done.get_future();
    std::thread worker([&] {
        fn();
        done.set_value();
    });
    const bool in_time = finished.wait_for(timeout) == std::future_status::ready;
    // A worker that waits for this thread is released before the join.
    while (finished.wait_for(0ms) != std::future_status::ready) QCoreApplication::processEvents();
    worker.join();
    return in_time;
}

// ---- A login elsewhere ends as 4009, however the socket ends ------------------------

enum class AfterKick { ServerCloses1000, ServerDrops, NothingCloses };

struct KickRow {
    const char* name;
    AfterKick after;
};

class KickElsewhereTable : public ClientSessionTest, public ::testing::WithParamInterface<KickRow> {};

TEST_P(KickElsewhereTable, EndsAs4009) {
    const KickRow& row = GetParam();
    Player p(sim);
    p.start();
    ASSERT_TRUE(p.in_world());
    // The kick and the end arrive together: the socket thread has seen the
    // close before the owner thread handles the kick. This thread serves no
    // events meanwhile; the pause lets the kick reach the socket thread
    // before a drop (which discards what the server has not written yet).
    sim.push(bj::object{{"t", "kick"}, {"d", bj::object{{"reason", "login_elsewhere"}}}});
    QThread::msleep(100);
    if (row.after == AfterKick::ServerCloses1000) sim.close_all(1000, QStringLiteral("bye"));
    if (row.after == AfterKick::ServerDrops) sim.drop_all();
    ASSERT_TRUE(p.ended());
    ASSERT_TRUE(p.logged(QStringLiteral("[!] Oturum Kapatıldı: Hesabınıza başka bir cihazdan (telefon/bilgisayar) giriş yapıldı.")))
        << p.logs.join('\n').toStdString();
    EXPECT_EQ(p.ws->last_close_code.load(), 4009) << p.logs.join('\n').toStdString();
    EXPECT_EQ(p.logs.count(kClose4009), 1) << p.logs.join('\n').toStdString();
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] WebSocket Bağlantı Hatası")), 0);
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[!] WebSocket Bağlantısı Kapandı: Kod 1006")), 0);
    EXPECT_FALSE(p.ws->last_end_permanent.load());
    EXPECT_FALSE(p.ws->_manual_stop.load());

    // The next session of the same client ends by its own rules again.
    p.start();
    ASSERT_TRUE(p.in_world());
    sim.close_all(1000, QStringLiteral("bye"));
    ASSERT_TRUE(p.ended());
    EXPECT_EQ(p.ws->last_close_code.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, KickElsewhereTable,
                         ::testing::Values(KickRow{"close_1000", AfterKick::ServerCloses1000},
                                           KickRow{"drop_1006", AfterKick::ServerDrops},
                                           KickRow{"no_close", AfterKick::NothingCloses}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Stop right after start ---------------------------------------------------------------

TEST_F(ClientSessionTest, StopRightAfterStartAnnouncesNothingAfterItsDisconnected) {
    for (int round = 0; round < 5; ++round) {
        Player p(sim);
        p.start();
        p.ws->stop(2.0);
        const std::size_t states_at_stop = p.states.size();
        const qsizetype logs_at_stop = p.logs.size();
        ASSERT_FALSE(p.states.empty());
        EXPECT_EQ(p.states.back(), BotState::DISCONNECTED);
        ASSERT_TRUE(p.ended());
        QThread::msleep(50);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        for (std::size_t i = states_at_stop; i < p.states.size(); ++i)
            EXPECT_EQ(p.states[i], BotState::DISCONNECTED) << "round " << round << ", report " << i;
        for (qsizetype i = logs_at_stop; i < p.logs.size(); ++i)
            EXPECT_FALSE(p.logs[i].startsWith(QStringLiteral("[*] WebSocket bağlanıyor"))) << p.logs[i].toStdString();
        EXPECT_EQ(p.ws->state.load(), BotState::DISCONNECTED);
        EXPECT_TRUE(p.ws->_manual_stop.load());
    }
}

// ---- Ends a reconnect cannot mend ---------------------------------------------------------

enum class Peer { InsecureAddress, UntrustedCertificate, NotTls, NothingListens, DropsAtOnce };

struct EndRow {
    const char* name;
    Peer peer;
    bool permanent;
    const char* reason_part;  // in `last_end_permanent_reason` when permanent
};

class PermanentEndTable : public ClientSessionTest, public ::testing::WithParamInterface<EndRow> {};

TEST_P(PermanentEndTable, Row) {
    const EndRow& row = GetParam();
    Player p(sim);
    QWebSocketServer tls_server(QStringLiteral("tls"), QWebSocketServer::SecureMode);
    QTcpServer plain;
    QString url;
    switch (row.peer) {
    case Peer::InsecureAddress: url = QStringLiteral("ws://game.example.invalid/ws?ch=1"); break;
    case Peer::UntrustedCertificate: {
        const auto [cert, key] = test::self_signed_localhost();
        ASSERT_FALSE(cert.isNull());
        ASSERT_FALSE(key.isNull());
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(cert);
        conf.setPrivateKey(key);
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls_server.setSslConfiguration(conf);
        ASSERT_TRUE(tls_server.listen(QHostAddress::LocalHost, 0));
        url = QStringLiteral("wss://127.0.0.1:%1/ws?ch=1").arg(tls_server.serverPort());
        break;
    }
    case Peer::NotTls:
    case Peer::DropsAtOnce:
        ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&plain, peer = row.peer] {
            while (QTcpSocket* s = plain.nextPendingConnection()) {
                if (peer == Peer::NotTls) s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                s->disconnectFromHost();
            }
        });
        url = QStringLiteral("%1://127.0.0.1:%2/ws?ch=1")
                  .arg(row.peer == Peer::NotTls ? QStringLiteral("wss") : QStringLiteral("ws"))
                  .arg(plain.serverPort());
        break;
    case Peer::NothingListens: {
        ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
        const quint16 port = plain.serverPort();
        plain.close();
        url = QStringLiteral("wss://127.0.0.1:%1/ws?ch=1").arg(port);
        break;
    }
    }
    p.ws->start(QStringLiteral("t-x"), url);
    ASSERT_TRUE(p.ended(10000));
    EXPECT_EQ(p.ws->last_close_code.load(), 1006);
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[-] WebSocket Bağlantı Hatası: ")), 1) << p.logs.join('\n').toStdString();
    EXPECT_EQ(p.ws->last_end_permanent.load(), row.permanent) << p.logs.join('\n').toStdString();
    const QString reason = p.ws->last_end_permanent_reason.turkish();
    if (row.permanent) {
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(reason.contains(QString::fromUtf8(row.reason_part))) << reason.toStdString();
    } else
        EXPECT_TRUE(p.ws->last_end_permanent_reason.is_empty());

    // A new start clears the mark at once.
    p.start();
    EXPECT_FALSE(p.ws->last_end_permanent.load());
    ASSERT_TRUE(p.in_world());
    EXPECT_TRUE(p.ws->last_end_permanent_reason.is_empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PermanentEndTable,
    ::testing::Values(EndRow{"insecure_address", Peer::InsecureAddress, true, "Güvensiz WebSocket adresi reddedildi"},
                      EndRow{"untrusted_certificate", Peer::UntrustedCertificate, true, "TLS doğrulaması başarısız"},
                      EndRow{"not_tls", Peer::NotTls, true, ""},
                      EndRow{"nothing_listens", Peer::NothingListens, false, ""},
                      EndRow{"drops_at_once", Peer::DropsAtOnce, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The reasons of an end, in the user's language ----------------------------------------

enum class Stall { NoUpgradeAnswer, NoWorldEntry, InsecureAddress };

struct ReasonRow {
    const char* name;
    Stall stall;
    const char* turkish;   // the error line
    const char* english;
    const char* english_refusal;  // the kept reason of an end no reconnect mends; null: none
};

class EndReasonTable : public ClientSessionTest, public ::testing::WithParamInterface<ReasonRow> {};

// The program's words of an end are a template to the site that shows
// them; the address shown (masked) is outside text, the same in every language.
TEST_P(EndReasonTable, RendersInTurkishAndEnglish) {
    const ReasonRow& row = GetParam();
    net::WsSessionOptions o;
    o.open_timeout_ms = 400;
    o.world_entry_timeout_ms = 300;
    QTcpServer silent;  // takes the connection, never answers the upgrade
    sim::SimConfig cfg;
    cfg.send_hello = false;
    GameSimulator quiet(cfg);
    std::unique_ptr<Player> p;
    switch (row.stall) {
    case Stall::NoUpgradeAnswer:
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
        p = std::make_unique<Player>(sim, o);
        p->ws->start(QStringLiteral("t-x"), QStringLiteral("ws://127.0.0.1:%1/ws?ch=1").arg(silent.serverPort()));
        break;
    case Stall::NoWorldEntry:
        ASSERT_TRUE(quiet.listen());
        p = std::make_unique<Player>(quiet, o);
        p->start();
        break;
    case Stall::InsecureAddress:
        p = std::make_unique<Player>(sim, o);
        p->ws->start(QStringLiteral("t-x"), QStringLiteral("ws://game.example.invalid/ws?ch=1&ticket=t-x"));
        break;
    }
    ASSERT_TRUE(p->ended(10000));
    EXPECT_EQ(p->ws->last_close_code.load(), 1006);
    const SourceText line = p->line_starting(QStringLiteral("[-] WebSocket Bağlantı Hatası: "));
    ASSERT_FALSE(line.is_empty()) << p->logs.join('\n').toStdString();
    EXPECT_EQ(render(line, QStringLiteral("tr")), QString::fromUtf8(row.turkish));
    test::expect_renders_whole(line, row.english);

    const SourceText& refusal = p->ws->last_end_permanent_reason;
    EXPECT_EQ(p->ws->last_end_permanent.load(), row.english_refusal != nullptr);
    if (row.english_refusal) EXPECT_EQ(render(refusal, QStringLiteral("en")), QString::fromUtf8(row.english_refusal));
    else EXPECT_TRUE(refusal.is_empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EndReasonTable,
    ::testing::Values(
        ReasonRow{"open_time_out", Stall::NoUpgradeAnswer,
                  "[-] WebSocket Bağlantı Hatası: Bağlantı zaman aşımına uğradı (0.4 sn)",
                  "[-] WebSocket Connection Error: Connection timed out (0.4 s)", nullptr},
        ReasonRow{"world_entry_deadline", Stall::NoWorldEntry,
                  "[-] WebSocket Bağlantı Hatası: Sunucu dünyaya girişi zamanında tamamlamadı.",
                  "[-] WebSocket Connection Error: The server did not complete the world entry in time.", nullptr},
        ReasonRow{"insecure_address", Stall::InsecureAddress,
                  "[-] WebSocket Bağlantı Hatası: Güvensiz WebSocket adresi reddedildi (wss:// gerekli): "
                  "ws://game.example.invalid/ws?ch=1&ticket=***",
                  "[-] WebSocket Connection Error: Insecure WebSocket address refused (wss:// required): "
                  "ws://game.example.invalid/ws?ch=1&ticket=***",
                  "Insecure WebSocket address refused (wss:// required): ws://game.example.invalid/ws?ch=1&ticket=***"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The send gate ---------------------------------------------------------------------

TEST_F(ClientSessionTest, OnlyTheOpenSocketOfTheLiveSessionTakesAFrame) {
    QTcpServer silent;  // accepts the connection, never answers the handshake
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Player p(sim);
    EXPECT_FALSE(p.ws->_send_msg("zz.never_started"));

    p.ws->start(QStringLiteral("t-x"), QStringLiteral("ws://127.0.0.1:%1/ws?ch=1").arg(silent.serverPort()));
    ASSERT_TRUE(wait_until([&] { return p.ws->state.load() == BotState::CONNECTING; }));
    EXPECT_TRUE(p.ws->connected_for_requests());
    EXPECT_FALSE(p.ws->has_ws());
    EXPECT_FALSE(p.ws->_send_msg("zz.connecting"));
    p.ws->stop(1.0);

    p.start();
    ASSERT_TRUE(p.in_world());
    EXPECT_TRUE(p.ws->has_ws());
    EXPECT_TRUE(p.ws->_send_msg("zz.open"));
    const auto old_loop = p.ws->loop();
    p.ws->stop(1.0);
    EXPECT_FALSE(p.ws->has_ws());
    EXPECT_FALSE(p.ws->_send_msg("zz.stopped"));
    EXPECT_FALSE(old_loop->post_send("zz.closed_loop"));

    ASSERT_TRUE(wait_until([&] { return !sim.frames(QStringLiteral("zz.open")).empty(); }));
    for (const char* type : {"zz.never_started", "zz.connecting", "zz.stopped", "zz.closed_loop"})
        EXPECT_TRUE(sim.frames(QString::fromLatin1(type)).empty()) << type;
}

// ---- Threads ------------------------------------------------------------------------------

TEST_F(ClientSessionTest, SlotsRunOnTheOwnerThreadInCallOrderWithoutTheCallerWaiting) {
    Player p(sim);
    QThread* const owner = QThread::currentThread();
    std::vector<QString> calls;
    bool all_on_owner = true;
    p.ws->on_log = [&](const orvex::SourceText& logged) { const QString line = logged.turkish();
        calls.push_back(line);
        all_on_owner = all_on_owner && QThread::currentThread() == owner;
    };
    p.ws->on_state_change = [&](BotState s) {
        calls.push_back(QStringLiteral("state %1").arg(int(s)));
        all_on_owner = all_on_owner && QThread::currentThread() == owner;
    };
    std::atomic<bool> state_stored{false};
    ASSERT_TRUE(returns_without_the_owner([&] {
        p.ws->log(QStringLiteral("a ticket=T-1"));
        p.ws->set_state(BotState::LOADING_WORLD);
        state_stored = p.ws->state.load() == BotState::LOADING_WORLD;
        p.ws->log(QStringLiteral("b"));
    }));
    EXPECT_TRUE(state_stored.load());
    EXPECT_TRUE(calls.empty());  // nothing ran on the worker
    ASSERT_TRUE(wait_until([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("a ticket=***"),
                                           QStringLiteral("state %1").arg(int(BotState::LOADING_WORLD)),
                                           QStringLiteral("b")}));
    EXPECT_TRUE(all_on_owner);
}

TEST_F(ClientSessionTest, StartAndStopFromAWorkerNeverWaitForTheOwnerThread) {
    Player p(sim);
    QThread* const owner = QThread::currentThread();
    bool all_on_owner = true;
    p.ws->on_state_change = [&, previous = p.ws->on_state_change](BotState s) {
        all_on_owner = all_on_owner && QThread::currentThread() == owner;
        previous(s);
    };
    const auto [ticket, url] = ticket_for(p);
    // The owner thread serves no events while the worker starts the session.
    ASSERT_TRUE(returns_without_the_owner([&] { p.ws->start(ticket, url); }));
    EXPECT_TRUE(p.ws->is_running.load());
    ASSERT_TRUE(p.in_world());

    p.states.clear();
    ASSERT_TRUE(returns_without_the_owner([&] { p.ws->stop(2.0); }));
    // The session ended before stop returned; its DISCONNECTED was queued.
    EXPECT_FALSE(p.ws->thread_alive());
    EXPECT_EQ(p.ws->state.load(), BotState::DISCONNECTED);
    EXPECT_TRUE(p.states.empty());
    ASSERT_TRUE(wait_until([&] { return !p.states.empty(); }));
    EXPECT_EQ(p.states.front(), BotState::DISCONNECTED);
    EXPECT_TRUE(all_on_owner);
}

TEST_F(ClientSessionTest, AStopAfterAStartFromAWorkerWinsOverTheHandOff) {
    Player p(sim);
    const auto [ticket, url] = ticket_for(p);
    ASSERT_TRUE(returns_without_the_owner([&] {
        p.ws->start(ticket, url);
        p.ws->stop(1.0);
    }));
    QThread::msleep(50);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(sim.connections_accepted(), 0);
    EXPECT_FALSE(p.ws->is_running.load());
    EXPECT_TRUE(p.ws->_manual_stop.load());
    EXPECT_EQ(p.ws->state.load(), BotState::DISCONNECTED);
    for (const BotState s : p.states) EXPECT_EQ(s, BotState::DISCONNECTED);
    EXPECT_EQ(p.count_logs_starting(QStringLiteral("[*] WebSocket bağlanıyor")), 0);

    // A later start from a worker is handed over and enters the world.
    const auto [ticket2, url2] = ticket_for(p);
    ASSERT_TRUE(returns_without_the_owner([&] { p.ws->start(ticket2, url2); }));
    EXPECT_TRUE(p.in_world());
}

}  // namespace
}  // namespace orvex
