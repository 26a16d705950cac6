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
    // String values are free text: nested JSON text and credentials in
    // prose are masked as well.
    EXPECT_EQ(json::dump_compact(redacted(json::parse(
                  R"({"note": "{\"ticket\":\"T-1\"}", "list": ["Bearer q-1", "ticket T-2 gone", "ok"]})"),
                                          &changed)),
              R"({"note": "{\"ticket\": \"***\"}", "list": ["Bearer ***", "ticket *** gone", "ok"]})");
    EXPECT_TRUE(changed);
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
        // JSON text nested in a string value, at any depth; a string value
        // is free text too.
        {R"({"note":"{\"ticket\":\"T-1\"}"})", R"({"note": "{\"ticket\": \"***\"}"})"},
        {R"({"a":"{\"b\":\"{\\\"token\\\":\\\"x\\\"}\"}"})",
         R"({"a": "{\"b\": \"{\\\"token\\\": \\\"***\\\"}\"}"})"},
        {R"({"msg":"ticket T-1 refused","n":1})", R"({"msg": "ticket *** refused", "n": 1})"},
        {R"([{"h":"Authorization: Bearer eyJ.x"}])", R"([{"h": "Authorization: Bearer ***"}])"},
        {R"({"\u0074icket":"t-1"})", R"({"ticket": "***"})"},  // an escape spells the key
        {R"({"note":"ü {\"x\": 1}"})", R"({"note":"ü {\"x\": 1}"})"},
        // Escaped quotes around key and value in free text, also cut short.
        {R"([?] x: {"note": "{\"ticket\": \"T-1\"}"})", R"([?] x: {"note": "{\"ticket\": \"***\"}"})"},
        {R"(x: {"note": "{\"ticket\": \"T-12)", R"(x: {"note": "{\"ticket\": \"***)"},
        {R"(x \\\"password\\\": \\\"p w\\\" y)", R"(x \\\"password\\\": \\\"***\\\" y)"},
        // Bearer credentials, whatever they look like.
        {"Authorization: Bearer abc.def-1", "Authorization: Bearer ***"},
        {"authorization: BEARER plain, next", "authorization: BEARER ***, next"},
        // A secret key, a blank and a credential-like word; prose stays.
        {"ticket T-1 refused", "ticket *** refused"},
        {"sessionToken abc123.", "sessionToken ***."},
        {"password hunter2 wrong", "password *** wrong"},
        {"token AbCdEf", "token ***"},
        {"token expired", "token expired"},
        {"Sunucu sessionToken döndürmedi!", "Sunucu sessionToken döndürmedi!"},
        {"Giriş yapılmamış (Token yok)!", "Giriş yapılmamış (Token yok)!"},
        {"token ticket T-1", "token ticket ***"},
        {"token ticket=5 ok", "token ticket=*** ok"},  // the inner key's value, not the key
        {"ticket *** refused", "ticket *** refused"},
        {"ſecret X-1", "ſecret ***"},
        // The value after a key is masked whatever it contains, a secret
        // word too.
        {"password Password123", "password ***"},
        {"Bearer G-SECRET-456", "Bearer ***"},
        {"Authorization: Bearer tokenTicket.1 next", "Authorization: Bearer *** next"},
        {"ticket T-ticket-1", "ticket ***"},
        {"login password Password123 refused", "login password *** refused"},
        {"secret mySecret99, retry", "secret ***, retry"},
        {R"({"msg":"password Password123"})", R"({"msg": "password ***"})"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(redact_text(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Redact, QuotedBodiesAreCut) {
    const QByteArray big(10000, 'a');
    const QString q = quoted_body(big);
    EXPECT_EQ(q.size(), MAX_QUOTED_BODY + 1);
    EXPECT_TRUE(q.endsWith(QStringLiteral("…")));
    // Only the head of a long body is read, and a secret that reaches past
    // the cut is still masked; a head of wide characters is cut cleanly.
    QByteArray secret = QByteArray(4090, ' ') + "token=" + QByteArray(400, 'S') + QByteArray(50000, 'b');
    const QString masked = quoted_body(secret);
    EXPECT_FALSE(masked.contains(QStringLiteral("SSSS")));
    EXPECT_TRUE(masked.endsWith(QStringLiteral("…")));
    EXPECT_LE(masked.size(), MAX_QUOTED_BODY + 1);
    QByteArray wide;
    while (wide.size() < 3 * MAX_QUOTED_BODY) wide += "ş€";
    const QString cut = quoted_body(wide);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…")));
    EXPECT_FALSE(cut.contains(QChar::ReplacementCharacter));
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
