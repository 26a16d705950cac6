/*
 * Feeds single event packets to the client and checks the event state they leave behind. A case
 * gives the state beforehand, the packet type and data, and the keys expected afterwards, written
 * as JSON text. The test body parses them, sets the earlier keys, applies the packet and compares
 * the listed keys. It also checks the time stamp and the number of keys for every case, so a
 * packet can't add or drop a key unnoticed.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

// One packet and its effect. expected lists the keys a case is about; a change to another key goes
// unseen unless it alters the key count. The name is used in failure messages and, once cleaned,
// as the test's name.
struct EventCase {
    const char* name;
    const char* before;  // keys of event_state set first (JSON object)
    const char* type;
    const char* data;
    const char* expected;  // keys of event_state expected afterwards (JSON object)
};

class EventStatePackets : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventStatePackets, ApplyTheirCase) {
    const EventCase& c = GetParam();
    DispatchFixture f;
    // The flag cases compare the holder with these two values. 1001 as a number, "1001" as text
    // and " HERO " must all be recognised as this player.
    f.ws.stats.char_id = QStringLiteral("1001");
    f.ws.stats.name = QStringLiteral("Hero");
    // The parsed values are kept in named variables because the loops below walk through objects
    // inside them.
    const bj::value before = bj::parse(c.before);
    const bj::value data = bj::parse(c.data);
    const bj::value expected = bj::parse(c.expected);
    // Keys set here should already exist in the state; a new one would raise the count checked at
    // the end.
    for (const auto& kv : before.get_object()) f.ws.event_state[kv.key()] = kv.value();
    f.ws._sync_event_state_from_packet(QString::fromLatin1(c.type), data.get_object());
    for (const auto& kv : expected.get_object()) {
        const bj::value* got = json::get(f.ws.event_state, kv.key());
        // json::get gives a pointer that is dereferenced on the next line, so a missing key has to
        // stop the case here.
        ASSERT_NE(got, nullptr) << c.name << ": " << kv.key();
        // Comparing the dumped text also compares types: a respawn time sent as "12" must be
        // stored as 12.0, and a holder sent as the number 1001 must stay a number.
        EXPECT_EQ(json::dump_compact(*got), json::dump_compact(kv.value())) << c.name << ": " << kv.key();
    }
    // The stamp must equal the fixture's clock even when a packet changes nothing else, as in the
    // "list only stamps" case.
    EXPECT_DOUBLE_EQ(json::get(f.ws.event_state, "last_update")->as_double(), f.clock);
    EXPECT_EQ(f.ws.event_state.size(), 19u) << "keys are only ever replaced";
}

// Several cases settle which key wins. In a gates record, open beats locked; gatesOpen is applied
// after gates and overrides it. For the team, the first key present decides even if it is null:
// myTeam null with team "blue" leaves "green" in place. Values that can't be read as numbers, such
// as "soon" or an x of "a", leave the old value alone. A base packet sets the team just when none
// is known, and a capture clears the holder even though the packet names this player.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, EventStatePackets,
    ::testing::Values(
        EventCase{"match", "{}", "event.match", R"({"eventId": "CTF ", "myTeam": "Red", "gates": "Locked", "respawnSec": "12"})",
                  R"({"event_id": "ctf", "active": true, "my_team": "red", "gates_open": false, "respawn_sec": 12.0})"},
        EventCase{"gates record locked", "{}", "event.transfer", R"({"gates": {"locked": true}})", R"({"gates_open": false})"},
        EventCase{"gates record open wins", "{\"gates_open\": false}", "event.transfer",
                  R"({"gates": {"open": 1, "locked": true}})", R"({"gates_open": true})"},
        EventCase{"gatesOpen after gates", "{}", "event.transfer", R"({"gates": true, "gatesOpen": false})",
                  R"({"gates_open": false})"},
        EventCase{"first present team null", "{\"my_team\": \"green\"}", "event.zone", R"({"myTeam": null, "team": "blue"})",
                  R"({"my_team": "green"})"},
        EventCase{"bad respawn kept", "{\"respawn_sec\": 4.0}", "event.event", R"({"respawnSec": "soon", "towers": [1]})",
                  R"({"respawn_sec": 4.0, "towers": [1], "active": true})"},
        EventCase{"keeps event id", "{\"event_id\": \"ctf\"}", "event.match", "{}", R"({"event_id": "ctf"})"},
        EventCase{"holder by id", "{}", "event.flag", R"({"holder": 1001})", R"({"flag_held_by": 1001, "my_carrying_flag": true})"},
        EventCase{"holder id text", "{}", "event.flag", R"({"holder": "1001"})", R"({"my_carrying_flag": true})"},
        EventCase{"holder by name", "{}", "event.flag", R"({"holder": " HERO "})", R"({"my_carrying_flag": true})"},
        EventCase{"other holder", "{\"my_carrying_flag\": true}", "event.flag", R"({"holder": "Zed"})",
                  R"({"flag_held_by": "Zed", "my_carrying_flag": false})"},
        EventCase{"capture clears", "{}", "event.flag", R"({"holder": 1001, "action": "Capture"})",
                  R"({"flag_held_by": null, "my_carrying_flag": false})"},
        EventCase{"flag position", "{}", "event.flag", R"({"x": "10.5", "z": 20})", R"({"flag_pos": [10.5, 20.0]})"},
        EventCase{"bad flag position kept", "{\"flag_pos\": [1.0, 2.0]}", "event.flag", R"({"x": "a", "z": 20})",
                  R"({"flag_pos": [1.0, 2.0]})"},
        EventCase{"no holder no action", "{\"flag_held_by\": \"Q\"}", "event.flag", "{}", R"({"flag_held_by": "Q"})"},
        EventCase{"base team only when empty", "{\"my_team\": \"red\"}", "event.base", R"({"team": "Blue", "bases": [2]})",
                  R"({"my_team": "red", "bases": [2]})"},
        EventCase{"base team", "{}", "event.base", R"({"team": "Blue", "inBaseAllowed": 1})",
                  R"({"my_team": "blue", "in_base_allowed": true})"},
        EventCase{"styria box", "{}", "styria.box", R"({"x": 1, "z": 2})",
                  R"({"styria_boxes": [{"x": 1, "z": 2}], "event_id": "styria_clash", "active": true})"},
        EventCase{"styria empties boxes", "{\"styria_boxes\": [1]}", "styria.state", R"({"boxes": [], "myTeam": "A"})",
                  R"({"styria_boxes": [], "my_team": "a"})"},
        EventCase{"tower defence", "{}", "tdefend.state", R"({"towers": [3], "team": "T"})",
                  R"({"event_id": "defend_tower", "towers": [3], "my_team": "t"})"},
        EventCase{"guild boss default", "{\"event_id\": \"ctf\"}", "guildboss.state", "{}",
                  R"({"active": true, "event_id": "guild_boss", "boss_alive": true})"},
        EventCase{"guild boss left", "{}", "guildboss.state", R"({"in_room": false})", R"({"active": false})"},
        EventCase{"solo", "{}", "solo.state", "{}", R"({"active": true, "event_id": "solo_unique", "boss_alive": true})"},
        EventCase{"result keeps id", "{\"active\": true, \"event_id\": \"ctf\", \"gates_open\": false}", "arena.result", "{}",
                  R"({"active": false, "event_id": "ctf", "gates_open": true})"},
        EventCase{"cape", "{}", "pvp.cape.state", R"({"on": true, "color": "Red"})",
                  R"({"pvp_cape_on": true, "pvp_cape_colour": "Red", "pvp_channel_ok": true})"},
        EventCase{"cape empty", "{\"pvp_cape_on\": true, \"pvp_channel_ok\": false}", "pvp.cape.state", "{}",
                  R"({"pvp_cape_on": false, "pvp_cape_colour": "", "pvp_channel_ok": false})"},
        EventCase{"list only stamps", "{\"active\": true}", "event.winners", R"({"active": false})", R"({"active": true})"}),
    [](const ::testing::TestParamInfo<EventCase>& i) {
        // GoogleTest wants test names without spaces or punctuation, and unique within the suite.
        // Two case names that differ in punctuation alone would collide here.
        std::string n = i.param.name;
        // "gates record locked" becomes "gates_record_locked". The cast to unsigned char is needed
        // because isalnum is undefined for negative values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace orvex
