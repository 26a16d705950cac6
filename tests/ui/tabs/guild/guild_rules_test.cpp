// The guild panel's rules and formatters, and the readers of the guild
// state, member and invitation records: tables of cases, outside data of
// any shape.

#include "ui/tabs/guild/guild_rules.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include "tests/action_harness.h"
#include "ui/tabs/guild/guild_records.h"

using namespace orvex;
using namespace orvex::guild;
using orvex::test::js;

namespace {

const QString kLength = QStringLiteral("Lonca adı 3–16 karakter olmalıdır.");
const QString kPattern = QStringLiteral("Harf ile başlamalı; yalnızca harf, rakam ve boşluk içerebilir.");

// Blanks are trimmed first, then the length is counted in code points, then the pattern is tried.
// The 17 digits of 12345678901234567 break both rules and get the length message, while 1abc gets
// as far as the pattern.
TEST(GuildRules, NameRuleLengthFirstThenAsciiPattern) {
    struct Case {
        QString name;
        bool ok;
        QString message;
    } cases[] = {
        {"ab", false, kLength},
        {"", false, kLength},
        {"   ", false, kLength},
        {"abc", true, {}},
        {"abcdefghijklmnop", true, {}},
        {"abcdefghijklmnopq", false, kLength},
        {"  abc  ", true, {}},
        {QStringLiteral("\u3000abc\t"), true, {}},  // any Unicode blank is trimmed
        {"a  b", true, {}},
        {"Kartal 2", true, {}},
        {"1abc", false, kPattern},
        {"ab_c", false, kPattern},
        {QStringLiteral("Çelik"), false, kPattern},
        {QStringLiteral("abcİ"), false, kPattern},
        {"12345678901234567", false, kLength},
        {QStringLiteral("ab😀"), false, kPattern},  // three code points, the emoji breaks the pattern
        {QStringLiteral("a😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"), false, kLength},  // 17 code points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto [ok, message] = validate_guild_name(c.name);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(message, c.message);
    }
}

TEST(GuildRules, PermissionBadges) {
    struct Case {
        // A bit mask: 5 is 1 + 4, which gives Davet and Depo. Bits beyond the five known ones show
        // nothing, so 32 alone gives the dash, while -1 has all bits set and gives all five. The
        // master's text does not depend on the mask.
        qint64 perms;
        bool master;
        const char* text;
    } cases[] = {
        {0, false, "—"},
        {31, false, "Davet · At · Depo · Duyuru · Terfi"},
        {5, false, "Davet · Depo"},
        {32, false, "—"},
        {0, true, "Tüm Yetkiler"},
        {-1, false, "Davet · At · Depo · Duyuru · Terfi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perms);
        EXPECT_EQ(format_perms_badges(c.perms, c.master), QString::fromUtf8(c.text));
    }
    ASSERT_EQ(PERM_DEFS.size(), 5u);
    EXPECT_EQ(PERM_DEFS[1].bit, PERM_KICK);
    EXPECT_EQ(PERM_DEFS[4].label, u"Rütbe/Terfi");
}

TEST(GuildRules, RanksAndLogActions) {
    // RANK_ORDER climbs from recruit to master, while the sort weights below run the other way, so
    // an ascending sort puts the master before the officer.
    EXPECT_EQ(RANK_ORDER[0], u"recruit");
    EXPECT_EQ(RANK_ORDER[3], u"master");
    EXPECT_EQ(RANK_LABELS_TR.at("member"), QStringLiteral("🛡️ Üye (Member)"));
    // Checks the code points, as the selector U+FE0F behind the shield cannot be seen in the
    // literal.
    EXPECT_EQ(RANK_LABELS_TR.at("member").toUcs4().mid(0, 2), QList<uint>({0x1F6E1, 0xFE0F}));
    EXPECT_LT(RANK_SORT_WEIGHT.at("master"), RANK_SORT_WEIGHT.at("officer"));
    EXPECT_LT(RANK_SORT_WEIGHT.at("member"), RANK_SORT_WEIGHT.at("recruit"));
    // Adding or removing an action text means changing this count.
    EXPECT_EQ(LOG_ACTION_TR.size(), 15u);
    EXPECT_EQ(LOG_ACTION_TR.at("level_up"), QStringLiteral("Lonca seviye atladı!"));
}

// Builds the expected text with Qt alone, apart from the formatter under test, and in local time,
// so the cases do not depend on the machine's zone.
QString local_text(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Zero, negative and empty values give "-", numbers above 1e12 are milliseconds, a fraction of a
// second is dropped, and a value that gives no date is shown as its own text.
TEST(GuildRules, TimestampForms) {
    const QString at = local_text(1700000000);
    struct Case {
        const char* value;  // JSON; empty: no value
        QString text;
    } cases[] = {
        {"", "-"},
        {"null", "-"},
        {"0", "-"},
        {"-5", "-"},
        {R"("")", "-"},
        {R"("0")", "-"},
        {"1700000000", at},
        {"1700000000000", at},
        {"1700000000.9", at},
        {R"("1700000000")", at},
        {R"("dün")", QStringLiteral("dün")},
        {"1.7e12", at},                             // milliseconds
        {"1000000000000", "1000000000000"},         // exactly 1e12 is seconds: beyond the calendar, its own text
        {"[1]", "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // An empty string is not JSON, so this case stands for a missing value and passes a null
        // pointer instead of parsing.
        if (!*c.value) {
            EXPECT_EQ(format_timestamp(nullptr), c.text);
            continue;
        }
        const boost::json::value v = js(c.value);
        EXPECT_EQ(format_timestamp(&v), c.text);
    }
}

TEST(GuildRules, RemainingPenaltyByWholeSecondsLeft) {
    // The quarter second is exact in binary, so now + 30 less now is exactly 30 and does not drop
    // to 29.
    const double now = 1'800'000'000.25;
    struct Case {
        // The fraction is dropped, so 0.9 gives no text. At most two units are shown and a zero
        // one is left out: 23 h 5 min 59 s reads 23 sa 5 dk, and 108000 is 86400 + 21600, so 1 g 6
        // sa.
        double left;  // seconds after `now`
        const char* text;
    } cases[] = {
        {-10, ""}, {0, ""}, {0.9, ""}, {30, "30 sn"}, {59.9, "59 sn"}, {3599, "59 dk 59 sn"}, {3600, "1 sa"},
        {23 * 3600 + 5 * 60 + 59, "23 sa 5 dk"}, {108000, "1 g 6 sa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(format_remaining_penalty(now + c.left, now).turkish(), QString::fromUtf8(c.text));
        // The same moment in milliseconds.
        EXPECT_EQ(format_remaining_penalty((now + c.left) * 1000.0, now).turkish(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(render(format_remaining_penalty(now + 23 * 3600 + 5 * 60, now), "en"), "23 h 5 min");
    for (const char* odd : {"null", "0", R"("")", R"("soon")", "true", "{}"}) {
        SCOPED_TRACE(odd);
        const boost::json::value v = js(odd);
        EXPECT_TRUE(format_remaining_penalty(&v, now).is_empty());
    }
    EXPECT_TRUE(format_remaining_penalty(nullptr, now).is_empty());
    // A time ages away still gives a figure.
    EXPECT_FALSE(format_remaining_penalty(1.7e20, now).is_empty());
    const boost::json::value text_secs = js(R"("1800003600")");
    EXPECT_EQ(format_remaining_penalty(&text_secs, 1'800'000'000.0).turkish(), "1 sa");
}

TEST(GuildRecords, GuildStateOfAnyShape) {
    struct Case {
        const char* state;
        // A guild needs a name or a nonzero id: an empty name with id 7 is one, with id 0 it is
        // not.
        bool guild;
        std::size_t members;
        qint64 perms;
        // No value when penaltyUntil is missing or null, kept apart from the 0.0 that a word or 0
        // gives. The figure stays in the unit sent: 1700000000000 is not turned into seconds here.
        std::optional<double> penalty;
        // Counts the objects in the list; an empty one is enough, so [1,2,{}] gives 1.
        std::size_t apps;
    } cases[] = {
        {R"({})", false, 0, 0, std::nullopt, 0},
        {R"({"guild":{"name":"","id":7},"members":[{"name":"a"},3,"x",{"name":"b"}],"myPerms":"5"})", true, 2, 5,
         std::nullopt, 0},
        {R"({"guild":{"name":"","id":0},"members":{"a":1},"myPerms":"lots","penaltyUntil":null})", false, 0, 0,
         std::nullopt, 0},
        {R"({"guild":[1],"penaltyUntil":"soon","applications":[1,2,{}]})", false, 0, 0, 0.0, 1},
        {R"({"guild":{"name":"Ejderha"},"myPerms":3.7,"penaltyUntil":"1700000000000","applications":"x"})", true, 0, 3,
         1700000000000.0, 0},
        {R"({"guild":null,"penaltyUntil":0})", false, 0, 0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const GuildStateRead r = read_guild_state(js(c.state).as_object());
        EXPECT_EQ(r.guild.has_value(), c.guild);
        EXPECT_EQ(r.members.size(), c.members);
        EXPECT_EQ(r.my_perms, c.perms);
        EXPECT_EQ(r.penalty_until, c.penalty);
        EXPECT_EQ(r.applications.kept.size(), c.apps);
    }
}

TEST(GuildRecords, GuildRecordDefaults) {
    // Each field falls back by itself: level 0 becomes 1, memberCap "x" becomes 15 and a null gold
    // 0, while the text "12" still reads as 12.
    const GuildInfo empty = read_guild(js(R"({"id":5,"level":0,"memberCap":"x","rating":"12","gold":null})").as_object());
    EXPECT_EQ(empty.display_name, "Lonca");
    EXPECT_EQ(empty.level, 1);
    EXPECT_EQ(empty.member_cap, 15);
    EXPECT_EQ(empty.rating, 12);
    EXPECT_EQ(empty.gold, 0);
    EXPECT_FALSE(empty.applications_open);
    EXPECT_EQ(empty.master_id, "");
    const GuildInfo full = read_guild(js(R"({"name":"<b>E</b>","masterId":1001,"open":true,"intro":"hi","notice":7})")
                                          .as_object());
    EXPECT_EQ(full.display_name, "<b>E</b>");
    EXPECT_EQ(full.master_id, "1001");
    EXPECT_TRUE(full.applications_open);  // the older key
    EXPECT_EQ(full.notice, "7");
    // A false under applicationsOpen wins over the older key, which counts when the newer one is
    // missing.
    EXPECT_FALSE(read_guild(js(R"({"applicationsOpen":false,"open":true})").as_object()).applications_open);
    // An id of 0 means no master and gives the same empty text as a missing one.
    EXPECT_EQ(read_guild(js(R"({"masterId":0})").as_object()).master_id, "");
}

TEST(GuildRecords, MemberDefaultsAndOwnIdentity) {
    const GuildMember m = read_member(js(R"({"level":"0","rank":"Master","online":1,"perms":"x"})").as_object());
    EXPECT_TRUE(m.char_id.is_null());
    EXPECT_EQ(m.level, 1);
    EXPECT_EQ(m.rank, "master");
    EXPECT_TRUE(m.online);
    EXPECT_EQ(m.perms, 0);
    EXPECT_EQ(read_member(js(R"({"rank":""})").as_object()).rank, "member");

    struct Case {
        const char* member;
        const char* own_id;
        const char* own_name;
        // Ids decide when both sides have one, and the number 1001 equals the text "1001".
        // Otherwise the names decide, without case or outer blanks, and an empty own name matches
        // nobody.
        bool own;
    } cases[] = {
        {R"({"charId":1001,"name":"Ayla"})", "1001", "", true},
        {R"({"charId":"1001","name":"x"})", "1001", "Ayla", true},
        // Both sides carry ids: a matching name does not make it the own row.
        {R"({"charId":"2002","name":"Ayla"})", "1001", "Ayla", false},
        {R"({"name":"  aYLA "})", "1001", "Ayla", true},
        {R"({"charId":"2002","name":"ayla"})", "", "Ayla", true},
        {R"({"charId":"2002","name":"Bora"})", "", "Ayla", false},
        {R"({"name":"Ayla"})", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(is_own_member(read_member(js(c.member).as_object()), c.own_id, c.own_name), c.own);
    }
}

TEST(GuildRecords, InvitationDefaults) {
    const GuildInvite bare = read_invite(js(R"({"guildName":"","expiresAt":"later"})").as_object());
    EXPECT_TRUE(bare.guild_id.is_null());
    EXPECT_EQ(bare.guild_name, "Lonca");
    EXPECT_EQ(bare.from_name, "Bilinmeyen");
    EXPECT_EQ(bare.expires_at, 0.0);
    const GuildInvite ms = read_invite(js(R"({"guildId":"3001","expiresAt":1700000300000})").as_object());
    // The id keeps its JSON kind: sent as text, it stays text and is not turned into a number.
    EXPECT_EQ(ms.guild_id, js(R"("3001")"));
    EXPECT_EQ(ms.expires_at, 1700000300.0);
    // The limit is exclusive, as in format_timestamp: exactly 1e12 is taken as seconds, while
    // 1700000300000 above is divided by 1000.
    EXPECT_EQ(read_invite(js(R"({"expiresAt":1000000000000})").as_object()).expires_at, 1e12);
}

}  // namespace
