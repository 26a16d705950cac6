#include "tools/vavuvo_sim/shipped_world.h"

#include <QDateTime>
#include <utility>

#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/game_data_gen.h"
#include "tools/vavuvo_sim/sim_alchemy.h"
#include "tools/vavuvo_sim/sim_caravan.h"
#include "tools/vavuvo_sim/sim_commerce.h"
#include "tools/vavuvo_sim/sim_pets.h"

namespace orvex::sim {

namespace {

// Every "itemId" below `v`, however deep.
void collect_item_ids(const boost::json::value& v, std::set<QString>& out) {
    if (const boost::json::object* o = v.if_object()) {
        for (const auto& kv : *o) {
            if (kv.key() == "itemId" && kv.value().is_string()) out.insert(qtext_of(&kv.value()).toLower());
            collect_item_ids(kv.value(), out);
        }
    } else if (const boost::json::array* a = v.if_array()) {
        for (const auto& e : *a) collect_item_ids(e, out);
    }
}

}  // namespace

SimConfig ShippedWorld::config(const QString& assets, double time_scale) {
    SimConfig config;
    config.assets = assets;
    config.time_scale = time_scale;
    // At the game's own pace the demo runs on the real clock, so the times
    // it stamps (a quest's cooldown end) agree with the client's wall clock.
    if (time_scale == 1.0) config.clock = ScaledClock(1.0, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    // The demo town talks: a line of its chatter every 20 seconds.
    config.chatter_every_s = 20.0;
    return config;
}

SimWorld ShippedWorld::world(int bot_accounts) {
    // The demo's world, with the shipped skill trees, Ayla's party mate Aria
    // at the edge of the hunting ground (within party-buff range of the
    // default training area) and a shield in every bag.
    SimWorld world = SimWorld::demo();
    world.add_bot_accounts(bot_accounts);
    world.skill_trees = datagen::skill_tree_masteries();
    world.add_mate(7700, demo::JANGAN_HUNTING_GROUND.x + 40.0, demo::JANGAN_HUNTING_GROUND.z);
    // A bag of the game's size: the tabs' demo items below fill thirty slots,
    // which the client would take for a full bag of its assumed 32.
    world.bag_capacity = 96;
    world.extra_bag.push_back(boost::json::object{{"slot", 4}, {"itemId", "shield_01"}, {"count", 1}});
    // Consumables of every count the protection page shows.
    const std::pair<const char*, int> consumables[] = {
        {"hp_grain_01", 10},     {"mp_grain_01", 10},     {"pill_universal_03", 5}, {"pill_purification_04", 5},
        {"speed_105", 3},        {"gift_speed_105", 2},   {"res_scroll_01", 2},
    };
    int slot = 6;  // 5 holds the character page's arena coins
    for (const auto& [id, count] : consumables)
        world.extra_bag.push_back(boost::json::object{{"slot", slot++}, {"itemId", id}, {"count", count}});
    world.add_character_page_demo();
    world.add_storage_demo();
    world.add_shop_tab_demo();
    world.add_quests_tab_demo();
    // Boran answers the taxi's advert with a payment of 1,000,000 gold.
    world.town.taxi_fare = 1000000;
    // The alchemy tab's materials and a second weapon, after the consumables.
    const boost::json::array alchemy = SimAlchemyRules::demo_bag(slot);
    for (const auto& rec : alchemy) world.extra_bag.push_back(rec);
    slot += int(alchemy.size());
    // The pets page's scrolls, flute and grasses; the bag goes out as a
    // record of slots, which the pets page searches.
    const boost::json::array pets = SimPetRules::demo_bag(slot);
    for (const auto& rec : pets) world.extra_bag.push_back(rec);
    slot += int(pets.size());
    // The job page's caravan: the trade pet's kits and pills in the bag, the
    // suit's cast of the game's ten seconds, and a server walk from
    // Donwhang's trader to Hotan's of about a minute, so one click runs a
    // whole trip in about two.
    world.extra_bag.push_back(boost::json::object{{"slot", slot++}, {"itemId", "cos_hp_potion_03"}, {"count", 40}});
    world.extra_bag.push_back(boost::json::object{{"slot", slot++}, {"itemId", "cos_cure_all_02"}, {"count", 20}});
    // The inventory page's wardrobe, stones and sealed pieces after them.
    slot = world.add_inventory_tab_demo(slot);
    world.town.job_cast_seconds = 10.0;
    world.town.caravan.walk_seconds = 60.0;
    world.town.caravan.report_every = 0.5;
    world.bag_as_map = true;
    // "Sort" packs the bag, as the game's server does (the client also asks
    // for it at every world entry).
    world.buffs.autostack = true;
    // Now and then a seal item on the hunting ground (every third Lang
    // drop), for the drop log's gold row and its alert.
    world.add_seal_drops(3);
    return world;
}

void ShippedWorld::start_life(GameSimulator& sim) {
    // Bora walks his loop by the spawn, so a new user can follow him at once.
    sim.walk_route(QStringLiteral("Bora"), {demo::BORA_LOOP.begin(), demo::BORA_LOOP.end()}, true, 2.0);
}

std::set<QString> ShippedWorld::placed_item_ids(const SimWorld& world, const GameDataManager& data) {
    std::set<QString> out;
    // Bags, worn gear and storages as the characters enter with them.
    for (const SimAccount& account : world.accounts)
        for (const auto& c : account.characters)
            if (const boost::json::object* character = c.if_object())
                collect_item_ids(world.zone_init_for(*character), out);
    collect_item_ids(world.extra_bag, out);
    collect_item_ids(world.extra_equip, out);
    collect_item_ids(world.extra_storage, out);
    collect_item_ids(world.extra_guild_storage, out);
    // Drops of the hunting grounds and of the supply town's field.
    for (const SimMonsterSpec& m : world.monsters) {
        if (!m.drop_item.isEmpty()) out.insert(m.drop_item.toLower());
        if (!m.seal_item.isEmpty()) out.insert(m.seal_item.toLower());
    }
    // The supply NPCs' stock, and the town's shop NPCs as the server's
    // shop table lists them.
    SimSupplyTown supply = world.town.supply;
    supply.shop_data = &data.shops;
    for (const SimSupplyNpc& n : supply.npcs)
        for (const auto& [id, price] : supply.stock_of(n)) out.insert(id);
    for (const SimShopNpc& n : world.town.shop_npcs) {
        const QByteArray key = n.npc_id.toUtf8();
        for (const auto& item : data.get_npc_inventory(std::string_view(key.constData(), std::size_t(key.size())))) {
            const QString id = item.is_object() ? qtext_of(json::get(item, "id")) : qtext_of(&item);
            if (!id.isEmpty()) out.insert(id.toLower());
        }
    }
    collect_item_ids(SimCommerceRules::gift_tabs(), out);
    collect_item_ids(SimCommerceRules::job_tabs(), out);
    // The market's sellers and stalls, the caravan's goods.
    for (const SimListing& l : world.town.market.listings) out.insert(l.item_id.toLower());
    for (const auto& [owner, stall] : world.town.market.stalls)
        for (const SimStallItem& it : stall.items) out.insert(it.item_id.toLower());
    for (const SimTradeGood& g : SIM_TRADE_GOODS)
        out.insert(QString::fromLatin1(g.id.data(), qsizetype(g.id.size())).toLower());
    out.erase(QString());
    return out;
}

}  // namespace orvex::sim
