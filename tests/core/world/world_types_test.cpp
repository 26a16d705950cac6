/*
 * Pins the behaviour of the world's plain value types: state texts, motion over time, character
 * and entity figures, the ordered entity table and the death record. Inputs and expected results
 * mostly sit in case tables that a loop checks with EXPECT, so one failing row does not hide the
 * next. The tests share no state: each builds its own records, helped by two small functions that
 * make an entity and list a table's ids in iteration order.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <cmath>
#include <limits>

#include "core/json/json_writer.h"
#include "core/world/bot_state.h"
#include "core/world/character_stats.h"
#include "core/world/death_record.h"
#include "core/world/entity_table.h"
#include "core/world/motion.h"

namespace bj = boost::json;
using namespace orvex;

TEST(BotState, MembersCarryTheirDisplayTextsBothWays) {
    struct Case { BotState s; const char* text; };
    const Case cases[] = {
        {BotState::DISCONNECTED, "Bağlantı Kesildi"},
        {BotState::CONNECTING, "Sunucuya Bağlanıyor..."},
        {BotState::HANDSHAKE, "Protokol El Sıkışması"},
        {BotState::AUTH_GATEWAY, "Giriş Yapılıyor..."},
        {BotState::CHAR_SELECT, "Karakter Listesi Alındı"},
        {BotState::LOADING_WORLD, "Dünya Yükleniyor..."},
        {BotState::IDLE, "Bağlı"},
        {BotState::COMBAT, "Savaşta (Hedef Avlanıyor)"},
        {BotState::MOVING, "Rotada İlerliyor"},
        {BotState::RESTING, "Dinleniyor / Pot Bekleniyor"},
        {BotState::DEAD, "Karakter Öldü"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bot_state_text(c.s), QString::fromUtf8(c.text));
        EXPECT_EQ(bot_state_from_text(QString::fromUtf8(c.text)), c.s) << c.text;
    }
    // The lookup is exact: this differs from the IDLE text only in the case of its first letter,
    // and must give an empty optional, not a nearest or default state.
    EXPECT_EQ(bot_state_from_text(u"bağlı"), std::nullopt);
    const QVariant v = QVariant::fromValue(BotState::IDLE);
    EXPECT_EQ(v.value<BotState>(), BotState::IDLE);
}

TEST(Motion, PositionAtTime) {
    struct Case { Motion m; double now; double x, z; bool done; };
    // Ten units at speed 5 take 2 s from t0 = 100. At 101 the elapsed share is 0.5, so x is 5;
    // from 102 on the motion stays at its target and is done. The diagonal row goes by path
    // length: 3 by 4 is 5 long, so 2.5 s at speed 1 gives half of both axes. Where no sensible
    // share exists (zero or negative speed, a NaN clock) the result must be the target and done,
    // so that no NaN reaches a position.
    const Motion east{.fx = 0, .fz = 0, .tx = 10, .tz = 0, .speed = 5, .t0 = 100};
    const Case cases[] = {
        {east, 101.0, 5.0, 0.0, false},                                         // halfway after 1 s
        {east, 100.0, 0.0, 0.0, false},                                         // at the start
        {east, 102.0, 10.0, 0.0, true},                                         // t = 1 exactly
        {east, 150.0, 10.0, 0.0, true},                                         // long past
        {east, 90.0, 0.0, 0.0, false},                                          // clock stepped back: start, not behind it
        {Motion{.fx = 1, .fz = 1, .tx = 1.0005, .tz = 1, .speed = 5, .t0 = 0}, 0.0, 1.0005, 1.0, true},  // < 1 mm
        {Motion{.fx = 0, .fz = 0, .tx = 3, .tz = 4, .speed = 0, .t0 = 0}, 1.0, 3.0, 4.0, true},          // no speed
        {Motion{.fx = 0, .fz = 0, .tx = 3, .tz = 4, .speed = -1, .t0 = 0}, 1.0, 3.0, 4.0, true},
        {Motion{.fx = 0, .fz = 0, .tx = 3, .tz = 4, .speed = 1, .t0 = 0}, 2.5, 1.5, 2.0, false},         // diagonal
        {Motion{.fx = 0, .fz = 0, .tx = 3, .tz = 4, .speed = std::numeric_limits<double>::infinity(), .t0 = 0}, 1.0, 3.0, 4.0, true},
        {east, std::numeric_limits<double>::quiet_NaN(), 10.0, 0.0, true},
    };
    for (const auto& c : cases) {
        const auto p = c.m.pos_at(c.now);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.now;
        EXPECT_DOUBLE_EQ(p.z, c.z) << c.now;
        EXPECT_EQ(p.done, c.done) << c.now;
    }
}

TEST(Motion, HeadingInDegreesFromXTowardZ) {
    struct Case { double tx, tz, deg; };
    // Angles have the sign and range of atan2: toward negative z is -90, not 270. A motion without
    // length has no direction and must read as 0.
    const Case cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {1, 1, 45}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR((Motion{.fx = 0, .fz = 0, .tx = c.tx, .tz = c.tz, .speed = 1, .t0 = 0}.heading_deg()), c.deg, 1e-12);
}

TEST(CharacterStats, FreshRecordDefaults) {
    const CharacterStats s;
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.race, "Chinese");
    EXPECT_EQ(s.gender, "Erkek");
    EXPECT_EQ(s.max_hp, 1);
    EXPECT_EQ(s.max_mp, 1);
    EXPECT_EQ(s.str_stat, 20);
    EXPECT_EQ(s.phys_balance, 100);
    EXPECT_TRUE(s.job_type.isEmpty());  // the server's word; none yet
    EXPECT_EQ(s.job_exp_to_next, 100);
    EXPECT_EQ(s.job_cast_duration_ms, 10000);
    EXPECT_EQ(s.caravan_status, "Beklemede");
    EXPECT_EQ(s.max_zerk, 5);
    EXPECT_DOUBLE_EQ(s.heading_deg, 90.0);
    EXPECT_FALSE(s.motion);
    EXPECT_FALSE(s.mount_pos_x);
    EXPECT_DOUBLE_EQ(s.move_speed_or_default(), 7.5);
    EXPECT_EQ(s.max_exp_or_default(), 1);
    // Never-reported vitals (0 of 1) are not a death.
    EXPECT_FALSE(s.is_dead());
}

TEST(CharacterStats, Percentages) {
    struct Case { qint64 cur, max; double pct; };
    // A maximum below 1 counts as 1: 5 of 0 becomes 5 / 1, so 500 percent, with no division by
    // zero and no negative result. Values above the maximum are not capped, so 300 of 200 is 150.
    const Case cases[] = {{50, 200, 25.0}, {5, 0, 500.0}, {5, -3, 500.0}, {300, 200, 150.0}, {0, 1, 0.0}};
    for (const auto& c : cases) {
        CharacterStats s;
        s.current_hp = s.current_mp = c.cur;
        s.max_hp = s.max_mp = c.max;
        EXPECT_DOUBLE_EQ(s.hp_percent(), c.pct);
        EXPECT_DOUBLE_EQ(s.mp_percent(), c.pct);
    }
}

TEST(CharacterStats, ExpPercentUsesTheNewestRequirement) {
    CharacterStats s;
    s.exp = 50;
    s.exp_to_next = 100;
    EXPECT_DOUBLE_EQ(s.exp_percent(), 50.0);
    s.max_exp = 1000;  // a level-up reported the new level's requirement
    EXPECT_DOUBLE_EQ(s.exp_percent(), 5.0);
    // A reported 0 still wins over exp_to_next and is raised to 1: 50 / 1 gives 5000 percent,
    // where falling back to 100 would give 50.
    s.max_exp = 0;
    EXPECT_DOUBLE_EQ(s.exp_percent(), 5000.0);
}

TEST(CharacterStats, DeathNeedsReportedVitals) {
    CharacterStats s;
    s.vitals_known = true;
    EXPECT_TRUE(s.is_dead());
    s.current_hp = 1;
    EXPECT_FALSE(s.is_dead());
    s.current_hp = 0;
    // Death also needs a maximum above 0, so 0 of 0 does not count as one even with the vitals
    // known.
    s.max_hp = 0;
    EXPECT_FALSE(s.is_dead());
    s.name = "x";
    // QVariant::value returns a default-built record when the types do not match, so this one gets
    // contents that a default record would not equal.
    s.skills[QStringLiteral("a")] = 1;
    const QVariant v = QVariant::fromValue(s);
    EXPECT_EQ(v.value<CharacterStats>(), s);
}

TEST(Entity, HpPercent) {
    struct Case { qint64 hp, max; double pct; };
    // A negative hp or a maximum of 0 or less reads as full health, unlike CharacterStats, which
    // divides by 1 instead. A real 0 of 50 must still come out as 0 percent.
    const Case cases[] = {{-1, -1, 100.0}, {-1, 50, 100.0}, {10, 0, 100.0}, {10, -1, 100.0}, {25, 50, 50.0}, {0, 50, 0.0}};
    for (const auto& c : cases) {
        Entity e;
        e.hp = c.hp;
        e.max_hp = c.max;
        EXPECT_DOUBLE_EQ(e.hp_percent(), c.pct);
    }
    Entity e;
    EXPECT_EQ(e.code_name_text(), "");
    e.code_name = QStringLiteral("item_x");
    EXPECT_EQ(e.code_name_text(), "item_x");
}

namespace {

Entity ent(qint64 id, const char* name) {
    Entity e;
    e.entity_id = id;
    e.name = QString::fromUtf8(name);
    return e;
}

std::vector<qint64> ids(const EntityTable& t) {
    std::vector<qint64> out;
    for (const auto& [id, e] : t) out.push_back(id);
    return out;
}

}  // namespace

TEST(EntityTable, KeepsFirstInsertionOrder) {
    EntityTable t;
    t.insert_or_assign(ent(30, "a"));
    t.insert_or_assign(ent(10, "b"));
    t.insert_or_assign(ent(20, "c"));
    t.insert_or_assign(ent(30, "a2"));  // replaced in place
    EXPECT_EQ(ids(t), (std::vector<qint64>{30, 10, 20}));
    EXPECT_EQ(t.find(30)->name, "a2");

    EntityTable snapshot = t;
    EXPECT_TRUE(t.erase(10));
    EXPECT_FALSE(t.erase(10));
    EXPECT_EQ(ids(t), (std::vector<qint64>{30, 20}));
    EXPECT_EQ(t.find(20)->name, "c");  // index still right after the shift
    t.insert_or_assign(ent(10, "b2"));  // back at the end
    EXPECT_EQ(ids(t), (std::vector<qint64>{30, 20, 10}));

    // The copy taken earlier is unaffected.
    EXPECT_EQ(ids(snapshot), (std::vector<qint64>{30, 10, 20}));
    // Writing through the pointer from find changes the stored entity. The copy must own its
    // entities, so t still shows the default hp of -1.
    snapshot.find(30)->hp = 5;
    EXPECT_EQ(t.find(30)->hp, -1);

    const auto vals = t.values();
    // ASSERT ends the test here, because vals[2] would read past the end of a shorter list.
    ASSERT_EQ(vals.size(), 3u);
    EXPECT_EQ(vals[2].name, "b2");
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(t.contains(30));
}

TEST(DeathRecord, WritesKeysInRecordOrderAndReadsTolerantly) {
    DeathRecord r;
    r.ts = "2026-01-02 03:04:05";
    r.char_name = "Şahin";
    r.char_level = 42;
    r.killer = "Tiger Girl";
    r.killer_type = "Unique";
    r.dmg = 1234;
    r.skill = "Normal Saldırı";
    r.zone = "hotan";
    r.channel = "CH 3";
    r.x = 12.3;
    r.z = -4.5;
    const bj::object o = r.to_json();
    EXPECT_EQ(json::dump_compact(o),
              R"({"ts": "2026-01-02 03:04:05", "char_name": "\u015eahin", "char_level": 42, "killer": "Tiger Girl", )"
              R"("killer_type": "Unique", "killer_level": 0, "dmg": 1234, "skill": "Normal Sald\u0131r\u0131", )"
              R"("zone": "hotan", "channel": "CH 3", "x": 12.3, "z": -4.5})");
    EXPECT_EQ(DeathRecord::from_json(o), r);

    // A hand-edited record: missing and mistyped keys keep the defaults.
    const auto partial = DeathRecord::from_json(bj::parse(R"({"killer": "X", "dmg": "12", "x": 1, "char_level": 3.0})"));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->killer, "X");
    // Strings are not converted, so "12" leaves dmg at 0. Numbers may change kind when nothing is
    // lost: the integer 1 fills a double and 3.0 fills an integer level.
    EXPECT_EQ(partial->dmg, 0);
    EXPECT_DOUBLE_EQ(partial->x, 1.0);
    EXPECT_EQ(partial->char_level, 3);
    EXPECT_EQ(partial->killer_type, "Bilinmiyor");
    EXPECT_EQ(partial->char_name, "-");
    EXPECT_FALSE(DeathRecord::from_json(bj::array{}));
}
