// The party panel's rows over a fake party tab: identity, leader, self,
// HP sources and texts, distances and their colours, bad member values.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "ui/tabs/map/party_hud_feed.h"

namespace orvex {
namespace {

namespace bj = boost::json;

// Stands in for the party tab behind PartyHudSource, so a test can set the inputs of
// build_party_hud_rows without a window. An unset optional means the tab has no leader or capacity
// to give. Tests fill the fields, build the feed, and check the texts through render() with the
// language given, since the rows hold them untranslated.
struct FakeParty : PartyHudSource {
    bj::array members;
    std::optional<bj::value> leader;
    std::optional<bj::value> capacity;
    PartyIdentity me;
    // By member name; absent: the tab cannot tell.
    std::map<QString, double> distances;
    const bj::array& _members_data() const override { return members; }
    std::optional<bj::value> _last_leader_id() const override { return leader; }
    std::optional<bj::value> _party_max_members() const override { return capacity; }
    PartyIdentity get_my_position_and_identity() const override { return me; }
    // Looks the name up exactly as the record spells it, with no trimming or case folding, so a
    // test must key distances with the same spaces. A member with no text name, or one not listed,
    // gives nullopt, which leaves the feed to work the distance out from positions.
    std::optional<double> calculate_member_distance(const bj::object& m, const PartyIdentity&) const override {
        const auto* n = m.if_contains("name");
        if (!n || !n->is_string()) return std::nullopt;
        const auto it = distances.find(QString::fromUtf8(n->get_string().c_str()));
        if (it == distances.end()) return std::nullopt;
        return it->second;
    }
};

// Builds a player for the entity table. The height is fixed at 0 because the expected distances
// use x and z alone. Without a char_id the entity can be matched only by its entity id or its
// name.
Entity entity(qint64 id, const char* name, qint64 hp, qint64 max_hp, double x, double z,
              std::optional<QString> char_id = std::nullopt) {
    Entity e;
    e.entity_id = id;
    e.name = QString::fromUtf8(name);
    e.entity_type = QStringLiteral("player");
    e.hp = hp;
    e.max_hp = max_hp;
    e.position = {x, 0.0, z};
    e.char_id = std::move(char_id);
    return e;
}

PartyHudFeed feed(const FakeParty& p, const EntityTable* ents = nullptr, const CharacterStats* st = nullptr) {
    const auto f = build_party_hud_rows({&p, ents, st});
    EXPECT_TRUE(f.has_value());
    // EXPECT does not stop the test, so an absent feed becomes an empty one here instead of being
    // dereferenced; a caller's check of the row count then fails.
    return f.value_or(PartyHudFeed{});
}

TEST(PartyHudFeed, NoPartyTabGivesNothingAndNoPartyGivesAnEmptyPanelOf8) {
    // No source at all gives nullopt. That differs from a source without members, which gives a
    // feed with no rows.
    EXPECT_FALSE(build_party_hud_rows({}).has_value());
    FakeParty p;
    p.capacity = bj::value(4);  // read only while there are members
    const PartyHudFeed f = feed(p);
    EXPECT_TRUE(f.rows.empty());
    EXPECT_EQ(f.max_members, 8);
}

TEST(PartyHudFeed, OnlyTheFirstEightMembersInServerOrderWithTheTabsCapacity) {
    FakeParty p;
    // Ten members against eight rows: M0 to M7 must come out in order, and M8 and M9 drop out.
    for (int i = 0; i < 10; ++i) p.members.push_back(bj::object{{"name", "M" + std::to_string(i)}, {"hp", 50}, {"maxHp", 100}});
    p.capacity = bj::value(10);
    const PartyHudFeed f = feed(p);
    ASSERT_EQ(f.rows.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.rows[std::size_t(i)].name, "M" + QString::number(i));
    // The capacity is not cut to the rows shown: 10 comes through as 10.
    EXPECT_EQ(f.max_members, 10);
    struct Cap {
        bj::value v;
        int want;
    };
    // Zero, text that is no number and an array fall back to 8, while the numeric text "6" is read
    // as 6.
    for (const Cap& c : {Cap{bj::value(0), 8}, Cap{bj::value("6"), 6}, Cap{bj::value("x"), 8}, Cap{bj::value(bj::array{}), 8}}) {
        p.capacity = c.v;
        EXPECT_EQ(feed(p).max_members, c.want) << bj::serialize(c.v);
    }
}

// Each case sends one member through the feed with no entity table and no own stats, so HP comes
// from the record and the distance from the fake alone. The distances sit near the edges: 45.0 is
// still green and 45.34 amber; 99.96 keeps one decimal and shows 100.0, while 100.0 shows 100;
// 134.9 is cut to 134 and turns red.
TEST(PartyHudFeed, RowsTable) {
    struct Case {
        const char* what;
        bj::object member;
        std::optional<bj::value> leader;
        std::optional<double> tab_distance;
        // Expected.
        QString disp_name, name_col, hp_txt, dist_txt, dist_col;
        int hp_pct;
        bool dead, self;
    };
    // The percentage is held within 0 to 100 while the printed figures stay as sent: 30000 of
    // 20000 reads 30,000/20,000 at 100 percent. A maximum of 100 or less prints the percentage
    // alone, so 40 of 80 becomes HP %50. The leader id "7" matches the number 7, and a dead leader
    // gets the skull and red in place of the crown and gold.
    const Case cases[] = {
        {"leader by id", {{"charId", 7}, {"name", "Ayla"}, {"level", 74}, {"hp", 900}, {"maxHp", 1000}}, bj::value("7"),
         45.0, "👑 Ayla [74]", "#FCD34D", "900/1,000 (%90)", "45.0 m", "#4ADE80", 90, false, false},
        {"dead leader", {{"id", "5"}, {"name", "Cem"}, {"isLeader", true}, {"hp", 0}, {"maxHp", 500}}, std::nullopt,
         120.0, "💀 Cem", "#F87171", "💀 ÖLÜ", "120 m", "#FBBF24", 0, true, false},
        {"no HP keys at all", {{"name", "Dora"}}, std::nullopt, std::nullopt, "💀 Dora", "#F87171", "💀 ÖLÜ", "Uzak",
         "#8491A7", 0, true, false},
        {"max 100 or less", {{"name", "Eda"}, {"curHp", 40}, {"hpMax", 80}}, std::nullopt, 99.96, "Eda", "#F8FAFC",
         "HP %50", "100.0 m", "#FBBF24", 50, false, false},
        {"missing max counts as 1", {{"name", "Fui"}, {"currentHp", 3}}, std::nullopt, 100.0, "Fui", "#F8FAFC",
         "HP %100", "100 m", "#FBBF24", 100, false, false},
        {"HP above the maximum", {{"name", "Gul"}, {"hp", 30000}, {"max_hp", 20000}}, std::nullopt, 134.9, "Gul",
         "#F8FAFC", "30,000/20,000 (%100)", "134 m", "#F87171", 100, false, false},
        {"negative HP", {{"name", "Han"}, {"hp", -5}, {"maxHp", 200}}, std::nullopt, 45.34, "💀 Han", "#F87171",
         "💀 ÖLÜ", "45.3 m", "#FBBF24", 0, true, false},
        {"values of the wrong kind read absent", {{"name", "Ilk"}, {"level", "abc"}, {"hp", bj::array{1}}, {"maxHp", bj::object{}}},
         std::nullopt, std::nullopt, "💀 Ilk", "#F87171", "💀 ÖLÜ", "Uzak", "#8491A7", 0, true, false},
        {"numeric text is read", {{"name", "Jan"}, {"level", "12"}, {"hp", "150"}, {"maxHp", " 300 "}}, std::nullopt,
         10.0, "Jan [12]", "#F8FAFC", "150/300 (%50)", "10.0 m", "#4ADE80", 50, false, false},
        {"no name", {{"hp", 10}, {"maxHp", 10}}, std::nullopt, std::nullopt, "Bilinmeyen", "#F8FAFC", "HP %100", "Uzak",
         "#8491A7", 100, false, false},
    };
    for (const Case& c : cases) {
        FakeParty p;
        p.members.push_back(c.member);
        p.leader = c.leader;
        // Without an entry the fake returns nullopt, and as there are no positions to measure from
        // either, the row must read Uzak in grey.
        if (c.tab_distance) {
            const auto* n = c.member.if_contains("name");
            p.distances[n ? QString::fromUtf8(n->get_string().c_str()) : QString()] = *c.tab_distance;
        }
        const PartyHudFeed f = feed(p);
        ASSERT_EQ(f.rows.size(), 1u) << c.what;
        const PartyHudRow& r = f.rows[0];
        EXPECT_EQ(r.disp_name, c.disp_name) << c.what;
        EXPECT_EQ(r.name_col, c.name_col) << c.what;
        EXPECT_EQ(render(r.hp_txt, QStringLiteral("tr")), c.hp_txt) << c.what;
        EXPECT_EQ(render(r.dist_txt, QStringLiteral("tr")), c.dist_txt) << c.what;
        EXPECT_EQ(r.dist_col, c.dist_col) << c.what;
        // No case expects -1, so a missing percentage fails instead of passing for 0.
        EXPECT_EQ(r.hp_pct.value_or(-1), c.hp_pct) << c.what;
        EXPECT_EQ(r.is_dead, c.dead) << c.what;
        EXPECT_EQ(r.is_self, c.self) << c.what;
    }
}

// The own entity id stays unset, so the match rests on the name, compared without its outer spaces
// and regardless of case.
TEST(PartyHudFeed, TheOwnRowIsFoundByNameAloneAndTakesTheOwnRecord) {
    FakeParty p;
    // The record's 1 of 2 differs from the stats set below, so the HP text shows which source was
    // used.
    p.members.push_back(bj::object{{"name", "  AYLA "}, {"hp", 1}, {"maxHp", 2}});
    p.me.name = QStringLiteral("ayla");
    p.me.x = 10.0;
    p.me.z = 20.0;
    p.distances[QStringLiteral("  AYLA ")] = 5.0;  // never asked for the own row
    CharacterStats st;
    st.current_hp = 12345;
    st.max_hp = 20000;
    const PartyHudFeed f = feed(p, nullptr, &st);
    ASSERT_EQ(f.rows.size(), 1u);
    const PartyHudRow& r = f.rows[0];
    EXPECT_TRUE(r.is_self);
    EXPECT_EQ(render(r.dist_txt, QStringLiteral("tr")), "Ben");
    EXPECT_EQ(r.dist_col, "#38BDF8");
    EXPECT_EQ(r.name_col, "#38BDF8");
    // 12345 of 20000 is 61.7 percent, which is cut to 61 and not rounded up to 62.
    EXPECT_EQ(render(r.hp_txt, QStringLiteral("tr")), "12,345/20,000 (%61)");
    // The record carries no coordinates; these are the identity's.
    EXPECT_EQ(r.x, 10.0);
    EXPECT_EQ(r.z, 20.0);
    // Painted in the interface's language: the unit and percent follow it.
    EXPECT_EQ(render(r.dist_txt, QStringLiteral("en")), "Me");
    EXPECT_EQ(render(r.hp_txt, QStringLiteral("en")), "12,345/20,000 (61%)");
    // By id as well, in any kind: the number 42 and the text "42".
    FakeParty q;
    // The identity has no name here, so the id alone must make this the own row.
    q.members.push_back(bj::object{{"eid", "42"}, {"name", "Other"}});
    q.me.entity_id = bj::value(42);
    EXPECT_TRUE(feed(q, nullptr, &st).rows.at(0).is_self);
}

// The member list keeps the levels it was sent with (at login); the own
// row shows the character's level now, another member's the record's.
TEST(PartyHudFeed, TheOwnRowShowsTheLevelNowOthersTheRecords) {
    struct Case {
        const char* what;
        std::optional<int> record_level;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"own row, risen since the list", 42, "Ayla", "Ayla [59]"},
        {"own row, no level in the record", std::nullopt, "Ayla", "Ayla [59]"},
        {"another member keeps the record's", 42, "Bora", "Bora [42]"},
        {"another member without a level", std::nullopt, "Bora", "Bora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeParty p;
        bj::object m{{"name", c.name}, {"hp", 1}, {"maxHp", 2}};
        // The key is left out rather than set to null, so the case tests a record that lacks it.
        if (c.record_level) m["level"] = *c.record_level;
        p.members.push_back(m);
        p.me.name = QStringLiteral("Ayla");
        CharacterStats st;
        // The stats are passed in Bora's cases too, so a row that took 59 for another member would
        // fail.
        st.level = 59;
        st.current_hp = 500;
        st.max_hp = 1000;
        const PartyHudFeed f = feed(p, nullptr, &st);
        ASSERT_EQ(f.rows.size(), 1u);
        EXPECT_EQ(f.rows[0].disp_name, QString::fromUtf8(c.shown));
    }
}

TEST(PartyHudFeed, ALiveEntityGivesHpAndPositionAndTheDistanceFallsBackToIt) {
    EntityTable ents;
    // The first two members both lead to this entity. Their names, x and y, match nothing in the
    // table, so only the ids can find it, and its 300 of 600 is shown rather than the first
    // record's 1 of 1000.
    ents.insert_or_assign(entity(900, "Bora", 300, 600, 103.0, 204.0, QStringLiteral("77")));
    ents.insert_or_assign(entity(901, "Cem", 50, 0, 500.0, 500.0));  // no maximum: record HP kept
    FakeParty p;
    p.me.x = 100.0;
    p.me.z = 200.0;
    p.members.push_back(bj::object{{"charId", "77"}, {"name", "x"}, {"hp", 1}, {"maxHp", 1000}});  // by char id
    p.members.push_back(bj::object{{"memberId", 900}, {"name", "y"}});                              // by entity id
    p.members.push_back(bj::object{{"name", " cem "}, {"hp", 70}, {"maxHp", 100}, {"x", 1}, {"z", 1}});  // by name
    // The text "130" is read as a number: 30 and 40 away from (100, 200) makes 50.0 m, which is
    // past the green limit.
    p.members.push_back(bj::object{{"name", "Far"}, {"x", "130"}, {"z", 240.0}, {"hp", 5}, {"maxHp", 5}});  // record
    // One unreadable coordinate leaves the member with no distance, though its z is valid.
    p.members.push_back(bj::object{{"name", "Bad"}, {"x", "n/a"}, {"z", 240.0}, {"hp", 5}, {"maxHp", 5}});
    const PartyHudFeed f = feed(p, &ents);
    ASSERT_EQ(f.rows.size(), 5u);
    EXPECT_EQ(render(f.rows[0].hp_txt, QStringLiteral("tr")), "300/600 (%50)");
    EXPECT_EQ(render(f.rows[0].dist_txt, QStringLiteral("tr")), "5.0 m");  // 3-4-5 from the own position
    EXPECT_EQ(render(f.rows[1].hp_txt, QStringLiteral("tr")), "300/600 (%50)");
    // The source is chosen for each value apart: the entity's maximum of 0 sends HP back to the
    // record's 70 of 100, while the position still comes from the entity.
    EXPECT_EQ(render(f.rows[2].hp_txt, QStringLiteral("tr")), "HP %70");
    EXPECT_EQ(f.rows[2].x, 500.0);  // the entity's position, not the record's
    EXPECT_EQ(render(f.rows[3].dist_txt, QStringLiteral("tr")), "50.0 m");
    EXPECT_EQ(f.rows[3].dist_col, "#FBBF24");
    EXPECT_FALSE(f.rows[4].x.has_value());
    EXPECT_EQ(render(f.rows[4].dist_txt, QStringLiteral("tr")), "Uzak");
}

TEST(PartyHudFeed, OneBadRecordNeverStopsTheRows) {
    FakeParty p;
    // A member that is no object still takes a row, under the default name, so later members keep
    // their places.
    p.members.push_back(bj::value(17));
    // 1e300 fits no integer type, and converting such a double to one is undefined in C++, so this
    // record tests the range of a number as well as wrong kinds.
    p.members.push_back(bj::object{{"name", bj::array{1, 2}}, {"level", 1e300}, {"x", bj::value(nullptr)}});
    p.members.push_back(bj::object{{"name", "Ok"}, {"hp", 1}, {"maxHp", 1}});
    p.leader = bj::value(bj::object{{"a", 1}});
    const PartyHudFeed f = feed(p);
    ASSERT_EQ(f.rows.size(), 3u);
    EXPECT_EQ(f.rows[0].name, "Bilinmeyen");
    EXPECT_EQ(render(f.rows[2].hp_txt, QStringLiteral("tr")), "HP %100");
}

}  // namespace
}  // namespace orvex
