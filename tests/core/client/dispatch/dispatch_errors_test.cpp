/*
 * Feeds single "err", "kick" and "pong" messages to a client without a socket and checks what each
 * one leaves behind: log lines, chat lines, alchemy events, state changes and fields that other
 * parts of the client read later. Many error rules depend on the last cast, so a test first places
 * a cast at a chosen age with cast() and then feeds the error. Times are compared with the
 * fixture's own clock, which moves only when a test moves it, so windows and expiry times can be
 * checked exactly. Tables build a new fixture per row, because feedback, flags and logs would
 * otherwise carry over.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// Adds to the dispatch fixture the two callbacks an error can reach, chat and alchemy, and
// flattens their arguments to text so that a test can compare a whole event in one string. The
// callbacks capture this, so the fixture must stay where it was built.
struct ErrFixture : DispatchFixture {
    QStringList chat;
    QStringList alchemy;
    ErrFixture() {
        // The one template an error key can be resolved with here; other keys in these tests have
        // no text of their own.
        ws._chat_i18n_map = boost::json::object{{"err.potion.nothing_to_cure", "Nothing to cure"}};
        ws.on_chat = [this](const ChatLineIn& line) {
            // The client's own word, kept for the reader's language.
            const SourceText from = line.sender();
            // A sender that carries arguments has no single plain text, so it is shown as "?" and
            // would make a comparison with "Sistem" fail.
            chat << line.channel() + QLatin1Char('|') + (from.has_args() ? QStringLiteral("?") : from.source()) +
                        QLatin1Char('|') + line.text();
        };
        ws.on_alchemy_event = [this](const QString& t, const boost::json::value& d) {
            alchemy << t + QLatin1Char(' ') + to_qstring(json::dump_compact(d));
        };
    }
    // Plants the last cast directly, age seconds before the current clock, without sending
    // anything. Set the clock first: the stamp is computed once and does not follow later changes.
    // A target of nullopt is a cast without a target.
    void cast(const char* group, std::optional<qint64> target, double age) {
        ws._last_cast_info = CastInfo{QString::fromLatin1(group), target, clock - age};
    }
};

// One error has four effects: the log line, the chat line, the raw record passed on as an alchemy
// event, and a feedback entry. The entry takes group and target from the planted cast, since the
// error itself names neither.
TEST(DispatchErrors, RangeErrorShortlyAfterACastIsLoggedShownAndFedBack) {
    ErrFixture f;
    f.cast("g1", 7, 2.0);
    f.feed("err", R"({"code": "ERR_RANGE", "msg": "too far"})");
    ASSERT_FALSE(f.logs.isEmpty());
    EXPECT_EQ(f.logs[0], QStringLiteral("[!] Sunucu Hatası [ERR_RANGE]: too far"));
    EXPECT_EQ(f.chat, QStringList{QStringLiteral("system|Sistem|too far")});
    EXPECT_EQ(f.alchemy, QStringList{QStringLiteral("err {\"code\": \"ERR_RANGE\", \"msg\": \"too far\"}")});
    EXPECT_DOUBLE_EQ(f.ws._last_range_err_ts, f.clock);
    ASSERT_EQ(f.ws._pb_error_feedback.size(), 1u);
    const auto& fb = f.ws._pb_error_feedback[0];
    EXPECT_EQ(fb.tag, QStringLiteral("ERR_RANGE"));
    EXPECT_EQ(fb.group, QStringLiteral("g1"));
    EXPECT_EQ(fb.target, std::optional<qint64>(7));
    EXPECT_DOUBLE_EQ(fb.ts, f.clock);
}

// An error is blamed on the last cast only while that cast is recent: at 2.0 seconds it still is,
// at 2.5 no longer. The time of the range error is stored in both cases, so it must not depend on
// the attribution.
TEST(DispatchErrors, CastAttributionWindow) {
    struct Case {
        double age;
        bool fed_back;
    } cases[] = {{2.0, true}, {2.5, false}};
    for (const auto& c : cases) {
        ErrFixture f;
        f.cast("g1", 7, c.age);
        f.feed("err", R"({"code": "ERR_RANGE", "msg": "x"})");
        EXPECT_DOUBLE_EQ(f.ws._last_range_err_ts, f.clock) << c.age;
        EXPECT_EQ(f.ws._pb_error_feedback.size(), c.fed_back ? 1u : 0u) << c.age;
    }
}

// The tag comes from the key for the two buff conflicts, even though the code is only "X", and
// from the code for the other accepted errors. An invalid target or an unrelated key leaves no
// feedback although the cast is just 0.5 seconds old.
TEST(DispatchErrors, FeedbackTags) {
    struct Case {
        const char* data;
        const char* tag;  // "" none
    } cases[] = {
        {R"({"code": "X", "key": "err.skill.overlap_active", "msg": "m"})", "err.skill.overlap_active"},
        {R"({"code": "X", "key": "err.skill.stronger_active", "msg": "m"})", "err.skill.stronger_active"},
        {R"({"code": "ERR_COOLDOWN", "msg": "m"})", "ERR_COOLDOWN"},
        {R"({"code": "ERR_BUFF_ACTIVE", "msg": "m"})", "ERR_BUFF_ACTIVE"},
        {R"({"code": "ERR_INVALID_TARGET", "msg": "m"})", ""},
        {R"({"code": "X", "key": "err.other", "msg": "m"})", ""},
    };
    for (const auto& c : cases) {
        ErrFixture f;
        f.cast("g", std::nullopt, 0.5);
        f.feed("err", c.data);
        if (*c.tag) {
            ASSERT_EQ(f.ws._pb_error_feedback.size(), 1u) << c.data;
            EXPECT_EQ(f.ws._pb_error_feedback[0].tag, QString::fromLatin1(c.tag));
        } else {
            EXPECT_TRUE(f.ws._pb_error_feedback.empty()) << c.data;
        }
    }
}

// The group is stored folded to lower case, so a lookup must fold its name as well. The error is
// also fed back like other cast errors.
TEST(DispatchErrors, UnknownSkillIsRememberedInLowerCase) {
    ErrFixture f;
    f.cast("SKILL_Fire", 3, 0.1);
    f.feed("err", R"({"code": "ERR_UNKNOWN_SKILL", "msg": "?"})");
    EXPECT_TRUE(f.ws._unknown_skills.contains(QStringLiteral("skill_fire")));
    EXPECT_EQ(f.ws._pb_error_feedback.size(), 1u);
}

// Groups are numbered 0 to 30, so the last 20 of the 31 entries are 11 to 30. Checking both ends
// shows that the oldest entries are dropped and the order is kept.
TEST(DispatchErrors, The31stFeedbackEntryKeepsTheLast20) {
    ErrFixture f;
    for (int i = 0; i < 31; ++i) {
        // The temporary byte array lives until the end of this statement, which is enough because
        // cast() copies the text into a QString.
        f.cast(QString::number(i).toLatin1().constData(), i, 0.0);
        f.feed("err", R"({"code": "ERR_COOLDOWN", "msg": "cd"})");
    }
    ASSERT_EQ(f.ws._pb_error_feedback.size(), 20u);
    EXPECT_EQ(f.ws._pb_error_feedback.front().group, QStringLiteral("11"));
    EXPECT_EQ(f.ws._pb_error_feedback.back().group, QStringLiteral("30"));
}

// The cast is 10 seconds old, too old for feedback, yet the refusal still blocks it. The map holds
// the end of the block, 120 seconds after the clock, under the lower-case name.
TEST(DispatchErrors, DirectionRefusalBlocksTheLastCastAtAnyAge) {
    ErrFixture f;
    f.cast("Dash", 1, 10.0);
    f.feed("err", R"({"code": "ERR_VALIDATION", "msg": "Bad DIRECTION"})");
    EXPECT_DOUBLE_EQ(f.ws._direction_blocked_skills.value(QStringLiteral("dash")), f.clock + 120.0);
    EXPECT_TRUE(f.ws._pb_error_feedback.empty());
}

TEST(DispatchErrors, DirectionBlocksPastTheirTimeAreSwept) {
    ErrFixture f;
    f.cast("Dash", 1, 10.0);
    f.feed("err", R"({"code": "ERR_VALIDATION", "msg": "Bad DIRECTION"})");
    // The first block ends at 120 seconds, so at 150 it is over; the refusal of "Leap" must then
    // remove "dash" while adding its own entry.
    f.clock += 150;
    f.cast("Leap", 1, 10.0);
    f.feed("err", R"({"code": "ERR_VALIDATION", "msg": "Bad DIRECTION"})");
    EXPECT_FALSE(f.ws._direction_blocked_skills.contains(QStringLiteral("dash")));
    EXPECT_DOUBLE_EQ(f.ws._direction_blocked_skills.value(QStringLiteral("leap")), f.clock + 120.0);
}

// Without a message text the record itself, written as JSON, becomes the text in both the log and
// the chat.
TEST(DispatchErrors, NumericCodeOnlyShowsTheWholeRecord) {
    ErrFixture f;
    f.feed("err", R"({"code": 5})");
    ASSERT_FALSE(f.logs.isEmpty());
    EXPECT_EQ(f.logs[0], QStringLiteral("[!] Sunucu Hatası [5]: {\"code\": 5}"));
    EXPECT_EQ(f.chat, QStringList{QStringLiteral("system|Sistem|{\"code\": 5}")});
}

TEST(DispatchErrors, MissingCodeIsAQuestionMark) {
    ErrFixture f;
    f.feed("err", R"({"msg": "x"})");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[!] Sunucu Hatası [?]: x"));
}

// The empty msg gives way to the template found under the key. The server's answer also proves
// that no status is left, so the client's list is emptied and the pill time is set 6 seconds ahead
// of the clock.
TEST(DispatchErrors, NothingToCureFromTheKeysTemplate) {
    ErrFixture f;
    f.ws.stats.active_statuses = boost::json::array{"poison"};
    f.feed("err", R"({"code": "E", "msg": "", "key": "err.potion.nothing_to_cure"})");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[!] Sunucu Hatası [E]: Nothing to cure"));
    EXPECT_TRUE(f.ws.stats.active_statuses.empty());
    EXPECT_DOUBLE_EQ(f.ws._last_char_pill_time, f.clock + 6.0);
}

// The blocks use fixtures of their own, so a flag seen in one cannot come from another. The rules
// look at different parts of the record: the message in any letter case, the key, or the code.
TEST(DispatchErrors, TextRulesSetTheirFields) {
    {
        ErrFixture f;
        f.feed("err", R"({"code": "E", "msg": "Weapon BROKEN"})");
        EXPECT_TRUE(f.ws._gear_broken_flag);
    }
    {
        ErrFixture f;
        // With no msg and no template for this key, the key itself is kept as the reason.
        f.feed("err", R"({"code": "E", "key": "err.res_scroll.zone"})");
        EXPECT_EQ(f.ws._res_scroll_blocked_reason, QStringLiteral("err.res_scroll.zone"));
    }
    {
        ErrFixture f;
        f.feed("err", R"({"code": "E", "msg": "err.busy.in_combat"})");
        EXPECT_DOUBLE_EQ(f.ws._last_in_combat_err_ts, f.clock);
    }
    {
        ErrFixture f;
        f.feed("err", R"({"code": "ERR_TWO_HANDED", "msg": "x"})");
        ASSERT_TRUE(f.ws._last_equip_error.has_value());
        EXPECT_EQ(f.ws._last_equip_error->first, QStringLiteral("ERR_TWO_HANDED"));
    }
}

// The specific job.leave_wait rule locks job switching, while the last block's general "JOB
// refused" reports only the failed leave. The lock must therefore stay false there, or any job
// refusal would count as a waiting time.
TEST(DispatchErrors, JobAndCaravanRulesFirstMatchOnly) {
    {
        ErrFixture f;
        f.ws.stats.job_cast_active = true;
        f.feed("err", R"({"code": "E", "msg": "job.leave_wait"})");
        EXPECT_TRUE(f.ws._job_leave_failed);
        EXPECT_TRUE(f.ws.stats.job_switch_locked);
        EXPECT_FALSE(f.ws.stats.job_cast_active);
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] Meslek değiştirme bekleme süresi")), 1);
        EXPECT_EQ(f.stats_updates, 1);
    }
    {
        ErrFixture f;
        f.feed("err", R"({"code": "E", "msg": "err.trade.daily_cap"})");
        EXPECT_TRUE(f.ws.stats.trade_daily_capped);
        EXPECT_EQ(f.logs.value(1), QStringLiteral("[!] Günlük kervan sefer/kazanç limiti doldu (err.trade.daily_cap)."));
    }
    {
        ErrFixture f;
        f.feed("err", R"({"code": "E", "msg": "err.trade.cargo_aboard"})");
        // Cargo aboard implies a mount and at least one good, so a client that knew of neither
        // corrects both from the refusal.
        EXPECT_TRUE(f.ws.stats.mount_active);
        EXPECT_EQ(f.ws.stats.trade_goods_count, 1);
    }
    {
        ErrFixture f;
        f.feed("err", R"({"code": "E", "msg": "JOB refused"})");
        EXPECT_TRUE(f.ws._job_leave_failed);
        EXPECT_FALSE(f.ws.stats.job_switch_locked);
    }
}

// A zero, absent or unreadable time gives the default of 1.1 seconds, 100 ms gives 0.2 and 5000 ms
// gives 5.0. A null remainingMs still hides the cooldownMs beside it: that row gives 1.1, not 5.0.
TEST(DispatchErrors, TradeKitCooldown) {
    struct Case {
        const char* params;
        double seconds;
    } cases[] = {
        {R"({"remainingMs": 0})", 1.1},   {R"({"remainingMs": 100})", 0.2}, {R"({"cooldownMs": 5000})", 5.0},
        {R"({"remainingMs": null, "cooldownMs": 5000})", 1.1}, {R"("x")", 1.1}, {R"({})", 1.1},
    };
    for (const auto& c : cases) {
        ErrFixture f;
        const std::string data = std::string(R"({"code": "E", "msg": "err.trade.kit_cooldown", "params": )") +
                                 c.params + "}";
        f.feed("err", data.c_str());
        EXPECT_NEAR(f.ws.stats.trade_kit_cd_until, f.clock + c.seconds, 1e-6) << c.params;
        EXPECT_EQ(f.stats_updates, 0) << c.params;
    }
}

// The error does not say which target is gone, so the loss is reported once and without an id.
TEST(DispatchErrors, TargetGoneCodesReportALostTarget) {
    for (const char* code : {"ERR_NOT_FOUND", "ERR_INVALID_TARGET", "ERR_TARGET_DEAD", "ERR_DEAD"}) {
        ErrFixture f;
        const std::string data = std::string(R"({"code": ")") + code + R"(", "msg": "m"})";
        f.feed("err", data.c_str());
        ASSERT_EQ(f.targets_lost.size(), 1u) << code;
        EXPECT_FALSE(f.targets_lost[0].has_value());
    }
}

TEST(DispatchErrors, NonObjectErrorDoesNothing) {
    ErrFixture f;
    f.feed("err", R"("boom")");
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_TRUE(f.chat.isEmpty());
}

// Code and message both contain placeholders. Filling them in with chained arg() calls would
// replace the "%1" that came with the code, so the texts must go in without being scanned again.
TEST(DispatchErrors, ServerTextIsNeverAFormat) {
    ErrFixture f;
    f.feed("err", R"({"code": "%1", "msg": "%1 {name} %s"})");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[!] Sunucu Hatası [%1]: %1 {name} %s"));
}

struct KickCase {
    const char* data;
    const char* reason;
};

// The reason may be a field of an object or the bare data string, and is matched in any letter
// case. An unknown reason is shown in lower case, as "Other {x}" becomes "other {x}", with its
// braces untouched.
TEST(DispatchKick, ReasonTextsAndDisconnectedState) {
    const KickCase cases[] = {
        {R"({"reason": "LOGIN_ELSEWHERE"})", "Hesabınıza başka bir cihazdan (telefon/bilgisayar) giriş yapıldı."},
        {R"("you were afk")", "Uzun süre hareketsiz kalındığı için sunucu oturumu sonlandırdı."},
        {R"({"reason": "Maintenance"})", "Sunucu bakım moduna alındı."},
        {R"({"reason": "account blocked"})", "Hesap erişimi geçici/kalıcı olarak durduruldu."},
        {R"({"reason": "Other {x}"})", "Sunucu bildirimi: other {x}"},
    };
    for (const auto& c : cases) {
        DispatchFixture f;
        std::vector<BotState> states;
        f.ws.on_state_change = [&](BotState s) { states.push_back(s); };
        // Leaves the start state first, so the final DISCONNECTED is a real change; the list then
        // also holds IDLE, which is why only its last entry is checked.
        f.ws.set_state(BotState::IDLE);
        f.feed("kick", c.data);
        EXPECT_EQ(f.logs.value(0), QStringLiteral("[!] Oturum Kapatıldı: ") + QString::fromUtf8(c.reason)) << c.data;
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back(), BotState::DISCONNECTED);
    }
}

TEST(DispatchKick, PongChangesNothing) {
    DispatchFixture f;
    f.feed("pong", R"({"t": 1})");
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_EQ(f.stats_updates, 0);
}

}  // namespace
}  // namespace orvex
