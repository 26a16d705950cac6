// How the event AI sees entities: the predicates, the own side and both
// searches, with unknown HP alive, `is_alive` false dead, the "unique"
// kind a boss and the own character recognised by its own ids.

#include "tests/bot/event_ai_fixture.h"

namespace orvex::test {
namespace {

using Ids = std::vector<qint64>;

// The two helpers run the controller's searches from the origin and keep the entity ids in the
// order returned, so a test compares plain lists and a wrong order fails as well as a wrong
// member. The tests then change texts, ids, party or guild and search again on the same
// controller, which would expose an answer remembered from an earlier state.
class EventAIPerception : public EventAIFixture {
protected:
    // With `allies` true the own side is left out, with false it is listed too. As the origin is
    // 0, 0, an entity placed on one axis has its coordinate as its distance.
    Ids enemy_ids(QStringView team, bool allies = true, double max = 80.0) {
        Ids out;
        for (const auto& e : ai._find_enemy_players(0, 0, team, allies, max)) out.push_back(e.ent->entity_id);
        return out;
    }
    Ids monster_ids(bool boss_only = false, double max = 80.0) {
        Ids out;
        for (const auto& e : ai._find_monsters(0, 0, boss_only, max)) out.push_back(e.ent->entity_id);
        return out;
    }
};

TEST_F(EventAIPerception, AliveBossAndKindPredicates) {
    struct Case {
        const char* type;
        const char* name;
        const char* rarity;
        qint64 hp;
        bool alive_flag;
        bool alive, monster, player, boss;
    };
    // An HP of -1 means unknown and counts as alive, while 0 and -5 are dead, and a false flag
    // outweighs 50 HP. The kind ignores case but not a leading space. A boss shows by its kind,
    // its name or its rarity, yet a player named Medusa with rarity "unique" is none, since only
    // monsters qualify.
    const Case cases[] = {
        {"monster", "Mob", "", 100, true, true, true, false, false},
        {"monster", "Mob", "", -1, true, true, true, false, false},  // never reported: alive
        {"monster", "Mob", "", 0, true, false, true, false, false},
        {"monster", "Mob", "", -5, true, false, true, false, false},
        {"monster", "Mob", "", 50, false, false, true, false, false},  // killed by a lethal hit
        {"unique", "Plain Name", "", 100, true, true, true, false, true},
        {"monster", "Zealot Guard", "", 100, true, true, true, false, true},
        {"monster", "Big BOSS", "", 100, true, true, true, false, true},
        {"monster", "Mob", "Elite_Boss", 100, true, true, true, false, true},
        {"Monster", "Mob", "", 100, true, true, true, false, false},
        {"mob", "Mob", "", 100, true, true, true, false, false},
        {" monster", "Mob", "", 100, true, true, false, false, false},
        {"monster_npc", "Mob", "", 100, true, true, false, false, false},
        {"player", "Medusa", "unique", 100, true, true, false, true, false},
        {"character", "x", "", 100, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name + " hp " + std::to_string(c.hp));
        Entity& e = add(1, c.type, c.name, 0, 0, c.hp);
        e.rarity = QString::fromUtf8(c.rarity);
        e.is_alive = c.alive_flag;
        EXPECT_EQ(EventAIController::_is_alive_entity(e), c.alive);
        EXPECT_EQ(EventAIController::_is_monster(e), c.monster);
        EXPECT_EQ(EventAIController::_is_player(e), c.player);
        EXPECT_EQ(EventAIController::_is_boss_or_unique(e), c.boss);
    }
    // A team of blanks reads as no team and a real one is trimmed, so " red " and "red" are the
    // same side.
    Entity& t = player(2, 0, 0, "  ");
    EXPECT_TRUE(EventAIController::_get_entity_team(t).isEmpty());
    t.event_team = QStringLiteral(" red ");
    EXPECT_EQ(EventAIController::_get_entity_team(t), QStringLiteral("red"));
}

TEST_F(EventAIPerception, AlliesAreOwnNamePartyAndGuild) {
    // A null own name must add nothing: an empty entry in the set is one that a nameless player
    // could match.
    ws().stats.name = QString();
    EXPECT_TRUE(ai._my_guild_and_party_names().isEmpty());
    ws().stats.name = QStringLiteral(" Hero ");
    ws().set_party(js(R"({"members": [{"charId": "p1", "name": " Mate "}, {"charId": "p2", "name": ""}]})").as_object());
    ws().guild_state["members"] = js(R"([{"name": "GuildA"}, {"charName": "GuildB"}, 5, {"name": ""}])");
    // Four names remain, trimmed and in lower case: the own one, one of the party and two of the
    // guild, read from `name` or `charName`. The number 5 and the empty names are dropped.
    const QSet<QString> want = {"hero", "mate", "guilda", "guildb"};
    EXPECT_EQ(ai._my_guild_and_party_names(), want);

    player(1, 5, 0, nullptr, 100, "MATE");
    player(2, 5, 0, nullptr, 100, "guildb ");
    player(3, 5, 0, nullptr, 100, "Stranger");
    // "MATE" and "guildb " match because the entity's name is normalised like the set's.
    EXPECT_EQ(enemy_ids({}), Ids{3});
    EXPECT_EQ(enemy_ids({}, false), (Ids{1, 2, 3}));
    // The set follows the party and the roster from one search to the next.
    ws().set_party(js(R"({"members": [{"charId": "p3", "name": "Stranger"}]})").as_object());
    // The new party replaces the old one, so Mate becomes a target and Stranger no longer is.
    // GuildB is still on the roster, which keeps 2 out.
    EXPECT_EQ(enemy_ids({}), Ids{1});
    ws().guild_state["members"] = js("[]");
    ws().stats.name = QStringLiteral("Mate");
    // The own name now covers 1 and the party still covers 3, so emptying the roster frees only 2.
    EXPECT_EQ(enemy_ids({}), (Ids{2}));
}

TEST_F(EventAIPerception, EnemySearchOwnCharacterTeamAndRange) {
    Entity& self_by_id = player(9000, 1, 0);  // the character's own entity id
    (void)self_by_id;
    Entity& self_by_char = player(10, 1, 0);
    // Entity id 10 is not the character's own, so it is the character id alone that keeps this one
    // out.
    self_by_char.char_id = QStringLiteral("c-1");
    Entity& other_char = player(11, 1, 0);
    other_char.char_id = QStringLiteral("c-2");
    player(12, 80, 0, "red");
    player(13, 80.5, 0, "blue");
    player(14, 2, 0, "RED");
    player(15, 2, 0);
    EXPECT_EQ(enemy_ids({}, false), (Ids{11, 12, 14, 15})) << "table order, not by distance";
    // 12 and 14 drop out because teams compare without case. 11 and 15 were given no team and stay
    // targets.
    EXPECT_EQ(enemy_ids(u"red", false), (Ids{11, 15}));
    // An entity whose id happens to equal a character id is still a target.
    ws().stats.char_id = QStringLiteral("11");
    ws().stats.entity_id = 0;
    // With both own ids changed, neither 9000 nor 10 matches the character any more, so both are
    // listed.
    EXPECT_EQ(enemy_ids({}, false), (Ids{9000, 10, 11, 12, 14, 15}));
}

TEST_F(EventAIPerception, EnemyHpPercent) {
    struct Case {
        qint64 hp, max_hp;
        double pct;
    };
    // An unknown HP or maximum counts as full, 100. A maximum of 0 gives the HP itself, 50, with
    // no division by zero, and 150 of 100 stays 150 because nothing caps it.
    const Case cases[] = {{50, 200, 25.0}, {50, -1, 100.0}, {50, 0, 50.0}, {150, 100, 150.0}, {-1, 200, 100.0}};
    for (const Case& c : cases) {
        add(1, "player", "", 1, 0, c.hp, c.max_hp);
        const auto& list = ai._find_enemy_players(0, 0, {}, false);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_DOUBLE_EQ(list[0].hp_pct, c.pct) << c.hp << "/" << c.max_hp;
    }
}

TEST_F(EventAIPerception, MonsterSearchBossesFirstThenNearestInTableOrder) {
    monster(1, 5, 0);
    monster(2, 0, 5);  // same distance as 1
    add(3, "unique", "Quiet One", 60, 0);
    monster(4, 79, 0, "Cerberus");
    monster(5, 80.5, 0, "Cerberus");
    add(6, "monster", "Dead", 1, 0, 0);
    // Bosses at 60 and 79 come before monsters at 5, each group nearest first, and the tie of 1
    // and 2 keeps table order. 5 is out of range and 6 is dead.
    EXPECT_EQ(monster_ids(), (Ids{3, 4, 1, 2}));
    EXPECT_EQ(monster_ids(true), (Ids{3, 4}));
    EXPECT_EQ(monster_ids(true, 50.0), Ids{});
    EXPECT_EQ(monster_ids(false, 80.5), (Ids{3, 4, 5, 1, 2})) << "the radius is inclusive";
}

TEST_F(EventAIPerception, TextsThatChangeAreJudgedAgain) {
    Entity& m = monster(1, 5, 0, "Mob");
    EXPECT_EQ(monster_ids(true), Ids{});
    m.name = QStringLiteral("Medusa");
    EXPECT_EQ(monster_ids(true), Ids{1}) << "renamed in place";
    ws().entities.erase(1);
    // The name is the one judged plain before, so only the rarity can make this a boss.
    add(1, "monster", "Mob", 5, 0).rarity = QStringLiteral("elite_boss");
    EXPECT_EQ(monster_ids(true), Ids{1}) << "the same id with other texts";
    ws().entities.insert_or_assign(1, Entity{}).entity_type = QStringLiteral("monster");
    EXPECT_EQ(monster_ids(true), Ids{});
    // Many objects come and go under new ids: answers stay right.
    for (qint64 id = 100; id < 400; ++id) {
        // Odd ids are bosses and even ones are not, so a verdict carried over from the previous id
        // would be wrong on the very next pass. Entity 1 stays in the table as a plain monster and
        // never counts.
        monster(id, 1, 0, id % 2 ? "Boss" : "Mob");
        EXPECT_EQ(monster_ids(true).size(), id % 2 ? 1u : 0u) << id;
        ws().entities.erase(id);
        enter("odd_zone");
        tick();  // prunes now and then
    }
}

TEST_F(EventAIPerception, OwnDeathNeedsReportedVitals) {
    CharacterStats s;
    EXPECT_FALSE(EventAIController::_is_player_dead(s)) << "fresh record, 0 of 1";
    s.max_hp = 100;
    s.report_hp(0);
    EXPECT_TRUE(EventAIController::_is_player_dead(s));
    // A reported HP of 0 is not enough: without a positive maximum the record does not count as a
    // death.
    s.max_hp = 0;
    EXPECT_FALSE(EventAIController::_is_player_dead(s));
}

}  // namespace
}  // namespace orvex::test
