// When the own buff list arrives: the engine counts an entry's "milliseconds
// still to run" from this stamp, so it is set whenever the list is stored
// and only then.

#include <gtest/gtest.h>

#include "tests/core/client/dispatch_fixture.h"

namespace orvex::test {
namespace {

TEST(DispatchBuffsArrival, StampedWhenTheListIsStoredAndOnlyThen) {
    struct Case {
        const char* type;
        const char* data;
        bool stored;
    };
    const Case cases[] = {
        {"buffs.update", R"({"buffs": [{"groupId": "a", "expiresAt": 5000}]})", true},
        {"buffs.update", R"({"buffs": "not a list"})", true},  // stored as an empty list
        {"buffs.update", R"({"id": 777, "buffs": [1]})", false},  // another character's
        {"zone.init", R"({"zoneId": "jangan", "self": {"id": 555, "buffs": [{"groupId": "b"}]}})", true},
        {"zone.init", R"({"zoneId": "jangan", "self": {"id": 555}})", false},  // the list is kept
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.stats.entity_id = 555;
        f.clock = 1'700'000'100.0;
        f.feed(c.type, c.data);
        EXPECT_DOUBLE_EQ(f.ws.active_buffs_at, c.stored ? 1'700'000'100.0 : 0.0) << c.type << " " << c.data;
    }
}

}  // namespace
}  // namespace orvex::test
