// Skill combat metadata, skill lists, skill icons and mastery rules.
#include <gtest/gtest.h>

#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

class GameDataSkills : public SharedGameData {
protected:
    // Keeps the order of the records, which the list tests compare. A record without an "id" text
    // throws and so fails the test.
    static std::vector<std::string> ids(const std::vector<bj::object>& recs) {
        std::vector<std::string> out;
        for (const auto& r : recs) out.emplace_back(r.at("id").as_string());
        return out;
    }
};

using Timing = std::pair<std::int64_t, std::int64_t>;

}  // namespace

TEST_F(GameDataSkills, WeaponRanges) {
    EXPECT_EQ(gd().get_weapon_range(""), 3.0);  // autoRangeU
    EXPECT_EQ(gd().get_weapon_range("club"), 3.0);
    // The weapon name is trimmed and put in lower case before the look-up.
    EXPECT_EQ(gd().get_weapon_range("  BOW "), 18.0);
    EXPECT_EQ(gd().get_weapon_range("eu_tsword"), 2.8);
    EXPECT_EQ(gd().get_weapon_range("Shield"), 3.0);  // a key written with capitals is never found
}

TEST_F(GameDataSkills, SkillRangesAndTimings) {
    struct Case {
        const char* id;
        const char* weapon;
        double range;
        // Cast time first, then action time, both in whole milliseconds.
        Timing timing;
    };
    // The range comes from the skill when it has one, and from the worn weapon when it has none:
    // "warrior_smash" reaches 2.6 with "eu_axe" and the default 3.0 with empty hands. An unknown
    // skill also takes the weapon's reach, here 18.0 for the bow. Ids are trimmed and compared
    // without case.
    const Case cases[] = {
        {"sword_slash", "", 2.2, {400, 700}},        // the last level's record, range from its first weapon
        {"bow_arrow_rain", "", 20.0, {1500, 1000}},  // the last level has no record: the first level's; 1500.9 cut
        {"cold_frost_nova", "bow", 3.0, {0, 1200}},  // no weapons: the default reach; a null cast time is 0
        {"sword_iron_guard", "bow", 0.0, {0, 0}},    // a stored range of 0 stands
        {"spear_pierce", "", 3.5, {600, 900}},
        {"warrior_smash", "eu_axe", 2.6, {0, 0}},    // null range, no macro record: the equipped weapon
        {"warrior_smash", "", 3.0, {0, 0}},
        {"  fire_blast  ", "", 9.0, {0, 0}},
        {"FIRE_BLAST", "", 9.0, {0, 0}},
        {"spear_sweep_1", "bow", 3.5, {0, 0}},        // a level id: its own first weapon, whatever is worn
        {"cleric_heal_1", "", 15.0, {0, 0}},
        {"no_such_skill", "bow", 18.0, {0, 0}},
        {"bard_war_song", "", 3.0, {1500, 0}},
        {"macro_only_strike", "", 2.0, {200, 400}},
    };
    for (const auto& c : cases) {
        // The weapon affects the range alone. Timing takes just the id, so rows that repeat a
        // skill with another weapon expect the same pair.
        EXPECT_DOUBLE_EQ(gd().get_skill_range(c.id, c.weapon), c.range) << c.id << " / " << c.weapon;
        EXPECT_EQ(gd().get_skill_timing_ms(c.id), c.timing) << c.id;
    }
}

TEST_F(GameDataSkills, MacroMergeAndRecords) {
    // A skill that exists in the macro table alone still gets a record, but a bare one without a
    // name. Code that lists skills cannot count on that member.
    const bj::object* only = gd().get_skill("macro_only_strike");
    ASSERT_TRUE(only);
    std::vector<std::string> members;
    for (const auto& m : *only) members.emplace_back(m.key());
    EXPECT_EQ(members, (std::vector<std::string>{"range", "castMs", "actionMs", "weapons"}));
    EXPECT_EQ(only->at("weapons"), bj::array{"eu_dagger"});
    // The record has no weapon list, yet its range is filled in with the default reach.
    EXPECT_FALSE(gd().get_skill("cold_frost_nova")->contains("weapons"));
    EXPECT_EQ(gd().get_skill("cold_frost_nova")->at("range"), 3.0);
    // Groups that give no usable record are left out, so the look-up returns null.
    EXPECT_FALSE(gd().get_skill("empty_group"));
    EXPECT_FALSE(gd().get_skill("broken_group"));
    // get_skill takes the id as it stands. The blank in front makes it miss, while get_skill_range
    // accepts the same id with blanks.
    EXPECT_FALSE(gd().get_skill(" fire_blast"));
    EXPECT_TRUE(gd().get_skill("fire_blast"));
    EXPECT_EQ(gd().get_skill("sword_slash")->at("name"), "Sword Slash");  // file members kept
}

TEST_F(GameDataSkills, MacroMetaPerLevel) {
    // Levels count from 1, and anything outside is pulled to the nearest end: 0, -3 and no level
    // give the first (10), and 99 gives the last (18).
    EXPECT_EQ(gd().get_macro_skill_meta("sword_slash", 0).at("mp"), 10);
    EXPECT_EQ(gd().get_macro_skill_meta("sword_slash", -3).at("mp"), 10);
    EXPECT_EQ(gd().get_macro_skill_meta("sword_slash").at("mp"), 10);
    EXPECT_EQ(gd().get_macro_skill_meta("sword_slash", 2).at("mp"), 14);
    EXPECT_EQ(gd().get_macro_skill_meta("sword_slash", 99).at("mp"), 18);
    EXPECT_EQ(gd().get_macro_skill_meta("cleric_heal_1").at("mp"), 60);  // a level id passed directly
    // A level without a record gives an empty object. There is no step back to the first level
    // here, although the range and timing look-ups do take it for this skill.
    EXPECT_TRUE(gd().get_macro_skill_meta("bow_arrow_rain", 2).empty());
    EXPECT_TRUE(gd().get_macro_skill_meta("unknown").empty());
}

TEST_F(GameDataSkills, ListFilters) {
    // The order is the list's own, not the table's: "sword_slash" is first among the skills but
    // second here. The race list below orders the same sword skills differently again.
    EXPECT_EQ(ids(gd().get_skills_by_mastery("sword")),
              (std::vector<std::string>{"sword_heavenly_strike", "sword_slash", "sword_iron_guard", "sword_blade_dance",
                                        "sword_swift_cut"}));
    EXPECT_EQ(ids(gd().get_skills_by_mastery("bow")), (std::vector<std::string>{"bow_arrow_rain"}));
    // An empty mastery selects nothing, whereas an empty race below stands for the Chinese list.
    EXPECT_TRUE(gd().get_skills_by_mastery("").empty());
    const std::vector<std::string> eu{"warrior_smash", "wizard_fireball", "warlock_curse"};
    EXPECT_EQ(ids(gd().get_skills_by_race("European")), eu);
    EXPECT_EQ(ids(gd().get_skills_by_race("EU")), eu);
    const std::vector<std::string> ch{"sword_slash", "sword_blade_dance", "sword_swift_cut", "sword_heavenly_strike",
                                      "spear_pierce", "bow_arrow_rain", "cold_frost_nova", "fire_blast"};
    EXPECT_EQ(ids(gd().get_skills_by_race()), ch);
    EXPECT_EQ(ids(gd().get_skills_by_race("")), ch);
    EXPECT_EQ(ids(gd().get_skills_by_kind("heal")),
              (std::vector<std::string>{"water_healing_rain", "water_heal_a", "cleric_holy_word"}));
    EXPECT_EQ(ids(gd().get_imbues()), (std::vector<std::string>{"fire_flame_imbue", "lightning_spark_imbue"}));
    // The lists may overlap: "cleric_rebirth_blessing" is both a party buff and a revive skill.
    EXPECT_EQ(ids(gd().get_party_buffs()),
              (std::vector<std::string>{"water_spirit_shield", "bard_war_song", "water_harmony_a", "cleric_rebirth_blessing"}));
    EXPECT_EQ(ids(gd().get_revive_skills()),
              (std::vector<std::string>{"water_resurrection", "cleric_resurrection", "cleric_rebirth_blessing"}));

    // The lists hold copies with the id placed first. Renaming one must leave the store's record
    // as it was.
    auto rec = gd().get_skills_by_kind("lure");
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].begin()->key(), "id");
    rec[0]["name"] = "changed";
    EXPECT_EQ(gd().get_skill("rog_poison_lure")->at("name"), "Poison Lure");
}

TEST_F(GameDataSkills, MasteryRules) {
    // The cost falls from 120 at level 7 to 40 at level 8, so it cannot be taken to grow with the
    // level.
    EXPECT_EQ(gd().get_mastery_sp_cost(7), 120);
    EXPECT_EQ(gd().get_mastery_sp_cost(8), 40);
    EXPECT_EQ(gd().get_mastery_sp_cost(1), 5);
    EXPECT_EQ(gd().get_server_max_level(), 110);
    EXPECT_EQ(gd().get_mastery_cap("European"), 160);
    EXPECT_EQ(gd().get_mastery_cap("Chinese"), 300);
    // An unnamed race gets the Chinese cap of 300.
    EXPECT_EQ(gd().get_mastery_cap(""), 300);

    const bj::object* t2 = gd().get_skill_tooltip_data("sword_slash", 2);
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->at("lines").as_array()[1], "Damage: 135%");
    // Level 3 has no tooltip of its own and gets the very record of level 1, not the nearest lower
    // one, which would be level 2.
    EXPECT_EQ(gd().get_skill_tooltip_data("sword_slash", 3), gd().get_skill_tooltip_data("sword_slash", 1));
    EXPECT_EQ(gd().get_skill_tooltip_data("sword_iron_guard", 3), gd().get_skill_tooltip_data("sword_iron_guard"));
    EXPECT_EQ(gd().get_skill_tooltip_data("nothing"), nullptr);

    EXPECT_EQ(gd().get_mastery_group_icon("bicheon", 1), "zuv_skill_book_bicheon_1");
    EXPECT_EQ(gd().get_mastery_group_name("bicheon", 2), "Shield Arts");
    // Rows count from 1 and this mastery has two, so 0, -1 and 3 lie outside and give an empty
    // text.
    for (int row : {0, -1, 3}) EXPECT_EQ(gd().get_mastery_group_icon("bicheon", row), "") << row;
    EXPECT_EQ(gd().get_mastery_group_icon("nope", 1), "");
    // Icon and name are looked up independently: this group has a name but no icon.
    EXPECT_EQ(gd().get_mastery_group_icon("cleric", 1), "");
    EXPECT_EQ(gd().get_mastery_group_name("cleric", 1), "Holy Path");
    EXPECT_EQ(gd().get_mastery_group_name("heuksal", 1), "");
    ASSERT_TRUE(gd().get_mastery_layout("bicheon"));
    EXPECT_EQ(gd().get_mastery_layout("bicheon")->at("groups").as_array().size(), 2u);  // the first of two
}

TEST_F(GameDataSkills, SkillIconsTryTheNameForms) {
    // An empty name asks for the default picture, while an unknown name gives a null pixmap. A
    // caller that wants a fallback has to provide it for the second case.
    EXPECT_FALSE(gd().get_skill_icon("").isNull());                          // default_skill
    EXPECT_FALSE(gd().get_skill_icon("skill_sword_blade_dance").isNull());   // stored with "zuv_"
    EXPECT_FALSE(gd().get_skill_icon("zuv_skill_spear_pierce").isNull());    // stored without
    // A folder in front of the name is dropped before the forms with and without "zuv_" are tried.
    EXPECT_FALSE(gd().get_skill_icon("skills/zuv_skill_bow_arrow_rain").isNull());
    EXPECT_TRUE(gd().get_skill_icon("no_icon_here").isNull());              // no default here
    // Without a size argument a skill icon is 36 wide and a mastery icon 32.
    EXPECT_EQ(gd().get_skill_icon("zuv_skill_sword_slash").width(), 36);
    EXPECT_EQ(gd().get_mastery_icon("zuv_skill_book_bicheon_1").width(), 32);
    EXPECT_EQ(gd().get_mastery_icon("zuv_skill_book_bicheon_1", 18).height(), 18);
}
