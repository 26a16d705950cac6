/*
 * Checks how chat messages, server notices and revive offers reach the user. Chat and notices end
 * in the on_chat callback as channel, sender and text, with the text taken from the message or
 * built from a template in _chat_i18n_map. Revive offers end in the log and leave their id in
 * _last_revive_offer_id. Two tables drive the bulk of the cases through parameterized tests, and
 * single tests cover the template table, the broken gear flag and the limit on offer lines.
 * Callbacks and preset state must be in place before the message is fed.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// One row of the chat table; the name also becomes part of the test's name.
struct ChatCase {
    const char* name;
    const char* type;
    const char* data;
    const char* expected;  // "channel|sender|text", or "" for no line; the client's own sender word as "(own) word"
};

// A sender as the table writes it: the server's name as given, the
// client's own word marked.
QString sender_cell(const SourceText& from) {
    // A name from the server is kept as the bare place {1} with one plain argument, while a word
    // of the client is its own source text. The check uses that form and not the wording, so a
    // player called Sistem is told apart from the client's sender Sistem.
    const bool given = from.source() == QLatin1String("{1}") && from.args().size() == 1 && from.args()[0].is_plain();
    return given ? from.turkish() : QStringLiteral("(own) ") + from.source();
}

// Empty because each row builds its own DispatchFixture; TEST_P needs the class to attach the rows
// to.
class ChatLines : public ::testing::TestWithParam<ChatCase> {};

// Runs one row: at most one chat line may come out, and the log must stay empty in either case.
TEST_P(ChatLines, ReachOnChatAsTheTableSays) {
    const ChatCase& c = GetParam();
    DispatchFixture f;
    // Presetting the table gives the rows a known template and keeps the lookup from loading one
    // itself.
    f.ws._chat_i18n_map = boost::json::object{{"sys.greet", "Hello {name}"}};
    QStringList lines;
    f.ws.on_chat = [&](const ChatLineIn& line) {
        lines << line.channel() + QLatin1Char('|') + sender_cell(line.sender()) + QLatin1Char('|') + line.text();
    };
    f.feed(c.type, c.data);
    if (*c.expected) {
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_EQ(lines[0], QString::fromUtf8(c.expected)) << c.name;
    } else {
        EXPECT_TRUE(lines.isEmpty()) << c.name << ": " << lines.join(';').toStdString();
    }
    EXPECT_TRUE(f.logs.isEmpty()) << c.name;
}

// Channel names are trimmed and lowercased. A numeric "ch" adds the [CH n] mark when it is above 0
// and the channel is global; as text it names the channel itself. A null "msg" falls back to
// "text", but an empty one does not and yields no line. A missing sender shows as "?". An unknown
// template key is shown as it stands, and parameters that are not a record leave the placeholders
// in the text.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, ChatLines,
    ::testing::Values(
        ChatCase{"global with number", "chat.recv", R"({"from": "A", "msg": "M", "channel": "GLOBAL ", "ch": 2})",
                 "global|[CH 2] A|M"},
        // A player may be named like the client's own word: still a name.
        ChatCase{"a name like a notice word", "chat.recv", R"({"from": "Sistem", "msg": "M", "channel": "system"})",
                 "system|Sistem|M"},
        ChatCase{"text ch is the channel", "chat.recv", R"({"from": "A", "msg": "M", "ch": "party"})", "party|A|M"},
        ChatCase{"number only on global", "chat.recv", R"({"from": "A", "msg": "M", "channel": "local", "ch": 3})",
                 "local|A|M"},
        ChatCase{"number without channel", "chat.recv", R"({"from": "A", "msg": "M", "ch": 2})", "local|A|M"},
        ChatCase{"channel zero", "chat.recv", R"({"from": "A", "msg": "M", "channel": "global", "ch": 0})",
                 "global|A|M"},
        ChatCase{"negative channel", "chat.recv", R"({"from": "A", "msg": "M", "channel": "global", "ch": -4})",
                 "global|A|M"},
        ChatCase{"no sender, no channel", "chat.recv", R"({"msg": "M"})", "local|?|M"},
        ChatCase{"present empty msg wins", "chat.recv", R"({"from": "A", "msg": "", "text": "T"})", ""},
        ChatCase{"null msg falls back", "chat.recv", R"({"from": "A", "msg": null, "text": "T"})", "local|A|T"},
        ChatCase{"braces stay literal", "chat.recv", R"({"from": "{name}", "msg": "%1 {name} <b>x</b>"})",
                 "local|{name}|%1 {name} <b>x</b>"},
        ChatCase{"outgoing whisper", "chat.pm", R"({"peer": "B", "out": true, "text": "hi"})", "whisper|→ B|hi"},
        ChatCase{"incoming whisper", "chat.pm", R"({"from": "B", "msg": "hi"})", "whisper|B|hi"},
        ChatCase{"whisper empty peer", "chat.pm", R"({"peer": "", "from": "", "raw": "r"})", "whisper|?|r"},
        ChatCase{"whisper from a template", "chat.pm",
                 R"({"peer": "B", "key": "sys.greet", "params": {"name": "{name}x"}})", "whisper|B|Hello {name}x"},
        ChatCase{"whisper unknown key", "chat.pm", R"({"peer": "B", "key": "no.such"})", "whisper|B|no.such"},
        ChatCase{"event notice", "event.notice", R"({"msg": "N"})", "notice|(own) Duyuru|N"},
        ChatCase{"broadcast", "notice.broadcast", R"({"text": "N"})", "notice|(own) Duyuru|N"},
        ChatCase{"auction", "auction.notice", R"({"text": "N"})", "system|(own) Müzayede|N"},
        ChatCase{"system", "sys.notice", R"({"raw": "N"})", "system|(own) Sistem|N"},
        ChatCase{"system from key", "sys.notice", R"({"key": "sys.greet", "params": {"name": "Ada"}})",
                 "system|(own) Sistem|Hello Ada"},
        ChatCase{"params not a record", "sys.notice", R"({"key": "sys.greet", "params": ["Ada"]})",
                 "system|(own) Sistem|Hello {name}"},
        ChatCase{"notice without text", "sys.notice", R"({"text": ""})", ""},
        ChatCase{"data not an object", "chat.recv", R"("hello")", ""}),
    [](const ::testing::TestParamInfo<ChatCase>& i) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "no sender,
        // no channel" becomes no_sender__no_channel. Row names must stay distinct after this
        // replacement, or registering the tests fails. The cast is needed because isalnum is
        // undefined for negative char values.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// With on_chat unset, both message types must pass without a call and without a logged failure.
TEST(DispatchChat, ChatWithoutSlotReadsNothing) {
    DispatchFixture f;
    f.feed("chat.recv", R"({"from": "A", "msg": "M"})");
    f.feed("chat.pm", R"({"from": "A", "msg": "M"})");
    EXPECT_TRUE(f.logs.isEmpty());
}

// The flag must not depend on anyone listening to chat, so it is set with on_chat left empty.
TEST(DispatchChat, ItemBrokeNoticeSetsTheFlagWithoutTheChatSlot) {
    DispatchFixture f;
    f.feed("sys.notice", R"({"key": "sys.combat.item_broke"})");
    EXPECT_TRUE(f.ws._gear_broken_flag);
}

// The flag and the chat line are independent results of one notice. The three parts are joined
// without a separator here, so the expected text reads as one word run.
TEST(DispatchChat, ItemBrokeNoticeShowsTheKeyWhenNoTemplateIsKnown) {
    DispatchFixture f;
    f.ws._chat_i18n_map = boost::json::object();
    QStringList lines;
    f.ws.on_chat = [&](const ChatLineIn& line) {
        lines << line.channel() + sender_cell(line.sender()) + line.text();
    };
    f.feed("sys.notice", R"({"key": "sys.combat.item_broke"})");
    EXPECT_TRUE(f.ws._gear_broken_flag);
    EXPECT_EQ(lines, QStringList{QStringLiteral("system(own) Sistemsys.combat.item_broke")});
}

// Placeholders are replaced one after the other on the growing text.
TEST(DispatchChat, TemplateParametersAreReplacedInRecordOrder) {
    // With a first, "{a}-{b}" becomes "{b}-{b}" and then "x-x". With b first it becomes "{a}-x"
    // and then "{b}-x", as no later step looks at b again. This rests on boost::json objects
    // iterating in insertion order. A true value is written as "True".
    DispatchFixture f;
    f.ws._chat_i18n_map = boost::json::object{{"k", "{a}-{b}"}};
    const auto ab = boost::json::parse(R"({"a": "{b}", "b": "x"})");
    const auto ba = boost::json::parse(R"({"b": "x", "a": "{b}"})");
    const auto num = boost::json::parse(R"({"a": 5, "b": true})");
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("k"), &ab), QStringLiteral("x-x"));
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("k"), &ba), QStringLiteral("{b}-x"));
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("k"), &num), QStringLiteral("5-True"));
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("missing")), QStringLiteral("missing"));
}

TEST(DispatchChat, MissingTemplateFileLeavesAnEmptyTableLoadedOnce) {
    DispatchFixture f;
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("a.b")), QStringLiteral("a.b"));
    // A table that is present but empty marks the load as done, which is what keeps later lookups
    // from trying again.
    ASSERT_TRUE(f.ws._chat_i18n_map.has_value());
    (*f.ws._chat_i18n_map)["a.b"] = "kept";  // a second call must not reload
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("a.b")), QStringLiteral("kept"));
}

// One revive offer with the client's setting and the character's condition; an empty log or stored
// text means that none is expected.
struct ReviveCase {
    const char* name;
    const char* data;
    bool auto_accept;
    bool dead;
    const char* log;
    const char* stored;  // compact JSON of the stored id, "" for none
};

// Carries the revive rows; the state is set up inside the test, so it needs no members.
class ReviveOffers : public ::testing::TestWithParam<ReviveCase> {};

// Two results are checked separately: the line that names the caster and the id that is
// remembered. The id is remembered whether or not the offer is answered or announced.
TEST_P(ReviveOffers, StoreTheIdAndLogTheCaster) {
    const ReviveCase& c = GetParam();
    DispatchFixture f;
    f.ws.auto_accept_revive = c.auto_accept;
    f.ws.stats.max_hp = 1000;
    f.ws.stats.report_hp(c.dead ? 0 : 800);
    // An id left from an earlier offer shows that an offer without an id clears it instead of
    // leaving the old one to be answered.
    f.ws._last_revive_offer_id = boost::json::value("old");
    f.feed("revive.offer", c.data);
    if (*c.log) {
        ASSERT_EQ(f.logs.size(), 1) << c.name;
        EXPECT_EQ(f.logs[0], QString::fromUtf8(c.log)) << c.name;
    } else {
        EXPECT_TRUE(f.logs.isEmpty()) << c.name << ": an answer that cannot leave is not announced";
    }
    if (*c.stored) {
        ASSERT_TRUE(f.ws._last_revive_offer_id.has_value()) << c.name;
        // Comparing compact JSON keeps the type visible: the number 12 and the text "12" would
        // differ by their quotes.
        EXPECT_EQ(json::dump_compact(*f.ws._last_revive_offer_id), c.stored) << c.name;
    } else {
        EXPECT_FALSE(f.ws._last_revive_offer_id.has_value()) << c.name;
    }
    EXPECT_TRUE(f.sent.empty()) << "no connection: nothing is sent";
}

// An "offerId" of 0 counts as missing, so "id" is used, and an empty "casterName" is passed over
// likewise. With automatic acceptance off, that reason is given even for a living character. The
// line separator U+2028 in a name becomes a space, so a name cannot begin a line of its own in the
// log.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, ReviveOffers,
    ::testing::Values(
        // Automatic acceptance without a connection: the answer cannot
        // leave, so nothing is announced; the offer is still remembered.
        ReviveCase{"falsy offerId gives id", R"({"casterName": "", "from": "C", "offerId": 0, "id": "R"})", true, true,
                   "", "\"R\""},
        ReviveCase{"no names", R"({"offerId": 12})", true, true, "", "12"},
        ReviveCase{"auto accept off", R"({"name": "D", "id": 3})", false, true,
                   "[🙏 Diriltme] D tarafından diriltme teklifi geldi (otomatik kabul kapalı).", "3"},
        ReviveCase{"no id at all", R"({"caster": "E"})", false, false,
                   "[🙏 Diriltme] E tarafından diriltme teklifi geldi (otomatik kabul kapalı).", ""},
        // Alive: left unanswered, said in its own line.
        ReviveCase{"alive", R"({"casterName": "F", "offerId": "o-1"})", true, false,
                   "[🙏 Diriltme] F tarafından diriltme teklifi geldi (karakter ölü değil ya da bu ölüm için "
                   "yanıtlandı; yanıtlanmadı).",
                   "\"o-1\""},
        ReviveCase{"caster name on one line", R"({"casterName": "G\u2028[!] x", "offerId": 5})", false, true,
                   "[🙏 Diriltme] G [!] x tarafından diriltme teklifi geldi (otomatik kabul kapalı).", "5"}));

// Offer lines come at most once a minute, whatever is offered meanwhile.
TEST(DispatchChat, ReviveOfferLinesAtMostOnceAMinute) {
    // Both settings are tried on a living character, since each writes a different line and both
    // must obey the limit.
    for (const bool auto_accept : {false, true}) {
        DispatchFixture f;
        f.ws.auto_accept_revive = auto_accept;
        f.ws.stats.max_hp = 1000;
        f.ws.stats.report_hp(800);
        // 5000 offers at 1 ms apart span 5 seconds, and just the first is logged.
        for (int i = 0; i < 5000; ++i) {
            f.clock += 0.001;
            f.feed("revive.offer", ("{\"offerId\": " + std::to_string(i) + "}").c_str());
        }
        EXPECT_EQ(f.logs.size(), 1) << auto_accept << f.logs.join('\n').toStdString();
        // The clock now stands about 61 s after the first line but 56 s after the last silent
        // offer. A second line therefore shows that the minute runs from the last line written and
        // is not prolonged by silent offers.
        f.clock += 56.0;  // a minute after the first line
        f.feed("revive.offer", R"({"offerId": "late"})");
        EXPECT_EQ(f.logs.size(), 2) << auto_accept;
        EXPECT_TRUE(f.sent.empty());
    }
}

}  // namespace
}  // namespace orvex
