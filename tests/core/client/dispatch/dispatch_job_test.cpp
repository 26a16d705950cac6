/*
 * Feeds job messages as raw JSON to the client and checks three results: the job fields in the
 * stats, the log lines and the number of stats updates. Table tests build a new fixture for each
 * row, seed the fields whose change or survival matters, feed one message and compare, so no state
 * leaks between rows. Several message types write the same cast, suit and waiting-time fields, so
 * a change to one handler can show up in the tests of another. Waiting times and cast times are
 * computed from the fixture's clock, which makes the expected numbers exact. One test uses the
 * connected action harness instead, because it needs to see an outgoing frame.
 */
#include <gtest/gtest.h>

#include "tests/action_harness.h"
#include "core/world/world_ops.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// The own id is 57, which is why the payloads carry "id": 57. A test that feeds entity.job without
// it exercises the ignored path.
struct JobFixture : DispatchFixture {
    JobFixture() { ws.stats.entity_id = 57; }
};

// ---- entity.job ------------------------------------------------------------------

TEST(DispatchJob, EntityJobAppliesOnlyToTheOwnId) {
    struct Case {
        const char* data;
        bool applies;
    };
    // The id matches by value and not by JSON type: 57, "57" and 57.0 all reach the own character.
    // A null or absent id counts as someone else's and does not fall back to the own one.
    const Case cases[] = {
        {R"({"id": 57, "job": "hunter"})", true},
        {R"({"id": "57", "job": "hunter"})", true},
        {R"({"id": 57.0, "job": "hunter"})", true},
        {R"({"id": 58, "job": "hunter"})", false},
        {R"({"id": null, "job": "hunter"})", false},
        {R"({"job": "hunter"})", false},
    };
    for (const Case& c : cases) {
        JobFixture f;
        f.feed("entity.job", c.data);
        // Compared as a bool, so a row that must not apply also proves that the job did not become
        // "hunter".
        EXPECT_EQ(f.ws.stats.job_type == QStringLiteral("hunter"), c.applies) << c.data;
        EXPECT_EQ(f.stats_updates, c.applies ? 1 : 0) << c.data;
        EXPECT_EQ(f.logs.size(), c.applies ? 1 : 0) << c.data;
    }
}

TEST(DispatchJob, EntityJobWordsAndLabels) {
    struct Case {
        const char* data;
        const char* type;   // as stored: the server's word
        const char* title;  // as shown (Turkish)
        const char* name;
    };
    // The word is trimmed and lower-cased before it is stored, so "HUNTER " becomes "hunter".
    // "merchant" stays "merchant" in the stats and shares its title with "trader"; an unknown word
    // such as "pirate" is shown capitalised. Clearing through "job" also empties the name, but a
    // filled "jobType" beside an empty "job" sets the type and keeps the name.
    const Case cases[] = {
        {R"({"id": 57, "job": "HUNTER "})", "hunter", "Avcı (Hunter)", "Eski"},
        {R"({"id": 57, "job": "thief"})", "thief", "Hırsız (Thief)", "Eski"},
        {R"({"id": 57, "jobType": "Merchant"})", "merchant", "Tüccar (Trader)", "Eski"},
        {R"({"id": 57, "job": "trader"})", "trader", "Tüccar (Trader)", "Eski"},
        {R"({"id": 57, "job": "pirate"})", "pirate", "Pirate", "Eski"},
        {R"({"id": 57, "job": ""})", "", "Yok", ""},
        {R"({"id": 57, "job": false})", "", "Yok", ""},
        {R"({"id": 57, "jobType": ""})", "hunter", "Avcı (Hunter)", "Eski"},  // only "job" clears
        {R"({"id": 57, "job": "", "jobType": "thief"})", "thief", "Hırsız (Thief)", "Eski"},
        {R"({"id": 57, "job": "  "})", "hunter", "Avcı (Hunter)", "Eski"},  // blank but set: no change
        {R"({"id": 57, "name": "", "jobName": "Yeni"})", "hunter", "Avcı (Hunter)", "Yeni"},
    };
    for (const Case& c : cases) {
        JobFixture f;
        // Seeded with a real job and name, so that "unchanged" (hunter, Eski) and "cleared" (both
        // empty) give different results.
        f.ws.stats.job_type = QStringLiteral("hunter");
        f.ws.stats.job_name = QStringLiteral("Eski");
        f.feed("entity.job", c.data);
        EXPECT_EQ(f.ws.stats.job_type, QString::fromUtf8(c.type)) << c.data;
        // The title is worked out from the stored word at display time, so the stats hold no
        // translated text.
        EXPECT_EQ(world::job_title(f.ws.stats.job_type).turkish(), QString::fromUtf8(c.title)) << c.data;
        EXPECT_EQ(f.ws.stats.job_name, QString::fromUtf8(c.name)) << c.data;
    }
}

TEST(DispatchJob, EntityJobSuitChangeEndsTheCastAndAlwaysLogs) {
    JobFixture f;
    auto& s = f.ws.stats;
    // The suit has to be on at the start: only the step from true to false counts as a change and
    // ends the cast. The leftover reason "x" shows that it is wiped along with the cast.
    s.job_active = true;
    s.job_cast_active = true;
    s.job_cast_cancel_reason = QStringLiteral("x");
    f.feed("entity.job", R"({"id": 57, "on": false, "active": true, "level": "4"})");
    EXPECT_FALSE(s.job_active);  // the first key present decides
    EXPECT_FALSE(s.job_cast_active);
    EXPECT_TRUE(s.job_cast_cancel_reason.isEmpty());
    EXPECT_EQ(s.job_level, 4);
    ASSERT_EQ(f.logs.size(), 1);
    // With no job and no alias the line still has all its parts: "Yok" stands for the empty type
    // and "-" for the empty name.
    EXPECT_EQ(f.logs[0], QStringLiteral("[🛡️ Meslek] Yok | Takma Ad: - | Kıyafet: ÇIKARILMIŞ (Normal)"));

    // Nothing changes: the line and the event still come; a running cast stays.
    s.job_cast_active = true;
    s.job_name = QStringLiteral("Kervancı");
    // Only the id is sent, so there is no suit key to compare and the cast set again above must
    // survive.
    f.feed("entity.job", R"({"id": 57})");
    EXPECT_TRUE(s.job_cast_active);
    ASSERT_EQ(f.logs.size(), 2);
    EXPECT_EQ(f.logs[1], QStringLiteral("[🛡️ Meslek] Yok | Takma Ad: Kervancı | Kıyafet: ÇIKARILMIŞ (Normal)"));
    EXPECT_EQ(f.stats_updates, 2);
}

TEST(DispatchJob, EntityJobBadLevelSkipsTheRestOfTheMessage) {
    JobFixture f;
    // Fields are written in message order of handling, with no rollback: the job is stored, then
    // "high" fails as a level. The summary line and the stats event come after that point, so
    // neither appears and the one log line is the error.
    f.feed("entity.job", R"({"id": 57, "job": "thief", "level": "high"})");
    EXPECT_EQ(f.ws.stats.job_type, QStringLiteral("thief"));  // written before the failure
    EXPECT_EQ(f.ws.stats.job_level, 1);
    EXPECT_EQ(f.stats_updates, 0);
    ASSERT_EQ(f.logs.size(), 1);
    EXPECT_TRUE(f.logs[0].startsWith(QStringLiteral("[-] Paket işlenemedi [entity.job]: "))) << f.logs[0].toStdString();
    // The connection stays; a good message goes through.
    f.feed("entity.job", R"({"id": 57, "level": 3})");
    EXPECT_EQ(f.ws.stats.job_level, 3);
}

TEST(DispatchJob, NonObjectDataIsIgnored) {
    CharacterStats fresh;
    // The expected stats must carry the same id as the fixture, or the whole-struct comparison
    // below would fail for every pair.
    fresh.entity_id = 57;
    // Five message types times four payloads gives 20 pairs, covering null, an array, a string and
    // a number.
    for (const char* t : {"entity.job", "job.info", "job.cast", "job.cancel", "job.cooldown"})
        for (const char* d : {"null", "[1]", "\"x\"", "5"}) {
            JobFixture f;
            f.feed(t, d);
            EXPECT_TRUE(f.logs.isEmpty()) << t << ' ' << d;
            EXPECT_EQ(f.stats_updates, 0) << t << ' ' << d;
            // Comparing the whole struct catches a stray write to any field that its equality
            // covers, not just the job ones.
            EXPECT_TRUE(f.ws.stats == fresh) << t << ' ' << d;
        }
}

// ---- job records -------------------------------------------------------------------

TEST(DispatchJob, JobRecordsMergeAndRaiseTheEvent) {
    // The four message names must behave alike, so the same record is fed under each of them.
    for (const char* t : {"job.info", "job.update", "job.state", "job.schedule"}) {
        JobFixture f;
        f.feed(t, R"({"jobType": "MERCHANT ", "on": true, "alias": "Kervan", "level": 3, "rank": 2,
                       "xp": 40, "xpToNext": 0})");
        const auto& s = f.ws.stats;
        EXPECT_EQ(s.job_type, QStringLiteral("merchant")) << t;  // the server's word, shown as the trader
        EXPECT_TRUE(s.job_active);
        EXPECT_EQ(s.job_name, QStringLiteral("Kervan"));
        EXPECT_EQ(s.job_level, 3);
        EXPECT_EQ(s.job_rank, 2);
        EXPECT_EQ(s.job_exp, 40);
        // An "xpToNext" of 0 is treated as not given and becomes 100. A negative value is handled
        // differently: the field rules below expect -5 to become 1.
        EXPECT_EQ(s.job_exp_to_next, 100);
        EXPECT_EQ(f.stats_updates, 1);
    }
}

TEST(DispatchJob, JobRecordFieldRules) {
    struct Case {
        const char* data;
        std::function<void(const CharacterStats&)> check;
    };
    // Null does not mean the same for each field: a null "exp" resets the points from 3 to 0,
    // while a null "level" keeps 6. For the points the first key present decides, even when it is
    // null, so "xp": null hides "exp": 9. For the name the first non-empty key decides, so two
    // empty strings are passed over until "Ad". "on" outranks "active" although it comes later in
    // the text.
    const Case cases[] = {
        {R"({"type": "scholar"})", [](const CharacterStats& s) { EXPECT_EQ(s.job_type, QStringLiteral("scholar")); }},
        {R"({"jobType": null, "job": 0})",
         [](const CharacterStats& s) {
             EXPECT_EQ(s.job_type, QString());
             EXPECT_TRUE(s.job_name.isEmpty());
             EXPECT_FALSE(s.job_active);
         }},
        {R"({"active": false, "on": true})", [](const CharacterStats& s) { EXPECT_TRUE(s.job_active); }},
        {R"({"xpToNext": -5})", [](const CharacterStats& s) { EXPECT_EQ(s.job_exp_to_next, 1); }},
        {R"({"expToNext": null})", [](const CharacterStats& s) { EXPECT_EQ(s.job_exp_to_next, 100); }},
        {R"({"exp": null})", [](const CharacterStats& s) { EXPECT_EQ(s.job_exp, 0); }},
        {R"({"xp": null, "exp": 9})", [](const CharacterStats& s) { EXPECT_EQ(s.job_exp, 0); }},  // first present
        {R"({"level": null})", [](const CharacterStats& s) { EXPECT_EQ(s.job_level, 6); }},
        {R"({"jobName": "", "alias": "", "name": "Ad"})", [](const CharacterStats& s) { EXPECT_EQ(s.job_name, QStringLiteral("Ad")); }},
    };
    for (const Case& c : cases) {
        JobFixture f;
        // None of these seeds equals a value a reset would give, so a kept field can be told from
        // a cleared one.
        f.ws.stats.job_level = 6;
        f.ws.stats.job_exp = 3;
        f.ws.stats.job_active = true;
        f.feed("job.info", c.data);
        c.check(f.ws.stats);
    }
}

TEST(DispatchJob, JobRecordSuitChangeEndsTheCast) {
    JobFixture f;
    f.ws.stats.job_cast_active = true;
    f.ws.stats.job_cast_cancel_reason = QStringLiteral("x");
    // The suit starts off, so "on": false is a repeat of the current state. Ending the cast on
    // every record that merely mentions the suit would break a cast in progress.
    f.feed("job.info", R"({"on": false})");  // unchanged suit: the cast runs on
    EXPECT_TRUE(f.ws.stats.job_cast_active);
    f.feed("job.info", R"({"on": true})");
    EXPECT_FALSE(f.ws.stats.job_cast_active);
    EXPECT_TRUE(f.ws.stats.job_cast_cancel_reason.isEmpty());
}

TEST(DispatchJob, JobChangeWait) {
    const double now = 1'700'000'000.0;
    struct Case {
        const char* data;
        qint64 ms;           // expected job_can_leave_ms (-1: unchanged from 777)
        bool locked;
        const char* line;    // the waiting-time line, or nullptr
    };
    // Remaining time is tried before absolute times. An unreadable "canLeaveInMs" ends the search,
    // so the valid "canLeaveAt" next to it is not used, whereas an unreadable "canLeaveAt" does
    // pass on to "leaveAt". "registeredAt" means 24 hours from registration: 1699964000 is 36,000
    // s (10 h) ago, which leaves 14 h or 50,400,000 ms. A registration in the future changes
    // nothing. An explicit "switchLocked" overrides the lock that a positive wait would set.
    const Case cases[] = {
        {R"({"canLeaveInMs": 0})", 0, false, nullptr},
        {R"({"canLeaveInMs": -30})", 0, false, nullptr},
        {R"({"canLeaveInMs": "7200000"})", 7'200'000, true, "2.0"},
        {R"({"canLeaveInMs": "soon", "canLeaveAt": 1700000100})", -1, true, nullptr},
        {R"({"canLeaveAt": "x", "leaveAt": 1700000060000})", 60'000, true, "0.0"},
        {R"({"canLeaveAt": 1699999000})", 0, false, nullptr},
        {R"({"registeredAt": 1699964000})", 50'400'000, true, "14.0"},
        {R"({"registeredAt": 1700003600})", -1, true, nullptr},
        {R"({"canLeaveInMs": 5000, "switchLocked": false})", 5000, false, "0.0"},
        {R"({"switchLocked": 0})", -1, false, nullptr},
    };
    for (const Case& c : cases) {
        JobFixture f;
        f.clock = now;
        // 777 and a set lock are the "before" values; rows with ms -1 must leave the 777 alone,
        // and rows with ms 0 must clear both.
        f.ws.stats.job_can_leave_ms = 777;
        f.ws.stats.job_switch_locked = true;
        f.feed("job.info", c.data);
        const auto& s = f.ws.stats;
        EXPECT_EQ(s.job_can_leave_ms, c.ms < 0 ? 777 : c.ms) << c.data;
        EXPECT_EQ(s.job_switch_locked, c.locked) << c.data;
        if (c.ms > 0) {
            // The end is stored as an absolute time in seconds while the wait is in milliseconds:
            // 7,200,000 ms gives now + 7200.
            EXPECT_DOUBLE_EQ(s.job_can_leave_until_ts, now + c.ms / 1000.0) << c.data;
        }
        if (c.ms == 0) {
            EXPECT_EQ(s.job_can_leave_until_ts, 0.0) << c.data;
        }
        // The line shows hours with one decimal, so short waits such as 60,000 ms still log, but
        // as "0.0". A wait of zero, or one left unchanged, logs nothing.
        if (c.line) {
            ASSERT_EQ(f.logs.size(), 1) << c.data;
            EXPECT_EQ(f.logs[0], QStringLiteral("[🛡️ Meslek] Meslek değiştirme bekleme süresi tespit edildi: ") +
                                     QString::fromUtf8(c.line) + QStringLiteral(" sa kaldı."));
        } else {
            EXPECT_TRUE(f.logs.isEmpty()) << c.data;
        }
    }
}

TEST(DispatchJob, WaitIsMeasuredOnTheServerClockAndStoredOnTheLocalOne) {
    JobFixture f;
    // The server is one hour ahead; the wait ends two hours after its time.
    f.feed("job.info", R"({"server_now": 1700003600000, "canLeaveAt": 1700010800})");
    // 1700010800 - 1700003600 = 7200 s. Measured against the local clock the same end would give
    // 10,800 s, an hour too long. The difference is then added to the local clock, so a later
    // countdown needs no server time.
    EXPECT_EQ(f.ws.stats.job_can_leave_ms, 7'200'000);
    EXPECT_DOUBLE_EQ(f.ws.stats.job_can_leave_until_ts, f.clock + 7200.0);
    // "now" is read when "server_now" is empty; an unreadable time is the local clock.
    f.feed("job.info", R"({"server_now": 0, "now": 1700003600, "canLeaveAt": 1700010800})");
    EXPECT_EQ(f.ws.stats.job_can_leave_ms, 7'200'000);
    f.feed("job.info", R"({"now": "later", "canLeaveAt": 1700000010})");
    // With "later" unreadable the local 1700000000 is used, so 1700000010 is 10 s away. The server
    // time of an earlier message is not remembered.
    EXPECT_EQ(f.ws.stats.job_can_leave_ms, 10'000);
    // The same positive wait logs its line each time.
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[🛡️ Meslek] Meslek değiştirme")), 3);
}

// ---- job.cast ----------------------------------------------------------------------

TEST(DispatchJob, CastDurations) {
    struct Case {
        const char* data;
        int ms;
    };
    // Small numbers are read as seconds even under a millisecond key: 45 gives 45,000 ms, but 61
    // is taken as 61 ms and raised to the floor of 1000. A zero "durationMs" is passed over for
    // "ms", while a zero "sec" is used and lands on the floor. An unreadable or absent duration
    // falls back to 10,000 with an explicit start, and an unreadable "endsAt" to 5000. Huge values
    // stop at the largest int, since converting 1e300 directly would be undefined.
    const Case cases[] = {
        {R"({"state": "start", "durationMs": 45})", 45000},
        {R"({"state": "start", "ms": 61})", 1000},
        {R"({"state": "start", "sec": 2.5})", 2500},
        {R"({"state": "start"})", 10000},
        {R"({"state": "start", "duration": "long"})", 10000},
        {R"({"state": "start", "sec": 0})", 1000},
        {R"({"state": "start", "sec": ""})", 10000},
        {R"({"ms": 5})", 5000},
        {R"({"ms": 8000})", 8000},
        {R"({"ms": 500})", 1000},
        {R"({"castMs": -4})", 1000},
        {R"({"state": "start", "durationMs": 0, "ms": 3})", 3000},
        {R"({"endsAt": 1700000020000})", 20000},
        {R"({"endsAt": 1700000003.5})", 3500},
        {R"({"endsAt": 1699999000})", 1000},
        {R"({"endsAt": "soon"})", 5000},
        {R"({"state": "start", "durationMs": 1e300})", 2147483647},
    };
    for (const Case& c : cases) {
        JobFixture f;
        f.feed("job.cast", c.data);
        const auto& s = f.ws.stats;
        EXPECT_TRUE(s.job_cast_active) << c.data;
        EXPECT_EQ(s.job_cast_duration_ms, c.ms) << c.data;
        // The start is stamped with the local clock, and "endsAt" is measured from it too:
        // 1700000003.5 gives 3500 ms.
        EXPECT_EQ(s.job_cast_start_ts, f.clock) << c.data;
        EXPECT_EQ(f.stats_updates, 1) << c.data;
    }
}

TEST(DispatchJob, CastStartDirectionAndLogLine) {
    struct Case {
        const char* data;
        bool worn;
        const char* action;
        const char* line;
    };
    // With no direction in the message the cast does the opposite of the current suit state. A
    // given "action" beats that guess, and a boolean "on" beats "action"; a null "on" is passed
    // over, or the last row would say "remove". 4.25 is read as seconds and shown as 4.2, because
    // the tie rounds to the even digit.
    const Case cases[] = {
        {R"({"state": "start"})", false, "wear", "[🛡️ Meslek] Meslek kıyafeti giyiliyor (10.0s)..."},
        {R"({"state": "start"})", true, "remove", "[🛡️ Meslek] Meslek kıyafeti çıkarılıyor (10.0s)..."},
        {R"({"state": "start", "action": "wear", "ms": 4.25})", true, "wear",
         "[🛡️ Meslek] Meslek kıyafeti giyiliyor (4.2s)..."},
        {R"({"state": "START", "action": "deactivate"})", false, "remove", nullptr},
        {R"({"state": "start", "action": "remove", "on": true})", false, "wear", nullptr},
        {R"({"state": "start", "action": "wear", "on": null})", false, "wear", nullptr},
    };
    for (const Case& c : cases) {
        JobFixture f;
        f.ws.stats.job_active = c.worn;
        f.ws.stats.job_cast_cancel_reason = QStringLiteral("old");
        f.feed("job.cast", c.data);
        EXPECT_EQ(f.ws.stats.job_cast_action, QString::fromUtf8(c.action)) << c.data;
        EXPECT_TRUE(f.ws.stats.job_cast_cancel_reason.isEmpty());
        EXPECT_EQ(f.ws.stats.job_active, c.worn);  // the suit itself changes with the server's record
        ASSERT_EQ(f.logs.size(), 1);
        // Rows without a line check the direction only; the count above still demands exactly one
        // log entry.
        if (c.line) {
            EXPECT_EQ(f.logs[0], QString::fromUtf8(c.line));
        }
    }
}

TEST(DispatchJob, CastCancelReasonsAndLabels) {
    struct Case {
        const char* data;
        const char* reason;
        const char* line;
    };
    // The reason is lower-cased and looked up, and an unknown one is shown in its lower-cased
    // form. Since it is not trimmed, " move" misses the lookup and stays as it is. A missing or
    // empty reason gives the default text. An absent or empty action is worded as putting the suit
    // on.
    const Case cases[] = {
        {R"({"state": "cancel", "reason": "Damage"})", "hasar aldınız", "[!] Kıyafet giyme durduruldu: hasar aldınız."},
        {R"({"state": "cancel", "reason": "Move", "action": ""})", "hareket ettiniz",
         "[!] Kıyafet giyme durduruldu: hareket ettiniz."},
        {R"({"state": "cancel", "reason": "attack", "action": "on"})", "saldırdınız", nullptr},
        {R"({"state": "cancel", "reason": "DEAD"})", "öldünüz", nullptr},
        {R"({"state": "cancel", "reason": "zone"})", "bölge değiştirdiniz", nullptr},
        {R"({"state": "cancel"})", "iptal edildi", nullptr},
        {R"({"state": "cancel", "reason": ""})", "iptal edildi", nullptr},
        {R"({"state": "cancel", "reason": "Lag Spike"})", "lag spike", nullptr},
        {R"({"state": "cancel", "reason": " move"})", " move", nullptr},  // not trimmed
        // "wear" puts the suit on, as a start's direction says.
        {R"({"state": "cancel", "reason": "move", "action": "wear"})", "hareket ettiniz",
         "[!] Kıyafet giyme durduruldu: hareket ettiniz."},
        {R"({"state": "cancel", "action": "remove"})", "iptal edildi", "[!] Kıyafet çıkarma durduruldu: iptal edildi."},
    };
    for (const Case& c : cases) {
        JobFixture f;
        f.ws.stats.job_cast_active = true;
        f.feed("job.cast", c.data);
        EXPECT_FALSE(f.ws.stats.job_cast_active) << c.data;
        EXPECT_EQ(f.ws.stats.job_cast_cancel_reason, QString::fromUtf8(c.reason)) << c.data;
        ASSERT_EQ(f.logs.size(), 1) << c.data;
        if (c.line) {
            EXPECT_EQ(f.logs[0], QString::fromUtf8(c.line));
        }
        EXPECT_EQ(f.stats_updates, 1);
        EXPECT_TRUE(f.sent.empty());
    }
}

TEST(DispatchJob, CastEndWithoutAConnectionSendsNothing) {
    // A message without "state" can still be an end: "sec" or "duration" alone does not start a
    // cast, unlike "ms", "castMs" or "endsAt" in the duration table above. An empty object ends it
    // as well.
    for (const char* data : {R"({"state": "done"})", R"({"sec": 3})", R"({"duration": 3})", "{}"}) {
        JobFixture f;
        f.ws.stats.job_cast_active = true;
        f.ws.stats.job_cast_cancel_reason = QStringLiteral("x");
        f.feed("job.cast", data);
        EXPECT_FALSE(f.ws.stats.job_cast_active) << data;
        EXPECT_TRUE(f.ws.stats.job_cast_cancel_reason.isEmpty());
        EXPECT_TRUE(f.logs.isEmpty());
        EXPECT_TRUE(f.sent.empty());
        EXPECT_EQ(f.stats_updates, 1);
    }
}

TEST(DispatchJob, CastEndWhileConnectedAsksForTheJobRecordOnce) {
    test::ActionHarness h;
    // Without a connection the end of a cast sends nothing, so the frame check below would fail
    // for the wrong reason.
    ASSERT_TRUE(h.ws->has_ws());
    h.ws->stats.job_cast_active = true;
    // Here the full envelope goes through handle_message, with the type under "t" and the payload
    // under "d".
    boost::json::value msg = test::js(R"({"t": "job.cast", "d": {"state": "done"}})");
    h.ws->handle_message(msg);
    EXPECT_FALSE(h.ws->stats.job_cast_active);
    const auto frames = h.sent();
    // The suit state is not guessed when the cast ends; one empty "job.info" request asks the
    // server for it.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, QStringLiteral("job.info"));
    EXPECT_EQ(frames[0].data, test::js("{}"));
}

// ---- job.cancel and job.cooldown ----------------------------------------------------

TEST(DispatchJob, JobCancel) {
    struct Case {
        const char* data;
        const char* reason;
    };
    // Unlike a cancel inside job.cast, an empty reason stays empty here, the default applies just
    // when the key is absent, and the letter case is kept. The braces and "%s" must come out
    // literally, so the text must not be used as a format pattern.
    const Case cases[] = {
        {"{}", "iptal edildi"},
        {R"({"reason": ""})", ""},
        {R"({"reason": "Sunucu {name} %s"})", "Sunucu {name} %s"},
    };
    for (const Case& c : cases) {
        JobFixture f;
        f.ws.stats.job_cast_active = true;
        f.feed("job.cancel", c.data);
        EXPECT_FALSE(f.ws.stats.job_cast_active);
        EXPECT_EQ(f.ws.stats.job_cast_cancel_reason, QString::fromUtf8(c.reason));
        ASSERT_EQ(f.logs.size(), 1);
        EXPECT_EQ(f.logs[0], QStringLiteral("[!] Meslek işlemi iptal edildi: ") + QString::fromUtf8(c.reason));
        EXPECT_EQ(f.stats_updates, 1);
    }
}

TEST(DispatchJob, JobCooldown) {
    struct Case {
        const char* data;
        bool acts;
        bool leave;
        const char* seconds;
    };
    // A zero "ms" passes on to "canLeaveInMs", but a negative one is used as it is and stops the
    // message, even with a positive 5 beside it. The wait counts as a leave wait when the key, or
    // the kind if the key is empty, contains "leave" in any letter case, or when the time came
    // from "canLeaveInMs".
    const Case cases[] = {
        {R"({"ms": 0})", false, false, nullptr},
        {R"({"ms": -10, "canLeaveInMs": 5})", false, false, nullptr},
        {"{}", false, false, nullptr},
        {R"({"remainingMs": 90000, "key": "job_LEAVE"})", true, true, "90.0"},
        {R"({"ms": 3000, "type": "switch"})", true, false, "3.0"},
        {R"({"ms": 1500, "kind": "suit"})", true, false, "1.5"},
        {R"({"ms": 0, "canLeaveInMs": 2000})", true, true, "2.0"},
        {R"({"ms": "2500", "key": "", "kind": "leave"})", true, true, "2.5"},
    };
    for (const Case& c : cases) {
        JobFixture f;
        f.ws.stats.job_cast_active = true;
        f.feed("job.cooldown", c.data);
        const auto& s = f.ws.stats;
        // A cooldown that acts also ends the running cast; one that does not must leave it
        // untouched.
        EXPECT_EQ(s.job_cast_active, !c.acts) << c.data;
        EXPECT_EQ(f.stats_updates, c.acts ? 1 : 0) << c.data;
        EXPECT_EQ(s.job_switch_locked, c.leave) << c.data;
        if (!c.acts) {
            EXPECT_TRUE(f.logs.isEmpty()) << c.data;
            continue;
        }
        const QString secs = QString::fromUtf8(c.seconds);
        EXPECT_EQ(s.job_cast_cancel_reason, QStringLiteral("Bekleme süresi: ") + secs + QStringLiteral("s"));
        ASSERT_EQ(f.logs.size(), 1);
        EXPECT_EQ(f.logs[0], QStringLiteral("[!] Meslek bekleme süresi aktif (") + secs + QStringLiteral("s)."));
        if (c.leave) {
            // Just the leave kind fills the waiting-time fields: "90.0" stands for 90,000 ms and
            // an end 90 s after the clock. Other kinds must leave them at zero, or a suit cooldown
            // would look like a lock on changing jobs.
            EXPECT_EQ(double(s.job_can_leave_ms), secs.toDouble() * 1000.0);
            EXPECT_DOUBLE_EQ(s.job_can_leave_until_ts, f.clock + secs.toDouble());
        } else {
            EXPECT_EQ(s.job_can_leave_ms, 0);
        }
    }
}

TEST(DispatchJob, JobCooldownWithAnUnreadableTimeIsSkippedOnce) {
    JobFixture f;
    f.feed("job.cooldown", R"({"ms": "soon"})");
    f.feed("job.cooldown", R"({"ms": "later"})");
    EXPECT_EQ(f.stats_updates, 0);
    // Both messages fail, but the second failure of the same type adds no line although its text
    // differs, so a repeated bad message cannot fill the log.
    ASSERT_EQ(f.logs.size(), 1);
    EXPECT_TRUE(f.logs[0].startsWith(QStringLiteral("[-] Paket işlenemedi [job.cooldown]: ")));
}

// ---- the zone entry's job record -------------------------------------------------------

TEST(DispatchJob, ZoneEntryMergesTheJobRecord) {
    JobFixture f;
    // The server time sits at the top level as "serverNow", while the job record is nested in
    // "self", so it has to be handed down to the merge. 1700007200 - 1700003600 = 3600 s, that is
    // 3,600,000 ms or 1.0 hours; the local clock would give 2.0.
    f.feed("zone.init", R"({"zoneId": "jangan", "serverNow": 1700003600,
                            "self": {"entityId": 57, "name": "Ayla", "job": {"jobType": "trader", "jobActive": true,
                                     "canLeaveAt": 1700007200}}})");
    EXPECT_EQ(f.ws.stats.job_type, QStringLiteral("trader"));
    EXPECT_TRUE(f.ws.stats.job_switch_locked);
    EXPECT_EQ(f.ws.stats.job_can_leave_ms, 3'600'000);
    // Counted by prefix, so other lines written on entering the zone do not disturb the check.
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[🛡️ Meslek] Meslek değiştirme bekleme süresi tespit edildi: 1.0")),
              1);
}

}  // namespace
}  // namespace orvex
