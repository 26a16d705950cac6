#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/redact.h"

namespace orvex::net {
namespace {

TEST(Redact, SecretKeysAreMaskedAtAnyDepth) {
    const auto v = json::parse(
        R"({"t": "auth", "d": {"ticket": "t-1", "proto": 10, "list": [{"accessToken": 5, "name": "a"}],)"
        R"( "Password": {"x": 1}, "clientSecret": null, "build": "b"}})");
    bool changed = false;
    EXPECT_EQ(json::dump_compact(redacted(v, &changed)),
              R"({"t": "auth", "d": {"ticket": "***", "proto": 10, "list": [{"accessToken": "***", "name": "a"}], )"
              R"("Password": "***", "clientSecret": "***", "build": "b"}})");
    EXPECT_TRUE(changed);
    redacted(json::parse(R"({"name": "x"})"), &changed);
    EXPECT_FALSE(changed);
}

TEST(Redact, FreeTextAndJsonTexts) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {R"({"error":"x","ticket":"t-1","redirect":5})", R"({"error": "x", "ticket": "***", "redirect": 5})"},
        {R"({"error":"x","redirect":5})", R"({"error":"x","redirect":5})"},  // nothing masked: kept as sent
        {"ticket=t-1 busy", "ticket=*** busy"},
        {"oops token: g-1, retry", "oops token: ***, retry"},
        {R"(cut {"sessionToken": "s-1", "x)", R"(cut {"sessionToken": "***", "x)"},
        {"password='hunter2'", "password='***'"},
        {"ticket=***", "ticket=***"},
        {"plain text", "plain text"},
        {"PassWord=x1", "PassWord=***"},
        {"ſecret=x1", "ſecret=***"},      // long s folds to s
        {"to\u212Aen=x1", "to\u212Aen=***"},  // so does the Kelvin sign to k
        {"tick et=x1 secre=x2", "tick et=x1 secre=x2"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(redact_text(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Redact, QuotedBodiesAreCut) {
    const QByteArray big(10000, 'a');
    const QString q = quoted_body(big);
    EXPECT_EQ(q.size(), MAX_QUOTED_BODY + 1);
    EXPECT_TRUE(q.endsWith(QStringLiteral("…")));
}

TEST(Redact, LoggableUrlsKeepOnlyTheChannel) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"wss://game.example/ws?ch=3", "wss://game.example/ws?ch=3"},
        {"wss://user:pw@game.example:8443/ws?token=abc&ch=2#frag", "wss://game.example:8443/ws?token=***&ch=2"},
        {"ws://127.0.0.1:5/ws", "ws://127.0.0.1:5/ws"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(loggable_url(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
}  // namespace orvex::net
