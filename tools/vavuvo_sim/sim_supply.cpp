/*
 * Serves the NPC shops, gear repair and the mount from state kept in the town and in each
 * character. A request is offered to the shop side first, then to the mount side: true means it
 * was dealt with, even by a refusal, and false leaves it to the simulator's other rules. The
 * checks come before the changes, so a refusal leaves gold, bag, gear and mount as they were. The
 * zone entry has to run first because it fills the gear that repair works on, and without the shop
 * data every stock is empty.
 */
#include "tools/vavuvo_sim/sim_supply.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;
using Client = VavUvoWsClient;

bj::string_view k(std::string_view key) { return bj::string_view(key.data(), key.size()); }
QString latin(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
QString text(const bj::value* d, std::string_view key) { return qtext_of(json::get(d, key)).trimmed(); }
bj::string js(const QString& s) { return to_json_string(s); }


// Each wire key has several accepted spellings, and the first one is written here. A null `kind`
// leaves that key out altogether, as for the potion on the ground. The height is fixed at 0.
bj::object object_record(qint64 id, const QString& name, const char* kind, double x, double z) {
    bj::object e;
    e[k(wire::kEntityId[0])] = id;
    e[k(wire::kEntityName[0])] = js(name);
    if (kind) e[k(wire::kEntityKind[0])] = kind;
    e[k(wire::kX)] = x;
    e[k(wire::kY)] = 0.0;
    e[k(wire::kZ)] = z;
    return e;
}

// A code of the alias row (an id-like text with "_"), else the id itself.
QString model_of(const Client::NpcAliasRow* row, const QString& id) {
    // An underscore without a space marks a code; a display name with a space in it is passed
    // over. The first match in the row's order wins, and a missing row falls through to the id.
    if (row)
        for (std::string_view a : row->alt)
            if (a.find('_') != std::string_view::npos && a.find(' ') == std::string_view::npos) return latin(a);
    return id;
}

// An NPC the shop table does not list is shown under its table id, so the name is never left out.
QString name_of(std::string_view npc_id) {
    for (const auto& row : Client::SHOP_NPCS)
        if (row.npc_id == npc_id) return latin(row.name);
    return latin(npc_id);
}

// Matches parts of an id, so one word covers every grade of an item: "cos_hp_potion_02" passes for
// "cos_hp_potion". An empty id matches none of the words, which is how an empty or missing bag
// slot ends up refused.
bool any_in(const QString& id, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (id.contains(QLatin1String(w))) return true;
    return false;
}

// The end of the window is exclusive: with 4 seconds, a hit at 10.0 still counts at 13.9 but no
// longer at 14.0.
bool in_combat(const SimTown& town, const SimPlayer& p, const SimContext& ctx) {
    return ctx.now - p.last_hit_at < town.supply.combat_seconds;
}

// Measures to the place the NPC serves from, not to where its object is shown, and a character
// exactly at the reach is still served. An NPC without a zone is judged by distance alone.
bool within(const SimPlayer& p, const SimSupplyNpc& n) {
    return (n.zone.isEmpty() || n.zone == p.zone) && std::hypot(p.x - n.x, p.z - n.z) <= n.reach;
}

// Gold travels with the gear because a repair changes both; the bag is sent separately.
void send_gear(const SimPlayer& p, const Send& send) {
    send("inv.update", bj::object{{"equip", p.gear}, {"gold", p.gold}});
}

// The shop refusals every NPC request shares; true when one was sent.
bool refused(const SimTown& town, const SimPlayer& p, const SimSupplyNpc& n, const SimContext& ctx) {
    // Combat is tested before distance, so a character who was just hit and also stands too far
    // away is told about the combat.
    if (in_combat(town, p, ctx)) {
        sim_refuse(ctx.send, "ERR_BUSY", "err.busy.in_combat", bj::object{{"npcId", js(n.npc_id)}});
        return true;
    }
    if (!within(p, n)) {
        sim_refuse(ctx.send, "ERR_RANGE", "err.shop.too_far", bj::object{{"npcId", js(n.npc_id)}});
        return true;
    }
    return false;
}

// Returns false for other request types and for NPCs this town does not know. Once the NPC is
// found the request belongs here and each path returns true.
bool handle_shop(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    const bool open = type == QLatin1String("shop.open");
    const bool buy = type == QLatin1String("shop.buy");
    const bool repair = type == QLatin1String("item.repair");
    if (!open && !buy && !repair) return false;
    const SimSupplyNpc* n = town.supply.npc(text(d, "npcId"));
    if (!n) return false;  // another shop: the commerce rules
    // Opening is answered before the combat and range checks, so the stock can be read from
    // anywhere; only buying and repairing need the character close and out of combat. An empty
    // stock still gets an answer, with no items in its tab.
    if (open) {
        bj::array items;
        for (const auto& [id, price] : town.supply.stock_of(*n)) items.push_back(bj::object{{"id", js(id)}, {"price", price}});
        ctx.send("shop.info", bj::object{{"npcId", js(n->npc_id)},
                                         {"name", js(n->name)},
                                         {"tabs", bj::array{bj::object{{"name", "Shop"}, {"items", std::move(items)}}}}});
        return true;
    }
    // Has to come before the refusals, or a silent shop would still answer a buyer who is too far
    // away.
    if (buy && town.supply.buys_unanswered) return true;
    if (refused(town, p, *n, ctx)) return true;
    if (repair) {
        if (n->role != QLatin1String("smith")) {
            sim_refuse(ctx.send, "ERR_REPAIR", "err.repair.not_smith", bj::object{{"npcId", js(n->npc_id)}});
            return true;
        }
        // Sums the lost points of all worn pieces. The demo gear lacks 60 - 54 = 6 and 40 - 36 =
        // 4, so 10 points at 3 gold cost 30. A piece without "maxDurability" adds nothing, and one
        // without "durability" counts as whole.
        qint64 missing = 0;
        for (const auto& kv : p.gear) {
            const qint64 mx = json::to_int(json::get(kv.value(), "maxDurability"), 0);
            const qint64 dur = json::to_int(json::get(kv.value(), "durability"), mx);
            missing += std::max<qint64>(0, mx - dur);
        }
        const qint64 cost = missing * town.supply.repair_gold_per_point;
        // Repair is all or nothing: with too little gold no piece is mended. With nothing worn the
        // cost is 0 and the gear is still sent back as the answer.
        if (cost > p.gold) {
            sim_refuse(ctx.send, "ERR_REPAIR", "err.shop.not_enough_gold", bj::object{{"need", cost}, {"have", p.gold}});
            return true;
        }
        p.gold -= cost;
        for (auto& kv : p.gear)
            if (bj::object* rec = kv.value().if_object(); rec && rec->contains("maxDurability"))
                (*rec)["durability"] = rec->at("maxDurability");
        send_gear(p, ctx.send);
        return true;
    }
    // Stock keys are lower case, so the requested id must be lowered too before the lookup.
    const QString item = text(d, "itemId").toLower();
    const auto stock = town.supply.stock_of(*n);
    const auto it = stock.find(item);
    if (it == stock.end()) {
        sim_refuse(ctx.send, "ERR_SHOP", "err.shop.not_sold", bj::object{{"itemId", js(item)}});
        return true;
    }
    // A missing, zero or negative quantity buys one. `as_object` relies on SimSupplyRules::handle
    // having replaced anything that is not an object.
    const qint64 qty = std::max<qint64>(1, json::to_int(json::first_present(d->as_object(), {"qty", "count"}), 1));
    const qint64 cost = it->second * qty;
    if (cost > p.gold) {
        sim_refuse(ctx.send, "ERR_SHOP", "err.shop.not_enough_gold", bj::object{{"itemId", js(item)}});
        return true;
    }
    // An item that already has a stack needs no new slot, so it can be bought even with a full
    // bag. With 96 of 96 slots used, more of a carried potion is sold but a new kind of item is
    // refused. Bag entries that are not objects count as free slots.
    const bool stacks = SimPlayerRules::stack_of(p, item) != nullptr;
    const auto used = std::size_t(std::count_if(p.bag.begin(), p.bag.end(), [](const bj::value& v) { return v.is_object(); }));
    if (!stacks && used >= town.supply.bag_capacity) {
        sim_refuse(ctx.send, "ERR_BAG_FULL", "err.inv.full", bj::object{{"itemId", js(item)}});
        return true;
    }
    p.gold -= cost;
    SimPlayerRules::add_items(p, item, qty);
    SimPlayerRules::send_bag(p, ctx.send);
    return true;
}

// A nonzero `mount_id` is what marks the mount as out; kits and pills for the mount are refused
// while it is 0.
bool handle_mount(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    SimSupplyTown& s = town.supply;
    if (type == QLatin1String("mount.use")) {
        // No slot, an empty slot and an item that is no scroll all end in the same refusal, with
        // "bagSlot" -1 when the request named no slot.
        const auto slot = json::try_int(json::get(d, "bagSlot"));
        const bj::object* rec = slot ? SimPlayerRules::bag_record(p, *slot) : nullptr;
        const QString id = rec ? SimPlayerRules::item_id_of(bj::value(*rec)) : QString();
        if (!any_in(id, {"mount", "horse", "camel", "summon", "transport"})) {
            sim_refuse(ctx.send, "ERR_MOUNT", "err.mount.no_scroll", bj::object{{"bagSlot", slot ? *slot : -1}});
            return true;
        }
        // The mount comes out wounded and poisoned, so kits and pills have work.
        p.mount_id = p.entity_id + 100000;
        // Using a scroll while the mount is out starts it over with the same id, wounded and
        // poisoned again. The kit cooldown is not reset by this.
        p.mount_max_hp = s.mount_max_hp;
        // Multiplied before dividing because these are whole numbers: 1000 * 4 / 10 gives 400.
        p.mount_hp = s.mount_max_hp * 4 / 10;
        p.mount_statuses = {QStringLiteral("poison")};
        // "id" is the character's here and the mount's own id is in "transport". The later HP and
        // status messages are addressed to the mount's id, so the client has to learn it from this
        // message first.
        ctx.send("mount.update", bj::object{{"id", p.entity_id},
                                            {"mount", bj::object{{"transport", p.mount_id},
                                                                 {"active", true},
                                                                 {"riding", true},
                                                                 {"name", "Horse"},
                                                                 {"hp", p.mount_hp},
                                                                 {"maxHp", p.mount_max_hp}}}});
        ctx.send("statuses.update", bj::object{{"id", p.mount_id}, {"statuses", bj::array{"poison"}}});
        return true;
    }
    if (type == QLatin1String("mount.dismount")) {
        // The id goes back to 0 and the statuses go with it, so nothing is carried over to the
        // next mount. The answer is sent even when no mount was out.
        p.mount_id = 0;
        p.mount_statuses.clear();
        ctx.send("mount.update", bj::object{{"id", p.entity_id}, {"mount", nullptr}});
        return true;
    }
    if (type != QLatin1String("inv.use")) return false;
    const auto slot = json::try_int(json::get(d, "slot"));
    const bj::object* rec = slot ? SimPlayerRules::bag_record(p, *slot) : nullptr;
    // Nothing has been sent yet at this point, so other rules can still answer for an empty slot.
    if (!rec) return false;
    const QString id = SimPlayerRules::item_id_of(bj::value(*rec));
    const bool kit = any_in(id, {"cos_hp_potion", "pet_hp", "recovery_kit", "mount_hp"});
    const bool pill = any_in(id, {"cos_cure_all", "pet_cure", "abnormal_pill"});
    if (!kit && !pill) return false;  // the character's own items
    const bool for_mount = text(d, "petTarget") == QLatin1String("mount");
    // A kit needs the mount even when "petTarget" is missing, while a pill needs it only when
    // aimed at the mount. A pill for the grab pet therefore works with no mount out.
    if ((kit || for_mount) && p.mount_id == 0) {
        sim_refuse(ctx.send, "ERR_NO_MOUNT", "err.mount.none", bj::object{{"slot", *slot}});
        return true;
    }
    if (kit) {
        if (ctx.now < p.kit_ready_at) {
            // The wait is told in milliseconds and never as 0: with a kit used at 10.0 and a
            // cooldown of 1.1 s, a second one at 10.4 is refused with 700 left.
            const qint64 left = std::max<qint64>(1, std::llround((p.kit_ready_at - ctx.now) * 1000.0));
            sim_refuse(ctx.send, "ERR_COOLDOWN", "err.trade.kit_cooldown", bj::object{{"remainingMs", left}});
            return true;
        }
        // Healing stops at the maximum: from 400 a first kit gives 800 and a second 1000, not
        // 1200. A kit used at full HP is still spent and starts the cooldown.
        p.mount_hp = std::min(p.mount_max_hp, p.mount_hp + s.kit_heal);
        p.kit_ready_at = ctx.now + s.kit_cooldown;
        SimPlayerRules::take_items(p, std::size_t(*slot), 1);
        ctx.send("entity.hp", bj::object{{"id", p.mount_id}, {"hp", p.mount_hp}, {"maxHp", p.mount_max_hp}});
        SimPlayerRules::send_bag(p, ctx.send);
        ctx.send("trade.kit_cooldown", bj::object{{"remainingMs", std::llround(s.kit_cooldown * 1000.0)}});
        return true;
    }
    // The pill is spent whether or not it cures anything.
    SimPlayerRules::take_items(p, std::size_t(*slot), 1);
    if (for_mount) {
        // The mount's own statuses, addressed to its object.
        if (!p.mount_statuses_stay) p.mount_statuses.clear();
        // Sends what remains after the pill: an empty list when cured, the old statuses when the
        // test keeps them.
        bj::array left;
        for (const QString& st : p.mount_statuses) left.push_back(bj::value(js(st)));
        ctx.send("statuses.update", bj::object{{"id", p.mount_id}, {"statuses", std::move(left)}});
    } else {
        ctx.send("pet.state", bj::object{{"target", "pet"}, {"statuses", bj::array()}});
    }
    SimPlayerRules::send_bag(p, ctx.send);
    return true;
}

}  // namespace

SimSupplyTown SimSupplyTown::demo() {
    SimSupplyTown t;
    t.town_x = demo::SPAWN.x;
    t.town_z = demo::SPAWN.z;
    t.field_x = demo::JANGAN_TRAINING_FIELD.cx();
    t.field_z = demo::JANGAN_TRAINING_FIELD.cz();
    // Jangan's row of the client's city table.
    const Client::CityNpcs* city = nullptr;
    for (const auto& row : Client::CITY_SHOP_NPCS)
        if (row.city == "ch") city = &row;
    // Decoys, monsters and NPCs share one object list, so their ids come from separate ranges:
    // 7201 to 7203, from 7301 and from 7401. More than 100 monsters would run into the NPC ids.
    qint64 next = 7401;
    for (const auto& [role, id_sv] : city->roles) {
        SimSupplyNpc n;
        n.entity_id = next++;
        n.npc_id = latin(id_sv);
        n.role = latin(role);
        n.name = name_of(id_sv);
        const Client::NpcAliasRow* aliases = Client::npc_aliases_of(id_sv);
        n.model_key = model_of(aliases, n.npc_id);
        // The table id goes in first because the stock lookup tries the aliases in order.
        n.aliases << n.npc_id;
        if (aliases)
            for (std::string_view a : aliases->alt)
                if (!a.empty()) n.aliases << latin(a);
        n.x = demo::jangan_supply(role).x;
        n.z = demo::jangan_supply(role).z;
        t.npcs.push_back(n);
    }
    // The storage keeper comes from a different client table, with its own position and range, so
    // its reach replaces the default 6 metres. It answers to its table id only.
    const auto& keeper = Client::STORAGE_NPCS().front();
    SimSupplyNpc store;
    store.entity_id = next++;
    store.npc_id = keeper.npc_id;
    store.role = QStringLiteral("storage");
    store.name = keeper.name;
    store.model_key = keeper.npc_id;
    store.aliases << keeper.npc_id;
    store.x = keeper.x;
    store.z = keeper.z;
    store.reach = keeper.range;
    t.npcs.push_back(store);

    for (const auto& pl : demo::CARAVAN_NPCS) {
        // Of the caravan's NPCs only those whose id ends in "_horse" are stable keepers. Their
        // `entity_id` stays 0, which is harmless to the object list since it is built from `npcs`
        // and not from `stables`.
        if (!pl.id.ends_with("_horse")) continue;
        SimSupplyNpc n;  // its zone object comes from the caravan's rules
        n.npc_id = latin(pl.id);
        n.role = QStringLiteral("stable");
        n.name = latin(pl.name);
        n.model_key = n.npc_id;
        n.aliases << n.npc_id;
        if (const Client::NpcAliasRow* aliases = Client::npc_aliases_of(pl.id))
            for (std::string_view a : aliases->alt)
                if (!a.empty()) n.aliases << latin(a);
        n.x = pl.x;
        n.z = pl.z;
        n.zone = latin(pl.zone);
        n.reach = 16.0;  // the caravan buys within 15 m
        t.stables.push_back(n);
    }

    // Never to be taken for a supply NPC: a player named like the potion
    // seller, a guide with its code, a potion lying on the ground.
    t.decoys.push_back(object_record(7201, QStringLiteral("Herbalist Yangyun"), "player", 9660.0, 1630.0));
    bj::object guide = object_record(7202, QStringLiteral("Guide Liu"), "npc", 9655.0, 1640.0);
    guide[k(wire::kEntityCode)] = "npc_merchant_wang";
    t.decoys.push_back(std::move(guide));
    bj::object potion = object_record(7203, QStringLiteral("HP Potion"), nullptr, 9657.0, 1626.0);
    potion["itemId"] = "hp_potion_05";
    t.decoys.push_back(std::move(potion));

    qint64 mob = 7301;
    for (const auto& pl : demo::JANGAN_MONSTERS) {
        const bool unique = pl.id == "tiger_girl";
        bj::object m = object_record(mob++, unique ? QStringLiteral("Tiger Girl") : QStringLiteral("Mangyang"),
                                     unique ? "unique" : "monster", pl.x, pl.z);
        m[k(wire::kEntityHp)] = unique ? 52000 : 320;
        m[k(wire::kEntityMaxHp)] = unique ? 52000 : 320;
        t.monsters.push_back(std::move(m));
    }
    return t;
}

// The request is lowered but the aliases are compared as stored, so they must be lower case to be
// found. The town's NPCs win over the stable keepers when both carry the alias. The pointer leads
// into the vector and is good only until that vector changes.
const SimSupplyNpc* SimSupplyTown::npc(const QString& id) const {
    const QString want = id.trimmed().toLower();
    if (want.isEmpty()) return nullptr;
    for (const auto& n : npcs)
        if (n.aliases.contains(want)) return &n;
    for (const auto& n : stables)
        if (n.aliases.contains(want)) return &n;
    return nullptr;
}

SimSupplyNpc* SimSupplyTown::npc(const QString& id) {
    // Dropping the const is allowed because this overload is called only on a town that is not
    // const.
    return const_cast<SimSupplyNpc*>(static_cast<const SimSupplyTown*>(this)->npc(id));
}

bj::object SimSupplyTown::npc_object(qint64 entity_id, const QString& name, const QString& model_key, double x,
                                     double z) {
    bj::object e = object_record(entity_id, name, "npc", x, z);
    e[k(wire::kEntityModel[0])] = js(model_key);
    e[k(wire::kEntityHp)] = 1;
    e[k(wire::kEntityMaxHp)] = 1;
    return e;
}

// The order matters: a client that takes the first object with a matching name or code meets the
// decoys before the real NPCs. The shown offset is added only to this output, so the range check
// still uses the true place.
bj::array SimSupplyTown::entities() const {
    bj::array out = decoys;
    for (const auto& n : npcs) out.push_back(npc_object(n.entity_id, n.name, n.model_key, n.x + n.shown_dx, n.z + n.shown_dz));
    for (const auto& m : monsters) out.push_back(m);
    return out;
}

bj::object SimSupplyTown::gear() {
    return bj::object{
        {"weapon", bj::object{{"itemId", "sword01"}, {"plus", 3}, {"durability", 54}, {"maxDurability", 60}}},
        {"chest", bj::object{{"itemId", "armor_chest_01"}, {"durability", 36}, {"maxDurability", 40}}},
    };
}

// The ids have to keep the words the mount requests look for, such as "mount", "cos_hp_potion" and
// "cos_cure_all", or the items stop working there.
bj::array SimSupplyTown::bag_extras() {
    return bj::array{
        bj::object{{"slot", 4}, {"itemId", "mount_horse_scroll"}, {"count", 1}},
        bj::object{{"slot", 5}, {"itemId", "cos_hp_potion_02"}, {"count", 5}},
        bj::object{{"slot", 6}, {"itemId", "cos_cure_all_02"}, {"count", 3}},
        bj::object{{"slot", 7}, {"itemId", "arrow_01"}, {"count", 100}},
    };
}

// Prices are worked out anew on each call, so opening and buying agree as long as the shop data
// stays the same.
std::map<QString, qint64> SimSupplyTown::stock_of(const SimSupplyNpc& n) const {
    std::map<QString, qint64> out;
    if (!shop_data) return out;
    const bj::object* shops = json::as_object(json::get(*shop_data, "npcs"));
    const bj::object* prices = json::as_object(json::get(*shop_data, "prices"));
    if (!shops) return out;
    const bj::object* shop = nullptr;
    for (const QString& key : n.aliases) {
        // The bytes need a named variable because the view passed to the lookup only points into
        // them.
        const QByteArray k8 = key.toUtf8();
        if (const bj::object* rec = json::as_object(json::get(*shops, std::string_view(k8.constData(), std::size_t(k8.size())))))
            shop = json::as_object(json::get(*rec, "shop"));
        // The first alias whose record holds a "shop" object decides; a record without one does
        // not end the search.
        if (shop) break;
    }
    if (!shop) return out;
    // An entry is either a record with "id" and perhaps "price", or a bare id. Its own price
    // counts when above 0, else the first number of the id's row in "prices". An item with neither
    // is left out, so buying it is refused as not sold. When an id occurs twice, the later entry
    // sets the price.
    const auto take = [&](const bj::value& item) {
        const bool rec = item.is_object();
        const QString id = (rec ? qtext_of(json::get(item, "id")) : qtext_of(&item)).toLower();
        if (id.isEmpty()) return;
        qint64 price = rec ? json::try_int(json::get(item, "price")).value_or(0) : 0;
        if (price <= 0 && prices) {
            const QByteArray id8 = id.toUtf8();
            if (const bj::array* row = json::as_array(json::get(*prices, std::string_view(id8.constData(), std::size_t(id8.size())))))
                if (!row->empty()) price = json::try_int(&(*row)[0]).value_or(0);
        }
        if (price > 0) out[id] = price;
    };
    if (const bj::array* items = json::as_array(json::get(*shop, "items")))
        for (const auto& item : *items) take(item);
    if (const bj::array* tabs = json::as_array(json::get(*shop, "tabs")))
        for (const auto& tab : *tabs)
            if (const bj::array* items = json::as_array(json::get(tab, "items")))
                for (const auto& item : *items) take(item);
    return out;
}

// Gear is emptied first, so an entry without "equip" leaves the character with none instead of
// keeping the old pieces. The mount is put away without a message.
void SimSupplyRules::enter(SimPlayer& p, const bj::object& zone_init) {
    p.gear = bj::object();
    if (const bj::object* self = json::as_object(json::get(zone_init, k(wire::kSelf))))
        if (const bj::value* inv = json::get(*self, k(wire::kSelfInventory)))
            if (const bj::object* equip = json::as_object(json::get(*inv, k(wire::kInvEquip)))) p.gear = *equip;
    p.mount_id = 0;
    p.mount_statuses.clear();
}

bool SimSupplyRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    // Static because `d` may point to it for the rest of the call; the handlers can then read keys
    // without testing for null.
    static const bj::value empty = bj::object();
    if (!d || !d->is_object()) d = &empty;
    return handle_shop(town, p, type, d, ctx) || handle_mount(town, p, type, d, ctx);
}

// Each hit restarts the whole combat window.
void SimSupplyRules::hit(SimPlayer& p, const SimContext& ctx) { p.last_hit_at = ctx.now; }

// Wear is reckoned from the maximum, not from the current value, so repeated calls do not add up
// and 100 makes a piece whole. Fractions are cut off: 33 percent of 40 gives 13.
void SimSupplyRules::wear(SimPlayer& p, int percent, const SimContext& ctx) {
    for (auto& kv : p.gear)
        if (bj::object* rec = kv.value().if_object(); rec && rec->contains("maxDurability"))
            (*rec)["durability"] = json::to_int(json::get(*rec, "maxDurability"), 0) * percent / 100;
    send_gear(p, ctx.send);
}

}  // namespace orvex::sim
