// The simulated supply town's rules, one request at a time: the layout, the
// shops' sales and refusals in the client's "err" form, repairs, and walks
// that stop before a blocked strip.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <boost/json.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/world/qjson.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/sim_supply.h"
#include "tools/vavuvo_sim/sim_world.h"
#include "tests/tools/sim_client.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// Requests run at this fixed time, so a hit placed relative to it is equally old in every run.
constexpr double kNow = 1'700'000'000.0;

// Hands requests straight to the supply rules, with no socket or client between, and records each
// frame sent as its type, a blank and compact JSON. One player, town and frame list are shared by
// the steps of a test.
class SimSupplyRulesTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(bundle.valid());
        // The shops are read through a pointer into the bundle's data, so the bundle has to
        // outlive their use. If the bundle is not valid, the check above ends the set-up and gtest
        // skips the test body.
        world.town.supply.shop_data = &bundle.reference().data().shops;
        enter(SimStart::Town);
    }
    // Can be called again within a test to start over elsewhere. The start is set before the zone
    // is built from it, and the player is reset so that nothing of an earlier entry remains; the
    // general player rules then run before the supply rules.
    void enter(SimStart start) {
        world.town.supply.start = start;
        const bj::object character = world.accounts.front().characters.front().as_object();
        zone = world.zone_init_for(character);
        p = SimPlayer{};
        SimPlayerRules::enter(p, zone);
        SimSupplyRules::enter(p, zone);
    }
    SimContext ctx() {
        SimContext c;
        c.send = [this](std::string_view t, const bj::value& d) { sent.push_back(std::string(t) + " " + json::dump_compact_utf8(d)); };
        c.now = kNow;
        return c;
    }
    // True when the supply rules took the request, which includes refusing it with an "err" frame.
    // False leaves it to another handler.
    bool request(const char* type, const char* data) {
        const bj::value d = bj::parse(data);
        return SimSupplyRules::handle(world.town, p, QString::fromLatin1(type), &d, ctx());
    }
    // Empties the list as it returns it, so the first frame after the next request is that
    // request's own answer.
    std::vector<std::string> take() { return std::exchange(sent, {}); }
    // Puts the player exactly on the NPC, at distance 0. The id must be one of the town's, since
    // the result is used at once.
    void stand_at(const char* npc) {
        const SimSupplyNpc* n = world.town.supply.npc(QString::fromLatin1(npc));
        p.x = n->x;
        p.z = n->z;
    }

    // Declared before the world, and so destroyed after it, because the world's town points into
    // its data.
    ScopedDemoBundle bundle;
    SimWorld world = SimWorld::demo();
    bj::object zone;
    SimPlayer p;
    std::vector<std::string> sent;
};

TEST_F(SimSupplyRulesTest, TheTownInsideItsRectangleWithDecoysFirst) {
    // The lambda below reads this pointer, so the client's table must hold a "ch" entry before
    // inside is called.
    const VavUvoWsClient::TownRect* rect = nullptr;
    for (const auto& r : VavUvoWsClient::TOWN_SAFE_RECTS)
        if (r.city == "ch") rect = &r;
    const auto inside = [&](double x, double z) {
        return rect->x_min <= x && x <= rect->x_max && rect->z_min <= z && z <= rect->z_max;
    };
    EXPECT_EQ(zone.at("zoneId"), "jangan");
    EXPECT_TRUE(inside(p.x, p.z));
    for (const auto& n : world.town.supply.npcs) EXPECT_TRUE(inside(n.x, n.z)) << n.npc_id.toStdString();
    // The field lies outside the town, which is what makes it a usable start for a walk into it.
    EXPECT_FALSE(inside(demo::JANGAN_TRAINING_FIELD.cx(), demo::JANGAN_TRAINING_FIELD.cz()));
    // Decoys before the NPCs: a player, a guide, a potion on the ground.
    const bj::array& ents = zone.at("ents").as_array();
    ASSERT_GE(ents.size(), 10u);
    // This player bears the same name as the NPC at index 3, so a search by name alone would stop
    // at the wrong entity; only "kind" tells them apart.
    EXPECT_EQ(ents[0].at("kind"), "player");
    EXPECT_EQ(ents[0].at("name"), "Herbalist Yangyun");
    EXPECT_EQ(ents[1].at("name"), "Guide Liu");
    EXPECT_EQ(ents[2].at("itemId"), "hp_potion_05");
    EXPECT_EQ(ents[3].at("name"), "Herbalist Yangyun");
    EXPECT_EQ(ents[3].at("kind"), "npc");
    EXPECT_EQ(p.keeper_id, QStringLiteral("npc_ch_warehouse"));
    // Worn pieces with durability, and the extra bag of the supply town.
    EXPECT_EQ(p.gear.at("weapon").at("maxDurability"), 60);
    EXPECT_EQ(SimPlayerRules::item_id_of(p.bag.at(4)), QStringLiteral("mount_horse_scroll"));

    enter(SimStart::TrainingField);
    EXPECT_DOUBLE_EQ(p.x, demo::JANGAN_TRAINING_FIELD.cx());
    EXPECT_FALSE(inside(p.x, p.z));
}

TEST_F(SimSupplyRulesTest, TheDemoMapLabelsAgreeWithTheTownTables) {
    // The client reads the generated map file: Jangan's labels where the
    // simulator's NPCs stand, one label without "z", one with text
    // coordinates, a town name with blanks around it.
    VavUvoWsClient ws;
    using P = std::optional<std::pair<double, double>>;
    for (const auto& n : world.town.supply.npcs) {
        if (n.role == QLatin1String("storage")) continue;
        // The optional pairs are compared exactly, so map file and simulator must hold the very
        // same coordinates, not just close ones.
        EXPECT_EQ(ws._get_known_town_npc_coords(QStringLiteral("ch"), n.role), P({n.x, n.z})) << n.role.toStdString();
    }
    EXPECT_EQ(ws._get_known_town_npc_coords(QStringLiteral("wc"), QStringLiteral("potion")), std::nullopt);
    // The smith of the same town is found, so the empty result above comes from that one label and
    // not from an unknown town.
    EXPECT_TRUE(ws._get_known_town_npc_coords(QStringLiteral("wc"), QStringLiteral("smith")));
    EXPECT_EQ(ws._get_known_town_npc_coords(QStringLiteral("kt"), QStringLiteral("potion")), P({108.2, 158.8}));
    const auto ca = ws._get_known_town_npc_coords(QStringLiteral("ca"), QStringLiteral("smith"));
    ASSERT_TRUE(ca);
    EXPECT_NEAR(ca->second, 4247.0, 1e-9);
    EXPECT_TRUE(ws._get_known_town_npc_coords(QStringLiteral("eu"), QStringLiteral("stable")));
}

// The cases run in order on one player, and what a setup changes stays changed for those after it.
// Moving or removing a case can therefore alter later answers and the gold counted at the end.
TEST_F(SimSupplyRulesTest, ShopSalesAndRefusals) {
    const qint64 gold = p.gold;
    stand_at("npc_merchant_wang");
    struct Case {
        const char* what;
        // A null setup becomes an empty function, which the loop tests before calling.
        std::function<void(SimSupplyRulesTest&)> setup;
        const char* type;
        const char* data;
        const char* reply;  // the first answer, as far as given
    };
    // The first purchase adds 10 to a stack of 30, hence the count of 40. The capacity of 4 set
    // for the new stack still holds in the next case, where a potion already carried fits all the
    // same. The shop's stock is asked for from the spot that was too far for buying, and is still
    // shown.
    const Case cases[] = {
        {"bought and stacked", nullptr, "shop.buy", R"({"npcId": "npc_merchant_wang", "itemId": "hp_potion_05", "qty": 10})",
         R"(inv.update {"bag": [{"slot": 0, "itemId": "hp_potion_05", "count": 40})"},
        {"by an alias", nullptr, "shop.buy", R"({"npcId": "NPC_CH_POTION", "itemId": "pill_universal_03", "qty": 2})",
         "inv.update"},
        {"not sold here", nullptr, "shop.buy", R"({"npcId": "npc_merchant_wang", "itemId": "arrow_01", "qty": 1})",
         R"(err {"code": "ERR_SHOP", "msg": "", "key": "err.shop.not_sold")"},
        {"too little gold", nullptr, "shop.buy", R"({"npcId": "npc_merchant_wang", "itemId": "hp_potion_05", "qty": 100000})",
         R"(err {"code": "ERR_SHOP", "msg": "", "key": "err.shop.not_enough_gold")"},
        {"a full bag for a new stack",
         [](SimSupplyRulesTest& t) { t.world.town.supply.bag_capacity = 4; }, "shop.buy",
         R"({"npcId": "npc_merchant_wang", "itemId": "vigor_potion_05", "qty": 1})",
         R"(err {"code": "ERR_BAG_FULL", "msg": "", "key": "err.inv.full")"},
        {"a full bag still stacks", nullptr, "shop.buy",
         R"({"npcId": "npc_merchant_wang", "itemId": "mp_potion_05", "qty": 1})", "inv.update"},
        {"in combat", [](SimSupplyRulesTest& t) { t.p.last_hit_at = kNow - 1.0; }, "shop.buy",
         R"({"npcId": "npc_merchant_wang", "itemId": "hp_potion_05", "qty": 1})",
         R"(err {"code": "ERR_BUSY", "msg": "", "key": "err.busy.in_combat")"},
        {"out of reach",
         [](SimSupplyRulesTest& t) {
             // Clears the hit left by the case before; otherwise the combat refusal could answer
             // in place of the range one.
             t.p.last_hit_at = -1e9;
             // The player stood on the merchant, so this makes the distance 6.5, beyond the shop's
             // reach.
             t.p.x += 6.5;
         },
         "shop.buy", R"({"npcId": "npc_merchant_wang", "itemId": "hp_potion_05", "qty": 1})",
         R"(err {"code": "ERR_RANGE", "msg": "", "key": "err.shop.too_far")"},
        {"the shop's stock", nullptr, "shop.open", R"({"npcId": "npc_merchant_wang"})",
         R"(shop.info {"npcId": "npc_merchant_wang", "name": "Herbalist Yangyun", "tabs": [{"name": "Shop", "items": [)"},
        {"repair at the potion seller", [](SimSupplyRulesTest& t) { t.stand_at("npc_merchant_wang"); }, "item.repair",
         R"({"npcId": "npc_merchant_wang", "all": true})", R"(err {"code": "ERR_REPAIR")"},
        {"repair at the blacksmith",
         [](SimSupplyRulesTest& t) {
             t.stand_at("npc_ch_smith");
             SimSupplyRules::wear(t.p, 50, t.ctx());
             // Drops whatever wearing the gear sent, so that the first frame seen is the repair's
             // answer.
             t.take();
         },
         "item.repair", R"({"npcId": "npc_ch_smith", "all": true})",
         R"(inv.update {"equip": {"weapon": {"itemId": "sword01", "plus": 3, "durability": 60, "maxDurability": 60})"},
    };
    for (const auto& c : cases) {
        if (c.setup) c.setup(*this);
        ASSERT_TRUE(request(c.type, c.data)) << c.what;
        const auto replies = take();
        ASSERT_FALSE(replies.empty()) << c.what;
        // Compares only as many characters as the case gives, so the rest of a frame may vary; the
        // message prints it whole.
        EXPECT_EQ(replies[0].substr(0, std::string(c.reply).size()), c.reply) << c.what << ": " << replies[0];
    }
    // 10 HP potions at 200, two pills at 120, one MP potion at 220, the
    // repair of 50 % of 60 + 40 points at 3 each.
    EXPECT_EQ(p.gold, gold - 2000 - 240 - 220 - 50 * 3);
    // Other NPCs' requests belong to the other shops.
    EXPECT_FALSE(request("shop.buy", R"({"npcId": "npc_gift_shop", "itemId": "hp_potion_05", "qty": 1})"));
}

TEST_F(SimSupplyRulesTest, WalksStopBeforeABlockedStrip) {
    SimPlayerRules rules;
    // The strip covers x from 10 to 12 and z from -5 to 5, across the straight way from the origin
    // to x = 30.
    rules.blocked = {SimArea{10.0, -5.0, 12.0, 5.0}};
    double t = 0.0;
    // Time stands still at 0: the test does not wait out the walk but calls arrive itself.
    rules.clock = [&t] { return t; };
    SimPlayer q;
    q.hp = 100;
    std::vector<std::string> out;
    const SimPlayerRules::Send send = [&](std::string_view type, const bj::value& d) {
        out.push_back(std::string(type) + " " + json::dump_compact_utf8(d));
    };
    const bj::value click = bj::parse(R"({"x": 30.0, "z": 0.0})");
    const auto secs = rules.handle(q, QStringLiteral("move.click"), &click, send);
    ASSERT_TRUE(secs);
    // The serial is read after the click, so it belongs to the walk just begun.
    rules.arrive(q, q.walk_serial, send);
    // The walk heads for x = 30 but ends half a unit before the strip's edge: 10 - 0.5 = 9.5.
    EXPECT_NEAR(q.x, 9.5, 1e-9);
    EXPECT_NEAR(q.z, 0.0, 1e-9);
    // Along the strip is free; past its end too.
    const bj::value aside = bj::parse(R"({"x": 9.5, "z": 8.0})");
    // Starts from the stopping point and keeps x at 9.5, so a player halted by the strip must
    // still be able to walk off sideways.
    rules.handle(q, QStringLiteral("move.click"), &aside, send);
    rules.arrive(q, q.walk_serial, send);
    const bj::value past = bj::parse(R"({"x": 30.0, "z": 8.0})");
    rules.handle(q, QStringLiteral("move.click"), &past, send);
    rules.arrive(q, q.walk_serial, send);
    // At z = 8 the line passes beyond the strip's end at 5, so the same x that was cut short
    // before is now reached.
    EXPECT_NEAR(q.x, 30.0, 1e-9);
}

}  // namespace
}  // namespace orvex::sim
