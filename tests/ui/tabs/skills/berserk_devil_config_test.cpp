// The berserk and devil's spirit rule record, the remaining-time text and
// the status lines on an injected clock.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "ui/tabs/skills/berserk_devil_config.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

// Checks the rule record as it goes to and from JSON, and the two functions that turn a
// character's stats and a time into a status line. The record tests pass parsed values to apply()
// and look at the fields, at the keys reported as unreadable, and at what to_json() writes back.
// The status tests set end times as absolute seconds around a fixed now of 1000, so no real clock
// takes part. Expected Turkish lines are compared whole, markup included, which means that a
// changed colour or dash fails them too.
TEST(BerserkDevilConfig, FreshRecordHoldsTheFourteenKeysInOrder) {
    const bj::object o = BerserkDevilConfig{}.to_json();
    std::vector<std::string> keys;
    // A boost::json object iterates in insertion order, so the collected keys show the order in
    // which to_json() writes them.
    for (const auto& kv : o) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "attackers_enabled", "attackers_min", "full_enabled",
                                              "even_no_attackers", "mob_champion", "mob_giant", "mob_party_normal",
                                              "mob_party_champion", "mob_party_giant", "mob_elite", "mob_strong",
                                              "mob_event", "mob_unique"}));
    EXPECT_EQ(o.at("attackers_min"), bj::value(3));
    for (const auto& kv : o)
        if (kv.key() != "attackers_min") { EXPECT_EQ(kv.value(), bj::value(false)) << kv.key(); }
}

TEST(BerserkDevilConfig, ApplyKeyByKey) {
    struct Case {
        const char* stored;
        int attackers_min;
        int unreadable;
    };
    // A readable number is cut to a whole one and then held to 1 to 20: 0 becomes 1, 35 becomes 20
    // and 7.9 becomes 7. Text that holds a number counts as that number. Other text or a list
    // leaves the threshold as it was and is reported once.
    const Case cases[] = {
        {R"({"attackers_min": 0})", 1, 0},
        {R"({"attackers_min": 35})", 20, 0},
        {R"({"attackers_min": 7.9})", 7, 0},
        {R"({"attackers_min": "5"})", 5, 0},
        {R"({"attackers_min": "many", "enabled": 1})", 4, 1},  // skipped; the other keys still apply
        {R"({"attackers_min": [2], "enabled": "yes"})", 4, 1},
    };
    for (const Case& c : cases) {
        BerserkDevilConfig cfg;
        // Starting from 4 instead of the default 3 makes a kept value distinguishable from one
        // reset to the default.
        cfg.attackers_min = 4;
        int bad = 0;
        // The return value only tells whether the input was a record at all, so it is true even
        // when a key in it cannot be read. That key goes to the callback instead.
        EXPECT_TRUE(cfg.apply(bj::parse(c.stored), [&bad](std::string_view k) {
            EXPECT_EQ(k, "attackers_min");
            ++bad;
        }));
        EXPECT_EQ(cfg.attackers_min, c.attackers_min) << c.stored;
        EXPECT_EQ(bad, c.unreadable) << c.stored;
        // Both unreadable cases also carry a true "enabled", once as 1 and once as "yes", to show
        // that the bad key does not end the reading.
        if (c.unreadable) { EXPECT_TRUE(cfg.enabled) << c.stored; }
    }
}

TEST(BerserkDevilConfig, TruthRuleMissingKeysAndKeptKeys) {
    BerserkDevilConfig cfg;
    // The mobs array follows the order of the "mob_" keys, from mob_champion at 0 to mob_event at
    // 7 and mob_unique at 8. Reordering either side would shift the stored choices.
    cfg.mobs[7] = true;  // event
    // Any JSON kind may stand for a switch. Here 1, non-empty text and a non-empty object count as
    // true, while 0 and an empty list count as false.
    ASSERT_TRUE(cfg.apply(bj::parse(R"({"enabled": 1, "full_enabled": "x", "even_no_attackers": [],
                                        "mob_unique": {"a": 1}, "mob_giant": 0, "later_key": "kept"})")));
    EXPECT_TRUE(cfg.enabled);
    EXPECT_TRUE(cfg.full_enabled);
    EXPECT_FALSE(cfg.even_no_attackers);
    EXPECT_TRUE(cfg.mobs[8]);
    EXPECT_TRUE(cfg.mobs[7]);  // no "mob_event": left as it was
    const bj::object o = cfg.to_json();
    EXPECT_EQ(o.at("later_key"), bj::value("kept"));
    // The fourteen own keys plus the unknown "later_key", which is carried along so that reading
    // and saving a record does not lose it.
    EXPECT_EQ(o.size(), 15u);

    for (const char* not_a_record : {"[1, 2]", "\"text\"", "null"}) {
        // The copy is taken before each attempt, so the comparison shows that a refused value has
        // not changed part of the record.
        BerserkDevilConfig before = cfg;
        EXPECT_FALSE(cfg.apply(bj::parse(not_a_record)));
        EXPECT_EQ(cfg, before);
    }
    // A record read back onto a fresh one reproduces it.
    BerserkDevilConfig fresh;
    fresh.apply(cfg.to_json());
    EXPECT_EQ(fresh, cfg);
}

// What is left of a timer: whole seconds, half to even, never below 0, in
// the two largest units and in the language shown.
TEST(BerserkDevilStatus, TimeLeftInTheLanguage) {
    const double now = 1000;
    struct Case {
        double left;
        const char* tr;
        const char* en;
    };
    // Rounding comes before the split into units: 59.5 becomes 60 and so reads as one minute, with
    // the zero seconds left out. 3725 is 1 h 2 min 5 s and loses its seconds as the third unit,
    // and 90061 keeps only the day and the hour. The ties 2.5 and 3.5 go to the even 2 and 4.
    const Case cases[] = {
        {0.4, "0 sn", "0 s"},          {2.5, "2 sn", "2 s"},       {3.5, "4 sn", "4 s"},
        {59.5, "1 dk", "1 min"},       {125, "2 dk 5 sn", "2 min 5 s"}, {3725, "1 sa 2 dk", "1 h 2 min"},
        {90061, "1 g 1 sa", "1 d 1 h"},
    };
    for (const Case& c : cases) {
        CharacterStats st;
        st.zerk_active = true;
        st.zerk_until = now + c.left;
        const SourceText line = berserk_status_line(&st, now);
        EXPECT_EQ(line.turkish(), QStringLiteral("Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF — ") +
                                      QString::fromUtf8(c.tr) + QStringLiteral(" kaldı)</b>"))
            << c.left;
        // Only the time is looked for in the English line, so the wording around it can change
        // without breaking this test.
        EXPECT_TRUE(render(line, QStringLiteral("en")).contains(QString::fromUtf8(c.en))) << render(line, QStringLiteral("en")).toStdString();
    }
}

TEST(BerserkDevilStatus, BerserkLine) {
    const double now = 1000;
    // Null stats stand for having no connection, which is a state of its own and not the same as
    // zero points.
    EXPECT_EQ(berserk_status_line(nullptr, now).turkish(), QStringLiteral("Berserk: <span style='color:#8491A7;'>Bağlı değil</span>"));
    struct Case {
        int pts, mx;
        bool on;
        double until;
        const char* want;
    };
    // An end time of 0 or one already past, such as 990, still reads as active but without a
    // remaining time. 1000.3 lies ahead and shows 0 seconds. A maximum of 0 is taken as 5, so 3
    // points are not full. A negative maximum becomes 1, so a single point fills it.
    const Case cases[] = {
        {0, 5, true, 0, "Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF)</b>"},
        {0, 5, true, 990, "Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF)</b>"},
        {0, 5, true, 1000.3, "Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF — 0 sn kaldı)</b>"},
        {5, 5, false, 0, "Berserk: <b style='color:#4ADE80;'>5/5 Diş (DOLU — Hazır)</b>"},
        {3, 5, false, 0, "Berserk: <b style='color:#FBBF24;'>3/5 Diş</b>"},
        {3, 0, false, 0, "Berserk: <b style='color:#FBBF24;'>3/5 Diş</b>"},
        {1, -2, false, 0, "Berserk: <b style='color:#4ADE80;'>1/1 Diş (DOLU — Hazır)</b>"},
    };
    for (const Case& c : cases) {
        CharacterStats st;
        st.zerk_points = c.pts;
        st.max_zerk = c.mx;
        st.zerk_active = c.on;
        st.zerk_until = c.until;
        EXPECT_EQ(berserk_status_line(&st, now).turkish(), QString::fromUtf8(c.want));
    }
}

TEST(BerserkDevilStatus, DevilLine) {
    const double now = 1000;
    EXPECT_EQ(devil_status_line(nullptr, now).turkish(),
              QStringLiteral("Devil's Spirit: <span style='color:#8491A7;'>Bağlı değil</span>"));
    struct Case {
        bool worn, on, permanent;
        double until, cooldown, awakened;
        const char* want;
    };
    // Lines for a worn spirit share this beginning. The case that is not worn spells out its whole
    // line, so the prefix is added only when worn is set.
    const char* const worn = "Devil's Spirit: <b style='color:#4ADE80;'>VAR</b> | ";
    // Times count from 1000: a cooldown until 1090 leaves 1 min 30 s, and one until 900 is over,
    // so the spirit is ready. Permanent outranks the awakening time, so an awakened value of 500
    // is ignored there. Without permanent the same 500 reads as expired. Awakened until 1125
    // leaves 2 min 5 s.
    const Case cases[] = {
        {false, false, false, 0, 0, 0, "Devil's Spirit: <b style='color:#F87171;'>YOK (Takılı Değil)</b> | Pasif"},
        {true, false, false, 0, 1090, 0, "<b style='color:#FBBF24;'>PASİF (Bekleme: 1 dk 30 sn)</b>"},
        {true, true, true, 1042, 0, 500, "<b style='color:#4ADE80;'>AKTİF</b> | Kalan: <b>42 sn</b> | Süre: Kalıcı"},
        {true, true, false, 0, 0, 500, "<b style='color:#4ADE80;'>AKTİF</b> | <span style='color:#F87171;'>Süresi Dolmuş</span>"},
        {true, false, false, 0, 900, 1125, "<b style='color:#38BDF8;'>PASİF (Hazır)</b> | Uyanış: 2 dk 5 sn"},
    };
    for (const Case& c : cases) {
        CharacterStats st;
        st.devil_worn = c.worn;
        st.devil_active = c.on;
        st.devil_permanent = c.permanent;
        st.devil_until = c.until;
        st.devil_cooldown_until = c.cooldown;
        st.devil_awakened_until = c.awakened;
        const QString want = c.worn ? QString::fromUtf8(worn) + QString::fromUtf8(c.want) : QString::fromUtf8(c.want);
        EXPECT_EQ(devil_status_line(&st, now).turkish(), want);
    }
}

}  // namespace
}  // namespace orvex::skills
