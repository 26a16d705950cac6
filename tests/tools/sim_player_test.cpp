#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_read.h"
#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

struct Walker {
    SimPlayerRules rules;
    SimPlayer p;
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
    std::optional<double> ask(const char* type, const char* data = "{}") {
        const bj::value d = bj::parse(data);
        return rules.handle(p, QString::fromLatin1(type), &d, send);
    }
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
    w.clock += 1.0;
    w.ask("move.click", R"({"x": 0, "z": 0})");
    EXPECT_EQ(w.sent.back().first, "entity.move");
    EXPECT_DOUBLE_EQ(w.last("fx"), 20.0);
    EXPECT_DOUBLE_EQ(w.last("fz"), 10.0);

    // A walk long over stops at its target; the arrival of a replaced walk
    // changes nothing.
    const int replaced = w.p.walk_serial - 1;
    w.clock += 60.0;
    w.ask("move.stop");
    EXPECT_DOUBLE_EQ(w.p.x, 0.0);
    EXPECT_DOUBLE_EQ(w.p.z, 0.0);
    w.rules.arrive(w.p, replaced, w.send);
    EXPECT_EQ(w.sent.back().first, "entity.stop");
    EXPECT_DOUBLE_EQ(w.p.x, 0.0);
}

}  // namespace
}  // namespace orvex::sim
