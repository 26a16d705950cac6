/*
 * Copies a character's state out of its live player, hunt and gear records and gives it back in
 * two stages at a later entry. into_zone() writes it into the entry document before the entry
 * rules read that document; into() runs after those rules and restores the fields they set from
 * the world. Callers have to keep this order and use both, since stats, gold, bag and position
 * come back through the document alone.
 */
#include "tools/vavuvo_sim/sim_progress.h"

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

bj::string_view k(std::string_view key) { return bj::string_view(key.data(), key.size()); }

bj::object levels_record(const std::map<QString, int>& levels) {
    bj::object out;
    for (const auto& [id, level] : levels) out[to_json_string(id)] = level;
    return out;
}

}  // namespace

SimProgress SimProgress::of(const SimPlayer& p, const SimHunt& h, const SimGear& g) {
    SimProgress s;
    s.level_ = h.level;
    s.xp_ = h.xp;
    s.xp_to_next_ = h.xp_to_next;
    s.sp_ = h.sp;
    s.masteries_ = h.book.masteries;
    s.known_skills_ = h.known_skills;
    s.stat_points_ = p.stat_points;
    s.str_ = p.str_stat;
    s.int_ = p.int_stat;
    s.gold_ = p.gold;
    s.silk_units_ = p.silk_units;
    s.gift_silk_ = p.gift_silk;
    s.storage_gold_ = p.storage_gold;
    s.bag_ = SimPlayerRules::bag_records(p);
    s.storage_ = SimPlayerRules::slot_records(p.storage);
    // Slots that hold no object, such as emptied ones set to null, are left out here; into() makes
    // them null again.
    for (const auto& kv : g.equip)
        if (kv.value().is_object()) s.equip_[kv.key()] = kv.value();
    s.supply_gear_ = p.gear;
    s.quests_ = p.quests;
    s.zone_ = p.zone;
    s.x_ = p.x;
    s.z_ = p.z;
    return s;
}

void SimProgress::into_zone(bj::object& zone_init) const {
    bj::value* self_v = zone_init.if_contains(k(wire::kSelf));
    // A document without a character object is left untouched, so none of the kept state reaches
    // it.
    if (!self_v || !self_v->is_object()) return;
    bj::object& self = self_v->as_object();
    self[k(wire::kSelfLevel)] = level_;
    self[k(wire::kSelfExp[0])] = xp_;
    self[k(wire::kSelfExpToNext[0])] = xp_to_next_;
    self[k(wire::kSelfSp)] = sp_;
    self[k(wire::kSelfMasteries)] = levels_record(masteries_);
    self[k(wire::kSelfSkills[0])] = levels_record(known_skills_);
    self[k(wire::kSelfStatPoints[0])] = stat_points_;
    self[k(wire::kSelfStr)] = str_;
    self[k(wire::kSelfInt)] = int_;
    self[k(wire::kSelfGold)] = gold_;
    // Silk counts whole silk in the character record, hundredths in the wallet.
    self[k(wire::kSelfSilk)] = silk_units_ / 100;
    self[k(wire::kSelfGiftSilk[0])] = gift_silk_;
    // Coordinates mean something in their own zone only. Just the entry's id is lower-cased here,
    // so zone_ must already be lower case to match.
    if (qtext_of(json::get(zone_init, "zoneId")).toLower() == zone_)
        self[k(wire::kSelfPos)] = bj::object{{"x", x_}, {"y", 0.0}, {"z", z_}};
    bj::value& inv_v = self[k(wire::kSelfInventory)];
    if (!inv_v.is_object()) inv_v = bj::object();
    bj::object& inv = inv_v.as_object();
    inv[k(wire::kInvBag)] = bag_;
    inv[k(wire::kInvGold)] = gold_;
    inv[k(wire::kInvStorage[0])] = storage_;
    inv[k(wire::kInvEquip)] = equip_;
}

void SimProgress::into(SimPlayer& p, SimHunt& h, SimGear& g) const {
    h.level = level_;
    p.level = level_;
    h.xp = xp_;
    h.xp_to_next = xp_to_next_;
    h.sp = sp_;
    h.book.masteries = masteries_;
    h.known_skills = known_skills_;
    p.storage_gold = storage_gold_;
    p.quests = quests_;
    p.gear = supply_gear_;
    // Every slot of the entry's gear starts as null and the kept pieces are laid over it. If the
    // entry wears a weapon and a shield and only the weapon was kept, the shield ends as null
    // instead of coming back.
    bj::object equip;
    for (const auto& kv : g.equip) equip[kv.key()] = nullptr;
    for (const auto& kv : equip_) equip[kv.key()] = kv.value();
    g.equip = std::move(equip);
}

}  // namespace orvex::sim
