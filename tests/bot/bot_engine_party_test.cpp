// Party resurrection: the gates, the 3 s cast gap, the casting range of the
// skill record, the nearest dead member within the party-buff range, the
// approach with its combat hold and step spacing, and the name sources.

#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class PartyRes : public FieldFixture {
protected:
    PartyRes() {
        skills.values.chk_auto_ress = true;
        skills.values.cmb_ress_skill = QStringLiteral(" t_res_25 ");
        ws().stats.name = QStringLiteral("Hero");
        ws().set_party(bj::object{{"members", js(R"([{"charId":"1","name":"Ally"},{"charId":"2","name":"Bard"},
                                                     {"charId":"3","name":"hero"}])")}});
    }
    Entity& member(qint64 id, const char* name, double dx, bool dead = true) {
        Entity& e = mob(id, dx, 0.0, "", "player", name);
        e.max_hp = 500;
        e.hp = dead ? 0 : 500;
        return e;
    }
    bool res() { return engine->_check_party_resurrect(now(), ws().stats); }
    // (skill, target) of the casts sent.
    std::vector<std::pair<QString, qint64>> casts() {
        std::vector<std::pair<QString, qint64>> out;
        for (const auto& f : frames_of_type(h.sent(), "skill.cast"))
            out.emplace_back(qtext_of(json::first_non_empty(f.data.as_object(), {"skillId", "groupId", "id"})),
                             json::to_int(json::first_non_empty(f.data.as_object(), {"targetId", "target"}), 0));
        return out;
    }
};

TEST_F(PartyRes, GatesLeaveEverythingAlone) {
    member(10, "Ally", 5.0);
    struct Case {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        {"switch off", [&] { skills.values.chk_auto_ress = false; }},
        {"no skill", [&] { skills.values.cmb_ress_skill = QStringLiteral("none"); }},
        {"empty skill", [&] { skills.values.cmb_ress_skill = QStringLiteral("  "); }},
        {"not in a party", [&] { ws().clear_party(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SkillsDefaults saved = skills.values;
        c.set();
        EXPECT_FALSE(res());
        EXPECT_TRUE(h.sent().empty());
        EXPECT_EQ(engine->_last_ress_ts, 0.0);
        EXPECT_EQ(engine->_pb_approaching_until, 0.0);
        skills.values = saved;
        ws().set_party(bj::object{{"members", js(R"([{"charId":"1","name":"Ally"}])")}});
    }
}

TEST_F(PartyRes, CastsOnTheNearestAndWaitsThreeSeconds) {
    member(10, "Bard", 8.0);
    member(11, "Ally", -8.0);  // as near, later in the table
    member(12, "Hero", 1.0);   // the own name never counts
    member(13, "Stranger", 2.0);
    ASSERT_TRUE(res());
    EXPECT_EQ(casts(), (std::vector<std::pair<QString, qint64>>{{QStringLiteral("t_res_25"), 10}}));
    EXPECT_DOUBLE_EQ(engine->_pb_approaching_until, now() + 1.2);
    EXPECT_EQ(take_lines().back(), QStringLiteral("[✨ Diriltme] Ölen parti üyesi 'Bard' diriltiliyor (t_res_25)..."));
    advance(2.9);
    EXPECT_FALSE(res());
    EXPECT_TRUE(h.sent().empty());
    advance(0.1);
    EXPECT_TRUE(res());
    EXPECT_EQ(casts().size(), 1u);
}

TEST_F(PartyRes, CastingRangeOfTheSkillRecord) {
    // (skill, member distance, cast at once)
    struct Case {
        const char* skill;
        double d;
        bool cast;
    } cases[] = {{"t_res_10", 18.0, true}, {"t_res_10", 18.1, false}, {"t_res_0", 20.0, true},
                 {"t_res_0", 20.1, false}, {"t_res_25", 25.0, true}, {"unknown_res", 20.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " " + std::to_string(c.d));
        ws().entities.clear();
        engine->_last_ress_ts = engine->_last_ress_step_ts = 0.0;
        skills.values.cmb_ress_skill = QString::fromLatin1(c.skill);
        member(20, "Ally", c.d);
        EXPECT_TRUE(res());
        const auto sent = h.sent();
        EXPECT_EQ(frames_of_type(sent, "skill.cast").size(), c.cast ? 1u : 0u);
        EXPECT_EQ(frames_of_type(sent, "move.click").size(), c.cast ? 0u : 1u);
    }
}

TEST_F(PartyRes, ApproachHoldAndStepSpacing) {
    skills.values.cmb_ress_skill = QStringLiteral("t_res_0");  // 20 m
    Entity& m = member(30, "Ally", 40.0);
    EXPECT_TRUE(res());
    EXPECT_DOUBLE_EQ(engine->_pb_approaching_until, now() + 2.5);
    EXPECT_EQ(frames_of_type(h.sent(), "move.click").size(), 1u);
    EXPECT_EQ(take_lines().back(),
              QStringLiteral("[🚶 Diriltme] Ölen 'Ally' atış menzili dışında (40.0 m / Menzil 45 m) — yaklaşılıyor..."));
    advance(1.1);
    EXPECT_TRUE(res());  // still approaching, no step
    EXPECT_DOUBLE_EQ(engine->_pb_approaching_until, now() + 2.5);
    EXPECT_TRUE(h.sent().empty());
    advance(0.15);
    m.position.z = CZ + 3.0;  // the client drops a repeated move to the same point
    EXPECT_TRUE(res());
    EXPECT_EQ(frames_of_type(h.sent(), "move.click").size(), 1u);
    // Walking not allowed: nothing, the hold unchanged.
    skills.values.party_buff_range = {45.0, false};
    const double hold = engine->_pb_approaching_until;
    advance(2.0);
    EXPECT_FALSE(res());
    EXPECT_EQ(engine->_pb_approaching_until, hold);
    // Beyond the party-buff range: not chosen.
    skills.values.party_buff_range = {45.0, true};
    m.position.x = CX + 50.0;
    EXPECT_FALSE(res());
    // Alive again (is_alive false alone counts as dead).
    m.position.x = CX + 5.0;
    m.hp = 300;
    EXPECT_FALSE(res());
    m.is_alive = false;
    EXPECT_TRUE(res());
}

TEST_F(PartyRes, NameSourcesAndKinds) {
    ws().clear_party();
    ws().in_party = true;
    skills.values.live_party_members = js(R"([{"charName":" ALLY "}, 5])").as_array();
    Entity& m = member(40, "Ally", 3.0);
    m.entity_type = QStringLiteral("PLAYER");
    mob(41, 1.0, 0.0, "", "monster", "Ally").hp = 0;  // not a player
    EXPECT_TRUE(res());
    EXPECT_EQ(casts(), (std::vector<std::pair<QString, qint64>>{{QStringLiteral("t_res_25"), 40}}));
}

// A Turkish capital İ lower-cases to "i" plus a combining dot; the member
// list and the entity spell the name the same way and must still match.
TEST_F(PartyRes, NamesWithADottedCapitalIMatch) {
    ws().set_party(bj::object{{"members", js(R"([{"charId":"7","name":"İlkay"}])")}});
    member(50, "İlkay", 4.0);
    EXPECT_TRUE(res());
    EXPECT_EQ(casts(), (std::vector<std::pair<QString, qint64>>{{QStringLiteral("t_res_25"), 50}}));
}

}  // namespace
}  // namespace orvex::test
