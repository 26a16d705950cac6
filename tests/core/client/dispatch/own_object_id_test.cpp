// An own object id of 0 means "not known yet": until the zone entry names
// it, an id of 0 in a message never names the player. "mount.update" keeps
// its own rule: while the own id is unknown, the message applies.

#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

struct OwnIdCase {
    const char* type;
    const char* data;
    // Whether the message changed the player's state, with the own id 0 and
    // with the own id 57.
    bool applies_unknown;
    bool applies_known;
};

bool player_changed(const DispatchFixture& f, const char* type) {
    const CharacterStats& s = f.ws.stats;
    const std::string t = type;
    if (t == "entity.job") return s.job_type == QStringLiteral("hunter");
    if (t == "trade.mount") return s.mount_riding;
    if (t == "mount.update") return s.mount_name == QStringLiteral("Deve");
    return s.zerk_points == 4;  // berserk and devil's spirit
}

TEST(OwnObjectId, ZeroNamesThePlayerOnlyOnceKnown) {
    const OwnIdCase cases[] = {
        {"entity.job", R"({"id": 0, "job": "hunter"})", false, false},
        {"entity.job", R"({"id": "0", "job": "hunter"})", false, false},
        {"entity.job", R"({"id": 57, "job": "hunter"})", false, true},
        {"trade.mount", R"({"transport": 9, "rider": 0})", false, false},
        {"trade.mount", R"({"transport": 9, "rider": "0"})", false, false},
        {"trade.mount", R"({"transport": 9, "rider": 57})", false, true},
        {"hwan.update", R"({"entityId": 0, "count": 4})", false, false},
        {"hwan.update", R"({"entityId": false, "count": 4})", false, false},
        {"hwan.update", R"({"entityId": 57, "count": 4})", false, true},
        {"hwan.update", R"({"count": 4})", true, true},  // no object named: the player
        {"mount.update", R"({"id": 0, "mount": {"name": "Deve"}})", true, false},
        {"mount.update", R"({"id": 57, "mount": {"name": "Deve"}})", true, true},
    };
    for (const OwnIdCase& c : cases) {
        for (const qint64 own : {qint64(0), qint64(57)}) {
            DispatchFixture f;
            f.ws.stats.entity_id = own;
            f.feed(c.type, c.data);
            EXPECT_EQ(player_changed(f, c.type), own == 0 ? c.applies_unknown : c.applies_known)
                << c.type << " " << c.data << " own id " << own;
        }
    }
}

TEST(OwnObjectId, ZeroIsNoOwnRecordInTheParty) {
    DispatchFixture f;
    f.ws.stats.entity_id = 0;
    f.ws.stats.position = Vector3{0.0, 0.0, 0.0};
    Entity& e = f.put(0, "player");
    e.name = QStringLiteral("Ally");
    e.position = Vector3{3.0, 0.0, 4.0};
    f.feed("party.update", R"({"members": [{"charId": 2, "eid": 0, "name": "Ally"}, {"charId": 3, "entityId": 0}]})");
    const auto& members = f.ws.party_data["members"].get_array();
    // Located through the object 0 (5 m away), never taken for the player.
    EXPECT_EQ(json::dump_compact(members[0]), R"({"charId": 2, "eid": 0, "name": "Ally", "distance": 5.0, "entityId": 0})");
    EXPECT_EQ(json::dump_compact(*json::get(members[1], "distance")), "5.0");
}

}  // namespace
}  // namespace orvex
