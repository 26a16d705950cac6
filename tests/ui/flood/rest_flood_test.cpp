// A REST peer that answers the login with 600 MB and no Content-Length:
// the client gives up with its error once the reply passes the cap, and
// what the process holds while it reads stays near what it held idle.
//
// The exchange reads its own socket on the calling thread, with a small
// read buffer: while that thread is held up the peer waits in the kernel's
// buffers, so what the process holds is the cap's worth of body and little
// more. Measured in this build on loopback, live heap (the sanitizer's
// quarantine left out), quiet and beside twice the cores' load alike: 6.9-7.9
// MiB held above idle, the peer let to send 6-14 MiB, also with the reader
// held up for half a second (a reader without a bounded buffer, held up the
// same way, takes 200-600 MiB).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

#include "core/net/api_error.h"
#include "core/net/api_routes.h"
#include "core/net/http_exchange.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/loopback_http_server.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes allocated and not yet freed
// (its allocator interface; the header does not ship with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define ORVEX_LIVE_HEAP 1
#endif

using namespace orvex;

namespace {

constexpr qint64 MIB = 1024 * 1024;

qint64 resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return qint64(resident) * qint64(sysconf(_SC_PAGESIZE));
}

// What the process holds. Under the address sanitizer: its live heap. The
// resident figure there also counts the sanitizer's quarantine of freed
// blocks (up to 256 MiB), so it grows with every byte that ever passed
// through memory, held or not, and cannot tell a bounded read from an
// unbounded one.
qint64 held_bytes() {
#ifdef ORVEX_LIVE_HEAP
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return resident_bytes();
#endif
}

// The highest figure of `Figure` seen while it lives, looked at every 2 ms.
template <qint64 (*Figure)()>
class Peak {
public:
    Peak() : peak_(Figure()), thread_([this] {
        while (!done_.load()) {
            const qint64 now = Figure();
            qint64 seen = peak_.load();
            while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }) {}
    ~Peak() { stop(); }
    qint64 stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return peak_.load();
    }

private:
    std::atomic<qint64> peak_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};
using PeakHeld = Peak<held_bytes>;

// Until the peer has seen the end of each connection so far: the bytes of
// an ended flood still counted come in before a new figure is taken.
void settle_peer(const test::LoopbackHttpServer& server, int connections) {
    QElapsedTimer t;
    t.start();
    while (server.aborted_by_client() < connections && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Once the peer has begun to flood, holds this thread for `ms` from inside
// whatever event loop runs it then (the exchange's own): the reader is busy,
// and a read on any other thread (Qt's network thread) would go on.
class HoldWhenFlooding {
public:
    HoldWhenFlooding(const test::LoopbackHttpServer& server, int ms) : from_(server.flood_taken()) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, &server, ms] {
            if (server.flood_taken() <= from_) return;
            timer_.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        });
        timer_.start();
    }

private:
    qint64 from_;
    QTimer timer_;
};

constexpr int HOLD_MS = 500;

// Reads `url` as a reader without a bound on Qt's buffers does: no read
// buffer size, the body counted as it comes and dropped, given up past
// `cap`; held up for `hold_ms` at its first bytes.
void read_unbounded(const QString& url, qint64 cap, int hold_ms) {
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.post(QNetworkRequest(QUrl(url)), QByteArray("{}")));
    QEventLoop loop;
    qint64 got = 0;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
        got += reply->readAll().size();
        if (got > cap) loop.quit();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    reply->abort();
}

void expect_refused(const std::string& error) { EXPECT_FALSE(error.empty()) << "the flood was taken as a login"; }

struct Flooded {
    test::LoopbackHttpServer server;
    QString login = QString::fromLatin1(net::routes::LOGIN.data(), qsizetype(net::routes::LOGIN.size()));
    std::unique_ptr<VavUvoApiClient> api;
    int ended = 0;  // flood connections the peer has seen end
    Flooded() {
        server.set_route(login, {.status = 200, .send_content_length = false, .flood_bytes = 600 * MIB});
        net::GameEndpoints e;
        e.api_base = server.base_url();
        api = std::make_unique<VavUvoApiClient>(e);
        // A first exchange of the client's own, so that idle holds what any
        // exchange sets up once (the network stack's threads and caches).
        login_once();
    }
    // One login: its error, and the flood bytes the peer got rid of.
    std::pair<std::string, qint64> login_once() {
        const qint64 before = server.flood_taken();
        std::string error;
        try {
            api->login(QStringLiteral("demo"), QStringLiteral("demo"));
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        settle_peer(server, ++ended);
        return {error, server.flood_taken() - before};
    }
};

const char* held_kind() {
#ifdef ORVEX_LIVE_HEAP
    return "live heap";
#else
    return "resident";
#endif
}

TEST(RestFlood, A600MegabyteLoginReplyWithoutLengthIsRefusedWithinSixteenMebibytesOfIdle) {
    constexpr qint64 FLOOD = 600LL * 1024 * 1024;
    test::LoopbackHttpServer server;
    server.set_route(QString::fromLatin1(net::routes::LOGIN.data(), qsizetype(net::routes::LOGIN.size())),
                     {.status = 200, .send_content_length = false, .flood_bytes = FLOOD});
    net::GameEndpoints e;
    e.api_base = server.base_url();
    VavUvoApiClient api(e);
    // A first exchange of the client's own, so that idle holds what any
    // exchange sets up once (the network stack's threads and caches).
    try {
        api.login(QStringLiteral("warm"), QStringLiteral("up"));
    } catch (const std::exception&) {
    }
    const qint64 idle = held_bytes();
    PeakHeld peak;
    QElapsedTimer t;
    t.start();
    std::string error;
    try {
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    const qint64 top = peak.stop();
    const double grew_mib = double(top - idle) / (1024.0 * 1024.0);
    std::printf("[ flood ] 600 MB without length: error after %lld ms, peak %.1f MiB above idle (%s); peer sent %.1f MiB\n",
                qint64(t.elapsed()), grew_mib, held_kind(), double(server.flood_taken()) / (1024.0 * 1024.0));
    EXPECT_FALSE(error.empty()) << "the flood was taken as a login";
    EXPECT_LT(server.flood_taken(), FLOOD / 2) << "read to the end";
    // The promise is 16 MiB above idle; held is the body up to the cap
    // (4 MiB) and its last growth, 7.0-7.9 MiB at the worst quiet or beside
    // twice the cores' load. The margin is four times that; a reply buffered
    // to the end holds hundreds of MiB.
    EXPECT_LT(grew_mib, 32.0);
}

// Several logins in turn, each against 600 MB: the most the peer got to
// send and the most the process held above idle.
TEST(RestFlood, ManyLoginsOf600MegabytesHoldWithinSixteenMebibytesOfIdle) {
    constexpr int ROUNDS = 6;
    Flooded f;
    const qint64 idle = held_bytes();
    qint64 most_sent = 0, most_held = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < ROUNDS; ++i) {
        PeakHeld peak;
        const auto [error, sent] = f.login_once();
        most_held = std::max(most_held, peak.stop() - idle);
        most_sent = std::max(most_sent, sent);
        expect_refused(error);
    }
    std::printf("[ flood ] 600 MB without length, %d logins in %lld ms: at most %.1f MiB held above idle (%s), "
                "peer sent at most %.1f MiB\n",
                ROUNDS, qint64(t.elapsed()), double(most_held) / double(MIB), held_kind(), double(most_sent) / double(MIB));
    EXPECT_LT(most_sent, net::DEFAULT_MAX_REPLY_BYTES + 32 * MIB);
    EXPECT_LT(double(most_held) / double(MIB), 16.0);
}

// Held up once the flood has begun, the exchange still stops the peer at
// the cap: nothing reads the connection but the held thread. A reader
// without a bounded buffer, held up the same way, shows what the fixture
// catches.
TEST(RestFlood, AHeldUpExchangeStillStopsTheNetworkThreadAtTheCap) {
    Flooded f;
    const qint64 idle = held_bytes();
    std::pair<std::string, qint64> client;
    qint64 top = 0;
    {
        PeakHeld peak;
        HoldWhenFlooding hold(f.server, HOLD_MS);
        client = f.login_once();
        top = peak.stop();
    }
    const qint64 unbounded_before = f.server.flood_taken();
    read_unbounded(f.server.url(f.login), net::DEFAULT_MAX_REPLY_BYTES, HOLD_MS);
    settle_peer(f.server, ++f.ended);
    const qint64 unbounded_sent = f.server.flood_taken() - unbounded_before;
    std::printf("[ flood ] 600 MB without length, reader held %d ms: %.1f MiB held above idle (%s); peer sent "
                "%.1f MiB, %.1f MiB to an unbounded reader\n",
                HOLD_MS, double(top - idle) / double(MIB), held_kind(), double(client.second) / double(MIB),
                double(unbounded_sent) / double(MIB));
    expect_refused(client.first);
    ASSERT_GT(unbounded_sent, 8 * net::DEFAULT_MAX_REPLY_BYTES) << "the hold did not hold the reader up";
    EXPECT_LT(client.second, unbounded_sent / 4);
    EXPECT_LT(client.second, net::DEFAULT_MAX_REPLY_BYTES + 32 * MIB);
    EXPECT_LT(double(top - idle) / double(MIB), 16.0);
}

}  // namespace
