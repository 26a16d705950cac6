// The crowd count over objects as the entity builder makes them, and the
// activations' send gate.

#include <gtest/gtest.h>

#include "core/world/entity_builder.h"
#include "tests/core/client/actions/request_cases.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

// A record is run through the entity builder and then the crowd scan. counted stands for an
// expected count of 1 or 0, since a case holds a single entity. tier is the one member expected in
// the scan's tier set. The two are independent: a plain mob is counted and still has no tier.
struct BuiltCase {
    const char* record;  // a server object record near the player
    bool counted;
    const char* tier;  // "" for none
};

TEST(BerserkScan, CountsMonstersAsTheEntityModelStoresThem) {
    // A tier can come from either field: ids 3 and 4 get "unique" from their kind, where "boss" is
    // folded into it, while id 5 gets it from its rarity.
    const BuiltCase cases[] = {
        {R"({"id": 1, "kind": "mob", "hp": 50, "x": 3, "z": 0})", true, ""},
        {R"({"id": 2, "kind": "monster", "rarity": "Elite", "hp": 50, "x": 3, "z": 0})", true, "elite"},
        {R"({"id": 3, "kind": "unique", "name": "Tiger Girl", "hp": 900, "x": 5, "z": 0})", true, "unique"},
        {R"({"id": 4, "kind": "boss", "hp": 900, "x": 5, "z": 0})", true, "unique"},
        {R"({"id": 5, "kind": "monster", "rarity": "unique", "hp": 900, "x": 5, "z": 0})", true, "unique"},
        {R"({"id": 6, "hp": 50, "x": 3, "z": 0})", true, ""},  // no kind: "unknown"
        {R"({"id": 7, "kind": "enemy", "rarity": "champion", "hp": 50, "x": 3, "z": 0})", true, "champion"},
        {R"({"id": 8, "kind": "player", "hp": 50, "x": 3, "z": 0})", false, ""},
        {R"({"id": 9, "kind": "npc", "hp": 50, "x": 3, "z": 0})", false, ""},
        {R"({"id": 10, "kind": "pet", "hp": 50, "x": 3, "z": 0})", false, ""},
        {R"({"id": 11, "kind": "drop", "itemId": "hp_potion_01", "hp": 1, "x": 3, "z": 0})", false, ""},
        {R"({"id": 12, "kind": "titan", "hp": 0, "x": 3, "z": 0})", false, ""},  // dead
        {R"({"id": 13, "kind": "unique", "x": 3, "z": 0})", false, ""},          // no HP reported yet
        {R"({"id": 14, "kind": "unique", "hp": 50, "x": 30, "z": 0})", false, ""},  // beyond 22 m
    };
    for (const BuiltCase& c : cases) {
        // A new fixture for each record keeps earlier entities out of the count, which would
        // otherwise grow past 1.
        test::DispatchFixture f;
        // With the player at the origin and z at 0, a record's x is its distance: 3 and 5 lie
        // inside the range, 30 outside.
        f.ws.stats.position = Vector3{0.0, 0.0, 0.0};
        const auto e = entity_from_record(js(c.record), 0);
        // The optional is dereferenced below, so a record the builder rejects has to end the test
        // here.
        ASSERT_TRUE(e.has_value()) << c.record;
        f.ws.entities.insert_or_assign(e->entity_id, *e);
        const auto scan = f.ws._classify_nearby_combat_mobs();
        EXPECT_EQ(scan.attackers, c.counted ? 1 : 0) << c.record << " kind " << e->entity_type.toStdString();
        // Dereferencing tier reads its first character. For "" that is the terminator, so the
        // expected set is empty rather than a set holding an empty string.
        EXPECT_EQ(scan.tiers, *c.tier ? QSet<QString>{QString::fromUtf8(c.tier)} : QSet<QString>{}) << c.record;
    }
}

TEST(BerserkScan, TheUniqueRuleFiresForAUniqueMonster) {
    test::ActionHarness h;
    h.ws->stats.position = Vector3{0.0, 0.0, 0.0};
    const auto e = entity_from_record(js(R"({"id": 31, "kind": "unique", "name": "Uruchi", "hp": 5000, "x": 8, "z": 2})"), 0);
    h.ws->entities.insert_or_assign(e->entity_id, *e);
    h.ws->stats.zerk_points = 5;
    // The second rule set is empty, so the one frame expected below has to come from the first.
    // The monster at (8, 2) is about 8.2 m away, within the scan's range.
    h.ws->evaluate_berserk_and_devil(js(R"({"enabled": true, "mob_unique": true})").as_object(), {});
    const auto f = h.sent();
    // This must be an ASSERT because f[0] is read next.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("hwan.activate"));
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[⚡ Berserk] Zerk aktif ediliyor (hwan.activate)...")});
}

TEST(BerserkActivations, NothingIsAskedForOrLoggedUntilTheSocketIsOpen) {
    test::ConnectingClient c;
    // This fixes the state under test: the client already counts as connected for requests, so the
    // refusals below can't be put down to that check.
    ASSERT_TRUE(c.ws->connected_for_requests());
    c.ws->stats.zerk_points = 5;
    c.ws->stats.devil_worn = true;
    Entity mob;
    mob.entity_id = 40;
    mob.entity_type = QStringLiteral("monster");
    mob.hp = 10;
    c.ws->entities.insert_or_assign(40, mob);
    EXPECT_FALSE(c.ws->activate_berserk());
    EXPECT_FALSE(c.ws->activate_devil());
    EXPECT_FALSE(c.ws->activate_devil_ignore());
    // Passing the same object twice enables the berserk and the devil side together, so the
    // evaluator is held to the same silence as the three direct calls above.
    const bj::object rule = js(R"({"enabled": true, "full_enabled": true, "even_no_attackers": true})").as_object();
    c.ws->evaluate_berserk_and_devil(rule, rule);
    EXPECT_TRUE(c.sent.empty());
    EXPECT_TRUE(c.logs.empty());
    // A refused request never arms the throttle.
    EXPECT_DOUBLE_EQ(c.ws->_last_berserk_req_ts, 0.0);
    EXPECT_DOUBLE_EQ(c.ws->_last_devil_req_ts, 0.0);
}

}  // namespace
}  // namespace orvex
