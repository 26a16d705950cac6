/*
 * Checks how the client follows a trade run: mounting and leaving the transport, the traders'
 * offers, the daily trip counters, the walk, dropped goods and the money account. Most tests are
 * tables: a row seeds the stats with telling values, feeds one message and compares the result,
 * the number of stats events and often the log. RunFixture gives the player an entity id and
 * MountFixture adds a mount in use. The account tests feed several messages to one fixture, since
 * a purchase stays pending until a delivery settles it. The last test sends a whole trip through a
 * real socket.
 */
#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "tests/action_harness.h"
#include "tests/core/client/dispatch_fixture.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::DispatchFixture;

// The rider of trade.mount and the id of mount.update are compared with this entity id to tell the
// player's own messages from those about others.
struct RunFixture : DispatchFixture {
    RunFixture() { ws.stats.entity_id = 57; }
};

// ---- trade.mount ---------------------------------------------------------------------

TEST(DispatchTradeRun, TradeMount) {
    struct Case {
        const char* data;
        qint64 own_transport;  // mount_entity_id before
        bool active, riding;
        qint64 transport_after;
        bool event;
    };
    // A rider equal to 57 mounts the player, and a transport that reads as a number replaces the
    // kept id. With a null rider or none, the message is a dismount, but just for the transport
    // the player already has: 900 against 900 ends the riding, 901 against 900 changes nothing. A
    // transport of 0 matches no mount even while the kept id is 0. The rows seed riding as true,
    // so the untouched ones still show it, while mount_active starts false.
    const Case cases[] = {
        {R"({"transport": 900, "rider": 57})", 0, true, true, 900, true},
        {R"({"transport": 900, "rider": "57"})", 0, true, true, 900, true},           // texts compared
        {R"({"transport": "camel", "rider": 57})", 800, true, true, 800, true},       // id kept
        {R"({"rider": 57})", 800, true, true, 800, true},
        {R"({"transport": 900, "rider": 58})", 900, false, true, 900, false},         // another rider
        {R"({"transport": 900, "rider": null})", 900, false, false, 900, true},       // own transport left
        {R"({"transport": "900"})", 900, false, false, 900, true},
        {R"({"transport": 901})", 900, false, true, 900, false},                      // another transport
        {R"({"transport": 0})", 0, false, true, 0, false},
        {"{}", 900, false, true, 900, false},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.ws.stats.mount_entity_id = c.own_transport;
        f.ws.stats.mount_riding = true;  // as if riding before
        f.feed("trade.mount", c.data);
        const auto& s = f.ws.stats;
        EXPECT_EQ(s.mount_active, c.active) << c.data;
        EXPECT_EQ(s.mount_riding, c.riding) << c.data;
        EXPECT_EQ(s.mount_entity_id, c.transport_after) << c.data;
        EXPECT_EQ(f.stats_updates, c.event ? 1 : 0) << c.data;
    }
}

// ---- mount.update ------------------------------------------------------------------

struct MountFixture : RunFixture {
    // The fields hold values other than their cleared ones, so a test can see which of them a
    // message resets and which it leaves.
    MountFixture() {
        auto& s = ws.stats;
        s.mount_active = true;
        s.mount_riding = true;
        s.mount_entity_id = 900;
        s.mount_name = QStringLiteral("Deve");
        s.mount_hp = 40;
        s.mount_max_hp = 90;
        s.trade_walk_phase = QStringLiteral("walking");
        s.trade_walk_progress = 0.4;
        s.trade_goods_count = 3;
    }
};

TEST(DispatchTradeRun, MountUpdateOwner) {
    // An id of another entity, as a number or as text, makes the message one about somebody else's
    // mount: no change and no event.
    for (const char* data : {R"({"id": 58, "mount": null})", R"({"id": "58", "mount": null})"}) {
        MountFixture f;
        f.feed("mount.update", data);
        EXPECT_TRUE(f.ws.stats.mount_active) << data;
        EXPECT_EQ(f.stats_updates, 0) << data;
    }
    // An id that is not sent or is null means the player, and "57" and 57.0 both match 57. A mount
    // of false ends the mount just as null does.
    for (const char* data : {R"({"mount": null})", R"({"id": null, "mount": null})", R"({"id": "57", "mount": null})",
                             R"({"id": 57.0, "mount": false})"}) {
        MountFixture f;
        f.feed("mount.update", data);
        EXPECT_FALSE(f.ws.stats.mount_active) << data;
        EXPECT_EQ(f.stats_updates, 1) << data;
    }
}

// Losing the mount resets the flags, the name, both hit point values and the walk, but not the
// transport id or the goods count.
TEST(DispatchTradeRun, MountUpdateGoneKeepsTheTransportIdAndCargo) {
    MountFixture f;
    f.feed("mount.update", R"({"mount": null})");
    const auto& s = f.ws.stats;
    EXPECT_FALSE(s.mount_active);
    EXPECT_FALSE(s.mount_riding);
    EXPECT_TRUE(s.mount_name.isEmpty());
    EXPECT_EQ(s.mount_hp, 0);
    EXPECT_EQ(s.mount_max_hp, 0);
    EXPECT_TRUE(s.trade_walk_phase.isEmpty());
    EXPECT_EQ(s.trade_walk_progress, 0.0);
    EXPECT_EQ(s.mount_entity_id, 900);
    EXPECT_EQ(s.trade_goods_count, 3);
    // The kept id still matches a later dismount.
    f.ws.stats.mount_riding = true;
    // With no rider this is a dismount of transport 900. Had the id been reset with the mount, it
    // would not match and mount_riding would stay true.
    f.feed("trade.mount", R"({"transport": 900})");
    EXPECT_FALSE(f.ws.stats.mount_riding);
}

TEST(DispatchTradeRun, MountUpdateRecord) {
    struct Case {
        const char* data;
        bool active, riding;
        qint64 transport;
        const char* name;
        qint64 hp, max_hp;
    };
    // "active" decides mount_active before "mounted", and "mounted" decides mount_riding before
    // "riding". So mounted false with riding true gives neither, while active 0 with riding 1
    // gives riding without an active mount. With none of these flags a transport sets both, even
    // an unreadable one such as "x", which leaves the id at 900; an empty record clears both. An
    // empty name passes on to itemId, and a model of 7 becomes the text "7". A null hp is 0, but
    // an hp that is not sent keeps the old 40.
    const Case cases[] = {
        {R"({"mount": {"mounted": false, "riding": true}})", false, false, 900, "Deve", 40, 90},
        {R"({"mount": {"transport": 901}})", true, true, 901, "Deve", 40, 90},
        {R"({"mount": {"transport": "x"}})", true, true, 900, "Deve", 40, 90},
        {R"({"mount": {"active": 0, "riding": 1, "transport": 5}})", false, true, 5, "Deve", 40, 90},
        {R"({"mount": {}})", false, false, 900, "Deve", 40, 90},
        {R"({"mount": {"name": "", "itemId": "horse_01", "hp": null, "mountMaxHp": 300}})", false, false, 900,
         "horse_01", 0, 300},
        {R"({"mount": {"model": 7, "mountHp": "12"}})", false, false, 900, "7", 12, 90},
        // Without "mount" the data itself is the record.
        {R"({"id": 57, "active": true, "mounted": false, "name": "Atım", "hp": 10, "maxHp": 20})", true, false, 900,
         "Atım", 10, 20},
    };
    for (const Case& c : cases) {
        MountFixture f;
        f.feed("mount.update", c.data);
        const auto& s = f.ws.stats;
        EXPECT_EQ(s.mount_active, c.active) << c.data;
        EXPECT_EQ(s.mount_riding, c.riding) << c.data;
        EXPECT_EQ(s.mount_entity_id, c.transport) << c.data;
        EXPECT_EQ(s.mount_name, QString::fromUtf8(c.name)) << c.data;
        EXPECT_EQ(s.mount_hp, c.hp) << c.data;
        EXPECT_EQ(s.mount_max_hp, c.max_hp) << c.data;
        EXPECT_EQ(s.trade_walk_phase, QStringLiteral("walking")) << c.data;  // only a gone mount clears it
        EXPECT_EQ(f.stats_updates, 1) << c.data;
    }
}

TEST(DispatchTradeRun, MountUpdateOtherValuesChangeNothingButRaiseTheEvent) {
    for (const char* data : {R"({"mount": true})", R"({"mount": 3})", R"({"mount": "horse"})", R"({"mount": []})"}) {
        MountFixture f;
        // The whole stats are copied so that the comparison covers every field its operator looks
        // at, not just those of the mount.
        const CharacterStats before = f.ws.stats;
        f.feed("mount.update", data);
        EXPECT_TRUE(f.ws.stats == before) << data;
        EXPECT_EQ(f.stats_updates, 1) << data;
    }
}

TEST(DispatchTradeRun, MountUpdateWrongHpKindKeepsTheOldValueAndLogsOnce) {
    MountFixture f;
    // The unreadable hp is skipped on its own: 40 stays, while the maxHp of 95 beside it is still
    // taken. The same wrong value in the second message adds no second log line, though both
    // messages raise their event.
    f.feed("mount.update", R"({"mount": {"hp": "full", "maxHp": 95}})");
    f.feed("mount.update", R"({"mount": {"hp": "full"}})");
    EXPECT_EQ(f.ws.stats.mount_hp, 40);
    EXPECT_EQ(f.ws.stats.mount_max_hp, 95);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] ")), 1);
    EXPECT_EQ(f.stats_updates, 2);
}

// ---- trade.shop, trade.trip_limit ------------------------------------------------------

// At most 200 traders are kept; the one stored longest ago goes first.
TEST(DispatchTradeRun, TradeShopKeepsAtMostTwoHundredTraders) {
    RunFixture f;
    for (int i = 0; i < 250; ++i) f.feed("trade.shop", (R"({"npc": "npc_)" + std::to_string(i) + R"("})").c_str());
    ASSERT_EQ(f.ws.trade_shop_data.size(), 200u);
    // Of the 250 traders npc_0 to npc_249 the first 50 have been dropped, which makes npc_50 the
    // oldest one left.
    EXPECT_FALSE(f.ws.trade_shop_data.contains("npc_49"));
    EXPECT_TRUE(f.ws.trade_shop_data.contains("npc_50"));
    f.feed("trade.shop", R"({"npc": "npc_50", "goods": [1]})");  // stored again: now the newest
    // The table is full, so this one pushes out the oldest entry. That is npc_51, because npc_50
    // has just moved to the newest place.
    f.feed("trade.shop", R"({"npc": "npc_new"})");
    EXPECT_EQ(f.ws.trade_shop_data.size(), 200u);
    EXPECT_TRUE(f.ws.trade_shop_data.contains("npc_50"));
    EXPECT_FALSE(f.ws.trade_shop_data.contains("npc_51"));
    EXPECT_EQ(json::dump_compact(f.ws.trade_shop_data.at("npc_50")), R"({"npc": "npc_50", "goods": [1]})");
}

TEST(DispatchTradeRun, TradeShopKeepsEachTradersOffer) {
    RunFixture f;
    f.feed("trade.shop", R"({"npc": "npc_jangan", "goods": [{"id": "silk", "price": 100, "sellPrice": 150}]})");
    f.feed("trade.shop", R"({"npc": "npc_hotan", "goods": []})");
    f.feed("trade.shop", R"({"npc": "npc_jangan", "goods": [{"id": "tea", "price": 5}]})");
    // An offer without a trader has no key to be stored under. It still becomes last_trade_shop
    // and raises its event, which makes four events for two stored traders.
    f.feed("trade.shop", R"({"goods": [1]})");
    ASSERT_EQ(f.ws.trade_shop_data.size(), 2u);
    EXPECT_EQ(json::dump_compact(f.ws.trade_shop_data.at("npc_jangan")),
              R"({"npc": "npc_jangan", "goods": [{"id": "tea", "price": 5}]})");
    ASSERT_TRUE(f.ws.last_trade_shop.has_value());
    EXPECT_EQ(json::dump_compact(*f.ws.last_trade_shop), R"({"goods": [1]})");
    EXPECT_EQ(f.stats_updates, 4);
    EXPECT_EQ(f.ws.stats.trade_trip_max, 0);  // no "trips": the counters stay
}

TEST(DispatchTradeRun, TripCounters) {
    struct Case {
        const char* type;
        const char* data;
        int used, max;
        bool capped;
    };
    // The counters start at 7 of 9, so a kept value can be seen. In trade.shop a limit of 0 or
    // null becomes 15, and a null max is not passed over for the limit beside it. A null used
    // keeps the 7, which is capped under a max of 5. In trade.trip_limit whatever is not stated
    // becomes 0 instead, and a null used gives 0 even with a count of 4 beside it. The cap is set
    // when used reaches a limit above 0: 10 of 0 is not capped, 12 of 12 is.
    const Case cases[] = {
        {"trade.shop", R"({"trips": {"used": 3, "max": 10}})", 3, 10, false},
        {"trade.shop", R"({"trips": {"used": 15}})", 15, 15, true},
        {"trade.shop", R"({"trips": {"used": 2, "max": 0}})", 2, 15, false},
        {"trade.shop", R"({"trips": {"used": 2, "limit": 4}})", 2, 4, false},
        {"trade.shop", R"({"trips": {"used": null, "max": 5}})", 7, 5, true},  // used kept at 7
        {"trade.shop", R"({"trips": {"used": 0, "max": null, "limit": 3}})", 0, 15, false},
        {"trade.shop", R"({"trips": 4})", 7, 9, false},
        {"trade.trip_limit", R"({"count": 3, "cap": 10})", 3, 10, false},
        {"trade.trip_limit", "{}", 0, 0, false},
        {"trade.trip_limit", R"({"used": 10, "max": 0})", 10, 0, false},
        {"trade.trip_limit", R"({"used": "12", "limit": "12"})", 12, 12, true},
        {"trade.trip_limit", R"({"used": null, "count": 4, "max": 6})", 0, 6, false},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.ws.stats.trade_trip_used = 7;
        f.ws.stats.trade_trip_max = 9;
        f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.stats.trade_trip_used, c.used) << c.data;
        EXPECT_EQ(f.ws.stats.trade_trip_max, c.max) << c.data;
        EXPECT_EQ(f.ws.stats.trade_daily_capped, c.capped) << c.data;
        EXPECT_EQ(f.stats_updates, 1) << c.data;
    }
}

TEST(DispatchTradeRun, TheDailyCapClearsOnlyOnAReportWithRoom) {
    // A new day: a report of the trips used under a limit above 0 clears
    // the cap; reports that state no trips used, or no limit, leave it.
    struct Case {
        const char* type;
        const char* data;
        bool capped;
    };
    // The limit of 20 leaves room for the 15 trips on record, but that message states no used
    // count, so the cap stays. A trade.result does not lift the cap either, even when its trips
    // show 1 of 10.
    const Case cases[] = {
        {"trade.trip_limit", R"({"used": 1, "max": 10})", false},
        {"trade.shop", R"({"trips": {"used": 0, "limit": 15}})", false},
        {"trade.shop", R"({"trips": {"used": 3}})", false},  // the limit defaults to 15
        {"trade.trip_limit", R"({"used": 10, "max": 10})", true},
        {"trade.trip_limit", "{}", true},
        {"trade.trip_limit", R"({"used": 2, "max": 0})", true},
        {"trade.shop", R"({"trips": {"limit": 20}})", true},  // trips used not stated
        {"trade.shop", R"({"npc": "npc_trader"})", true},
        {"trade.result", R"({"outcome": "delivered", "payout": 10, "trips": {"used": 1, "max": 10}})", true},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.ws.stats.trade_trip_used = 15;
        f.ws.stats.trade_trip_max = 15;
        f.ws.stats.trade_daily_capped = true;
        f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.stats.trade_daily_capped, c.capped) << c.type << " " << c.data;
    }
}

// ---- trade.walk.state, trade.kit_cooldown ---------------------------------------------

TEST(DispatchTradeRun, WalkState) {
    struct Case {
        const char* data;
        const char* phase;
        double progress;
    };
    // The phase is trimmed and put in lower case. Progress is held between 0 and 1, so 1.7 becomes
    // 1.0 and -0.2 becomes 0.0; numeric text is read and other text counts as 0.
    const Case cases[] = {
        {R"({"phase": " Walking ", "progress": 0.25})", "walking", 0.25},
        {R"({"phase": "FERRY", "progress": 1.7})", "ferry", 1.0},
        {R"({"phase": "arrived", "progress": -0.2})", "arrived", 0.0},
        {R"({"phase": "paused", "progress": "half"})", "paused", 0.0},
        {R"({"phase": "done", "progress": "0.5"})", "done", 0.5},
        {R"({"phase": null})", "", 0.0},
        {"{}", "", 0.0},
    };
    for (const Case& c : cases) {
        RunFixture f;
        // Starting at 0.9 shows that a message without progress resets it to 0 and does not keep
        // the old value.
        f.ws.stats.trade_walk_progress = 0.9;
        f.feed("trade.walk.state", c.data);
        EXPECT_EQ(f.ws.stats.trade_walk_phase, QString::fromUtf8(c.phase)) << c.data;
        EXPECT_EQ(f.ws.stats.trade_walk_progress, c.progress) << c.data;
        EXPECT_EQ(f.stats_updates, 1) << c.data;
        EXPECT_TRUE(f.logs.isEmpty()) << c.data;
    }
}

TEST(DispatchTradeRun, KitCooldown) {
    struct Case {
        const char* data;
        double seconds;  // < 0: unchanged
    };
    // The first key present decides, in the order remainingMs, cooldownMs, ms. A remainingMs of 0
    // or null therefore gives the default of 1.1 seconds and not the 5 or 9 seconds named by the
    // next key. A negative time leaves the old end of 5.0 alone. Otherwise the end is the clock
    // plus the milliseconds divided by 1000: 2500 gives 2.5 seconds.
    const Case cases[] = {
        {"{}", 1.1},
        {R"({"remainingMs": 0, "cooldownMs": 5000})", 1.1},
        {R"({"remainingMs": -5})", -1},
        {R"({"cooldownMs": 2500})", 2.5},
        {R"({"ms": "4000"})", 4.0},
        {R"({"remainingMs": null, "ms": 9000})", 1.1},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.ws.stats.trade_kit_cd_until = 5.0;
        f.feed("trade.kit_cooldown", c.data);
        const double expect = c.seconds < 0 ? 5.0 : f.clock + c.seconds;
        EXPECT_DOUBLE_EQ(f.ws.stats.trade_kit_cd_until, expect) << c.data;
        EXPECT_EQ(f.stats_updates, 0) << c.data;
    }
}

// ---- trade.drop ----------------------------------------------------------------------

TEST(DispatchTradeRun, DropsAreStoredReplacedAndRemoved) {
    RunFixture f;
    const double now_ms = f.clock * 1000.0;
    f.feed("trade.drop", R"({"id": 12, "goods": [{"id": "silk", "qty": 2}], "x": "10.5", "z": -4, "expiresAt": 1700000600000})");
    ASSERT_EQ(f.ws.stats.trade_drops.size(), 1u);
    const TradeDrop* d = f.ws.stats.trade_drops.find(QStringLiteral("12"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, QStringLiteral("12"));
    EXPECT_EQ(d->x, 10.5);
    EXPECT_EQ(d->z, -4.0);
    EXPECT_EQ(json::dump_compact(d->goods), R"([{"id": "silk", "qty": 2}])");
    EXPECT_EQ(d->expiresAt, 1700000600000.0);
    EXPECT_EQ(d->ts, f.clock);

    // Replaced: goods that are no list become an empty list.
    f.clock += 5;
    // The number 12 and the text "12" name the same drop. The new record replaces the old one
    // whole, so x falls back to 0.0 and does not keep 10.5. Goods of the wrong kind still store
    // the drop, unlike the empty list further down, which removes it.
    f.feed("trade.drop", R"({"id": "12", "goods": "silk"})");
    d = f.ws.stats.trade_drops.find(QStringLiteral("12"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(json::dump_compact(d->goods), "[]");
    EXPECT_EQ(d->x, 0.0);
    EXPECT_EQ(d->ts, f.clock);

    // An expiry in seconds is never compared with the clock.
    f.feed("trade.drop", R"({"id": "13", "goods": [1], "expiresAt": 1600000000})");
    EXPECT_NE(f.ws.stats.trade_drops.find(QStringLiteral("13")), nullptr);
    // Gone: an empty goods list, or an expiry in milliseconds in the past.
    f.feed("trade.drop", R"({"id": "12", "goods": []})");
    f.feed("trade.drop", (std::string(R"({"id": 13, "goods": [1], "expiresAt": )") +
                          std::to_string(static_cast<long long>(now_ms - 1000)) + "}").c_str());
    f.feed("trade.drop", R"({"id": "99", "goods": []})");  // not stored: no error
    EXPECT_TRUE(f.ws.stats.trade_drops.empty());
    // Six messages give six events: removing the unknown drop 99 raises one as well.
    EXPECT_EQ(f.stats_updates, 6);
}

// A drop or a transport beyond the world bound is no place: the drop is not
// stored, the transport keeps the place it had.
TEST(DispatchTradeRun, FarDropsAndTransportsAreNotTaken) {
    RunFixture f;
    f.feed("trade.drop", R"({"id": "d1", "goods": [1], "x": 1e308, "z": 0})");
    f.feed("trade.drop", R"({"id": "d2", "goods": [1], "x": 0, "z": -1000000.5})");
    EXPECT_TRUE(f.ws.stats.trade_drops.empty());
    f.feed("cos.cargo", R"({"transport": {"id": 701, "x": 5, "z": 6}})");
    // An x out of bounds spoils the whole place, so the z of 7 is not taken either and the pair
    // stays at 5 and 6. In the next message just z is out of bounds, and there the x of 8 is taken
    // while z stays 6.
    f.feed("cos.cargo", R"({"transport": {"id": 701, "x": 1e308, "z": 7}})");
    f.feed("trade.leash", R"({"transport": {"id": 701, "x": 8, "z": -1e308}})");
    EXPECT_EQ(f.ws.stats.mount_pos_x, std::optional<double>(8.0));  // x alone, as an unreadable z
    EXPECT_EQ(f.ws.stats.mount_pos_z, std::optional<double>(6.0));
}

// Drops the server never takes back: expired ones go when a drop is
// stored, and at most 500 are kept (the one stored longest ago goes first).
TEST(DispatchTradeRun, DropsAreBounded) {
    RunFixture f;
    for (int id = 1; id <= 600; ++id) {
        f.clock += 1;
        f.feed("trade.drop", (R"({"id": )" + std::to_string(id) + R"(, "goods": [1]})").c_str());
        if (id == 300) f.feed("trade.drop", R"({"id": 1, "goods": [2]})");  // stored again: a new time
    }
    // Drop 1 was stored again after 300, so the order of age is 2 to 300, then 1, then 301 to 600.
    // The 100 oldest of the 600 had to go, which are 2 to 101; 102 is the oldest one left.
    ASSERT_EQ(f.ws.stats.trade_drops.size(), 500u);
    EXPECT_NE(f.ws.stats.trade_drops.find(QStringLiteral("1")), nullptr);
    EXPECT_EQ(f.ws.stats.trade_drops.find(QStringLiteral("2")), nullptr);
    EXPECT_EQ(f.ws.stats.trade_drops.find(QStringLiteral("101")), nullptr);
    EXPECT_NE(f.ws.stats.trade_drops.find(QStringLiteral("102")), nullptr);
    EXPECT_NE(f.ws.stats.trade_drops.find(QStringLiteral("600")), nullptr);

    RunFixture g;
    // The clock is read when the lambda is called, so the expiry is counted from the moment the
    // drop is sent, in the milliseconds the dispatcher compares.
    const auto ms = [&g](double ahead_s) { return std::to_string(static_cast<long long>((g.clock + ahead_s) * 1000.0)); };
    g.feed("trade.drop", (R"({"id": "soon", "goods": [1], "expiresAt": )" + ms(10) + "}").c_str());
    g.feed("trade.drop", (R"({"id": "later", "goods": [1], "expiresAt": )" + ms(100) + "}").c_str());
    g.feed("trade.drop", R"({"id": "secs", "goods": [1], "expiresAt": 1600000000})");
    g.clock += 20;
    // Time alone removes nothing here; storing this drop sweeps out "soon", which ran out 10
    // seconds ago. "later" has 80 seconds left, and "secs" stays because its expiry is in seconds.
    // The walk over the drops gives them in the order they were stored.
    g.feed("trade.drop", R"({"id": "new", "goods": [1]})");
    std::vector<QString> ids;
    for (const auto& [id, drop] : g.ws.stats.trade_drops) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("later"), QStringLiteral("secs"), QStringLiteral("new")}));
}

TEST(DispatchTradeRun, DropWithoutIdDoesNothing) {
    // An empty text, 0 and null count as no id, so there is nothing to store or remove and no
    // event is raised.
    for (const char* data : {R"({"goods": [1]})", R"({"id": "", "goods": [1]})", R"({"id": 0})", R"({"id": null})"}) {
        RunFixture f;
        f.feed("trade.drop", data);
        EXPECT_TRUE(f.ws.stats.trade_drops.empty()) << data;
        EXPECT_EQ(f.stats_updates, 0) << data;
    }
}

// ---- trade.result: the account of the trade run ------------------------------------------

struct Account {
    qint64 cost, payout, net, pending;
};

Account account_of(const VavUvoWsClient& ws) {
    return {ws.stats.trade_total_cost, ws.stats.trade_total_payout, ws.stats.trade_total_net_profit,
            ws._pending_trade_cost};
}

TEST(DispatchTradeRun, TradeResultAccounting) {
    struct Step {
        const char* data;
        Account after;
        const char* line;  // nullptr: no log line
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A delivery takes the pending cost off the payout: 900,000 - 600,000 = 300,000. With nothing
    // pending, half the payout rounded down counts as cost, so 3001 gives 1500 and a net of 1501;
    // stolen goods cost 0. A stated profit is taken as the net. The cost is then payout less
    // profit, 900 - 500 = 400, unless a purchase has already been counted, and it is not below 0.
    // A cost of 0 passes on to "spent". The outcome is read before the status, trimmed and in any
    // case.
    const Case cases[] = {
        {"purchase then delivery",
         {{R"({"outcome": "bought", "cost": 600000})", {600000, 0, 0, 600000},
           "[🐪 Kervan] Ticaret malı satın alındı! (Alış Maliyeti: 600,000 Gold)"},
          {R"({"outcome": "delivered", "payout": 900000})", {600000, 900000, 300000, 0},
           "[💰 Kervan] Mallar teslim edildi! Teslimat: 900,000 Gold | Net Kâr: +300,000 Gold"}}},
        {"estimate without a purchase",
         {{R"({"outcome": "delivered", "payout": 900000})", {450000, 900000, 450000, 0}, nullptr}}},
        {"estimate rounds down",
         {{R"({"outcome": "sold", "payout": 3001})", {1500, 3001, 1501, 0}, nullptr}}},
        {"stolen goods cost nothing",
         {{R"({"outcome": "stolen_sold", "payout": 900000})", {0, 900000, 900000, 0}, nullptr}}},
        {"profit without a purchase: the rest is cost",
         {{R"({"outcome": "success", "payout": 900, "profit": 500})", {400, 900, 500, 0}, nullptr}}},
        {"profit with a purchase: nothing more is cost",
         {{R"({"outcome": "bought", "spent": 300})", {300, 0, 0, 300}, nullptr},
          {R"({"outcome": "delivered", "payout": 900, "profit": 500})", {300, 900, 500, 0}, nullptr}}},
        {"profit above the payout",
         {{R"({"outcome": "delivered", "payout": 100, "profit": 500})", {0, 100, 500, 0}, nullptr}}},
        {"a loss shows after the plus sign",
         {{R"({"outcome": "bought", "price": 1200})", {1200, 0, 0, 1200}, nullptr},
          {R"({"outcome": "delivered", "gold": 1000})", {1200, 1000, -200, 0},
           "[💰 Kervan] Mallar teslim edildi! Teslimat: 1,000 Gold | Net Kâr: +-200 Gold"}}},
        {"purchases add up; a refusal keeps the pending cost",
         {{R"({"outcome": "bought", "cost": 100})", {100, 0, 0, 100}, nullptr},
          {R"({"outcome": "bought", "cost": 0, "spent": 50})", {150, 0, 0, 150},
           "[🐪 Kervan] Ticaret malı satın alındı! (Alış Maliyeti: 50 Gold)"},
          {R"({"outcome": "refused"})", {150, 0, 0, 150}, "[!] Kervan işlemi reddedildi: reddedildi"},
          {R"({"status": " SOLD ", "payout": 1000})", {150, 1000, 850, 0}, nullptr}}},
        {"a purchase of nothing still logs",
         {{R"({"outcome": "bought"})", {0, 0, 0, 0}, "[🐪 Kervan] Ticaret malı satın alındı! (Alış Maliyeti: 0 Gold)"}}},
        {"other outcomes change nothing",
         {{R"({"outcome": "pending", "cost": 5, "payout": 9})", {0, 0, 0, 0}, nullptr},
          {R"({"outcome": "", "status": ""})", {0, 0, 0, 0}, nullptr}}},
        {"outcome before status",
         {{R"({"outcome": "bought", "status": "delivered", "cost": 10})", {10, 0, 0, 10}, nullptr}}},
    };
    for (const Case& c : cases) {
        RunFixture f;
        int events = 0;
        // The steps of a case share one client, so totals and pending cost carry over, and each
        // expected account is the state after all steps so far.
        for (const Step& s : c.steps) {
            const int logs_before = int(f.logs.size());
            f.feed("trade.result", s.data);
            ++events;
            const Account a = account_of(f.ws);
            EXPECT_EQ(a.cost, s.after.cost) << c.name << ": " << s.data;
            EXPECT_EQ(a.payout, s.after.payout) << c.name << ": " << s.data;
            EXPECT_EQ(a.net, s.after.net) << c.name << ": " << s.data;
            EXPECT_EQ(a.pending, s.after.pending) << c.name << ": " << s.data;
            // The log is compared just for the steps that name a line, and such a step must add
            // exactly one.
            if (s.line) {
                ASSERT_EQ(int(f.logs.size()), logs_before + 1) << c.name;
                EXPECT_EQ(f.logs.back(), QString::fromUtf8(s.line)) << c.name;
            }
            EXPECT_EQ(f.stats_updates, events) << c.name;
        }
    }
}

TEST(DispatchTradeRun, DeliveryTripCounter) {
    struct Case {
        const char* data;
        int used_before, max_before;
        int used, max;
    };
    // Without trips a delivery adds one to the count but stops at the limit: 3 becomes 4, 15 of 15
    // stays, and 20 of 15 comes down to 15. With a limit of 0 nothing is counted. When trips is
    // sent, even empty, the client does not count itself: it takes the values stated and keeps the
    // others. A null max keeps the 10 here, unlike in trade.shop, while a max of 0 becomes 15.
    const Case cases[] = {
        {R"({"outcome": "delivered", "payout": 1})", 3, 15, 4, 15},
        {R"({"outcome": "delivered", "payout": 1})", 15, 15, 15, 15},
        {R"({"outcome": "delivered", "payout": 1})", 20, 15, 15, 15},
        {R"({"outcome": "delivered", "payout": 1})", 3, 0, 3, 0},
        {R"({"outcome": "delivered", "trips": {"used": 5}})", 3, 10, 5, 10},
        {R"({"outcome": "delivered", "trips": {"used": 5, "limit": 8}})", 3, 10, 5, 8},
        {R"({"outcome": "delivered", "trips": {"max": 0}})", 3, 10, 3, 15},
        {R"({"outcome": "delivered", "trips": {"used": null, "max": null}})", 3, 10, 3, 10},
        {R"({"outcome": "delivered", "trips": {}})", 3, 10, 3, 10},
        {R"({"outcome": "refused", "why": "busy"})", 3, 10, 3, 10},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.ws.stats.trade_trip_used = c.used_before;
        f.ws.stats.trade_trip_max = c.max_before;
        f.feed("trade.result", c.data);
        EXPECT_EQ(f.ws.stats.trade_trip_used, c.used) << c.data << " from " << c.used_before;
        EXPECT_EQ(f.ws.stats.trade_trip_max, c.max) << c.data;
    }
}

// A sale empties the pet's cargo (the cargo table follows it at once); a
// purchase or a refusal leaves it.
TEST(DispatchTradeRun, ADeliveryEmptiesTheCargo) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"outcome": "delivered", "payout": 900})", true},
        {R"({"outcome": "stolen_sold", "payout": 900})", true},
        {R"({"outcome": "bought", "cost": 10})", false},
        {R"({"outcome": "refused", "why": "busy"})", false},
    };
    for (const auto& [data, emptied] : cases) {
        RunFixture f;
        // The bag and the goods count are separate fields, so both are filled here and both must
        // be emptied by a sale.
        CargoSlot slot;
        slot.name = QStringLiteral("Leather");
        slot.count = 5;
        f.ws.stats.mount_bag = {slot};
        f.ws.stats.trade_goods_count = 5;
        f.feed("trade.result", data);
        EXPECT_EQ(f.ws.stats.mount_bag.empty(), emptied) << data;
        EXPECT_EQ(f.ws.stats.trade_goods_count, emptied ? 0 : 5) << data;
    }
}

TEST(DispatchTradeRun, RefusalsAndTheDailyCap) {
    struct Case {
        const char* data;
        bool capped;
        const char* why;
    };
    // The cap is recognised from the wording of the refusal in any letter case, and "no goods"
    // does not set it. An empty why passes on to the reason. The text is logged as it came: "%s
    // {name}" must appear unchanged, so it can't be used as a format.
    const Case cases[] = {
        {R"({"outcome": "refused", "why": "DAILY limit"})", true, "DAILY limit"},
        {R"({"outcome": "refused", "reason": "err.trade.CAP"})", true, "err.trade.CAP"},
        {R"({"outcome": "refused", "why": "", "reason": "no goods"})", false, "no goods"},
        {R"({"outcome": "Refused", "why": "%s {name}"})", false, "%s {name}"},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.feed("trade.result", c.data);
        EXPECT_EQ(f.ws.stats.trade_daily_capped, c.capped) << c.data;
        ASSERT_EQ(f.logs.size(), 1);
        EXPECT_EQ(f.logs[0], QStringLiteral("[!] Kervan işlemi reddedildi: ") + QString::fromUtf8(c.why));
    }
}

// Every trade result, whatever its outcome, is stamped on the automation
// clock: a purchase that waits for its answer reads the stamp.
TEST(DispatchTradeRun, EveryResultIsStamped) {
    RunFixture f;
    EXPECT_EQ(f.ws._last_trade_result_ts, 0.0);
    for (const char* data : {R"({"outcome": "bought", "cost": 5})", R"({"outcome": "refused", "why": "x"})",
                             R"({"outcome": "whatever"})"}) {
        // The clock moves before each message, so a stamp left over from the result before would
        // not match.
        f.clock += 7.0;
        f.feed("trade.result", data);
        EXPECT_EQ(f.ws._last_trade_result_ts, f.clock) << data;
    }
}

TEST(DispatchTradeRun, AnUnreadableAmountSkipsTheRestOfTheResult) {
    RunFixture f;
    // The pending 100 shows that the amounts are read before the account is touched: the
    // unreadable profit ends the handling with the cost still pending, no payout added and no
    // event. This differs from mount.update, which skips just the bad field.
    f.ws._pending_trade_cost = 100;
    f.feed("trade.result", R"({"outcome": "delivered", "payout": 900, "profit": "lots"})");
    EXPECT_EQ(account_of(f.ws).pending, 100);
    EXPECT_EQ(account_of(f.ws).payout, 0);
    EXPECT_EQ(f.stats_updates, 0);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [trade.result]")), 1);
}

TEST(DispatchTradeRun, HugeAmountsStopAtTheEndsOfTheRange) {
    RunFixture f;
    f.feed("trade.result", R"({"outcome": "bought", "cost": 9223372036854775807})");
    f.feed("trade.result", R"({"outcome": "bought", "cost": 9223372036854775807})");
    EXPECT_EQ(f.ws.stats.trade_total_cost, std::numeric_limits<qint64>::max());
    // The pending cost is already at the top of the range, so taking it off this payout would run
    // past the bottom. The net stops at the lowest value and does not wrap round to a profit.
    f.feed("trade.result", R"({"outcome": "delivered", "payout": -9223372036854775807})");
    EXPECT_EQ(f.ws.stats.trade_total_net_profit, std::numeric_limits<qint64>::min());
    // Payout less profit is out of range here as well. No amount is checked for it, just that the
    // message is handled to its end and raises the fourth event.
    f.feed("trade.result", R"({"outcome": "delivered", "payout": -9223372036854775807, "profit": 9223372036854775807})");
    EXPECT_EQ(f.stats_updates, 4);
}

TEST(DispatchTradeRun, NonObjectDataIsIgnored) {
    for (const char* t : {"trade.mount", "mount.update", "trade.shop", "trade.walk.state", "trade.kit_cooldown",
                          "trade.trip_limit", "trade.drop", "trade.result"}) {
        RunFixture f;
        const CharacterStats before = f.ws.stats;
        // The five kinds of data go to the same client, so one that changed a field, logged a line
        // or raised an event would show in the checks after the loop.
        for (const char* d : {"null", "[]", "\"x\"", "1", "true"}) f.feed(t, d);
        EXPECT_TRUE(f.ws.stats == before) << t;
        EXPECT_EQ(f.stats_updates, 0) << t;
        EXPECT_TRUE(f.logs.isEmpty()) << t;
        EXPECT_TRUE(f.ws.trade_shop_data.empty()) << t;
    }
}

// The whole path: frames from a loopback peer through the socket thread to
// the dispatcher, and the job record request back.
TEST(DispatchTradeRun, ATripOverTheSocket) {
    test::ActionHarness h;
    ASSERT_TRUE(h.ws->has_ws());
    int updates = 0;
    h.ws->on_stats_update = [&](const CharacterStats&) { ++updates; };
    // The batch holds five messages that are handled in order. The order matters for the account:
    // the purchase must come before the delivery for the net to be 2500 - 1000 = 1500. Without it,
    // half the payout would be taken as cost and the net would be 1250.
    h.peer.push(test::js(R"({"t": "batch", "d": [
        {"t": "job.cast", "d": {"state": "start", "action": "wear", "ms": 3}},
        {"t": "job.cast", "d": {"state": "done"}},
        {"t": "cos.cargo", "d": {"transport": {"id": 900}, "cells": [{"name": "silk", "qty": 2}]}},
        {"t": "trade.result", "d": {"outcome": "bought", "cost": 1000}},
        {"t": "trade.result", "d": {"outcome": "delivered", "payout": 2500, "trips": {"used": 1, "max": 10}}}]})"));
    // The frames arrive through another thread, so the test waits until each of the five messages
    // has raised its event before it reads the stats.
    ASSERT_TRUE(test::wait_until([&] { return updates == 5; }));
    const auto& s = h.ws->stats;
    EXPECT_FALSE(s.job_cast_active);
    // The cast was announced with a value of 3 and is kept as 3000. The duration stays readable
    // after the "done" message has ended the cast.
    EXPECT_EQ(s.job_cast_duration_ms, 3000);
    // The two pieces were sold with the delivery: the cargo is empty.
    EXPECT_EQ(s.trade_goods_count, 0);
    EXPECT_TRUE(s.mount_bag.empty());
    EXPECT_EQ(s.trade_total_cost, 1000);
    EXPECT_EQ(s.trade_total_payout, 2500);
    EXPECT_EQ(s.trade_total_net_profit, 1500);
    EXPECT_EQ(s.trade_trip_used, 1);
    const auto frames = h.sent();
    // Exactly one frame goes back to the peer for the whole trip, the job.info request; the trade
    // results send nothing.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, QStringLiteral("job.info"));
    const auto logs = h.take_logs();
    EXPECT_NE(std::find(logs.begin(), logs.end(),
                        QStringLiteral("[💰 Kervan] Mallar teslim edildi! Teslimat: 2,500 Gold | Net Kâr: +1,500 Gold")),
              logs.end());
}

}  // namespace
}  // namespace orvex
