/*
 * Feeds single messages about movement, stops, teleports, town return and HP into the client's
 * dispatch, then checks the state they leave in ws. The fixture stands between the two: feed
 * delivers a message, clock is the time the client sees, and logs, calls and the update counters
 * record what was reported. Messages whose id is the player's change ws.stats, while other ids go
 * to the entity table or, for HP, to the mount. A message with an unreadable coordinate is refused
 * as a whole, so those tests check both that nothing moved and that one failure line was logged.
 */
#include <gtest/gtest.h>

#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// The player is object 555 at x 10, y 2, z 20. Nearly every expected value below is relative to
// that place, and y 2 shows up wherever a message leaves the height out.
struct MotionFixture : DispatchFixture {
    MotionFixture() {
        ws.stats.entity_id = 555;
        ws.stats.position = Vector3{10, 2, 20};
    }
};

TEST(DispatchMotion, OwnMoveBendsOrJumpsByDrift) {
    struct Case {
        const char* data;
        bool moving;        // a motion is shown already
        double px, pz;      // shown position afterwards
        double mfx, mfz;    // start of the stored motion
    };
    // A bend keeps the shown position and starts the new motion from it: with the start sent as x
    // 11 and the player shown at 10, both position and motion start stay 10. A jump takes the sent
    // start for both, as with 11.5. Without a running motion even a drift of 0.1 jumps. The last
    // row also sends the id as text, which still matches the player.
    const Case cases[] = {
        {R"({"id": 555, "fx": 11, "fz": 20, "tx": 30, "tz": 20, "speed": 5})", true, 10, 20, 10, 20},  // 1.0 away: bend
        {R"({"id": 555, "fx": 11.5, "fz": 20, "tx": 30, "tz": 20})", true, 11.5, 20, 11.5, 20},        // 1.5: jump
        {R"({"id": "555", "fx": 10.1, "fz": 20, "tx": 30, "tz": 20})", false, 10.1, 20, 10.1, 20},     // standing: jump
    };
    for (const Case& c : cases) {
        MotionFixture f;
        // Only the presence of this motion matters. Its line from 0,0 to 1,1 is far from the
        // player, so the bend expected in the first row holds only if drift is measured from
        // stats.position.
        if (c.moving) f.ws.stats.motion = Motion{.fx = 0, .fz = 0, .tx = 1, .tz = 1, .speed = 1, .t0 = 0};
        f.feed("entity.move", c.data);
        ASSERT_TRUE(f.ws.stats.motion.has_value()) << c.data;
        EXPECT_DOUBLE_EQ(f.ws.stats.position.x, c.px) << c.data;
        EXPECT_DOUBLE_EQ(f.ws.stats.position.z, c.pz) << c.data;
        EXPECT_DOUBLE_EQ(f.ws.stats.position.y, 2.0);
        EXPECT_DOUBLE_EQ(f.ws.stats.motion->fx, c.mfx) << c.data;
        EXPECT_DOUBLE_EQ(f.ws.stats.motion->fz, c.mfz) << c.data;
        EXPECT_DOUBLE_EQ(f.ws.stats.motion->tx, 30.0);
        EXPECT_DOUBLE_EQ(f.ws.stats.motion->t0, f.clock);
        // Each row starts and ends at z 20 and runs towards larger x, which is heading 0.
        EXPECT_DOUBLE_EQ(f.ws.stats.heading_deg, 0.0);
        EXPECT_EQ(f.stats_updates, 1);
    }
}

TEST(DispatchMotion, OwnMoveSpeedAndHeading) {
    MotionFixture f;
    f.ws.stats.move_speed = 9.0;
    // The walk goes straight along z from 20 to 30, which is heading 90. A speed of 0.1 drives
    // this one motion but is not taken over as the player's move_speed, which stays 9.
    f.feed("entity.move", R"({"id": 555, "fx": 10, "fz": 20, "tx": 10, "tz": 30, "speed": 0.1})");
    EXPECT_EQ(f.ws.stats.move_speed, 9.0);
    EXPECT_DOUBLE_EQ(f.ws.stats.motion->speed, 0.1);
    EXPECT_DOUBLE_EQ(f.ws.stats.heading_deg, 90.0);
    f.ws.stats.heading_deg = 33.0;
    f.feed("entity.move", R"({"id": 555, "px": 12, "pz": 22})");  // start = target: heading kept
    EXPECT_DOUBLE_EQ(f.ws.stats.heading_deg, 33.0);
    // With no speed in the message the motion runs at 7.5, neither the 0.1 of the motion before
    // nor the stored move_speed of 9.
    EXPECT_DOUBLE_EQ(f.ws.stats.motion->speed, 7.5);
    // An ordinary speed such as 6 does replace move_speed, unlike the 0.1 above.
    f.feed("entity.move", R"({"id": 555, "speed": 6})");
    EXPECT_EQ(f.ws.stats.move_speed, 6.0);
}

// A world entry places her anew (a transfer into an event's zone, a
// respawn): the walk shown before it is over, so the motion ticker leaves
// her where the server put her instead of carrying her back along the old
// zone's line (every click would then be aimed, and cut to its length,
// from there).
TEST(DispatchMotion, AWorldEntryEndsTheWalkOfBefore) {
    // The place sits at different depths in the two messages: under self.pos in zone.init,
    // directly under pos in world.ready.
    const std::pair<const char*, const char*> entries[] = {
        {"zone.init", R"({"zoneId": "sook_ctf", "zoneName": "sook_ctf", "self": {"pos": {"x": 100, "y": 0, "z": 100}}})"},
        {"world.ready", R"({"hp": 1200, "mp": 800, "pos": {"x": 100, "y": 0, "z": 100}})"},
    };
    for (const auto& [type, data] : entries) {
        SCOPED_TRACE(type);
        MotionFixture f;
        f.feed("entity.move", R"({"id": 555, "fx": 10, "fz": 20, "tx": 200, "tz": 20, "speed": 7.5})");
        ASSERT_TRUE(f.ws.stats.motion.has_value());
        f.clock += 2.0;
        f.feed(type, data);
        EXPECT_FALSE(f.ws.stats.motion.has_value());
        // A motion that survived the entry would show here: 7 s after its start at 7.5 per second
        // it would put her at x 62.5 (10 + 52.5) instead of 100.
        f.clock += 5.0;
        f.ws.tick_motions();
        EXPECT_DOUBLE_EQ(f.ws.stats.position.x, 100.0);
        EXPECT_DOUBLE_EQ(f.ws.stats.position.z, 100.0);
    }
    // An entry without a place of its own keeps her walk as reported.
    MotionFixture f;
    f.feed("entity.move", R"({"id": 555, "fx": 10, "fz": 20, "tx": 200, "tz": 20, "speed": 7.5})");
    f.feed("world.ready", R"({"hp": 1200, "mp": 800})");
    EXPECT_TRUE(f.ws.stats.motion.has_value());
}

TEST(DispatchMotion, OtherObjectsMoveOnlyWhenKnown) {
    MotionFixture f;
    f.put(9);
    f.feed("entity.move", R"({"id": 9, "fx": 1, "fz": 2, "tx": 5, "tz": 2, "speed": 3})");
    const Entity& e = *f.ws.entities.find(9);
    EXPECT_EQ(e.position.x, 1.0);
    EXPECT_EQ(e.position.z, 2.0);
    ASSERT_TRUE(e.motion.has_value());
    EXPECT_EQ(e.motion->tx, 5.0);
    EXPECT_EQ(f.entity_updates.size(), 1u);
    // Object 10 is not in the table, so its move neither creates it nor reports an update. The
    // text id "9" finds nothing either, although the player's own id does match as text.
    f.feed("entity.move", R"({"id": 10, "fx": 1})");
    f.feed("entity.move", R"({"id": "9", "fx": 1})");  // the table key is exact
    EXPECT_EQ(f.entity_updates.size(), 1u);
    EXPECT_EQ(f.stats_updates, 0);
}

TEST(DispatchMotion, StopAndTeleport) {
    MotionFixture f;
    // Gives the object a motion first, so that the stop has something to clear.
    f.put(9).motion = Motion{};
    f.feed("entity.stop", R"({"id": 9, "z": 5})");
    const Entity& e = *f.ws.entities.find(9);
    EXPECT_FALSE(e.motion.has_value());
    EXPECT_EQ(e.position, (Vector3{10, 2, 5}));  // the player's own x and y
    f.ws.stats.motion = Motion{};
    // 99 is a marker: the blink must leave it alone, and the ordinary teleport further down must
    // reset it to 0.
    f.ws._return_channel_until = 99.0;
    // A blink moves the player and ends her motion, but it does not count as a teleport: the
    // return window, the flag and the teleport callback stay untouched.
    f.feed("entity.teleport", R"({"id": 555, "x": 1, "y": 3, "z": 4, "blink": true})");
    EXPECT_EQ(f.ws.stats.position, (Vector3{1, 3, 4}));
    EXPECT_FALSE(f.ws.stats.motion.has_value());
    EXPECT_EQ(f.ws._return_channel_until, 99.0);
    EXPECT_FALSE(f.ws._teleported_flag);
    EXPECT_EQ(f.teleports, 0);
    // Without blink the same message type closes the return window and raises the flag. It carries
    // no height, so y stays at the 3 set by the blink.
    f.feed("entity.teleport", R"({"id": "555", "px": 7, "pz": 8})");
    EXPECT_EQ(f.ws.stats.position, (Vector3{7, 3, 8}));
    EXPECT_EQ(f.ws._return_channel_until, 0.0);
    EXPECT_TRUE(f.ws._teleported_flag);
    // The stats callback runs before the teleport callback, so a teleport listener is called after
    // the new position has been reported.
    EXPECT_EQ(f.calls.mid(f.calls.size() - 2), (QStringList{"stats", "teleport"}));
}

TEST(DispatchMotion, BadCoordinateChangesNothing) {
    MotionFixture f;
    // An explicit null is an error, not a left-out key that falls back to the current place. The
    // readable tx is dropped with it, so no half-filled motion is stored.
    f.feed("entity.move", R"({"id": 555, "fx": null, "tx": 3})");
    f.feed("entity.stop", R"({"id": 555, "x": "far"})");
    EXPECT_EQ(f.ws.stats.position, (Vector3{10, 2, 20}));
    EXPECT_FALSE(f.ws.stats.motion.has_value());
    EXPECT_EQ(f.stats_updates, 0);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [entity.move]: ")), 1);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [entity.stop]: ")), 1);
}

TEST(DispatchMotion, TownReturnWindow) {
    MotionFixture f;
    // Without a duration the cast counts as 5 s, and the window stays open 0.4 s longer, hence
    // 5.4.
    f.feed("return.begin");
    EXPECT_DOUBLE_EQ(f.ws._return_channel_until, f.clock + 5.4);
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[⚡] Işınlanma başladı (5 sn)..."));
    f.feed("return.begin", R"({"durationMs": 2500})");
    EXPECT_EQ(f.logs.value(1), QStringLiteral("[⚡] Işınlanma başladı (2 sn)..."));  // halves to even
    // A payload that is not an object reads like one without a duration. It also logs a start
    // line, which is why the end line below is at index 3.
    f.feed("return.begin", "[1]");
    EXPECT_DOUBLE_EQ(f.ws._return_channel_until, f.clock + 5.4);
    f.feed("return.end", "7");
    EXPECT_EQ(f.ws._return_channel_until, 0.0);
    EXPECT_EQ(f.logs.value(3), QStringLiteral("[+] Işınlanma büyüsü tamamlandı."));
}

// A coordinate beyond the world bound is no position: the message reads
// as one with an unreadable coordinate and changes nothing.
TEST(DispatchMotion, FarCoordinatesChangeNothing) {
    struct Case {
        const char* type;
        const char* data;
    };
    // The bound is 1,000,000 in either direction, so 1000000.5 is already refused. Rows with a
    // good x and a bad z or y check that no coordinate is stored before all of them have been
    // read.
    const Case cases[] = {
        {"entity.stop", R"({"id": 555, "x": 1e308})"},
        {"entity.stop", R"({"id": 555, "x": 1, "z": -1e308})"},
        {"entity.stop", R"({"id": 555, "x": 1, "z": 2, "y": 1e300})"},
        {"entity.stop", R"({"id": 555, "px": 1000000.5})"},
        {"entity.teleport", R"({"id": 555, "x": 1e308, "z": 0})"},
        {"entity.move", R"({"id": 555, "fx": 1e308, "fz": 0, "tx": 0, "tz": 0})"},
        {"entity.move", R"({"id": 555, "fx": 10, "fz": 20, "tx": -1e308, "tz": 0})"},
        {"entity.stop", R"({"id": 9, "x": 1e308, "z": 1})"},
        {"entity.move", R"({"id": 9, "fx": 1, "fz": 1, "tx": 1, "tz": 1e308})"},
    };
    for (const Case& c : cases) {
        MotionFixture f;
        // Object 9 gets a place different from the player's, so a wrong fallback to her position
        // would be noticed.
        f.put(9).position = Vector3{3, 0, 4};
        f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.stats.position, (Vector3{10, 2, 20})) << c.type << " " << c.data;
        EXPECT_FALSE(f.ws.stats.motion.has_value()) << c.data;
        EXPECT_EQ(f.ws.entities.find(9)->position, (Vector3{3, 0, 4})) << c.data;
        EXPECT_FALSE(f.ws.entities.find(9)->motion.has_value()) << c.data;
        EXPECT_EQ(f.stats_updates, 0) << c.data;
        EXPECT_TRUE(f.entity_updates.empty()) << c.data;
        EXPECT_FALSE(f.ws._teleported_flag) << c.data;
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [") + QLatin1String(c.type)), 1)
            << c.data << "\n" << f.logs.join('\n').toStdString();
    }
    // On the bound itself a position is still one.
    MotionFixture f;
    f.feed("entity.stop", R"({"id": 555, "x": 1000000, "y": -1000000, "z": -1000000})");
    EXPECT_EQ(f.ws.stats.position, (Vector3{1e6, -1e6, -1e6}));
}

// A cast time the server announces is held for at most 60 s; a longer one
// is said once in its own line.
TEST(DispatchMotion, TownReturnCastTimeIsBounded) {
    struct Case {
        const char* data;
        double hold;  // seconds from now
        QStringList lines;
    };
    // The hold is the accepted time plus 0.4 s: 7000 ms gives 7.4, and anything above 60 s gives
    // 60.4. Exactly 60000 ms is still within the limit and logs no extra line. A number sent as
    // text is accepted, so "90000" reads as 90 s and is cut.
    const Case cases[] = {
        {R"({"durationMs": 1e15})", 60.4,
         {QStringLiteral("[!] Sunucunun bildirdiği ışınlanma süresi çok uzun: 1000000000000 sn; 60 sn olarak alındı."),
          QStringLiteral("[⚡] Işınlanma başladı (60 sn)...")}},
        {R"({"durationMs": "90000"})", 60.4,
         {QStringLiteral("[!] Sunucunun bildirdiği ışınlanma süresi çok uzun: 90 sn; 60 sn olarak alındı."),
          QStringLiteral("[⚡] Işınlanma başladı (60 sn)...")}},
        {R"({"durationMs": 60000})", 60.4, {QStringLiteral("[⚡] Işınlanma başladı (60 sn)...")}},
        {R"({"durationMs": 7000})", 7.4, {QStringLiteral("[⚡] Işınlanma başladı (7 sn)...")}},
        // No usable time reads as the usual 5 s, without a failure line.
        {R"({"durationMs": null})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
        {R"({"durationMs": "soon"})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
        {R"({"durationMs": "nan"})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
        {R"({"durationMs": [3000]})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
        {R"({"durationMs": -1.7e308})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
        {R"({"durationMs": -2500})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
        {R"({"durationMs": 0})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
        {R"({"durationMs": 1e999})", 5.4, {QStringLiteral("[⚡] Işınlanma başladı (5 sn)...")}},
    };
    for (const Case& c : cases) {
        MotionFixture f;
        f.feed("return.begin", c.data);
        EXPECT_DOUBLE_EQ(f.ws._return_channel_until, f.clock + c.hold) << c.data;
        // Compares the whole log, so the note about a cut time must come before the start line and
        // nothing else may be logged.
        EXPECT_EQ(f.logs, c.lines) << c.data;
    }
}

TEST(DispatchMotion, EntityHp) {
    MotionFixture f;
    f.ws.stats.current_hp = 50;
    f.put(9);
    f.ws.stats.mount_entity_id = 700;
    f.ws.stats.mount_max_hp = 400;
    // A null HP is no reading: the old value stays and no update is reported.
    f.feed("entity.hp", R"({"id": 555, "hp": null})");
    EXPECT_EQ(f.ws.stats.current_hp, 50);
    EXPECT_EQ(f.stats_updates, 0);
    f.feed("entity.hp", R"({"id": "555", "hp": 10})");  // no text match for HP
    EXPECT_EQ(f.ws.stats.current_hp, 50);
    f.feed("entity.hp", R"({"id": 555, "hp": 80})");
    EXPECT_EQ(f.ws.stats.current_hp, 80);
    EXPECT_TRUE(f.ws.stats.vitals_known);
    // The id matches the mount. Its HP is raised from -20 to 0, and a maximum of 0 does not
    // replace the known 400.
    f.feed("entity.hp", R"({"id": 700, "hp": -20, "maxHp": 0})");
    EXPECT_EQ(f.ws.stats.mount_hp, 0);
    EXPECT_EQ(f.ws.stats.mount_max_hp, 400);
    f.feed("entity.hp", R"({"id": 700, "hp": 150, "maxHp": "x"})");  // bad max: HP stays, no callback
    EXPECT_EQ(f.ws.stats.mount_hp, 150);
    // The two updates are the player's HP of 80 and the mount's first message. The null, the text
    // id and the unreadable maximum reported none.
    EXPECT_EQ(f.stats_updates, 2);
    // HP 0 alone does not mark the object dead; is_alive stays true.
    f.feed("entity.hp", R"({"id": 9, "hp": 0})");
    const Entity& e = *f.ws.entities.find(9);
    EXPECT_EQ(e.hp, 0);
    EXPECT_TRUE(e.is_alive);
    EXPECT_EQ(f.entity_updates.size(), 1u);
}

}  // namespace
}  // namespace orvex
