// The inventory page's demo character against the page's rules, with the
// data generator's reference data and without it: every piece of the
// simulator's demo bag is gear or not, goes to its equipment index (the
// avatar kinds, the free right ring beside the worn left one), meets the
// race rule and shows its seal tier and badge the same either way (the
// end-to-end flows run without the reference data, the program with it);
// what Ayla wears makes the star aura; the sixteen empty equipment slots
// have their silhouettes and the card its pictures of the four fallback
// looks.

#include <gtest/gtest.h>

#include <QPixmap>
#include <map>
#include <optional>

#include "core/json/json_read.h"
#include "tests/core/game_data/game_data_fixture.h"
#include "tools/vavuvo_sim/sim_world.h"
#include "ui/tabs/inventory/equip_rules.h"
#include "ui/tabs/inventory/equip_summary.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/equip_slot_tables.h"
#include "ui/widgets/inventory/item_slot_rules.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// What the page makes of one bag piece (the double click's rules in their
// order, Ayla wearing the left ring and the avatar dress).
struct Reading {
    bool gear = false;
    int target = -1;
    inventory::RaceRefusal race = inventory::RaceRefusal::None;
    inventory::SealTier tier = inventory::SealTier::None;
    QString badge;
    auto operator<=>(const Reading&) const = default;
};

Reading read_piece(const bj::object& item, const bj::object* def) {
    Reading r;
    const inventory::ItemWords w = inventory::item_words(item, def);
    r.gear = inventory::is_gear(w);
    if (r.gear) {
        const QString id = QString::fromStdString(inventory::slot_item_id(item)).toLower();
        r.target = inventory::ring_target(inventory::avatar_target(inventory::table_target(w), w, id), w, true, false);
    }
    r.race = inventory::race_refusal(w, QString(), QStringLiteral("chinese"));
    r.tier = inventory::seal_tier(item, def);
    r.badge = inventory::top_left_badge(item, def).text;
    return r;
}

// The zone entry of Ayla in the demo world with the inventory demo from
// slot 6 on (after two wardrobe pieces of the page's flows).
bj::object ayla_inventory() {
    sim::SimWorld w = sim::SimWorld::demo();
    w.add_inventory_tab_demo(6);
    const bj::object zone = w.zone_init_for(w.accounts.front().characters.front().as_object());
    return *json::as_object(json::get(json::get(zone, "self"), "inventory"));
}

class InventoryDemoData : public SharedGameData {};

}  // namespace

TEST_F(InventoryDemoData, EveryBagPieceReadsTheSameWithAndWithoutItsDefinition) {
    using inventory::RaceRefusal;
    using inventory::SealTier;
    const std::map<std::string, Reading> expected = {
        {"hp_potion_03", {false, -1, RaceRefusal::None, SealTier::None, ""}},
        {"shield_01", {true, 1, RaceRefusal::None, SealTier::None, ""}},
        {"spear_01", {true, 0, RaceRefusal::None, SealTier::None, ""}},
        {"eu_robe_01", {true, 4, RaceRefusal::EuropeanItem, SealTier::None, ""}},
        {"avatar_attach_01", {true, 10, RaceRefusal::None, SealTier::None, ""}},
        {"avatar_hat_01", {true, 9, RaceRefusal::None, SealTier::None, ""}},
        {"stone_immortal_08", {false, -1, RaceRefusal::None, SealTier::None, "VIII"}},
        {"magicstone_luck_05", {false, -1, RaceRefusal::None, SealTier::None, "V"}},
        {"blade_seal_08", {true, 0, RaceRefusal::None, SealTier::Star, ""}},
        {"armor_moon_09", {true, 4, RaceRefusal::None, SealTier::Moon, ""}},
        {"bow_sun_10", {true, 0, RaceRefusal::None, SealTier::Sun, ""}},
        {"ring_02", {true, 14, RaceRefusal::None, SealTier::None, ""}},
    };
    const bj::object inv = ayla_inventory();
    std::map<std::int64_t, std::string> by_slot;
    std::size_t seen = 0;
    for (const bj::value& v : inv.at("bag").as_array()) {
        const bj::object& item = v.as_object();
        const std::int64_t slot = json::to_int(json::get(item, "slot"), -1);
        const std::string id = inventory::slot_item_id(item);
        // No two pieces share a slot.
        EXPECT_TRUE(by_slot.emplace(slot, id).second) << slot << " " << id;
        if (slot < 6) continue;
        ++seen;
        const auto it = expected.find(id);
        ASSERT_NE(it, expected.end()) << id;
        const std::optional<bj::object> def = gd().get_item(id);
        ASSERT_TRUE(def) << id;
        EXPECT_EQ(read_piece(item, &*def), it->second) << id << " with its definition";
        EXPECT_EQ(read_piece(item, nullptr), it->second) << id << " from its record alone";
    }
    EXPECT_EQ(seen, expected.size());
}

TEST_F(InventoryDemoData, AylaWearsTheStarAndEveryEmptySlotHasItsSilhouette) {
    const bj::object inv = ayla_inventory();
    ItemRecordMap worn;
    for (const auto& kv : inv.at("equip").as_object()) {
        int eqi = -1;
        for (int i = 0; i < inventory::EQUIP_SLOT_COUNT; ++i)
            if (inventory::OFFICIAL_EQUIP_SLOTS[std::size_t(i)] == std::string_view(kv.key())) eqi = i;
        ASSERT_GE(eqi, 0) << kv.key();
        worn[inventory::eqi_to_ui_slot(eqi, -1)] = kv.value().as_object();
    }
    std::map<int, std::string> ids;
    for (const auto& [ui, rec] : worn) ids[ui] = inventory::slot_item_id(rec);
    EXPECT_EQ(ids, (std::map<int, std::string>{{2, "armor_chest_01"},
                                               {6, "sword01"},
                                               {8, "necklace_star_07"},
                                               {10, "ring_01"},
                                               {12, "avatar_dress_01"}}));
    EXPECT_EQ(inventory::aura_of(worn).tier, "star");
    EXPECT_EQ(inventory::aura_of(worn).max_plus, 3);
    for (const auto& [ui, rec] : worn) EXPECT_TRUE(gd().get_item(inventory::slot_item_id(rec))) << ui;

    int slots = 0;
    const auto ghost = [&](const InventoryTab::EquipSlotInfo& e) {
        ++slots;
        EXPECT_FALSE(gd().get_slot_ghost_icon(e.ghost_key, 32).isNull()) << e.ghost_key;
    };
    for (const auto& e : InventoryTab::LEFT_COLUMN) ghost(e);
    for (const auto& e : InventoryTab::RIGHT_COLUMN) ghost(e);
    for (const auto& e : InventoryTab::AVATAR_ROW) ghost(e);
    EXPECT_EQ(slots, 16);
}

TEST_F(InventoryDemoData, TheCardHasAPictureForEachFallbackLook) {
    const std::map<std::pair<std::string, std::string>, std::string> looks = {
        {{"chinese", "female"}, "chinawoman_adventurer"},
        {{"chinese", "male"}, "chinaman_adventurer"},
        {{"european", "female"}, "europewoman_adventurer"},
        {{"european", "male"}, "europeman_knight"},
    };
    for (const auto& [who, key] : looks) {
        PortraitQuery q;
        q.race = who.first;
        q.gender = who.second;
        EXPECT_EQ(gd().get_char_portrait_key(q), key);
        const QPixmap pix = ASSETS().load_pixmap(QStringLiteral("data/chars/") + QString::fromStdString(key) + ".png");
        ASSERT_FALSE(pix.isNull()) << key;
        EXPECT_GT(pix.height(), pix.width()) << key;  // a full-length picture
    }
}
