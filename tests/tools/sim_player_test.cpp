/*
 * Drives the simulator's player rules with no socket and no real time. A test feeds a request by
 * name and JSON text into the rules, which change one player and push their answers through a send
 * callback into a list. Time stands still until the test moves the clock, so walk positions and
 * cooldowns come out exact. The tests then compare the recorded answers, in order, with the
 * player's state. The walk test covers positions, the two item tests cover use while alive and
 * while dead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/json/json_read.h"
#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// The clock and send callbacks capture this, so a Walker has to stay where it was built: a copy's
// callbacks would still point at the first one.
struct Walker {
    SimPlayerRules rules;
    SimPlayer p;
    // In seconds; it moves when a test adds to it, so two reads with no step between them give the
    // same time.
    double clock = 100.0;
    std::vector<std::pair<std::string, bj::value>> sent;
    SimPlayerRules::Send send = [this](std::string_view type, const bj::value& data) {
        sent.emplace_back(std::string(type), data);
    };
    Walker() {
        rules.clock = [this] { return clock; };
        rules.move_speed = 10.0;
        p.hp = p.max_hp = 100;
    }
    // The parsed data lives until this call returns, and the rules get a pointer to it. For a
    // click the result is the walk's duration in seconds.
    std::optional<double> ask(const char* type, const char* data = "{}") {
        const bj::value d = bj::parse(data);
        return rules.handle(p, QString::fromLatin1(type), &d, send);
    }
    // Needs at least one recorded message, and throws if that message lacks the key.
    double last(const char* key) const { return json::to_float(sent.back().second.at(key)); }
};

TEST(SimWalk, StopAndNewClicksStartWhereTheWalkHasGot) {
    Walker w;
    ASSERT_EQ(w.ask("move.click", R"({"x": 100, "z": 0})"), 10.0);  // 100 m at 10 m/s
    w.clock += 2.0;
    w.ask("move.stop");
    EXPECT_EQ(w.sent.back().first, "entity.stop");
    EXPECT_DOUBLE_EQ(w.last("x"), 20.0);
    EXPECT_DOUBLE_EQ(w.p.x, 20.0);

    // A click during a walk starts from the point reached, not the old start.
    w.ask("move.click", R"({"x": 20, "z": 50})");
    // The walk runs from (20, 0) straight along z to (20, 50), so one second at 10 m/s reaches
    // (20, 10), where the next one must start.
    w.clock += 1.0;
    w.ask("move.click", R"({"x": 0, "z": 0})");
    EXPECT_EQ(w.sent.back().first, "entity.move");
    EXPECT_DOUBLE_EQ(w.last("fx"), 20.0);
    EXPECT_DOUBLE_EQ(w.last("fz"), 10.0);

    // A walk long over stops at its target; the arrival of a replaced walk
    // changes nothing.
    const int replaced = w.p.walk_serial - 1;
    // About 22.4 m remain to the origin, a walk of some 2.2 s; a minute would overshoot far if the
    // position were not held at the target.
    w.clock += 60.0;
    w.ask("move.stop");
    EXPECT_DOUBLE_EQ(w.p.x, 0.0);
    EXPECT_DOUBLE_EQ(w.p.z, 0.0);
    w.rules.arrive(w.p, replaced, w.send);
    EXPECT_EQ(w.sent.back().first, "entity.stop");
    EXPECT_DOUBLE_EQ(w.p.x, 0.0);
}

// Items as the world takes them: the group cooldown of potions and grains,
// pills that clear the character's or the pet's statuses, scrolls used up,
// and the return scroll's cast before the town.
TEST(SimItems, PotionsPillsScrollsAndTheReturnScroll) {
    Walker w;
    std::vector<std::pair<double, std::function<void(SimPlayer&, const SimPlayerRules::Send&)>>> later;
    // Delayed work is kept with its delay instead of being run, so the test decides when the cast
    // ends.
    w.rules.later = [&](const SimPlayer&, double s, std::function<void(SimPlayer&, const SimPlayerRules::Send&)> f) {
        later.emplace_back(s, std::move(f));
    };
    w.rules.potion_cooldown_ms = 1500;
    w.rules.return_cast_ms = 2500;
    w.p.entity_id = 1;
    w.p.hp = 50;
    w.p.max_hp = 1000;
    w.p.max_mp = 100;
    w.p.mp = 100;
    w.p.bag = bj::parse(R"([{"itemId": "hp_potion_01", "count": 2}, {"itemId": "hp_grain_01", "count": 1},
                            {"itemId": "pill_purification_01", "count": 1}, {"itemId": "cos_cure_all_01", "count": 1},
                            {"itemId": "scroll_speed_01", "count": 1}, {"itemId": "return_scroll_01", "count": 1}])")
                  .as_array();
    // Reading the types also empties the record, so each check sees what came since the last one;
    // a bare call just discards.
    const auto types = [&] {
        std::vector<std::string> out;
        for (auto& [t, d] : w.sent) out.push_back(t);
        w.sent.clear();
        return out;
    };

    w.ask("inv.use", R"({"slot": 0})");
    EXPECT_EQ(types(), (std::vector<std::string>{"vitals.update", "inv.update", "potion.cooldown"}));
    w.clock += 1.0;
    w.ask("inv.use", R"({"slot": 1})");
    EXPECT_EQ(types(), std::vector<std::string>{}) << "the grain shares the HP group's cooldown";
    // Now exactly 1.5 s after the potion, equal to the 1500 ms cooldown, which is already enough.
    w.clock += 0.5;
    w.ask("inv.use", R"({"slot": 1})");
    EXPECT_EQ(types().size(), 3u);
    // The emptied slot stays as null, so the items behind it keep their slot numbers.
    EXPECT_EQ(w.p.bag[1], nullptr) << "used up";

    w.ask("inv.use", R"({"slot": 2})");
    EXPECT_EQ(types(), std::vector<std::string>{}) << "no status to clear";
    // Object 0 addresses the character itself; 900 below addresses the pet.
    SimPlayerRules::set_statuses(w.p, bj::array{"poison"}, 0, w.send);
    SimPlayerRules::set_statuses(w.p, bj::array{"stun"}, 900, w.send);
    types();
    w.ask("inv.use", R"({"slot": 2})");
    EXPECT_TRUE(w.p.statuses.empty());
    EXPECT_EQ(w.sent.front().second, bj::parse(R"({"id": 1, "statuses": []})"));
    types();
    w.ask("inv.use", R"({"slot": 3})");
    EXPECT_TRUE(w.p.pet_statuses.empty());
    EXPECT_EQ(w.sent.front().second, bj::parse(R"({"id": 900, "statuses": []})"));
    types();

    w.ask("inv.use", R"({"slot": 4})");
    EXPECT_EQ(types(), std::vector<std::string>{"inv.update"});

    w.ask("inv.use", R"({"slot": 5})");
    EXPECT_EQ(types(), (std::vector<std::string>{"inv.update", "return.begin"}));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_DOUBLE_EQ(later[0].first, 2.5);
    later[0].second(w.p, w.send);
    EXPECT_EQ(types(), (std::vector<std::string>{"return.end", "entity.teleport"}));
    EXPECT_FALSE(w.p.returning);
    // One use for each of the six slots; the grain on cooldown and the pill with nothing to clear
    // did not count.
    EXPECT_EQ(w.p.items_used, 6);
}

TEST(SimItems, TheDeadUseOnlyAResurrectionScrollAndAnswerOffers) {
    Walker w;
    w.p.bag = bj::array{bj::object{{"itemId", "hp_potion_01"}, {"count", 2}},
                        bj::object{{"itemId", "res_scroll_01"}, {"count", 2}}};
    w.p.hp = 0;
    w.sent.clear();
    w.ask("inv.use", R"({"slot": 0})");
    EXPECT_TRUE(w.sent.empty());  // refused while dead
    // A scripted refusal, then a revival in place.
    w.p.res_scroll_refusal = QStringLiteral("err.res_scroll.zone");
    w.ask("inv.use", R"({"slot": 1})");
    ASSERT_EQ(w.sent.size(), 1u);
    EXPECT_EQ(json::text_of(json::get(w.sent[0].second, "code")), "err.res_scroll.zone");
    w.p.res_scroll_refusal.clear();
    w.sent.clear();
    w.ask("inv.use", R"({"slot": 1})");
    // Back with 50 of 100 HP; the refused try before it did not count as a use.
    EXPECT_EQ(w.p.hp, 50);
    EXPECT_EQ(w.sent.back().first, "vitals.update");
    EXPECT_EQ(w.p.items_used, 1);
    // An offer: only its own id with acceptance revives.
    w.p.hp = 0;
    w.p.revive_offer_id = QStringLiteral("rv-1");
    w.ask("revive.respond", R"({"accept": true, "offerId": "rv-2"})");
    EXPECT_EQ(w.p.hp, 0);
    // Declining leaves the offer open: the same id still revives below, and that clears it.
    w.ask("revive.respond", R"({"accept": false, "offerId": "rv-1"})");
    EXPECT_EQ(w.p.hp, 0);
    w.ask("revive.respond", R"({"accept": true, "offerId": "rv-1"})");
    EXPECT_EQ(w.p.hp, 50);
    EXPECT_TRUE(w.p.revive_offer_id.isEmpty());
}

}  // namespace
}  // namespace orvex::sim
