/*
 * Checks how the event state follows zone loads and runs of packets. The zone tests start from a
 * new fixture per zone and cover the zone table as well as names outside it. The packet tests keep
 * one fixture for the whole test, so later checks rely on what earlier packets stored and their
 * order matters. Two helpers keep the steps short: one applies a packet written as JSON text, the
 * other reads a state key back as JSON text.
 */
#include <gtest/gtest.h>

#include "core/world/qjson.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

// The result is JSON, so a stored string comes back with its quotes and 7.0 differs from 7. at()
// throws for a key that doesn't exist, which fails the test.
std::string es(const DispatchFixture& f, const char* key) { return json::dump_compact(f.ws.event_state.at(key)); }

// The parsed packet is a temporary that lives until the call ends. The data must be a JSON object,
// otherwise as_object() throws.
void packet(DispatchFixture& f, const char* t, const char* d) {
    f.ws._sync_event_state_from_packet(QString::fromLatin1(t), bj::parse(d).as_object());
}

TEST(EventStateSync, ZoneLoads) {
    struct Case {
        const char* zone;
        const char* event_id_before;
        bool active_before;
        // These are compared with dumped JSON, so expected strings carry their own quotes.
        const char* zone_id, *active, *event_id;
    };
    // "my_arena_2" is not in the zone table but still counts as an event zone: its name becomes
    // the event id if none is set, while an earlier "ctf" is kept. Leaving for "jangan" clears the
    // id just when an event was active.
    const Case cases[] = {
        {"sook_ctf", "", false, "\"sook_ctf\"", "true", "\"ctf\""},
        {"  ZEALOT_Hideout ", "", false, "\"zealot_hideout\"", "true", "\"job_unique\""},
        {"my_arena_2", "", false, "\"my_arena_2\"", "true", "\"my_arena_2\""},
        {"my_arena_2", "ctf", false, "\"my_arena_2\"", "true", "\"ctf\""},
        {"jangan", "ctf", true, "\"jangan\"", "false", "\"\""},
        {"jangan", "ctf", false, "\"jangan\"", "false", "\"ctf\""},  // no reset: no event was active
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.event_state["event_id"] = c.event_id_before;
        f.ws.event_state["active"] = c.active_before;
        // A value other than the zone keys, set to show that a zone load, even one that ends an
        // event, leaves the respawn time alone.
        f.ws.event_state["respawn_sec"] = 7.0;
        f.ws.event_state["bases"] = bj::array{1};
        f.ws._sync_event_state_from_zone(QString::fromLatin1(c.zone));
        EXPECT_EQ(es(f, "zone_id"), c.zone_id) << c.zone;
        EXPECT_EQ(es(f, "active"), c.active) << c.zone;
        EXPECT_EQ(es(f, "event_id"), c.event_id) << c.zone;
        EXPECT_EQ(es(f, "respawn_sec"), "7.0");
        EXPECT_EQ(es(f, "last_update"), json::dump_compact(bj::value(f.clock)));
        EXPECT_EQ(f.ws.event_state.size(), 19u);
    }
}

TEST(EventStateSync, TheZoneTableIsTheClientsConstant) {
    // The event AI reads the table from the client: every listed zone loads
    // into its event id, in the game's order.
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"sook_ctf", "ctf"},
        {"ctf_arena", "ctf_arena"},
        {"arena_score_8", "battle_arena_score"},
        {"battle_arena_random", "battle_arena_random"},
        {"arena_1v1", "arena_1v1"},
        {"survival_colosseum", "survival"},
        {"styria_clash", "styria_clash"},
        {"guild_boss_room", "guild_boss"},
        {"zealot_hideout", "job_unique"},
        {"kalia_hideout", "kalia_hideout"},
    };
    // Index i is used on both tables below, so their sizes have to match before the loop starts.
    ASSERT_EQ(VavUvoWsClient::EVENT_ZONE_TO_ID.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Comparing by position makes the order part of the check, not just the set of pairs.
        EXPECT_EQ(VavUvoWsClient::EVENT_ZONE_TO_ID[i], expected[i]) << i;
        DispatchFixture f;
        f.ws._sync_event_state_from_zone(to_qstring(expected[i].first));
        EXPECT_EQ(f.ws.event_state.at("event_id").as_string(), expected[i].second);
    }
}

// The packets build on each other: a value that a later packet doesn't replace must still be the
// one stored earlier.
TEST(EventStateSync, MatchMessages) {
    DispatchFixture f;
    packet(f, "event.match", R"({"eventId": "CTF ", "myTeam": "Red", "gates": "Locked", "respawnSec": "12"})");
    EXPECT_EQ(es(f, "event_id"), "\"ctf\"");
    EXPECT_EQ(es(f, "active"), "true");
    EXPECT_EQ(es(f, "my_team"), "\"red\"");
    EXPECT_EQ(es(f, "gates_open"), "false");
    EXPECT_EQ(es(f, "respawn_sec"), "12.0");
    packet(f, "event.transfer", R"({"gates": {"open": 1, "locked": true}})");
    EXPECT_EQ(es(f, "gates_open"), "true");
    // gatesOpen has the last word over gates, and "soon" is no number, so the 12.0 from the first
    // packet stays.
    packet(f, "event.transfer", R"({"gates": true, "gatesOpen": false, "respawnSec": "soon"})");
    EXPECT_EQ(es(f, "gates_open"), "false");
    EXPECT_EQ(es(f, "respawn_sec"), "12.0");
    // The null myTeam is the key that counts, so "blue" is passed over and "red" remains.
    packet(f, "event.zone", R"({"myTeam": null, "team": "blue"})");
    EXPECT_EQ(es(f, "my_team"), "\"red\"");
}

TEST(EventStateSync, FlagAndOthers) {
    DispatchFixture f;
    f.ws.stats.char_id = QStringLiteral("1001");
    f.ws.stats.name = QStringLiteral("Hero");
    struct Case {
        const char* d;
        const char* held;
        const char* mine;
    };
    // The holder is stored exactly as sent, spaces and type included, while the test for "mine"
    // ignores case and outer spaces. In the last row the capture takes precedence over the
    // matching id.
    const Case cases[] = {
        {R"({"holder": 1001})", "1001", "true"},
        {R"({"holder": "1001"})", "\"1001\"", "true"},
        {R"({"holder": "  HERO "})", "\"  HERO \"", "true"},
        {R"({"holder": "Villain"})", "\"Villain\"", "false"},
        {R"({"holder": 1001, "action": "capture"})", "null", "false"},
    };
    for (const Case& c : cases) {
        packet(f, "event.flag", c.d);
        EXPECT_EQ(es(f, "flag_held_by"), c.held) << c.d;
        EXPECT_EQ(es(f, "my_carrying_flag"), c.mine) << c.d;
    }
    // Coordinates may arrive as text or whole numbers and are stored as floating-point values.
    packet(f, "event.flag", R"({"x": "10.5", "z": 20})");
    EXPECT_EQ(es(f, "flag_pos"), "[10.5, 20.0]");
    packet(f, "styria.box", R"({"x": 1, "z": 2})");
    EXPECT_EQ(es(f, "styria_boxes"), R"([{"x": 1, "z": 2}])");
    packet(f, "guildboss.state", "{}");
    EXPECT_EQ(es(f, "event_id"), "\"guild_boss\"");
    EXPECT_EQ(es(f, "boss_alive"), "true");
    // A result ends the event but keeps its id, here the "guild_boss" set by the packet before.
    packet(f, "arena.result", "{}");
    EXPECT_EQ(es(f, "active"), "false");
    EXPECT_EQ(es(f, "event_id"), "\"guild_boss\"");
    packet(f, "pvp.cape.state", R"({"on": true, "color": "Red"})");
    EXPECT_EQ(es(f, "pvp_cape_colour"), "\"Red\"");
    // An empty cape packet resets the cape and its colour, but pvp_channel_ok keeps its earlier
    // value because the packet doesn't mention it.
    packet(f, "pvp.cape.state", "{}");
    EXPECT_EQ(es(f, "pvp_cape_on"), "false");
    EXPECT_EQ(es(f, "pvp_cape_colour"), "\"\"");
    EXPECT_EQ(es(f, "pvp_channel_ok"), "true");
    // After this mix of packet types the state still has its 19 keys: packets replace values and
    // add no keys.
    EXPECT_EQ(f.ws.event_state.size(), 19u);
}

}  // namespace
}  // namespace orvex
