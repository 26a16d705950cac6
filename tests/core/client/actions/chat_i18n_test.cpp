/*
 * Checks outgoing chat and the filling of chat templates. The request tests run send_chat through
 * the shared harness and compare frames, log lines and the returned result. The template tests
 * call the resolver directly on a client whose template map they set themselves, with parameters
 * whose order matters. They pin down the size limit and where a long text is cut.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using Json = VavUvoWsClient::Json;

// An empty channel becomes "local", but one of blanks is trimmed to "" and sent that way, so the
// default has to be chosen before trimming. An empty text is still sent.
TEST(ChatRequests, FramesAndLines) {
    test::ActionHarness h;
    test::check_requests(
        h, {
               {"empty channel is local", [](auto& ws) { ws.send_chat({}, QStringLiteral("hi")); },
                {{"chat.send", R"({"ch": "local", "text": "hi"})"}}, {}},
               {"channel normalised", [](auto& ws) { ws.send_chat(QStringLiteral(" Party "), QStringLiteral("go")); },
                {{"chat.send", R"({"ch": "party", "text": "go"})"}}, {}},
               {"blank channel stays", [](auto& ws) { ws.send_chat(QStringLiteral("   "), QStringLiteral("x")); },
                {{"chat.send", R"({"ch": "", "text": "x"})"}}, {}},
               {"whisper", [](auto& ws) {
                    // The channel is matched without regard to case and the target is trimmed, but
                    // the text keeps its outer spaces: " psst " arrives unchanged.
                    ws.send_chat(QStringLiteral("WHISPER"), QStringLiteral(" psst "), QStringLiteral("  Beta "));
                },
                {{"chat.whisper", R"({"to": "Beta", "text": " psst "})"}}, {}},
               {"whisper to blanks", [](auto& ws) {
                    // A target of blanks trims to nothing, so neither a frame nor a log line is
                    // expected.
                    ws.send_chat(QStringLiteral("whisper"), QStringLiteral("x"), QStringLiteral("  "));
                },
                {}, {}},
               {"empty guild line", [](auto& ws) { ws.send_chat(QStringLiteral("guild"), {}); },
                {{"chat.send", R"({"ch": "guild", "text": ""})"}}, {}},
           });
}

// The row without a target is marked false: a whisper with nobody to go to must report that it was
// not sent.
TEST(ChatRequests, TheLineSaysWhetherItWentOut) {
    test::ActionHarness h;
    test::check_results(h, {
                               {"line", [](auto& ws) { return ws.send_chat(QStringLiteral("guild"), QStringLiteral("x")); }},
                               {"whisper",
                                [](auto& ws) {
                                    return ws.send_chat(QStringLiteral("whisper"), QStringLiteral("x"), QStringLiteral("Bo"));
                                }},
                               {"whisper without target",
                                [](auto& ws) { return ws.send_chat(QStringLiteral("whisper"), QStringLiteral("x")); }, false},
                           });
}

class ChatTemplates : public ::testing::Test {
protected:
    // Parses the parameters from text, which keeps their written order; the order checks depend on
    // that. The parsed value is local and is lent to the resolver for the length of the call.
    QString render(const char* key, const char* params) {
        const Json p = bj::parse(params);
        return ws._resolve_chat_i18n(QString::fromUtf8(key), &p);
    }
    VavUvoWsClient ws;
};

TEST_F(ChatTemplates, AGrowingTemplateEndsAt8KiB) {
    ws._chat_i18n_map = bj::object{{"k", "{a}{a}{a}{a}"}, {"short", "{a}-{b}"}};
    // The first value carries the next placeholder many times: without an
    // end the text would grow to 400 000 bytes in the second step.
    std::string b(1000, 'x');
    std::string a;
    for (int i = 0; i < 100; ++i) a += "{b}";
    // "a" has to come before "b": its step writes 4 x 100 = 400 copies of {b}, which the next step
    // would turn into 400 x 1000 bytes.
    const Json p = bj::object{{"a", a}, {"b", b}};
    const QString out = ws._resolve_chat_i18n(QStringLiteral("k"), &p);
    const QByteArray utf8 = out.toUtf8();
    // The limit applies to the text before the ellipsis, which itself takes three bytes in UTF-8.
    EXPECT_EQ(utf8.size(), 8192 + 3);
    EXPECT_TRUE(out.endsWith(QStringLiteral("…")));
    EXPECT_EQ(utf8.left(8192), QByteArray(8192, 'x'));

    // Below the end: order and results as ever.
    EXPECT_EQ(render("short", R"({"a": "{b}", "b": "x"})"), QStringLiteral("x-x"));
    // Parameters are applied once, in order. With "b" first, its step is over by the time "a"
    // brings in a new {b}, so that placeholder stays.
    EXPECT_EQ(render("short", R"({"b": "x", "a": "{b}"})"), QStringLiteral("{b}-x"));
}

TEST_F(ChatTemplates, TheCutKeepsWholeCharactersAndLongKeys) {
    ws._chat_i18n_map = bj::object{{"k", "{a}"}};
    std::string wide;
    for (int i = 0; i < 5000; ++i) wide += "ğ";  // two bytes each
    // The leading dot puts the two-byte letters out of step with the limit: 1 + 2 x 4095 = 8191
    // bytes, and one more letter would end at 8193. A cut at exactly 8192 would split it.
    const Json p = bj::object{{"a", "." + wide}};
    const QString out = ws._resolve_chat_i18n(QStringLiteral("k"), &p);
    // Half a letter would decode to the replacement character, so its absence shows that the cut
    // fell between characters.
    EXPECT_FALSE(out.contains(QChar::ReplacementCharacter));
    EXPECT_LE(out.toUtf8().size(), 8192 + 3);
    EXPECT_EQ(out.size(), 1 + 4095 + 1);  // ".", the whole characters that fit, "…"

    // A key shown as itself is cut the same way.
    const QString key(9000, QLatin1Char('z'));
    // The map has no entry for this key, so the key itself is the result, and 9000 bytes are cut
    // to 8192.
    EXPECT_EQ(ws._resolve_chat_i18n(key), QString(8192, QLatin1Char('z')) + QStringLiteral("…"));
}

}  // namespace
}  // namespace orvex
