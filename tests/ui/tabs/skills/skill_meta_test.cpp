// The skill profile: the builder over a small reference data set of its
// own, the stored form and the two badges.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <string>
#include <vector>

#include "ui/tabs/skills/skill_meta.h"
#include "ui/tabs/skills/skill_state.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

// Builds skill records from a small data set held in MetaBench, then checks their stored form and
// their badges. The bench owns the mastery trees, the skill and macro tables and the player's
// state; build() sets the race, indexes the trees for it and calls build_skill_meta. A build sees
// what the bench holds at that moment, so learned levels must be set before it, and both the state
// and the log of macro look-ups carry over to later builds on the same bench. The badge tests need
// no bench, just a SkillMeta with the fields they read.
struct MetaBench {
    MetaBench() {
        // Boost.JSON objects keep insertion order, and "warrior" stands before "bicheon" here.
        // Stored order alone would therefore give "dup" to Warrior, so a Chinese build that
        // answers Bicheon shows that the race was considered first. Times are in milliseconds:
        // "cd" 2500 becomes 2.5 s in the record.
        trees = bj::parse(R"({
          "warrior": {"cells": [{"g": "dup", "n": "Dup of Warrior", "row": 4, "col": 4},
                                {"g": "w_smash", "n": "Smash", "row": 1, "col": 2}]},
          "bicheon": {"cells": [
            {"g": "alpha", "n": "Alpha", "i": "ic_alpha", "row": 2, "col": 3, "d": "Hits the surrounding foes", "lv": [
              {"mp": 10, "rm": 1, "k": "attack", "eff": ["Strike", "Bleed"]},
              {"mp": 20, "rm": 0, "eff": []},
              {"mp": 30, "k": "nuke", "cd": 2500, "du": 4000}]},
            {"g": "dup", "n": "Dup of Bicheon", "row": 1, "col": 1}]},
          "fire": {"cells": [{"g": "fire_x", "n": "Fire X", "lv": [{"k": "imbue", "w": ["sword", "blade"], "sh": 1}]}]},
          "cleric": {"cells": [
            {"g": "cleric_blessa_a", "lv": [{"k": "buff", "du": 60000}]},
            {"g": "cleric_blessa_b", "lv": [{"k": "buff", "du": 60001}]},
            {"g": "cleric_blessa_c", "lv": [{"k": "buff"}]},
            {"g": "cleric_blessa_default_x", "lv": [{"k": "buff", "du": 999999}]},
            {"g": "cleric_recoverya_1", "lv": [{"k": "heal", "tg": "self"}]},
            {"g": "cleric_heal_self", "lv": [{"k": "heal", "tg": "self"}]},
            {"g": "cleric_ally", "lv": [{"k": "buff", "tg": "ally"}]},
            {"g": "cleric_ally_self", "lv": [{"k": "buff", "tg": "ally / self"}]},
            {"g": "cleric_dance", "lv": [{"k": "dance", "tg": "ally / self"}]}]},
          "zeta": {"cells": [{"g": "odd", "n": "Odd"}]}
        })").as_object();
        defs["from_def"] = bj::parse(R"({"name": "Def Name", "icon": "def_icon", "kind": "", "target": "self",
                                         "mp": 7, "cd": 1200})").as_object();
        macros["from_macro"] = bj::parse(R"({"k": "debuff", "t": "enemy", "w": ["bow"], "kw": ["bow", "spear"],
                                             "ra": 5})").as_object();
        macros["buff_area"] = bj::parse(R"({"k": "buff", "ba": 3})").as_object();
        // This pointer and the two lambdas below refer to this very object. A copied or moved
        // bench would go on reading the first one, so each test uses its bench where it was made.
        data.trees = &trees;
        data.skill = [this](std::string_view g) -> const bj::object* {
            // The map compares plain std::string keys, so the view has to be turned into a string
            // for the search.
            auto it = defs.find(std::string(g));
            return it == defs.end() ? nullptr : &it->second;
        };
        data.macro = [this](std::string_view g, std::int64_t lv) -> const bj::object& {
            // Logged before the search, so a question about an id the table lacks is counted too.
            // The level is kept because tests check which one was asked for.
            macro_asks.emplace_back(std::string(g), lv);
            auto it = macros.find(std::string(g));
            // The function returns a reference, so a miss needs an object that outlives the call;
            // the member "empty" serves. The skill look-up above reports a miss with a null
            // pointer instead.
            return it == macros.end() ? empty : it->second;
        };
    }
    SkillMeta build(const QString& gid, int force_lv = 0, const QString& race = QStringLiteral("Chinese"),
                    const QString& fname = {}, const QString& ficon = {}) {
        state.char_race = race;
        // Made anew for each call, because the order in which masteries are searched depends on
        // the race. The race itself stays in the state after the call.
        const SkillIndex index(trees, race);
        return build_skill_meta(gid, fname, ficon, force_lv, MetaContext{index, state, data});
    }

    bj::object trees;
    std::map<std::string, bj::object> defs, macros;
    bj::object empty;
    std::vector<std::pair<std::string, std::int64_t>> macro_asks;
    SkillState state;
    SkillData data;
};

TEST(SkillMetaBuild, NormalAttackIsFixedForAnyRaceAndLevel) {
    MetaBench b;
    // A learned level that must have no effect: cur_lv is still expected to be 1, and a forced
    // level of 3 changes nothing either.
    b.state.learned_skills[NORMAL_ATTACK] = 9;
    for (const QString race : {QStringLiteral("Chinese"), QStringLiteral("European")})
        for (int force : {0, 3}) {
            const SkillMeta m = b.build(NORMAL_ATTACK, force, race);
            EXPECT_EQ(m.name, QStringLiteral("Normal Saldırı"));
            EXPECT_EQ(m.icon, QStringLiteral("act_attack"));
            EXPECT_EQ(m.mastery, QStringLiteral("Temel"));
            EXPECT_EQ(m.mastery_id, QStringLiteral("common"));
            EXPECT_EQ(m.mastery_order, -1);
            EXPECT_EQ(m.series_row, 0);
            EXPECT_EQ(m.series_col, 0);
            EXPECT_EQ(m.cur_lv, 1);
            EXPECT_EQ(m.req_m, 0);
            EXPECT_EQ(m.kind, QStringLiteral("attack"));
            EXPECT_EQ(m.eff_summary, QStringLiteral("Seçili hedefe kuşanılmış silah ile temel (normal) saldırı yapar."));
        }
    // Nothing was logged over the four builds, so the fixed record is made without asking the
    // macro table.
    EXPECT_TRUE(b.macro_asks.empty());
}

TEST(SkillMetaBuild, OwnRaceOrderAgainstAllMasteriesOrder) {
    struct Case {
        const char* race;
        const char* gid;
        const char* mastery;
        const char* mid;
        int order;
    };
    // A mastery of the player's own race is numbered within that race, others by their place among
    // all masteries. Cleric is 5 for a European but 12 for a Chinese character. The numbers can
    // therefore coincide: a European gets 0 for both Warrior and Bicheon. A mastery in neither
    // list gets 999.
    const Case cases[] = {
        {"Chinese", "alpha", "Bicheon", "bicheon", 0},
        {"Chinese", "fire_x", "Fire", "fire", 5},
        {"Chinese", "w_smash", "Warrior", "warrior", 7},
        {"Chinese", "cleric_ally", "Cleric", "cleric", 12},
        {"Chinese", "odd", "Zeta", "zeta", 999},
        {"European", "w_smash", "Warrior", "warrior", 0},
        {"European", "cleric_ally", "Cleric", "cleric", 5},
        {"European", "alpha", "Bicheon", "bicheon", 0},
        {"European", "fire_x", "Fire", "fire", 5},
        // two masteries hold the id: the own race's first, then stored order
        {"Chinese", "dup", "Bicheon", "bicheon", 0},
        {"European", "dup", "Warrior", "warrior", 0},
    };
    MetaBench b;
    for (const Case& c : cases) {
        const SkillMeta m = b.build(QString::fromLatin1(c.gid), 0, QString::fromLatin1(c.race));
        EXPECT_EQ(m.mastery, QString::fromLatin1(c.mastery)) << c.race << " " << c.gid;
        EXPECT_EQ(m.mastery_id, QString::fromLatin1(c.mid)) << c.race << " " << c.gid;
        EXPECT_EQ(m.mastery_order, c.order) << c.race << " " << c.gid;
    }
    // Name and position must come from the same cell as the mastery: row 4 belongs to Warrior's
    // "dup", while Bicheon's is at row 1.
    EXPECT_EQ(b.build(QStringLiteral("dup")).name, QStringLiteral("Dup of Bicheon"));
    EXPECT_EQ(b.build(QStringLiteral("dup"), 0, QStringLiteral("European")).series_row, 4);
}

TEST(SkillMetaBuild, LevelInUseFromForcedOrLearnedLevel) {
    struct Case {
        int learned, force;
        int cur_lv;
        double mp;
        int req_m;
        std::int64_t macro_level;
    };
    // Only the choice of list entry is clamped. Learned 9 with three entries reads the third, so
    // mp is 30, yet cur_lv and the macro question keep 9. Unlearned works the other way: cur_lv
    // stays 0, while the values and the macro question use level 1.
    const Case cases[] = {
        {0, 0, 0, 10, 1, 1},   // unlearned: the first entry
        {2, 0, 2, 20, 0, 2},   // rm 0 stays 0
        {9, 0, 9, 30, 1, 9},   // beyond the list: the last; no rm gives 1
        {1, 3, 3, 30, 1, 3},   // forced level 3, asked of the macro table too
        {2, -1, 2, 20, 0, 2},  // forced 0 or below: the learned level
    };
    for (const Case& c : cases) {
        // A new bench for each case, so that no learned level is carried over and the macro log
        // holds one entry after one build.
        MetaBench b;
        if (c.learned) b.state.learned_skills[QStringLiteral("alpha")] = c.learned;
        const SkillMeta m = b.build(QStringLiteral("alpha"), c.force);
        EXPECT_EQ(m.cur_lv, c.cur_lv) << c.learned << "/" << c.force;
        // The number of entries in the cell's "lv" list, whatever level is learned.
        EXPECT_EQ(m.max_lv, 3);
        EXPECT_EQ(m.mp, c.mp) << c.learned << "/" << c.force;
        EXPECT_EQ(m.req_m, c.req_m) << c.learned << "/" << c.force;
        ASSERT_EQ(b.macro_asks.size(), 1u);
        EXPECT_EQ(b.macro_asks[0].second, c.macro_level);
    }
}

TEST(SkillMetaBuild, PendingOverlayCountsAsLearned) {
    MetaBench b;
    // Level 3 is present only as a raise still waiting for its answer; learned_skills has no
    // "alpha". The builder has to read the level with pending raises laid over the confirmed ones.
    b.state.pending.push_back(PendingRaise{false, QStringLiteral("alpha"), 3, 0, 0, {}});
    EXPECT_EQ(b.build(QStringLiteral("alpha")).cur_lv, 3);
}

TEST(SkillMetaBuild, ValuesFromTheirSourcesInOrder) {
    MetaBench b;
    // Nothing is learned yet, so the first entry is read; its two effects are joined with a
    // bullet.
    const SkillMeta a = b.build(QStringLiteral("alpha"));
    EXPECT_EQ(a.icon, QStringLiteral("ic_alpha"));
    EXPECT_EQ(a.series_row, 2);
    EXPECT_EQ(a.series_col, 3);
    EXPECT_EQ(a.eff_summary, QStringLiteral("Strike • Bleed"));
    EXPECT_TRUE(a.is_aoe);  // "surrounding" in the description
    b.state.learned_skills[QStringLiteral("alpha")] = 2;
    // The second entry has an empty effect list, so the cell's description takes its place.
    EXPECT_EQ(b.build(QStringLiteral("alpha")).eff_summary, QStringLiteral("Hits the surrounding foes"));
    b.state.learned_skills[QStringLiteral("alpha")] = 3;
    const SkillMeta a3 = b.build(QStringLiteral("alpha"));
    // The kind is read from the entry in use: the first says "attack", the third "nuke".
    EXPECT_EQ(a3.kind, QStringLiteral("nuke"));
    EXPECT_DOUBLE_EQ(a3.cd_s, 2.5);
    EXPECT_DOUBLE_EQ(a3.du_s, 4.0);

    // No cell: the skill-group record; its "kind" decides whenever present.
    const SkillMeta d = b.build(QStringLiteral("from_def"), 0, QStringLiteral("Chinese"), QStringLiteral("F"));
    // The record's own name wins over the fallback "F" passed to the build.
    EXPECT_EQ(d.name, QStringLiteral("Def Name"));
    EXPECT_EQ(d.icon, QStringLiteral("def_icon"));
    // An empty "kind" that is present stays empty; the default "attack" is for an id with no kind
    // in any source.
    EXPECT_EQ(d.kind, QString());
    EXPECT_EQ(d.target, QStringLiteral("self"));
    EXPECT_EQ(d.mp, 7);
    EXPECT_DOUBLE_EQ(d.cd_s, 1.2);
    EXPECT_EQ(d.mastery, QStringLiteral("Genel"));

    // This id has neither a cell nor a skill-group record, so kind, weapons and area come from the
    // short keys of the macro record.
    const SkillMeta mc = b.build(QStringLiteral("from_macro"));
    EXPECT_EQ(mc.kind, QStringLiteral("debuff"));
    EXPECT_EQ(mc.weapons, QStringList{QStringLiteral("bow")});
    EXPECT_EQ(bj::value(mc.keep_weapons), bj::parse(R"(["bow", "spear"])"));
    EXPECT_TRUE(mc.is_aoe);  // area radius
    EXPECT_TRUE(b.build(QStringLiteral("buff_area")).is_party_capable);

    const SkillMeta f = b.build(QStringLiteral("fire_x"));
    // Weapons and the shield need come from the level entry itself, its "w" and "sh".
    EXPECT_EQ(f.weapons, (QStringList{QStringLiteral("sword"), QStringLiteral("blade")}));
    EXPECT_TRUE(f.needs_shield);
}

TEST(SkillMetaBuild, UnknownIdGivesAFullRecord) {
    MetaBench b;
    // No table knows this id. The two flags expected below can come only from the words
    // "knockdown" and "area" inside it.
    b.state.learned_skills[QStringLiteral("zz_knockdown_area")] = 2;
    const SkillMeta m =
        b.build(QStringLiteral("zz_knockdown_area"), 0, QStringLiteral("Chinese"), QStringLiteral("Kept"), QStringLiteral("kept_ic"));
    EXPECT_EQ(m.name, QStringLiteral("Kept"));
    EXPECT_EQ(m.icon, QStringLiteral("kept_ic"));
    EXPECT_EQ(m.mastery, QStringLiteral("Genel"));
    EXPECT_EQ(m.mastery_id, QString());
    EXPECT_EQ(m.mastery_order, 999);
    EXPECT_EQ(m.series_row, 999);
    EXPECT_EQ(m.series_col, 999);
    // The learned level is kept although it exceeds max_lv, which falls back to 1 when there is no
    // level list.
    EXPECT_EQ(m.cur_lv, 2);
    EXPECT_EQ(m.max_lv, 1);
    EXPECT_EQ(m.req_m, 1);
    EXPECT_EQ(m.kind, QStringLiteral("attack"));
    EXPECT_EQ(m.target, QStringLiteral("enemy"));
    EXPECT_TRUE(m.is_knockdown);
    EXPECT_TRUE(m.is_aoe);
    EXPECT_FALSE(m.is_party_capable);
    EXPECT_EQ(m.party_target_mode, QStringLiteral("self"));
    // With no fallback name the id itself is shown; the icon has no such substitute and stays
    // empty.
    EXPECT_EQ(b.build(QStringLiteral("nothing")).name, QStringLiteral("nothing"));
    EXPECT_EQ(b.build(QStringLiteral("nothing")).icon, QString());
}

TEST(SkillMetaBuild, EmergencyAndPartyRules) {
    struct Case {
        const char* gid;
        bool emergency, party_capable;
        const char* mode;
    };
    // The blessing limit includes 60000 ms and ends before 60001. A missing duration must not be
    // read as 0, which would pass the limit. For the party mode, a target of "ally" alone gives
    // "party" and "ally / self" gives "self", except for a dance, which gives "party" with that
    // same target.
    const Case cases[] = {
        {"cleric_blessa_a", true, false, "self"},          // 60000 ms
        {"cleric_blessa_b", false, false, "self"},         // 60001 ms
        {"cleric_blessa_c", false, false, "self"},         // no duration
        {"cleric_blessa_default_x", true, false, "self"},  // always
        {"cleric_recoverya_1", false, true, "self"},       // a self heal, but this one
        {"cleric_heal_self", true, true, "self"},
        {"cleric_ally", false, true, "party"},
        {"cleric_ally_self", false, true, "self"},
        {"cleric_dance", false, true, "party"},
    };
    MetaBench b;
    for (const Case& c : cases) {
        const SkillMeta m = b.build(QString::fromLatin1(c.gid));
        EXPECT_EQ(m.is_emergency, c.emergency) << c.gid;
        EXPECT_EQ(m.is_party_capable, c.party_capable) << c.gid;
        EXPECT_EQ(m.party_target_mode, QString::fromLatin1(c.mode)) << c.gid;
    }
}

TEST(SkillMetaJson, TheKeysInOrderThenTheExtraKeys) {
    MetaBench b;
    SkillMeta m = b.build(QStringLiteral("alpha"));
    // One key the record does not know and one it does. The first is written after the known keys;
    // the second is dropped, so "gid" still reads "alpha" and appears once.
    m.extra["later_key"] = 5;
    m.extra["gid"] = "never over a known key";
    const bj::object o = m.to_json();
    std::vector<std::string> keys;
    // Iteration follows insertion order, so comparing the two vectors checks the order of the keys
    // as well as their presence.
    for (const auto& kv : o) keys.emplace_back(kv.key());
    const std::vector<std::string> want = {
        "gid", "name", "icon", "mastery", "mastery_id", "mastery_order", "series_row", "series_col", "cur_lv",
        "max_lv", "req_m", "kind", "target", "mp", "cd_s", "du_s", "weapons", "keep_weapons", "needs_shield",
        "is_down_attack", "is_knockdown", "is_aoe", "is_party_capable", "is_emergency", "party_target_mode",
        "eff_summary", "later_key"};
    EXPECT_EQ(keys, want);
    EXPECT_EQ(o.at("gid"), bj::value("alpha"));
    // The number types are part of the stored form: mana 10 is written as an integer, while cd_s
    // is a double even though this level gives no cooldown.
    EXPECT_TRUE(o.at("mp").is_int64());
    EXPECT_TRUE(o.at("cd_s").is_double());
}

TEST(SkillMetaBadges, WeaponBadge) {
    // Our weapon words follow the reader; the game's names and an unknown
    // code read as given in every language.
    struct Case {
        QStringList weapons;
        bool shield;
        const char* want;
        const char* english;
    };
    // Repeated words are merged, so two swords read as one, and the shield is added last after a
    // slash. "Any Weapon" appears only when there is neither a weapon nor a shield. The last row
    // keeps "Kalkan" in English although the shield flag gives "Shield": what is translated
    // depends on where the word came from, not on its spelling.
    const Case cases[] = {
        {{"sword", "blade"}, false, "Kılıç/Blade", "Sword/Blade"},
        {{"sword", "sword"}, false, "Kılıç", "Sword"},
        {{"odd_code"}, false, "odd_code", "odd_code"},
        {{}, true, "Kalkan", "Shield"},
        {{}, false, "Silah Şartsız", "Any Weapon"},
        {{"eu_sword"}, true, "1H Kılıç/Kalkan", "1H Sword/Shield"},
        {{"eu_staff", "eu_harp"}, false, "Cleric Rod/Bard Harp", "Cleric Rod/Bard Harp"},
        {{"Kalkan"}, false, "Kalkan", "Kalkan"},  // a code that spells one of our words
    };
    for (const Case& c : cases) {
        SkillMeta m;
        m.weapons = c.weapons;
        m.needs_shield = c.shield;
        EXPECT_EQ(format_weapon_badge(m).turkish(), QString::fromUtf8(c.want)) << c.want;
        EXPECT_EQ(render(format_weapon_badge(m), QStringLiteral("en")), QString::fromUtf8(c.english)) << c.want;
    }
}

TEST(SkillMetaBadges, RoleBadgeFirstRuleThatHolds) {
    struct Case {
        const char* kind;
        bool down, knock, aoe, shield;
        const char* want;
        const char* english;
    };
    // The order of the rules shows where several could hold. An imbue wins over all four flags;
    // for attacks, down comes before knockdown and knockdown before area. The flags do not touch
    // other kinds: a debuff with the down flag stays a debuff. The shield matters late, changing
    // "passive" but neither "attack" nor "stealth", and an unlisted kind such as "revive" reads as
    // a buff.
    const Case cases[] = {
        {"imbue", true, true, true, true, "🔥 El Yakma", "🔥 Imbue"},
        {"attack", true, true, false, false, "\u2B07\uFE0F Yerde Vuruş", "\u2B07\uFE0F Down Attack"},
        {"nuke", false, true, true, false, "💫 Yere Devirme", "💫 Knockdown"},
        {"nuke", false, false, true, false, "🌀 Alan (AoE)", "🌀 Area (AoE)"},
        {"nuke", false, false, false, false, "💥 Nuke", "💥 Nuke"},
        {"attack", false, false, false, true, "\u2694\uFE0F Saldırı", "\u2694\uFE0F Attack"},
        {"debuff", true, false, false, false, "\u2620\uFE0F Zayıflatma (Debuff)", "\u2620\uFE0F Weakening (Debuff)"},
        {"dance", false, false, false, false, "🎵 Tambour/Dans", "🎵 Tambour/Dance"},
        {"heal", false, false, false, false, "💚 Şifa (Heal)", "💚 Heal"},
        {"cure", false, false, false, false, "✨ Cure", "✨ Cure"},
        {"teleport", false, false, false, false, "⚡ Teleport", "⚡ Teleport"},
        {"stealth", false, false, false, true, "\U0001F576\uFE0F Görünmezlik", "\U0001F576\uFE0F Stealth"},
        {"buff", false, false, false, false, "✦ Buff", "✦ Buff"},
        {"passive", false, false, false, true, "\U0001F6E1\uFE0F Kalkan Buff", "\U0001F6E1\uFE0F Shield Buff"},
        {"revive", false, false, false, false, "✦ Buff", "✦ Buff"},
    };
    for (const Case& c : cases) {
        // A new record for each case, so that flags set by one row cannot decide the badge of the
        // next.
        SkillMeta m;
        m.kind = QString::fromLatin1(c.kind);
        m.is_down_attack = c.down;
        m.is_knockdown = c.knock;
        m.is_aoe = c.aoe;
        m.needs_shield = c.shield;
        EXPECT_EQ(format_combat_role_badge(m).turkish(), QString::fromUtf8(c.want)) << c.kind;
        EXPECT_EQ(render(format_combat_role_badge(m), QStringLiteral("en")), QString::fromUtf8(c.english)) << c.kind;
    }
    // A record without a kind counts as an attack.
    SkillMeta bare;
    EXPECT_EQ(format_combat_role_badge(bare).turkish(), QString::fromUtf8("\u2694\uFE0F Saldırı"));
}

}  // namespace
}  // namespace orvex::skills
