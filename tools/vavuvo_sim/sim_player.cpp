/*
 * Applies a character's requests to its `SimPlayer` record and sends the resulting messages
 * through the `send` callback. `enter` fills the record from the zone entry, after which `handle`
 * takes walking, item use, revival, teleports and storage. A walk is stored as start, target,
 * start time and speed: `settle` works out the point reached so far, and `arrive` ends the walk.
 * `walk_serial` ties the two together, since each new walk, stop or teleport raises it and an
 * arrival with an older number is ignored. Bag and storage are arrays whose index is the slot,
 * with null for an empty one.
 */
#include "tools/vavuvo_sim/sim_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/client/item_identity.h"
#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"
#include "tools/vavuvo_sim/sim_reference_data.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

bj::string_view k(std::string_view key) { return bj::string_view(key.data(), key.size()); }

constexpr qint64 HP_POTION = 400;
constexpr qint64 MP_POTION = 300;

double dist(double ax, double az, double bx, double bz) { return std::hypot(bx - ax, bz - az); }

QString id_of(const bj::value& rec) { return SimPlayerRules::item_id_of(rec); }

qint64 count_of(const bj::value& rec) { return SimPlayerRules::count_of(rec); }

// The slot of a list, grown with empty entries up to `slot`.
bj::value& slot_at(bj::array& list, std::size_t slot) {
    while (list.size() <= slot) list.emplace_back(nullptr);
    // The reference holds only until the list grows again. Asking for slot 3 of an empty list
    // leaves four entries in it.
    return list[slot];
}

std::optional<std::size_t> slot_arg(const bj::value* d, std::string_view key) {
    const auto n = json::try_int(json::get(d, key));
    // The upper bound also limits how far `slot_at` can grow a list for one record.
    if (!n || *n < 0 || *n > 500) return std::nullopt;
    return std::size_t(*n);
}

// Moves up to `qty` items from `from[slot]` onto their stack in `to`, else
// into the first free slot there.
bool move_items(bj::array& from, std::size_t slot, qint64 qty, bj::array& to, const GameDataManager* data) {
    if (slot >= from.size() || !from[slot].is_object()) return false;
    // A copy is taken because the source entry is reduced or emptied before the target is
    // searched.
    bj::object rec = from[slot].as_object();
    const qint64 have = count_of(from[slot]);
    // All or nothing: asking for 6 out of a stack of 5 moves none and changes neither list.
    if (qty < 1 || qty > have) return false;
    const qint64 n = qty;
    if (have > n) {
        SimPlayerRules::set_count(from[slot].as_object(), have - n);
    } else {
        from[slot] = nullptr;
    }
    SimPlayerRules::set_count(rec, n);
    // The old position means nothing in the other list; the array index gives the new one.
    rec.erase("slot");
    const bj::value moved(rec);
    for (auto& e : to)
        if (e.is_object() && SimPlayerRules::stacks_with(e, moved, data)) {
            SimPlayerRules::set_count(e.as_object(), count_of(e) + n);
            return true;
        }
    for (auto& e : to)
        if (!e.is_object()) {
            e = rec;
            return true;
        }
    to.push_back(rec);
    return true;
}

// Leaves empty slots out and keeps the position in "slot": null, A, null, B becomes A with slot 1
// and B with slot 3.
bj::array listed(const bj::array& list) {
    bj::array out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object()) continue;
        bj::object rec = list[i].as_object();
        rec["slot"] = i;
        out.push_back(std::move(rec));
    }
    return out;
}

void send_vitals(const SimPlayer& p, const SimPlayerRules::Send& send) {
    send("vitals.update", bj::object{{"hp", p.hp}, {"mp", p.mp}, {"maxHp", p.max_hp}, {"maxMp", p.max_mp}});
}


void send_storage(const SimPlayer& p, const SimPlayerRules::Send& send, bool guild) {
    if (guild)
        send("guild.bankState", bj::object{{"items", listed(p.guild_storage)}, {"gold", p.guild_gold}});
    else
        send("bank.items", bj::object{{"items", listed(p.storage)}, {"gold", p.storage_gold}});
}

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The town a return scroll and a respawn lead to.
constexpr std::string_view HOME_PRESET = "jangan";

// The part of the segment from (fx, fz) to (tx, tz) before it first enters
// `a` (0..1), or none when it never does; the slab test.
std::optional<double> entry_of(const SimArea& a, double fx, double fz, double tx, double tz) {
    double lo = 0.0;
    double hi = 1.0;
    const auto slab = [&](double from, double to, double min, double max) {
        const double d = to - from;
        // A segment that does not move along this axis is either inside the band for its whole
        // length or never.
        if (d == 0.0) return min <= from && from <= max;
        double t0 = (min - from) / d;
        double t1 = (max - from) / d;
        // Walking towards smaller coordinates meets the far edge first, so the two are put in
        // order.
        if (t0 > t1) std::swap(t0, t1);
        // Both axes narrow the same `lo` and `hi`. For an area with x 10 to 20 and z -5 to 5, a
        // walk from (0, 0) to (40, 0) gives 0.25 to 0.5 on x, z changes nothing, and the entry is
        // at 0.25.
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        return lo <= hi;
    };
    if (!slab(fx, tx, a.x0, a.x1) || !slab(fz, tz, a.z0, a.z1)) return std::nullopt;
    // A segment that starts inside the area gives 0, because `lo` never falls below its first
    // value.
    return lo;
}

}  // namespace

QString SimPlayerRules::item_id_of(const bj::value& rec) {
    const bj::object* o = rec.if_object();
    return o ? qtext_of(json::first_non_empty(*o, {"itemId", "id"})).toLower() : QString();
}

qint64 SimPlayerRules::count_of(const bj::value& rec) {
    // By the keys the client reads, so both sides count one stack alike.
    const bj::object* o = rec.if_object();
    return o ? items::quantity(*o, items::QTY_KEYS, 1) : 1;
}

void SimPlayerRules::set_count(bj::object& rec, qint64 n) {
    // Every quantity key goes first, or `count_of` could still read an old number from one of the
    // others.
    for (std::string_view key : items::QTY_KEYS) rec.erase(bj::string_view(key.data(), key.size()));
    rec["count"] = n;
}

std::optional<qint64> SimPlayerRules::quantity_arg(const bj::value* d, std::string_view key) {
    const bj::value* v = json::get(d, key);
    // A missing or null quantity means one item; one that cannot be read gives no value, which
    // `handle` refuses.
    if (!v || v->is_null()) return 1;
    return json::try_int(v);
}

bj::array SimPlayerRules::bag_records(const SimPlayer& p) { return slot_records(p.bag); }

bj::array SimPlayerRules::slot_records(const bj::array& list) {
    // The position is the slot (the client reads a bag list so): an empty
    // slot stays as null, trailing empty slots are left off.
    bj::array out;
    // One past the last filled slot. For null, A, null it is 2, so the result is null and A with
    // slot 1.
    std::size_t used = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object()) used = i + 1;
    for (std::size_t i = 0; i < used; ++i) {
        if (!list[i].is_object()) {
            out.emplace_back(nullptr);
            continue;
        }
        bj::object rec = list[i].as_object();
        rec["slot"] = i;
        out.push_back(std::move(rec));
    }
    return out;
}

bj::value SimPlayerRules::bag_value(const SimPlayer& p) {
    if (!p.bag_as_map) return bag_records(p);
    // The map form has the slot number as its key and keeps every empty slot as null, the trailing
    // ones included.
    bj::object out;
    for (std::size_t i = 0; i < p.bag.size(); ++i) {
        bj::value rec = p.bag[i].is_object() ? p.bag[i] : bj::value(nullptr);
        if (rec.is_object()) rec.as_object()["slot"] = i;
        out[std::to_string(i)] = std::move(rec);
    }
    return out;
}

void SimPlayerRules::send_bag(const SimPlayer& p, const Send& send) {
    bj::object d{{"bag", bag_value(p)}, {"gold", p.gold}};
    // The capacity is sent only when one is set.
    if (p.bag_capacity > 0) d["capacity"] = p.bag_capacity;
    send("inv.update", std::move(d));
}

bj::value* SimPlayerRules::stack_of(SimPlayer& p, const QString& item_id) {
    const QString id = item_id.toLower();
    // The bag's entries are compared with a record that holds nothing but the id. The pointer
    // returned points into `p.bag` and must not be kept while the bag grows.
    const bj::object fresh{{"itemId", to_json_string(id)}};
    for (auto& e : p.bag)
        if (e.is_object() && item_id_of(e) == id && items::same_piece(e.as_object(), fresh)) return &e;
    return nullptr;
}

namespace {

// The kinds of the reference data that are used up and stack.
bool consumable_kind(const QString& type) {
    static const QStringList kinds = {"consumable", "potion", "petconsumable", "pill",  "ammo",
                                      "scroll",     "spscroll", "spsaver",     "elixir", "powder",
                                      "stone",      "magicstone", "attrstone", "material", "tradegood"};
    return kinds.contains(type.trimmed().toLower());
}

}  // namespace

bool SimPlayerRules::stackable(const bj::value& rec, const GameDataManager* data) {
    const bj::object* own = rec.if_object();
    if (!own) return false;
    const bj::object def = SimReferenceData::item_definition(data, item_id_of(rec));
    // The reference data outranks the record; the record's own fields count only for an item the
    // data does not have.
    const bj::object& known = def.empty() ? *own : def;
    if (!json::is_empty(json::get(known, "slot"))) return false;
    if (json::try_int(json::get(known, "stackMax")).value_or(0) > 1 || consumable_kind(qtext_of(json::get(known, "type"))))
        return true;
    // An item the data does not know: a record that holds more than one
    // is a stack.
    return def.empty() && count_of(rec) > 1;
}

bool SimPlayerRules::stacks_with(const bj::value& onto, const bj::value& rec, const GameDataManager* data) {
    const bj::object* a = onto.if_object();
    const bj::object* b = rec.if_object();
    // One stackable record of the two is enough, since `stackable` may judge an unknown item by
    // the count of the record at hand.
    return a && b && item_id_of(onto) == item_id_of(rec) && (stackable(onto, data) || stackable(rec, data)) &&
           items::same_piece(*a, *b);
}

// The items go onto an existing stack, else into the first empty slot, else into a new slot at the
// end.
void SimPlayerRules::add_items(SimPlayer& p, const QString& item_id, qint64 qty) {
    if (bj::value* stack = stack_of(p, item_id)) {
        set_count(stack->as_object(), count_of(*stack) + qty);
        return;
    }
    bj::object rec{{"itemId", to_json_string(item_id)}, {"count", qty}};
    for (auto& e : p.bag)
        if (!e.is_object()) {
            e = std::move(rec);
            return;
        }
    p.bag.push_back(std::move(rec));
}

const nav::TeleportPreset* SimPlayerRules::preset(const QString& preset_id) {
    // The bytes are held in a local because the view passed to the lookup does not own them.
    const QByteArray id = preset_id.toLatin1();
    return nav::find_teleport_preset(std::string_view(id.constData(), std::size_t(id.size())));
}

bj::object* SimPlayerRules::bag_record(SimPlayer& p, qint64 slot) {
    // The sign is checked before the cast, which would turn a negative slot into a huge index.
    if (slot < 0 || std::size_t(slot) >= p.bag.size()) return nullptr;
    return p.bag[std::size_t(slot)].if_object();
}

// Takes the full quantity or nothing, and returns what was taken. An emptied slot becomes null
// instead of being erased, so the slots after it keep their numbers.
qint64 SimPlayerRules::take_items(SimPlayer& p, std::size_t slot, qint64 qty) {
    if (slot >= p.bag.size() || !p.bag[slot].is_object()) return 0;
    bj::value& rec = p.bag[slot];
    const qint64 have = count_of(rec);
    if (qty < 1 || qty > have) return 0;
    if (have > qty)
        set_count(rec.as_object(), have - qty);
    else
        rec = nullptr;
    return qty;
}

double SimPlayerRules::ground(const SimPlayer& p, double x, double z) const {
    const SimZone* zone = zones ? zones->zone(p.zone) : nullptr;
    // Without zone data the ground lies at height 0.
    return zone ? zone->terrain(x, z) : 0.0;
}

namespace {

// Puts the character on a teleport row's arrival point.
void place(const SimPlayerRules& rules, SimPlayer& p, const nav::TeleportPreset& to,
                  const SimPlayerRules::Send& send) {
    ++p.walk_serial;  // a walk under way ends here
    p.walking = false;
    p.zone = text(to.zone);
    p.x = to.x;
    p.z = to.z;
    send("entity.teleport", bj::object{{"id", p.entity_id}, {"x", p.x}, {"y", rules.ground(p, p.x, p.z)}, {"z", p.z}});
}

}  // namespace

void SimPlayerRules::put_at_slots(bj::array& list, const bj::array& records) {
    // Whatever key a record counts with, the simulator's records say "count".
    for (const auto& rec : records)
        if (const auto slot = slot_arg(&rec, "slot")) {
            bj::object placed = rec.as_object();
            set_count(placed, count_of(rec));
            slot_at(list, *slot) = std::move(placed);
        }
}

void SimPlayerRules::enter(SimPlayer& p, const bj::object& zone_init) {
    const bj::object* self = json::as_object(json::get(zone_init, k(wire::kSelf)));
    // Without a record of the character itself the player stays as it was.
    if (!self) return;
    p.entity_id = json::to_int(json::first_present(*self, wire::kSelfEntityId), 0);
    p.zone = qtext_of(json::get(zone_init, "zoneId")).toLower();
    // The default is 1 because 0 means dead: a record without the field still enters alive.
    p.hp = json::to_int(json::first_present(*self, wire::kSelfHp), 1);
    p.max_hp = json::to_int(json::first_present(*self, wire::kSelfMaxHp), 1);
    p.mp = json::to_int(json::first_present(*self, wire::kSelfMp), 1);
    p.max_mp = json::to_int(json::first_present(*self, wire::kSelfMaxMp), 1);
    p.gold = json::to_int(json::get(*self, k(wire::kSelfGold)), 0);
    p.char_id = qtext_of(json::get(*self, k(wire::kSelfCharId)));
    p.name = qtext_of(json::get(*self, k(wire::kSelfName)));
    // Silk counts whole silk in the character record, hundredths in the wallet.
    p.silk_units = json::to_int(json::get(*self, k(wire::kSelfSilk)), 0) * 100;
    p.gift_silk = json::to_int(json::first_present(*self, wire::kSelfGiftSilk), 0);
    p.stat_points = int(json::to_int(json::first_present(*self, wire::kSelfStatPoints), 0));
    p.str_stat = int(json::to_int(json::get(*self, k(wire::kSelfStr)), 20));
    p.int_stat = int(json::to_int(json::get(*self, k(wire::kSelfInt)), 20));
    if (const bj::object* pos = json::as_object(json::get(*self, k(wire::kSelfPos)))) {
        p.x = json::to_float(json::get(*pos, "x"), 0.0);
        p.z = json::to_float(json::get(*pos, "z"), 0.0);
    }
    // The bag is always rebuilt, while the storage is replaced only when the entry names one and
    // otherwise keeps its contents.
    p.bag.clear();
    if (const bj::value* inv = json::get(*self, k(wire::kSelfInventory))) {
        if (const bj::array* bag = json::as_array(json::get(*inv, k(wire::kInvBag)))) put_at_slots(p.bag, *bag);
        // A storage the world entry names (the character page's demo).
        if (const bj::array* store = json::as_array(json::get(*inv, k(wire::kInvStorage[0])))) {
            p.storage.clear();
            put_at_slots(p.storage, *store);
        }
    }
    if (const bj::array* ents = json::as_array(json::first_non_empty(zone_init, wire::kZoneEntities)))
        for (const auto& e : *ents) {
            const QString model = qtext_of(json::first_non_empty(e.as_object(), wire::kEntityModel)).toLower();
            if (!model.contains(QLatin1String("warehouse"))) continue;
            // The lowered model text serves as the keeper's id, and bank requests have to name it
            // as "npcId". With several warehouse entities the last one counts.
            p.keeper_id = model;
            p.keeper_x = json::to_float(json::get(e, k(wire::kX)), 0.0);
            p.keeper_z = json::to_float(json::get(e, k(wire::kZ)), 0.0);
        }
}

// Returns the seconds until arrival for an accepted "move.click" and no value for anything else,
// including refused walks and unknown types. `arrive` has to be given the `walk_serial` that
// belongs to the walk.
std::optional<double> SimPlayerRules::handle(SimPlayer& p, const QString& type, const bj::value* d,
                                             const Send& send) const {
    if (type == QLatin1String("move.click")) {
        const auto tx = json::try_float(json::get(d, "x"));
        const auto tz = json::try_float(json::get(d, "z"));
        if (!tx || !tz || p.hp <= 0 || !std::isfinite(*tx) || !std::isfinite(*tz)) return std::nullopt;
        settle(p);  // a new walk starts where the last one has got to
        double ex = *tx, ez = *tz;
        if (const SimZone* zone = zones ? zones->zone(p.zone) : nullptr) {
            double sx = 0.0, sz = 0.0;
            bool first = false;
            // A true result means the ground ends the walk early, at `sx`, `sz`; with `first` set
            // there is no walk at all.
            if (zone->walk(p.x, p.z, ex, ez, sx, sz, first)) {
                if (first) {
                    ++p.walks_refused;
                    p.walking = false;
                    // The old walk is over too, so its pending arrival must no longer match.
                    ++p.walk_serial;
                    send("entity.stop", bj::object{{"id", p.entity_id}, {"x", p.x}, {"y", ground(p, p.x, p.z)}, {"z", p.z}});
                    return std::nullopt;
                }
                ++p.walks_stopped;
                ex = sx;
                ez = sz;
            }
        }
        // A blocked strip ends the walk half a metre before it.
        for (const SimArea& a : blocked) {
            // Each strip is tested against the end as shortened so far, so the nearest one
            // decides.
            const auto t = entry_of(a, p.x, p.z, ex, ez);
            if (!t) continue;
            const double length = dist(p.x, p.z, ex, ez);
            // With the entry at 0.25 of a 40 metre walk, `keep` is 0.25 - 0.0125 = 0.2375, and the
            // walk ends at 9.5 metres. Less than half a metre before the strip it becomes 0 and
            // the character stays put.
            const double keep = length > 0.0 ? std::max(0.0, *t - 0.5 / length) : 0.0;
            ex = p.x + (ex - p.x) * keep;
            ez = p.z + (ez - p.z) * keep;
        }
        p.walking = true;
        p.walk_fx = p.x;
        p.walk_fz = p.z;
        p.walk_t0 = clock ? clock() : steady_seconds();
        // The speed is stored with the walk, so `settle` works with the speed announced to the
        // client even if `move_speed` changes meanwhile.
        p.walk_speed = move_speed;
        p.walk_tx = ex;
        p.walk_tz = ez;
        ++p.walk_serial;
        send("entity.move", bj::object{{"id", p.entity_id}, {"fx", p.x}, {"fz", p.z}, {"tx", ex}, {"tz", ez},
                                       {"speed", move_speed}});
        return dist(p.x, p.z, ex, ez) / move_speed;
    }
    if (type == QLatin1String("move.stop")) {
        // This has to come before `walking` is cleared, because `settle` does nothing for a
        // character that stands.
        settle(p);
        p.walking = false;
        ++p.walk_serial;
        send("entity.stop", bj::object{{"id", p.entity_id}, {"x", p.x}, {"y", ground(p, p.x, p.z)}, {"z", p.z}});
        return std::nullopt;
    }
    if (type == QLatin1String("inv.use")) {
        use_item(p, d, send);
        return std::nullopt;
    }
    if (type == QLatin1String("taction.teleport")) {
        // With `ignore_returns` set the request is dropped without an answer, and so is an unknown
        // preset below.
        if (p.ignore_returns) return std::nullopt;
        if (const auto* to = preset(qtext_of(json::get(d, "presetId")))) place(*this, p, *to, send);
        return std::nullopt;
    }
    if (type == QLatin1String("revive.respond")) {
        // An accepted offer that is still open revives in place.
        const bj::object* o = d ? d->if_object() : nullptr;
        const QString offer = o ? qtext_of(json::first_non_empty(*o, {"offerId", "id"})) : QString();
        if (p.hp > 0 || p.revive_offer_id.isEmpty() || offer != p.revive_offer_id ||
            !json::truthy(json::get(d, "accept")))
            return std::nullopt;
        // The offer is spent before the revival, so a second answer to it is ignored.
        p.revive_offer_id.clear();
        // Half of the maximum, rounded down but at least 1: 901 gives 450, and a maximum of 1
        // still gives 1. Mana stays as it is.
        set_vitals(p, std::max<qint64>(1, p.max_hp / 2), p.mp, send);
        return std::nullopt;
    }
    if (type == QLatin1String("respawn.request")) {
        if (p.hp > 0) return std::nullopt;
        p.hp = p.max_hp;
        p.mp = p.max_mp;
        // `HOME_PRESET` must name a row of the teleport table, since the result is dereferenced
        // directly.
        place(*this, p, *nav::find_teleport_preset(HOME_PRESET), send);
        send_vitals(p, send);
        return std::nullopt;
    }
    if (type == QLatin1String("exch.open")) {
        p.exchange_open = true;
        // Opened without an NPC (the storage page) it also shows the
        // storage's contents.
        if (qtext_of(json::get(d, "npcId")).isEmpty()) send_storage(p, send, false);
        return std::nullopt;
    }
    if (type == QLatin1String("exch.close")) {
        p.exchange_open = false;
        return std::nullopt;
    }
    const bool guild = type == QLatin1String("guild.bank");
    if (!guild && !type.startsWith(QLatin1String("bank."))) return std::nullopt;
    // The guild's bank names its operation in "op"; the character's own carries it in the type, so
    // "bank.depositGold" gives "depositGold".
    const QString op = guild ? qtext_of(json::get(d, "op")) : type.mid(5);
    // Opening is answered before the keeper is checked, so the contents can be read from anywhere.
    if (op == QLatin1String("open")) {
        send_storage(p, send, guild);
        return std::nullopt;
    }
    // The keeper serves only inside an open exchange and within its reach.
    const bool near = !p.keeper_id.isEmpty() && qtext_of(json::get(d, "npcId")) == p.keeper_id &&
                      dist(p.x, p.z, p.keeper_x, p.keeper_z) <= p.keeper_range + 1.0;
    if (!p.exchange_open || !near) {
        ++p.requests_refused;
        sim_refuse(send, "ERR_NOT_NEAR", "err.bank.not_near",
                   bj::object{{"npcId", to_json_string(qtext_of(json::get(d, "npcId")))}});
        return std::nullopt;
    }
    bj::array& store = guild ? p.guild_storage : p.storage;
    const std::optional<qint64> qty = quantity_arg(d, "qty");
    // A negative or unreadable amount counts as 0; otherwise a negative deposit would move gold
    // the other way.
    const qint64 amount = std::max<qint64>(0, json::try_int(json::get(d, "amount")).value_or(0));
    bool ok = false;
    if (op == QLatin1String("depositItem") || op == QLatin1String("withdrawItem")) {
        const bool deposit = op == QLatin1String("depositItem");
        const std::string_view slot_key = deposit ? "bagSlot" : "bankSlot";
        const auto s = slot_arg(d, slot_key);
        // Deposit and withdrawal are the same move with the two lists swapped.
        if (s && qty) ok = deposit ? move_items(p.bag, *s, *qty, store, data) : move_items(store, *s, *qty, p.bag, data);
        if (!ok) {
            // A slot without an item, or a quantity it does not hold.
            const bj::value* named = json::get(d, slot_key);
            ++p.requests_refused;
            sim_refuse(send, "ERR_BANK", "err.bank.bad_item", bj::object{{"slot", named ? *named : bj::value()}});
            return std::nullopt;
        }
    } else if (op == QLatin1String("depositGold") && amount <= p.gold) {
        // The branch condition has already held the amount to the balance it is taken from, so
        // neither side falls below zero.
        p.gold -= amount;
        (guild ? p.guild_gold : p.storage_gold) += amount;
        ok = true;
    } else if (op == QLatin1String("withdrawGold") && amount <= (guild ? p.guild_gold : p.storage_gold)) {
        (guild ? p.guild_gold : p.storage_gold) -= amount;
        p.gold += amount;
        ok = true;
    }
    // Gold beyond the balance and unknown operations end here: they are counted, but no message is
    // sent.
    if (!ok) {
        ++p.requests_refused;
        return std::nullopt;
    }
    // Storage and bag both go out, as every accepted operation may have changed either side.
    send_storage(p, send, guild);
    SimPlayerRules::send_bag(p, send);
    return std::nullopt;
}

// Kinds are told apart by parts of the item id, so the order of the tests matters. An item that
// matches none of them stays in the bag and gets no answer.
void SimPlayerRules::use_item(SimPlayer& p, const bj::value* d, const Send& send) const {
    const auto slot = slot_arg(d, "slot");
    if (!slot || *slot >= p.bag.size() || !p.bag[*slot].is_object()) return;
    const QString id = id_of(p.bag[*slot]);
    // Takes one item from the slot, counts the use and sends the bag. The branches call it only
    // once the use is accepted, so a refused item is kept.
    const auto use_up = [&] {
        ++p.items_used;
        const qint64 left = count_of(p.bag[*slot]) - 1;
        if (left > 0)
            set_count(p.bag[*slot].as_object(), left);
        else
            p.bag[*slot] = nullptr;
        send_bag(p, send);
    };
    // The dead may use a resurrection scroll only: it revives in place, or
    // the scripted refusal answers.
    if (p.hp <= 0) {
        if (!id.contains(QLatin1String("res_scroll"))) return;
        if (!p.res_scroll_refusal.isEmpty()) {
            send("err", bj::object{{"code", to_json_string(p.res_scroll_refusal)}, {"msg", "Diriliş engellendi"}});
            return;
        }
        use_up();
        set_vitals(p, std::max<qint64>(1, p.max_hp / 2), p.mp, send);
        return;
    }
    const auto has = [&](const char* word) { return id.contains(QLatin1String(word)); };

    // Potions and grains: one group cooldown each; nothing to restore, or
    // the group still cooling down, and the item is not taken (nothing is said).
    QString group;
    if (has("vigor"))
        group = QStringLiteral("vigor");
    else if (has("hp_potion") || has("hp_grain"))
        group = QStringLiteral("hp");
    else if (has("mp_potion") || has("mp_grain"))
        group = QStringLiteral("mp");
    if (!group.isEmpty()) {
        const double now = clock ? clock() : steady_seconds();
        // The map holds the time from which each group may be used again; a group not in it is
        // ready.
        if (auto it = p.potion_ready.find(group); it != p.potion_ready.end() && now < it->second) return;
        // "vigor" passes both tests and fills whichever side is short. With full health and low
        // mana it restores mana only.
        const bool hp_side = group != QLatin1String("mp") && p.hp < p.max_hp;
        const bool mp_side = group != QLatin1String("hp") && p.mp < p.max_mp;
        if (!hp_side && !mp_side) return;
        // The maximum caps the gain: 700 of 1000 plus 400 ends at 1000.
        if (hp_side) p.hp = std::min(p.max_hp, p.hp + HP_POTION);
        if (mp_side) p.mp = std::min(p.max_mp, p.mp + MP_POTION);
        send_vitals(p, send);
        use_up();
        if (potion_cooldown_ms > 0) {
            // Milliseconds become seconds of the same clock: used at 20.0 with 15000 ms, the group
            // is ready at 35.0.
            p.potion_ready[group] = now + potion_cooldown_ms / 1000.0;
            send("potion.cooldown", bj::object{{"group", to_json_string(group)}, {"durationMs", potion_cooldown_ms}});
        }
        return;
    }
    if (id.startsWith(QLatin1String("pill_purification")) || id.startsWith(QLatin1String("pill_universal"))) {
        // With nothing to cure the pill is kept.
        if (p.statuses.empty()) return;
        p.statuses.clear();
        send("statuses.update", bj::object{{"id", p.entity_id}, {"statuses", bj::array{}}});
        use_up();
        return;
    }
    if (id.startsWith(QLatin1String("cos_cure_all"))) {
        // This cures the pet only, under the id that `set_statuses` stored last.
        if (p.pet_id == 0 || p.pet_statuses.empty()) return;
        p.pet_statuses.clear();
        send("statuses.update", bj::object{{"id", p.pet_id}, {"statuses", bj::array{}}});
        use_up();
        return;
    }
    // Tested before the plain "scroll" below, because an id may contain both words and would then
    // be used up without the journey.
    if (has("return")) {
        // Cast first, in town at its end.
        if (p.returning || p.ignore_returns) return;
        // Set for the length of the cast, so that a second return item is neither used up nor
        // starts another cast.
        p.returning = true;
        use_up();
        send("return.begin", bj::object{{"durationMs", return_cast_ms}});
        if (later)
            later(p, return_cast_ms / 1000.0, [this](SimPlayer& q, const Send& s) {
                // The flag may have been cleared during the cast, and then the journey does not
                // take place.
                if (!q.returning) return;
                q.returning = false;
                s("return.end", bj::object{});
                place(*this, q, *nav::find_teleport_preset(HOME_PRESET), s);
            });
        return;
    }
    // Any other scroll is simply used up and changes nothing else here.
    if (has("scroll")) use_up();
}

void SimPlayerRules::set_statuses(SimPlayer& p, const bj::array& statuses, qint64 pet_id, const Send& send) {
    // A pet id other than 0 directs the list to the pet and is remembered for the later cure. The
    // list replaces the former one as a whole.
    if (pet_id != 0) {
        p.pet_id = pet_id;
        p.pet_statuses = statuses;
    } else {
        p.statuses = statuses;
    }
    send("statuses.update", bj::object{{"id", pet_id != 0 ? pet_id : p.entity_id}, {"statuses", statuses}});
}

void SimPlayerRules::arrive(SimPlayer& p, int serial, const Send& send) const {
    if (serial != p.walk_serial) return;  // a newer walk or a teleport replaced it
    p.walking = false;
    // The exact target is taken instead of a computed point, so timer inaccuracy does not shift
    // the character.
    p.x = p.walk_tx;
    p.z = p.walk_tz;
    send("entity.stop", bj::object{{"id", p.entity_id}, {"x", p.x}, {"y", ground(p, p.x, p.z)}, {"z", p.z}});
}

// Moves the character to the point its walk has reached but leaves the walk's start and time
// alone, so repeated calls do not add up.
void SimPlayerRules::settle(SimPlayer& p) const {
    if (!p.walking) return;
    const double length = dist(p.walk_fx, p.walk_fz, p.walk_tx, p.walk_tz);
    const double walked = std::max(0.0, ((clock ? clock() : steady_seconds()) - p.walk_t0) * p.walk_speed);
    // On a walk from x 0 to 20 at 5 metres per second, 1.5 s make 7.5 metres, a share of 0.375 and
    // x 7.5. The share stops at 1 when the arrival is late, and a walk of no length counts as
    // finished, which avoids a division by zero.
    const double share = length > 0.0 && p.walk_speed > 0.0 ? std::min(1.0, walked / length) : 1.0;
    p.x = p.walk_fx + (p.walk_tx - p.walk_fx) * share;
    p.z = p.walk_fz + (p.walk_tz - p.walk_fz) * share;
}

void SimPlayerRules::set_vitals(SimPlayer& p, qint64 hp, qint64 mp, const Send& send) {
    // Values outside the range are clamped: -50 becomes 0, which makes the character dead, and
    // anything above the maximum becomes the maximum.
    p.hp = std::clamp<qint64>(hp, 0, p.max_hp);
    p.mp = std::clamp<qint64>(mp, 0, p.max_mp);
    send_vitals(p, send);
}

}  // namespace orvex::sim
