#include "manager/bot_profile.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/json/json_read.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

namespace bj = boost::json;

bool ten_hex(const QString& uid) {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{10}$"));
    return re.match(uid).hasMatch();
}

TEST(BotProfileTest, DefaultsAndAFreshIdentity) {
    const BotProfile p = BotProfile::make(QStringLiteral("Ali"), QStringLiteral("ali"), QStringLiteral("pw"));
    EXPECT_EQ(p.name, "Ali");
    EXPECT_EQ(p.vavuvo_user, "ali");
    EXPECT_EQ(p.vavuvo_pass, "pw");
    EXPECT_TRUE(p.char_name.isEmpty());
    EXPECT_TRUE(p.group.isEmpty());
    EXPECT_TRUE(p.note.isEmpty());
    EXPECT_TRUE(p.auto_login);
    EXPECT_TRUE(p.auto_start);
    EXPECT_TRUE(p.auto_restart);
    EXPECT_FALSE(p.start_minimized);
    EXPECT_TRUE(ten_hex(p.uid)) << p.uid.toStdString();

    const BotProfile q = BotProfile::make(QStringLiteral("Ali"), QStringLiteral("ali"), QStringLiteral("pw"));
    EXPECT_NE(p.uid, q.uid);
    EXPECT_FALSE(p == q);  // the uid is one of the eleven fields

    BotProfile kept;
    kept.uid = QStringLiteral("any form at all");
    kept.ensure_identity();
    EXPECT_EQ(kept.uid, "any form at all");
}

TEST(BotProfileTest, StoredFormKeepsTheFieldOrderAndRoundTrips) {
    BotProfile p = BotProfile::make(QStringLiteral("Çağrı"), QStringLiteral("user"), QStringLiteral(" pass "));
    p.char_name = QStringLiteral("Ayşe");
    p.group = QStringLiteral("A");
    p.auto_login = false;
    p.start_minimized = true;
    p.note = QStringLiteral("not");
    const bj::object o = p.to_stored();
    EXPECT_EQ(test::keys_of(o), (std::vector<std::string>{"name", "vavuvo_user", "vavuvo_pass", "char_name", "group",
                                                            "auto_login", "auto_start", "auto_restart",
                                                            "start_minimized", "note", "uid"}));
    EXPECT_EQ(o.at("name").as_string(), "Çağrı");
    EXPECT_EQ(o.at("auto_login"), bj::value(false));
    const BotProfile::Stored back = BotProfile::from_stored(o);
    ASSERT_TRUE(back.profile);
    EXPECT_FALSE(back.uid_assigned);
    EXPECT_EQ(*back.profile, p);
}

TEST(BotProfileTest, ReadingAStoredObject) {
    const bj::object extra = json::parse(R"({"name": "a", "vavuvo_user": "u", "vavuvo_pass": "p",
        "uid": "abc", "future_key": 1, "note": 5, "auto_start": 0, "start_minimized": "yes"})")
                                 .as_object();
    const BotProfile::Stored s = BotProfile::from_stored(extra);
    ASSERT_TRUE(s.profile);
    EXPECT_EQ(s.profile->uid, "abc");
    EXPECT_TRUE(s.profile->note.isEmpty());      // a text of another kind: its default
    EXPECT_FALSE(s.profile->auto_start);         // a switch: its truth value
    EXPECT_TRUE(s.profile->start_minimized);
    EXPECT_FALSE(s.profile->to_stored().contains("future_key"));

    const bj::object bare = json::parse(R"({"name": "a", "vavuvo_user": "u", "vavuvo_pass": "p"})").as_object();
    const BotProfile::Stored b = BotProfile::from_stored(bare);
    ASSERT_TRUE(b.profile);
    EXPECT_TRUE(b.profile->group.isEmpty());
    EXPECT_TRUE(ten_hex(b.profile->uid));
    EXPECT_TRUE(b.uid_assigned);
    EXPECT_NE(BotProfile::from_stored(bare).profile->uid, b.profile->uid);

    struct Missing {
        const char* json;
        const char* key;
    };
    for (const Missing& m : {Missing{R"({"vavuvo_user": "u", "vavuvo_pass": "p"})", "name"},
                             Missing{R"({"name": "a", "vavuvo_pass": "p"})", "vavuvo_user"},
                             Missing{R"({"name": "a", "vavuvo_user": "u"})", "vavuvo_pass"},
                             Missing{R"({"name": "a", "vavuvo_user": "u", "vavuvo_pass": 12})", "vavuvo_pass"},
                             Missing{R"({"name": null, "vavuvo_user": "u", "vavuvo_pass": "p"})", "name"}}) {
        const BotProfile::Stored r = BotProfile::from_stored(json::parse(m.json).as_object());
        EXPECT_FALSE(r.profile) << m.json;
        EXPECT_EQ(r.missing_key, m.key) << m.json;
    }
}

TEST(BotProfileTest, SafeUidRule) {
    struct Case {
        QString uid;
        bool safe;
    };
    const Case cases[] = {
        {"0123456789", true},   {"Ab_-9", true},        {QString(64, u'a'), true}, {"", false},
        {QString(65, u'a'), false}, {"../x", false},     {"a/b", false},            {"a b", false},
        {"ç1", false},           {"a.json", false},     {"a\\b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_safe_uid(c.uid), c.safe) << c.uid.toStdString();
    for (const Case& c : cases) {
        bj::object o = json::parse(R"({"name": "a", "vavuvo_user": "u", "vavuvo_pass": "p"})").as_object();
        const QByteArray u = c.uid.toUtf8();
        o["uid"] = bj::string(u.constData(), std::size_t(u.size()));
        const BotProfile::Stored s = BotProfile::from_stored(o);
        EXPECT_EQ(s.uid_assigned, !c.safe) << c.uid.toStdString();
        EXPECT_TRUE(is_safe_uid(s.profile->uid));
    }
    // Every uid this manager makes already holds to the rule.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(is_safe_uid(new_profile_uid()));
}

}  // namespace
}  // namespace orvex
