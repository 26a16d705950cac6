// The party-buff catalogue (both races, the tier rule, custom ids), the
// tasks the engine reads, the task cache, and the member candidates.

#include <gtest/gtest.h>

#include <QHash>
#include <boost/json.hpp>

#include "ui/tabs/skills/party_buff_catalog.h"
#include "ui/tabs/skills/party_candidates.h"

namespace orvex::test {
namespace {

using skills::PartyBuffAssignments;
using skills::PartyBuffCatalogRow;
using skills::SkillMeta;

// Levels by group id; records named by the fallback name, or "<gid> name"
// for a custom id; icons only for the "_a" heals.
struct Catalog {
    // An id that is not in the map yields 0, which the catalogue treats as not learned. Tests
    // therefore list the learned skills and nothing else.
    QHash<QString, int> levels;
    QStringList custom;
    // Runs the real catalogue code with two small callbacks in place of game data: one looks up a
    // level, the other makes the skill record. Both are used during the call, while this object is
    // alive.
    std::vector<PartyBuffCatalogRow> build(bool is_cn) const {
        return skills::party_buff_catalog(
            is_cn, [this](const QString& g) { return levels.value(g); }, custom,
            [](const QString& g, const QString& n, const QString& i, int lv) {
                SkillMeta m;
                m.gid = g;
                // Race rows arrive with a fallback name. A custom id arrives with none and gets
                // "<gid> name", which lets a test see which of the two paths made a row.
                m.name = n.isEmpty() ? g + QStringLiteral(" name") : n;
                // One id alone has an icon of its own, so the test can compare a row that uses the
                // record's icon with one that falls back to the table's.
                m.icon = g == QLatin1String("water_heal_a") ? QStringLiteral("own_icon") : QString();
                (void)i;
                m.cur_lv = lv;
                return m;
            });
    }
};

// Finds a row by key, or gives null. The pointer leads into the vector passed in, so it may be
// used no longer than that vector lives; with a temporary that is the end of the same statement.
const PartyBuffCatalogRow* row(const std::vector<PartyBuffCatalogRow>& rows, const char* key) {
    for (const auto& r : rows)
        if (r.key == QLatin1String(key)) return &r;
    return nullptr;
}

// Nothing is learned here, yet all 13 rows are present with level 0. Leaving out skills that are
// not learned is the page filter's work and not the catalogue's.
TEST(PartyBuffCatalog, ChineseRowsTakeTheirOnlyCandidate) {
    Catalog c;
    const auto rows = c.build(true);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0].key, QStringLiteral("Heal - Medical Hand"));
    EXPECT_EQ(rows[0].gid, QStringLiteral("water_heal_a"));
    EXPECT_EQ(rows[0].icon, QStringLiteral("own_icon"));  // the record's icon first
    EXPECT_EQ(rows[1].icon, QStringLiteral("zuv_water_heal_b"));  // else the row's own
    EXPECT_EQ(rows[10].label, QStringLiteral("Harmony Therapy"));
    for (const auto& r : rows) EXPECT_EQ(r.cur_lv, 0) << r.key.toStdString();
    EXPECT_EQ(c.build(false).size(), 20u);
}

// A row may have several candidate skills in a fixed order. The first one with a level above 0
// wins, whatever the levels of the others: tier b at 1 beats tier a at 7. If none is learned, the
// last candidate stands in with level 0.
TEST(PartyBuffCatalog, EuropeanRowsPreferTheFirstLearnedCandidate) {
    struct Case {
        const char* name;
        QHash<QString, int> levels;
        const char* key;
        const char* gid;
        // The expected level belongs to the chosen candidate and must appear both in the row and
        // in its skill record.
        int lv;
    };
    const Case cases[] = {
        {"lower tier only", {{"cleric_blessa_str_a", 7}}, "Str (Force Blessing)", "cleric_blessa_str_a", 7},
        {"higher tier wins at a lower level", {{"cleric_blessa_str_b", 1}, {"cleric_blessa_str_a", 7}},
         "Str (Force Blessing)", "cleric_blessa_str_b", 1},
        {"neither: the last candidate", {}, "Str (Force Blessing)", "cleric_blessa_str_a", 0},
        {"level 0 is not learned", {{"cleric_blessa_str_b", 0}}, "Str (Force Blessing)", "cleric_blessa_str_a", 0},
        {"ultimate: first candidate", {{"warrior_guarda_magic_block_a", 3}}, "Ultimate Screen",
         "warrior_guarda_magic_block_a", 3},
        {"ultimate: second candidate", {{"warrior_guarda_intercept_a", 2}}, "Ultimate Screen",
         "warrior_guarda_intercept_a", 2},
        {"ultimate: neither", {}, "Ultimate Screen", "warrior_guarda_intercept_a", 0},
    };
    for (const Case& k : cases) {
        Catalog c;
        c.levels = k.levels;
        const auto rows = c.build(false);
        const PartyBuffCatalogRow* r = row(rows, k.key);
        ASSERT_TRUE(r) << k.name;
        EXPECT_EQ(r->gid, QLatin1String(k.gid)) << k.name;
        EXPECT_EQ(r->cur_lv, k.lv) << k.name;
        EXPECT_EQ(r->meta.cur_lv, k.lv) << k.name;
    }
    // With nothing learned, the ultimate row resolves to its last candidate, the intercept skill,
    // but its icon is still that of the magic block skill.
    Catalog c;
    // The default icon follows the row, not the resolved candidate.
    EXPECT_EQ(row(c.build(false), "Ultimate Screen")->icon, QStringLiteral("zuv_warrior_guarda_magic_block_a"));
}

// A custom id is left out when a race row already resolved to it. Here tier b is learned, so it
// fills the blessing row and its custom entry is dropped, while tier a was passed over and gets a
// row of its own.
TEST(PartyBuffCatalog, CustomIdsFollowTheRaceRowsUnlessAlreadyResolved) {
    Catalog c;
    c.levels = {{"cleric_blessa_str_b", 1}, {"my_buff", 4}};
    c.custom = {"cleric_blessa_str_b", "cleric_blessa_str_a", "my_buff"};
    const auto rows = c.build(false);
    // The 20 European rows plus the two custom ids that remain.
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[20].gid, QStringLiteral("cleric_blessa_str_a"));  // the alternative not chosen
    // A custom row has no fixed key, so the name from its record serves as the key.
    EXPECT_EQ(rows[20].key, QStringLiteral("cleric_blessa_str_a name"));
    EXPECT_EQ(rows[21].gid, QStringLiteral("my_buff"));
    EXPECT_EQ(rows[21].cur_lv, 4);
}

// Tasks follow the order in which the assignments were made, and within one assignment the order
// of its members. Each pair of skill and member gives one task.
TEST(PartyBuffTasks, AssignmentOrderAndTheRaceDecide) {
    Catalog eu;
    eu.levels = {{"cleric_blessa_str_b", 2}};
    PartyBuffAssignments a;
    a.insert_or_assign(QStringLiteral("Mana Cycle"), {QStringLiteral("Veli")});
    a.insert_or_assign(QStringLiteral("Str (Force Blessing)"), {QStringLiteral("Ali"), skills::WHOLE_PARTY});
    // A key with an empty member list gives no task, and neither does the heal below, whose key is
    // missing from the European rows. Both are passed over without stopping the others.
    a.insert_or_assign(QStringLiteral("Pain Quota"), {});
    a.insert_or_assign(QStringLiteral("Heal - Medical Hand"), {QStringLiteral("Aria")});
    const std::vector<PartyBuffTask> want{{QStringLiteral("bard_recovera_mpheal_a"), QStringLiteral("Veli")},
                                          {QStringLiteral("cleric_blessa_str_b"), QStringLiteral("Ali")},
                                          {QStringLiteral("cleric_blessa_str_b"), skills::WHOLE_PARTY}};
    EXPECT_EQ(skills::party_buff_tasks(eu.build(false), a), want);
    eu.levels.clear();  // not learned: the same tasks with the lower tier
    // Index 1 is Ali's blessing. Losing the level changes the skill id of the task and does not
    // remove the task.
    EXPECT_EQ(skills::party_buff_tasks(eu.build(false), a)[1].skill_id, QStringLiteral("cleric_blessa_str_a"));
    // A Chinese character knows only the heal's key.
    const std::vector<PartyBuffTask> cn{{QStringLiteral("water_heal_a"), QStringLiteral("Aria")}};
    EXPECT_EQ(skills::party_buff_tasks(Catalog{}.build(true), a), cn);
    // A custom skill named like a built-in row takes that key's tasks.
    Catalog named;
    // The custom row comes after the race rows and is then given the key "Mana Cycle". The later
    // row wins, so Veli's task names the custom skill and not the bard's.
    named.custom = {"Pain Quota"};
    auto rows = named.build(false);
    rows.back().key = QStringLiteral("Mana Cycle");
    EXPECT_EQ(skills::party_buff_tasks(rows, a)[0].skill_id, QStringLiteral("Pain Quota"));
}

TEST(PartyBuffTaskCache, RebuildsOnlyAfterAnInvalidation) {
    skills::PartyBuffTaskCache cache;
    int builds = 0;
    // Puts the number of the build into the member label, so the content shows which build made
    // the list.
    auto build = [&] {
        ++builds;
        return std::vector<PartyBuffTask>{{QStringLiteral("g"), QString::number(builds)}};
    };
    // The same address on the second call shows that the list was handed out again and not built
    // anew.
    const auto* first = &cache.get(build);
    EXPECT_EQ(&cache.get(build), first);
    EXPECT_EQ(builds, 1);
    cache.invalidate();
    EXPECT_EQ(cache.get(build)[0].member_label, QStringLiteral("2"));
    // The first fill counts as a rebuild too, so one invalidation leads to 2.
    EXPECT_EQ(cache.rebuilds(), 2u);
}

TEST(PartyCandidates, WholePartyFirstThenMembersThenPlayersOnceEach) {
    // Covers the forms a member may take: a name with blanks around it, an empty name with
    // charName as substitute, a plain string, and a number as name, which becomes "5". The bare 7
    // and the empty object give no candidate.
    const boost::json::array live = boost::json::parse(
        R"([{"name": " Ali "}, {"name": "", "charName": "Veli"}, "Deniz", {"name": 5}, 7, {"nick": "ali"}, {}])")
                                        .as_array();
    EntityTable ents;
    Entity p;
    p.entity_id = 1;
    p.entity_type = QStringLiteral("player");
    // Differs from the party's "Ali" in letter case alone, so it counts as the same person and the
    // spelling met first stays.
    p.name = QStringLiteral("ALI");
    ents.insert_or_assign(p);
    p.entity_id = 2;
    p.name = QStringLiteral("Zeyna");
    ents.insert_or_assign(p);
    p.entity_id = 3;
    // Entities that are not players are no candidates, so "Tiger" must not appear.
    p.entity_type = QStringLiteral("monster");
    p.name = QStringLiteral("Tiger");
    ents.insert_or_assign(p);
    const boost::json::object client = boost::json::parse(R"({"9": {"name": "FromClient"}})").as_object();
    // The live list has members, so the client's party is left aside and "FromClient" is missing
    // from the result.
    EXPECT_EQ(skills::party_candidates(&live, &client, &ents),
              (QStringList{skills::WHOLE_PARTY, "Ali", "Veli", "Deniz", "5", "Zeyna"}));
    // Without a party update the client's party is the source.
    const boost::json::array none;
    // An empty live list is treated like none. The null entity table shows that nearby players are
    // optional.
    EXPECT_EQ(skills::party_candidates(&none, &client, nullptr), (QStringList{skills::WHOLE_PARTY, "FromClient"}));
    // With no source at all the whole-party entry remains, so the choice is never empty.
    EXPECT_EQ(skills::party_candidates(nullptr, nullptr, nullptr), QStringList{skills::WHOLE_PARTY});
}

}  // namespace
}  // namespace orvex::test
