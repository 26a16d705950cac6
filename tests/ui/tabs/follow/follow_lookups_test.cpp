// The follow look-ups over the client's records, widget-free: leader flags
// and names, the player in sight, coordinates and zones of a party record,
// the teleport point chosen and its ties, and channels across the party,
// friend and guild lists.

#include "ui/tabs/follow/follow_lookups.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using namespace orvex;
using namespace orvex::follow;
namespace bj = boost::json;

namespace {

// Text that isn't valid JSON, or whose top level isn't an object, throws here, so a broken row
// fails its test instead of passing as an empty party.
bj::object party(const char* json) { return bj::parse(json).as_object(); }
QString lower(const QString& z) { return z.trimmed().toLower(); }

}  // namespace

TEST(FollowLookups, TheTargetIsTheTypedNameElseTheFirstFlaggedLeader) {
    struct Case {
        const char* typed;
        const char* members;
        const char* want;
    };
    // Besides true, a flag of 1 or "yes" counts as set, while false, 0, "" and null don't. A
    // member that isn't an object, such as 5, is passed over, unlike an unnamed flagged one, which
    // ends the search.
    const Case cases[] = {
        {"  Bora  ", R"({"1":{"name":"Bob","isLeader":true}})", "Bora"},
        {"", R"({"1":{"name":"Bob","isLeader":true}})", "Bob"},
        {"", R"({"1":{"name":" Bob ","isMaster":1}})", "Bob"},
        {"", R"({"1":{"name":"Bob","leader":"yes"}})", "Bob"},
        {"", R"({"1":{"name":"Bob","isLeader":false,"isMaster":0,"leader":""}})", ""},
        {"", R"({"1":{"name":"Bob","isLeader":null}})", ""},
        // The first flagged member decides, even without a name.
        {"", R"({"1":{"isLeader":true},"2":{"name":"Cem","isLeader":true}})", ""},
        {"", R"({"1":{"name":"Ali"},"2":{"name":"Cem","isMaster":true}})", "Cem"},
        {"", R"({"1":5,"2":{"name":"Cem","isMaster":true}})", "Cem"},
        {"", R"({})", ""},
    };
    for (const Case& c : cases) {
        const bj::object p = party(c.members);
        EXPECT_EQ(resolve_target_name(c.typed, &p), c.want) << c.typed << " " << c.members;
    }
    // Without a client: the typed name, else nothing.
    EXPECT_EQ(resolve_target_name(" Bora ", nullptr), "Bora");
    EXPECT_EQ(resolve_target_name("", nullptr), "");
}

TEST(FollowLookups, ThePlayerInSightIsAPlayerOfThatName) {
    EntityTable t;
    Entity m;
    m.entity_id = 1;
    m.entity_type = "monster";
    m.name = "bob";
    t.insert_or_assign(m);
    Entity p;
    p.entity_id = 2;
    p.entity_type = "Player";
    p.name = "  bob ";
    t.insert_or_assign(p);
    // The monster has the same name and went in first, so getting id 2 shows that the type is
    // compared, "Player" without regard to case, and that padding in the entity's name is dropped.
    const Entity* found = find_target_entity("BOB", t);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->entity_id, 2);
    EXPECT_EQ(find_target_entity("", t), nullptr);
    EXPECT_EQ(find_target_entity("Bor", t), nullptr);
    // The party record matches trimmed and without regard to case.
    const bj::object pm = party(R"({"7":{"name":"Bob "},"8":{"name":"bob"}})");
    ASSERT_NE(find_party_member(" bob", pm), nullptr);
    // Both records match " bob" and the first wins. Comparing addresses also shows that the result
    // points into pm, so it is valid only as long as pm lives.
    EXPECT_EQ(find_party_member(" bob", pm), &pm.at("7").as_object());
    EXPECT_EQ(find_party_member("", pm), nullptr);
}

TEST(FollowLookups, ZoneAndPositionOfAPartyRecord) {
    struct Case {
        const char* record;
        MemberPlace want;
    };
    // A 0 is a real coordinate. A nested pos wins over the outer x, and "3.5" is read as a number.
    // "abc" drops z = 1 as well, whereas a missing z leaves x = 1 in place. An empty zone falls
    // through to zoneId 5, giving "5".
    const Case cases[] = {
        {R"({"x":0,"z":12.5})", {"", 0.0, 12.5}},
        {R"({"x":10,"pos":{"x":1,"z":2}})", {"", 1.0, 2.0}},
        {R"({"position":{"x":"3.5","z":4}})", {"", 3.5, 4.0}},
        {R"({"x":"abc","z":1})", {"", std::nullopt, std::nullopt}},
        {R"({"x":1})", {"", 1.0, std::nullopt}},
        {R"({"zone":" Jangan ","x":1,"z":2})", {"jangan", 1.0, 2.0}},
        {R"({"zone":"","zoneId":5})", {"5", std::nullopt, std::nullopt}},
        {R"({"map":"Hotan"})", {"hotan", std::nullopt, std::nullopt}},
        {R"({"x":null,"z":null})", {"", std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extract_member_zone_pos(party(c.record), &lower), c.want) << c.record;
}

TEST(FollowLookups, TheTeleportPointNearestInTheZone) {
    struct Case {
        const char* zone;
        std::optional<double> x, z;
        std::optional<PresetChoice> want;
    };
    // One coordinate isn't a position: with x missing, z = 1.0 doesn't count and the first point
    // of europe is taken. An empty zone searches across zones. A zone without points gives
    // nothing, even with a position.
    const Case cases[] = {
        {"europe", std::nullopt, 1.0, PresetChoice{"constantinople", "Constantinople"}},
        {"europe", -18300.0, 4000.0, PresetChoice{"forest_of_sorrow", "Forest of Sorrow"}},
        {"", -7735.0, 4247.0, PresetChoice{"samarkand", "Samarkand"}},
        {"", std::nullopt, std::nullopt, PresetChoice{"constantinople", "Constantinople"}},  // a tie of five
        {"jangan", std::nullopt, std::nullopt, PresetChoice{"jangan", "Jangan"}},
        {"event_zone", 1.0, 1.0, std::nullopt},
        {"Jangan", std::nullopt, std::nullopt, std::nullopt},  // zone keys compare exactly
    };
    for (const Case& c : cases) {
        const auto got = pick_best_teleport_preset(c.zone, c.x, c.z);
        // The ASSERT ends the test when only one side has a value, so *c.want below is never read
        // while empty.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.zone;
        if (got) { EXPECT_EQ(*got, *c.want) << c.zone; }
    }
    // Ties keep table order: without a position the five town points all
    // score 0 and the first of them wins (the "constantinople" rows above).
    EXPECT_TRUE(preset_point("constantinople"));
    EXPECT_FALSE(preset_point("nowhere"));
}

TEST(FollowLookups, TheChannelFromTheFirstUsableRow) {
    struct Case {
        const char* party;
        const char* friends;
        const char* guild;
        qint64 want;
    };
    // A channel is usable only above 0: "0", "4a", 0 and -3 send the search on, to the next key
    // (channel 0, then channelId 6) or the next list (-3 in the party, then 9 from the friends).
    // 2.7 is cut to 2. Guild members are read from a list; the same kind of record inside an
    // object gives 0.
    const Case cases[] = {
        {R"({"1":{"name":"Bob","channel":"0"}})", R"([{"name":"bob","channel":3}])", R"({})", 3},
        {R"({"1":{"name":"Bob","channel":"4a"}})", R"([])", R"({"members":[{"charName":"BOB","ch":2}]})", 2},
        {R"({"1":{"name":"Bob","channel":2.7}})", R"([])", R"({})", 2},
        {R"({"1":{"name":"Bob","channelId":5}})", R"([])", R"({})", 5},
        {R"({"1":{"name":"Bob","channel":0,"channelId":6}})", R"([])", R"({})", 6},
        {R"({})", R"([7,{"name":"Bob"}])", R"({"members":{"a":{"name":"Bob","ch":1}}})", 0},
        {R"({"1":{"name":"Cem","channel":4}})", R"([])", R"({})", 0},
        {R"({"1":{"name":"Bob","channel":-3}})", R"([{"name":"Bob","ch":9}])", R"({})", 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_leader_channel(" bob ", party(c.party), bj::parse(c.friends).as_array(), party(c.guild)), c.want)
            << c.party << " " << c.friends << " " << c.guild;
    }
    // An empty name finds nobody, not even a record whose own name is empty and whose channel, 4,
    // would be usable.
    EXPECT_EQ(find_leader_channel("", party(R"({"1":{"name":"","channel":4}})"), {}, {}), 0);
}
