// Over the socket: the party a character with a mate enters (one model,
// real members, rules that know it), what a character keeps between world
// entries while the simulator runs, and the "derived" record of its gear.

#include <gtest/gtest.h>

#include "tests/tools/sim_client.h"
#include "tests/tools/vavuvo_sim/sim_raw_player.h"
#include "tools/vavuvo_sim/shipped_world.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;


// Finds a party member by its "charId" with a walk over "members"; the record must carry that key
// as an array. The pointer leads into `party` itself, so it holds only while that object lives and
// is not assigned anew. Null means nobody has the id, which the tests use to tell that someone has
// left.
const bj::object* member(const bj::object& party, std::string_view char_id) {
    for (const auto& m : json::get(party, "members")->as_array())
        if (json::text_of(json::get(m, "charId")) == char_id) return &m.as_object();
    return nullptr;
}

// Takes one party through its whole life: as entered, with the mate's HP changed, with a third
// member, advertised, with that member kicked, and left. Each step builds on the party the one
// before it left behind, so the steps can't be reordered.
TEST(SimParty, TheShippedWorldsAylaLeadsAPartyWithAriaThatThePartyRulesKnow) {
    GameSimulator sim({}, ShippedWorld::world());
    ASSERT_TRUE(sim.listen());
    RawPlayer p(sim);
    ASSERT_TRUE(p.enter());
    ASSERT_TRUE(test::wait_until([&] { return p.last("party.update") != nullptr; }, 5000));
    bj::object party = *p.last("party.update");
    ASSERT_EQ(json::get(party, "members")->as_array().size(), 2u) << json::dump_compact(party);
    // A placeholder id would be useless to the later requests, since "party.kick" names its target
    // by "charId".
    for (const auto& m : json::get(party, "members")->as_array()) {
        EXPECT_NE(json::text_of(json::get(m, "charId")), "self");
        EXPECT_NE(json::text_of(json::get(m, "name")), "self");
    }
    // "11" is the character that enter() takes by default. In the expected records its entity id
    // is 500011, while the mate's id is its entity id 7700 behind a "c".
    const bj::object* ayla = member(party, "11");
    const bj::object* aria = member(party, "c7700");
    ASSERT_TRUE(ayla && aria) << json::dump_compact(party);
    EXPECT_EQ(json::text_of(json::get(*ayla, "name")), "Ayla");
    EXPECT_EQ(json::to_int(json::get(*ayla, "entityId"), 0), 500011);
    EXPECT_EQ(json::to_int(json::get(*ayla, "level"), 0), 42);
    EXPECT_TRUE(json::truthy(json::get(*ayla, "leader")));
    EXPECT_EQ(json::text_of(json::get(*aria, "name")), "Aria");
    EXPECT_EQ(json::to_int(json::get(*aria, "entityId"), 0), 7700);
    EXPECT_GT(json::to_int(json::get(*aria, "level"), 0), 0);
    EXPECT_FALSE(json::truthy(json::get(*aria, "leader")));

    // The mate's HP comes into the one record.
    std::size_t from = p.frames.size();
    // `from` was taken before the change, so the "party.update" of the entry can't satisfy the
    // wait below.
    sim.set_mate_hp(250);
    ASSERT_TRUE(test::wait_until([&] { return p.after(from, "party.update") != nullptr; }, 5000));
    // The assignment replaces the records that `ayla` and `aria` point into; from here on members
    // are looked up afresh.
    party = *p.after(from, "party.update");
    ASSERT_NE(member(party, "c7700"), nullptr);
    EXPECT_EQ(json::to_int(json::get(*member(party, "c7700"), "hp"), 0), 250);
    EXPECT_NE(member(party, "11"), nullptr);

    // Its leader invites: Bora joins that party, beside the mate.
    from = p.frames.size();
    p.send("party.invite", bj::object{{"name", "Bora"}});
    ASSERT_TRUE(test::wait_until(
        [&] {
            // after() gives the newest update, which need not list Bora yet, so the wait asks for
            // the member and not just for the frame.
            const bj::object* u = p.after(from, "party.update");
            return u && member(*u, "21");
        },
        5000));
    party = *p.after(from, "party.update");
    EXPECT_EQ(json::get(party, "members")->as_array().size(), 3u);
    EXPECT_NE(member(party, "c7700"), nullptr);
    // The advert is published, and an application reaches the leader.
    const bj::object* application =
        p.ask("party.match", bj::object{{"op", "register"}, {"title", "av"}, {"minLevel", 1}, {"maxLevel", 80}},
              "party.matchApplication");
    ASSERT_NE(application, nullptr);
    // count() looks at every frame since the login, so this also says that the invitation before
    // it drew no error.
    EXPECT_EQ(p.count("err"), 0);
    // A kick follows the rules, then the party is left; outside a party
    // "party.leave" is refused.
    from = p.frames.size();
    p.send("party.kick", bj::object{{"charId", "21"}});
    ASSERT_TRUE(test::wait_until(
        [&] {
            const bj::object* u = p.after(from, "party.update");
            // Without an update since the kick `u` is null and the wait goes on; a missing frame
            // is not taken for a missing member.
            return u && !member(*u, "21");
        },
        5000));
    ASSERT_NE(p.ask("party.leave", bj::object{}, "party.left"), nullptr);
    // The same request as before, now from outside a party. ask() looks only at frames that came
    // after sending.
    const bj::object* err = p.ask("party.leave", bj::object{}, "err");
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(json::text_of(json::get(*err, "key")), "err.party.not_in_party");
}

// Spends and sells in one connection, closes it, then checks the new "zone.init" and the world's
// own record against what was left.
TEST(SimProgressKept, MasteriesGoldAndBagSurviveARelogin) {
    GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    // Declared outside the block because the amount must outlast the first player.
    qint64 gold = 0;
    {
        RawPlayer p(sim);
        ASSERT_TRUE(p.enter());
        const bj::object* raised = p.ask("mastery.raise", bj::object{{"masteryId", "bicheon"}}, "mastery.raised");
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(json::to_int(json::get(*raised, "level"), 0), 41);
        ASSERT_NE(p.ask("inv.sell", bj::object{{"bagSlot", 0}, {"itemId", "hp_potion_05"}, {"qty", 4}, {"nonce", "a"}},
                        "inv.update"),
                  nullptr);
        // Read only after "inv.update" came, so the sale is already in the amount.
        gold = sim.players().at(0).gold;
        p.socket().close();
        // With no connection left, the next entry is a plain login and not a takeover of a
        // standing socket.
        ASSERT_TRUE(test::wait_until([&] { return sim.open_connections() == 0; }, 5000));
    }
    RawPlayer again(sim);
    ASSERT_TRUE(again.enter());
    const bj::object& self = json::get(*again.last("zone.init"), "self")->as_object();
    EXPECT_EQ(json::to_int(json::get(json::get(self, "masteries"), "bicheon"), 0), 41);
    // The raise to 41 cost 205 of the 28500 skill points; a refund or a second charge at the login
    // would show here.
    EXPECT_EQ(json::to_int(json::get(self, "sp"), 0), 28500 - 205);
    EXPECT_EQ(json::to_int(json::get(self, "gold"), 0), gold);
    const bj::value& slot0 = json::get(json::get(self, "inventory"), "bag")->as_array().at(0);
    // The slot held 30 potions and 4 were sold, which leaves 26.
    EXPECT_EQ(SimPlayerRules::count_of(slot0), 26);
    // And the world's rules go on from there.
    ASSERT_TRUE(test::wait_until([&] { return !sim.players().empty(); }, 5000));
    EXPECT_EQ(sim.players().at(0).gold, gold);
    const bj::object* raised = again.ask("mastery.raise", bj::object{{"masteryId", "bicheon"}}, "mastery.raised");
    ASSERT_NE(raised, nullptr);
    // 41 goes to 42, so the rules count from the kept level and do not merely display it.
    EXPECT_EQ(json::to_int(json::get(*raised, "level"), 0), 42);
}

TEST(SimDerived, TheGearsRecordFollowsTheZoneEntryAndEachChangeOfGear) {
    // The demo data, whose item definitions the sums read.
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    // The tree is written before the simulator is built on its path. It is declared first, so it
    // is removed only after the simulator is gone.
    datagen::write_asset_tree(tree.path());
    SimConfig config;
    config.assets = tree.path();
    GameSimulator sim(config);
    ASSERT_TRUE(sim.listen());
    RawPlayer p(sim);
    ASSERT_TRUE(p.enter());
    ASSERT_TRUE(test::wait_until([&] { return p.last("stats.update") != nullptr; }, 5000));
    // Zero stands for "not seen yet". `zone_at` ends at the last "zone.init" and `derived_at`
    // stays at the first "stats.update"; with 2 and 5, for example, the check 2 < 5 passes, while
    // an update sent ahead of the zone entry fails it.
    std::size_t zone_at = 0, derived_at = 0;
    for (std::size_t i = 0; i < p.frames.size(); ++i) {
        const std::string t = json::text_of(json::get(p.frames[i], "t"));
        if (t == "zone.init") zone_at = i;
        if (t == "stats.update" && derived_at == 0) derived_at = i;
    }
    EXPECT_LT(zone_at, derived_at);
    const bj::object* derived = json::as_object(json::get(*p.last("stats.update"), "derived"));
    ASSERT_NE(derived, nullptr);
    // The demo's sword +3 and chest piece: some attack, some defence.
    const qint64 atk_max = json::to_int(json::get(*derived, "physAtkMax"), 0);
    EXPECT_GT(atk_max, 0);
    EXPECT_GE(atk_max, json::to_int(json::get(*derived, "physAtkMin"), 0));
    EXPECT_GT(json::to_int(json::get(*derived, "physDef"), 0), 0);
    // The weapon into the bag: the attack goes with it.
    const bj::object* after = p.ask("inv.move",
                                    bj::object{{"from", bj::object{{"c", "equip"}, {"i", 0}}},
                                               {"to", bj::object{{"c", "bag"}, {"i", 40}}}},
                                    "stats.update");
    ASSERT_NE(after, nullptr);
    // Less, not zero: the test leaves open what attack remains without a weapon.
    EXPECT_LT(json::to_int(json::get(json::get(*after, "derived"), "physAtkMax"), 0), atk_max);
    // A level gained sends the record again.
    const std::size_t from = p.frames.size();
    sim.gain_level();
    EXPECT_TRUE(test::wait_until(
        [&] {
            const bj::object* u = p.after(from, "stats.update");
            // A "stats.update" without "derived" does not end the wait.
            return u && json::get(*u, "derived") != nullptr;
        },
        5000));
}

}  // namespace
}  // namespace orvex::sim
