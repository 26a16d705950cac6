/*
 * Calls allocate_stat for each case on a connected and on an offline harness and compares the
 * frame sent, the local stats and the update callback. The client is expected to change its own
 * numbers at once, but only if the request went out.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

using test::js;

TEST(StatAllocation, SpentAheadOfTheServerOnceSent) {
    struct Case {
        const char* name;
        int points;
        qint64 str, intl;
        int want_points, want_str, want_int;
        bool slot;
        const char* data;
    };
    // Points fall by the sum of both amounts, never below 0: 3 - (2 + 2) gives 0, yet both stats
    // rise to 22. A negative amount counts in that sum, 6 - (-2 + 5) = 3, but leaves its stat at
    // 20.
    const Case cases[] = {
        {"strength", 5, 3, 0, 2, 23, 20, true, R"({"str": 3, "int": 0})"},
        {"never below zero", 3, 2, 2, 0, 22, 22, true, R"({"str": 2, "int": 2})"},
        {"nothing to spend is still asked", 4, 0, 0, 4, 20, 20, false, R"({"str": 0, "int": 0})"},
        {"a negative amount is sent as it is", 6, -2, 5, 3, 20, 25, true, R"({"str": -2, "int": 5})"},
    };
    test::ActionHarness h;
    test::ActionHarness offline(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto* run : {&h, &offline}) {
            auto& s = run->ws->stats;
            s.stat_points = c.points;
            s.str_stat = 20;
            s.int_stat = 20;
            int slots = 0;
            run->ws->on_stats_update = [&](const CharacterStats&) { ++slots; };
            run->ws->allocate_stat(c.str, c.intl);
            const auto f = run->sent();
            if (run == &h) {
                ASSERT_EQ(f.size(), 1u);
                EXPECT_EQ(f[0].type, QStringLiteral("stats.allocate"));
                EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(c.data)));
                EXPECT_EQ(s.stat_points, c.want_points);
                EXPECT_EQ(s.str_stat, c.want_str);
                EXPECT_EQ(s.int_stat, c.want_int);
                EXPECT_EQ(slots, c.slot ? 1 : 0);
            } else {  // nothing went out: nothing is shown as spent
                EXPECT_TRUE(f.empty());
                EXPECT_EQ(s.stat_points, c.points);
                EXPECT_EQ(s.str_stat, 20);
                EXPECT_EQ(slots, 0);
            }
            EXPECT_TRUE(run->take_logs().empty());
            // The callback refers to slots, which ends with this iteration, so it must not stay
            // installed.
            run->ws->on_stats_update = nullptr;
        }
    }
}

}  // namespace
}  // namespace orvex
