#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <string>

#include "core/net/api_error.h"
#include "core/net/http_exchange.h"
#include "tests/loopback_http_server.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

net::HttpReply get(const test::LoopbackHttpServer& server, const QString& path, int timeout_ms = 5000,
                   qint64 cap = net::DEFAULT_MAX_REPLY_BYTES) {
    net::HttpRequest req;
    req.url = QUrl(server.url(path));
    req.timeout_ms = timeout_ms;
    req.max_reply_bytes = cap;
    return net::HttpExchange::perform(req);
}

// The text of the ApiError the call throws; "" when it does not throw.
// The largest buffer the kernel gives a loopback socket in one direction
// (the last figure of /proc/sys/net/ipv4/tcp_rmem or tcp_wmem); `fallback`
// where it cannot be read.
qint64 tcp_buffer_max(const char* file, qint64 fallback) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) return fallback;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 v = fields.isEmpty() ? 0 : fields.last().toLongLong(&ok);
    return ok && v > 0 ? v : fallback;
}

std::string error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const net::ApiError& e) {
        return e.what();
    }
    return {};
}

TEST(HttpExchange, AnyStatusIsAReplyAndABrokenBodyIsAFailure) {
    test::LoopbackHttpServer server;
    server.set_route(QStringLiteral("/ok"), {.status = 200, .body = "hello"});
    server.set_route(QStringLiteral("/missing"), {.status = 404, .body = "{\"error\": \"no\"}"});
    server.set_route(QStringLiteral("/cut"), {.status = 200, .body = QByteArray(4096, 'x'), .close_after = 100});

    const net::HttpReply ok = get(server, QStringLiteral("/ok"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "hello");
    const net::HttpReply missing = get(server, QStringLiteral("/missing"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "{\"error\": \"no\"}");
    // The headers arrived with a status, then the connection dropped.
    EXPECT_THROW(get(server, QStringLiteral("/cut")), net::ApiError);
}

// A reply over the cap is abandoned once the cap is passed, whether its
// length is announced or it simply keeps coming; the cap itself is a reply.
TEST(HttpExchange, AReplyOverTheCapIsAbandonedWhileItArrives) {
    constexpr qint64 CAP = 64 * 1024;
    test::LoopbackHttpServer server;
    const QByteArray flood(1024 * 1024, 'x');
    server.set_route("/announced", {.status = 200, .body = flood, .chunk_size = 16 * 1024, .chunk_delay_ms = 5});
    server.set_route("/streamed", {.status = 200,
                                   .body = flood,
                                   .send_content_length = false,
                                   .chunk_size = 16 * 1024,
                                   .chunk_delay_ms = 5});
    server.set_route("/error", {.status = 500, .body = flood, .send_content_length = false, .chunk_size = 16 * 1024,
                                .chunk_delay_ms = 5});
    server.set_route("/at-cap", {.status = 200, .body = QByteArray(CAP, 'y'), .send_content_length = false});
    for (const char* path : {"/announced", "/streamed", "/error"}) {
        const std::string err = error_of([&] { get(server, path, 5000, CAP); });
        EXPECT_EQ(err, "Sunucu yanıtı çok büyük (en çok 64 KiB): " + server.url(path).toStdString()) << path;
    }
    // Each left before its whole body was written.
    EXPECT_TRUE(test::wait_until([&] { return server.aborted_by_client() == 3; }, 3000)) << server.aborted_by_client();
    EXPECT_EQ(get(server, "/at-cap", 5000, CAP).body.size(), CAP);
}

// A peer that keeps sending without announcing a length is given up once
// the cap is passed, long before it is through.
TEST(HttpExchange, AFloodWithoutLengthIsNotBufferedPastTheCap) {
    constexpr qint64 CAP = 256 * 1024;
    constexpr qint64 FLOOD = 600LL * 1024 * 1024;
    test::LoopbackHttpServer server;
    server.set_route("/flood", {.status = 200, .send_content_length = false, .flood_bytes = FLOOD});
    const std::string err = error_of([&] { get(server, "/flood", 20000, CAP); });
    EXPECT_EQ(err, "Sunucu yanıtı çok büyük (en çok 256 KiB): " + server.url("/flood").toStdString());
    ASSERT_TRUE(test::wait_until([&] { return server.aborted_by_client() == 1; }, 5000));
    // The peer got no more in than the cap, what the kernel's buffers of
    // both ends of the loopback hold (autotuned up to their maxima, 32 MiB
    // receive and 4 MiB send on Debian's defaults) and what the reply reads
    // out of them in one go before it sees the cap, at most as much again:
    // far from the 600 MiB it had to send.
    const qint64 buffers = tcp_buffer_max("/proc/sys/net/ipv4/tcp_rmem", 32LL << 20) +
                           tcp_buffer_max("/proc/sys/net/ipv4/tcp_wmem", 4LL << 20);
    if (2 * buffers > FLOOD / 2) GTEST_SKIP() << "socket buffers of " << buffers << " bytes hide the cap";
    EXPECT_LT(server.flood_taken(), CAP + 2 * buffers) << server.flood_taken();
}

// The time-out is the whole exchange's: a server that sends a byte now and
// then (each well within the time-out) is given up at the deadline.
TEST(HttpExchange, ADrippingServerIsGivenUpAtTheDeadline) {
    test::LoopbackHttpServer server;
    server.set_route("/drip", {.status = 200, .body = QByteArray(64, 'x'), .chunk_size = 1, .chunk_delay_ms = 150});
    QElapsedTimer t;
    t.start();
    const std::string err = error_of([&] { get(server, "/drip", 800); });
    EXPECT_EQ(err, "Sunucu yanıt vermedi (zaman aşımı, 0.8 sn): " + server.url("/drip").toStdString());
    EXPECT_GE(t.elapsed(), 700);
    EXPECT_LT(test::timed_figure("call to the time-out", t.elapsed()), 2000);
}

}  // namespace
}  // namespace orvex
