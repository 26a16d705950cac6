/*
 * Feeds berserk, devil, shop and balance messages into a client and checks the stats fields, the
 * log and how many stats updates were reported. The later tests leave the message path: they place
 * entities around the player, scan them into an attacker count with tiers, and match that scan
 * against JSON rules. The last one checks that requests stay unsent without a connection. An
 * update is counted for an accepted message even when no field changed, so the counter is what
 * tells an ignored message from an empty one.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

// The state expected after one message. Where a row does not touch a field, it shows the starting
// value: 1 point set by the test, and the client's own maximum of 5, inactive, until 0.
struct ZerkCase {
    const char* type;
    const char* data;
    int points;
    int max;
    bool active;
    double until;
    int updates;
};

TEST(DispatchBerserk, FieldsAndPlayerFilter) {
    // The first key present decides, so a null count hides hwanCount and the points stay at 1.
    // Large times are read as milliseconds: 1700000000000 becomes 1700000000, while 100000000000
    // is kept as it is. An entity.hwan for another id is dropped without an update; the text "555"
    // does not match the number 555, and a null entityId passes without the id beside it being
    // compared.
    const ZerkCase cases[] = {
        {"hwan.update", R"({"count": 3, "max": 5})", 3, 5, false, 0.0, 1},
        {"combat.berserk", R"({"remainHwanCount": 5})", 5, 5, false, 0.0, 1},
        {"hwan.state", R"({"count": null, "hwanCount": 4})", 1, 5, false, 0.0, 1},
        {"hwan.update", R"({"on": 1, "until": 1700000000000})", 1, 5, true, 1700000000.0, 1},
        {"hwan.update", R"({"until": 100000000000})", 1, 5, false, 100000000000.0, 1},
        {"hwan.update", R"({"until": "soon"})", 1, 5, false, 0.0, 1},
        {"hwan.update", R"({"count": "x", "max": 6})", 1, 6, false, 0.0, 1},
        {"entity.hwan", R"({"entityId": 777, "count": 2})", 1, 5, false, 0.0, 0},
        {"entity.hwan", R"({"id": "self", "count": 2})", 2, 5, false, 0.0, 1},
        {"entity.hwan", R"({"entityId": "555", "count": 2})", 1, 5, false, 0.0, 0},
        {"entity.hwan", R"({"entityId": 555, "count": 2})", 2, 5, false, 0.0, 1},
        {"entity.hwan", R"({"entityId": null, "id": 1, "count": 2})", 2, 5, false, 0.0, 1},
        {"hwan.update", "null", 1, 5, false, 0.0, 0},
        {"hwan.update", "{}", 1, 5, false, 0.0, 1},
    };
    for (const auto& c : cases) {
        DispatchFixture f;
        f.ws.stats.entity_id = 555;
        // Starting from 1 lets a row tell points left alone from points reset to 0.
        f.ws.stats.zerk_points = 1;
        f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.stats.zerk_points, c.points) << c.data;
        EXPECT_EQ(f.ws.stats.max_zerk, c.max) << c.data;
        EXPECT_EQ(f.ws.stats.zerk_active, c.active) << c.data;
        EXPECT_DOUBLE_EQ(f.ws.stats.zerk_until, c.until) << c.data;
        EXPECT_EQ(f.stats_updates, c.updates) << c.data;
        EXPECT_TRUE(f.logs.isEmpty()) << c.data;
    }
}

TEST(DispatchBerserk, MissingDataReadsAsEmptyAndStillReports) {
    DispatchFixture f;
    // The frame has no data member at all, which reads as {} and reports an update. An explicit
    // null, as in the table above, reports none.
    f.frame(R"({"t": "hwan.update"})");
    EXPECT_EQ(f.stats_updates, 1);
}

TEST(DispatchDevil, PayloadRules) {
    DispatchFixture f;
    // Values are converted on the way in: the number 3 becomes the text "3", the text "12.5"
    // becomes a time, 0 becomes false, and 1700000000500 milliseconds become 1700000000.5 seconds.
    f.feed("devil.update", R"({"devilWorn": true, "on": true, "stage": 2, "devilColour": 3,)"
                           R"( "until": 1700000000500, "devilCooldownUntil": "12.5", "permanent": 0, "itemId": "dv"})");
    EXPECT_TRUE(f.ws.stats.devil_worn);
    EXPECT_TRUE(f.ws.stats.devil_active);
    EXPECT_EQ(f.ws.stats.devil_stage, 2);
    EXPECT_EQ(f.ws.stats.devil_colour, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(f.ws.stats.devil_until, 1700000000.5);
    EXPECT_DOUBLE_EQ(f.ws.stats.devil_cooldown_until, 12.5);
    EXPECT_FALSE(f.ws.stats.devil_permanent);
    EXPECT_EQ(f.ws.stats.devil_item_id, QStringLiteral("dv"));
    EXPECT_EQ(f.stats_updates, 1);

    // The empty itemId hides devilItemId but is not stored, so "dv" stays; likewise the null
    // active hides the devilOn beside it. An unreadable stage keeps the old 2, whereas an
    // unreadable time is reset.
    f.feed("entity.devil", R"({"id": "self", "itemId": "", "devilItemId": "other", "devilStage": "abc",)"
                           R"( "active": null, "devilOn": false, "devilUntil": "soon"})");
    EXPECT_EQ(f.ws.stats.devil_item_id, QStringLiteral("dv")) << "the first present key decides";
    EXPECT_EQ(f.ws.stats.devil_stage, 2);
    EXPECT_TRUE(f.ws.stats.devil_active) << "a null value leaves the field";
    EXPECT_DOUBLE_EQ(f.ws.stats.devil_until, 0.0) << "an unreadable time becomes 0";
    EXPECT_EQ(f.stats_updates, 2);

    // With the player's id set to 9, the message for entity 8 is dropped whole, and the update
    // count stays at 2.
    f.ws.stats.entity_id = 9;
    f.feed("entity.devil", R"({"entityId": 8, "stage": 5})");
    EXPECT_EQ(f.ws.stats.devil_stage, 2);
    EXPECT_EQ(f.stats_updates, 2);
}

TEST(DispatchShop, InfoIsLoggedAndPassedOn) {
    // The label is the name, then npcId when the name is missing or empty, then "NPC". Tabs may be
    // an array or an object, counted by elements or members. The name "Smith {0}" must come out
    // unchanged, so text from the server is not treated as a format pattern.
    struct Case {
        const char* data;
        const char* log;
    } cases[] = {
        {R"({"npcId": 12, "tabs": [1, 2]})", "[🏪 Shop Info] 12 canlı kataloğu yüklendi (2 sekme)."},
        {R"({"name": "", "npcId": null})", "[🏪 Shop Info] NPC canlı kataloğu yüklendi (0 sekme)."},
        {R"({"name": "Smith {0}", "tabs": {"a": 1}})", "[🏪 Shop Info] Smith {0} canlı kataloğu yüklendi (1 sekme)."},
    };
    for (const auto& c : cases) {
        DispatchFixture f;
        std::vector<std::string> shops;
        f.ws.on_shop_info = [&](const bj::object& s) { shops.push_back(json::dump_compact(s)); };
        f.feed("shop.info", c.data);
        EXPECT_EQ(f.logs, QStringList{QString::fromUtf8(c.log)}) << c.data;
        EXPECT_EQ(shops.size(), 1u);
    }
}

// Scalars hold no tabs and count as 0; they must not stop the message from reaching the slot.
TEST(DispatchShop, TabsWithoutEntriesCountNoneAndStillReachTheShop) {
    for (const char* tabs : {"3", "true", "1.5"}) {
        DispatchFixture f;
        int shops = 0;
        f.ws.on_shop_info = [&](const bj::object&) { ++shops; };
        const std::string data = std::string(R"({"npcId": "npc_gift_shop", "tabs": )") + tabs + "}";
        f.feed("shop.info", data.c_str());
        EXPECT_EQ(shops, 1) << tabs;
        EXPECT_EQ(f.logs, QStringList{QStringLiteral("[🏪 Shop Info] npc_gift_shop canlı kataloğu yüklendi (0 sekme).")})
            << tabs;
    }
}

TEST(DispatchBalances, AmountKeysAreGiftSilk) {
    struct Case {
        const char* type;
        const char* data;
        qint64 gift;
        qint64 silk;
    } cases[] = {
        {"gift.balance", R"({"amount": 1500})", 1500, 2},
        {"silk.balance", R"({"silk": 20, "giftSilk": 7})", 7, 20},
        {"silk.balance", R"({"balance": 20})", 20, 2},
        {"premium.balance", R"({"silk": null})", 1, 2},
        {"giftsilk.balance", R"({"giftSilk": null, "amount": 5})", 1, 2},
        {"giftsilk.balance", R"({"diamond": "x"})", 1, 2},
    };
    for (const auto& c : cases) {
        DispatchFixture f;
        f.ws.stats.gift_silk = 1;
        f.ws.stats.silk = 2;
        f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.stats.gift_silk, c.gift) << c.data;
        EXPECT_EQ(f.ws.stats.silk, c.silk) << c.data;
        EXPECT_EQ(f.stats_updates, 1) << c.data;
    }
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

struct ScanFixture : test::DispatchFixture {
    Entity& mob(qint64 id, double x, const char* rarity = "", const char* type = "monster", qint64 hp = 100) {
        Entity& e = put(id, type);
        e.position = Vector3{x, 0.0, 0.0};
        e.rarity = QString::fromUtf8(rarity);
        e.hp = hp;
        return e;
    }
};

TEST(BerserkDevilRules, MonsterScanCountsNearbyLiveMonstersAndTiers) {
    ScanFixture f;
    f.mob(1, 22.0);
    f.mob(2, 22.1);
    f.mob(3, 50.0, "champion_giant");
    f.mob(4, 1.0, "party_champion");
    f.mob(5, 1.0, "", "player");
    f.mob(6, 1.0, "", "");
    f.mob(7, 1.0, "", "monster", 0);
    f.mob(8, 1.0, "", "monster", -1);
    f.mob(9, 2.0).name = QStringLiteral("Big EVENT Boar");
    f.mob(10, 3.0, "xdevx");
    f.ws.stats.target_id = 3;
    const auto scan = f.ws._classify_nearby_combat_mobs();
    EXPECT_EQ(scan.attackers, 6);  // 1, 3 (target), 4, 6, 9, 10
    EXPECT_EQ(scan.tiers, (QSet<QString>{"giant", "party_champion", "event"}));
}

TEST(BerserkDevilRules, Matcher) {
    test::DispatchFixture f;
    const auto cfg = [](const char* text) { return boost::json::parse(text).get_object(); };
    VavUvoWsClient::MobScan three{3, {}}, four{4, {}}, none{0, {}}, elite{1, {"elite"}};
    EXPECT_FALSE(f.ws._matches_rules(cfg(R"({"attackers_enabled": true, "attackers_min": 3})"), three));
    EXPECT_TRUE(f.ws._matches_rules(cfg(R"({"attackers_enabled": true, "attackers_min": 3})"), four));
    EXPECT_TRUE(f.ws._matches_rules(cfg(R"({"attackers_enabled": true})"), four));
    EXPECT_TRUE(f.ws._matches_rules(cfg(R"({"full_enabled": true})"), three));
    EXPECT_FALSE(f.ws._matches_rules(cfg(R"({"full_enabled": true})"), none));
    EXPECT_TRUE(f.ws._matches_rules(cfg(R"({"full_enabled": true, "even_no_attackers": true})"), none));
    EXPECT_TRUE(f.ws._matches_rules(cfg(R"({"mob_elite": true})"), elite));
    EXPECT_FALSE(f.ws._matches_rules(cfg(R"({"mob_unique": true})"), elite));
}

TEST(BerserkDevilRules, RequestsNeedAConnection) {
    test::DispatchFixture f;
    EXPECT_FALSE(f.ws.activate_berserk());
    EXPECT_FALSE(f.ws.activate_devil());
    EXPECT_FALSE(f.ws.activate_devil_ignore());
    f.ws.stats.zerk_points = 5;
    f.ws.evaluate_berserk_and_devil(boost::json::parse(R"({"enabled": true, "full_enabled": true,)"
                                                       R"( "even_no_attackers": true})")
                                        .get_object(),
                                    {});
    EXPECT_TRUE(f.sent.empty());
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_DOUBLE_EQ(f.ws._last_berserk_req_ts, 0.0);
}

}  // namespace
}  // namespace orvex
