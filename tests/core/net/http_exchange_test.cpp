#include <gtest/gtest.h>

#include "core/net/api_error.h"
#include "core/net/http_exchange.h"
#include "tests/loopback_http_server.h"

namespace orvex {
namespace {

net::HttpReply get(const test::LoopbackHttpServer& server, const QString& path) {
    net::HttpRequest req;
    req.url = QUrl(server.url(path));
    req.timeout_ms = 5000;
    return net::HttpExchange::perform(req);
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

}  // namespace
}  // namespace orvex
