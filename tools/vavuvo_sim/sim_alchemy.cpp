/*
 * Settles requests to enhance a piece or apply a stone against the player's bag and worn weapon or
 * shield. The request is recorded first, then the switches in SimAlchemy may silence or refuse it,
 * and only then are target and material resolved to pointers into p.bag or g.equip. Those pointers
 * hold because a used-up record is set to null in place and no slot is removed. Outcomes come from
 * the forced queue before the seeded generator, so the same requests from the same seed end alike.
 * An applied request sends its result first and the inventory second.
 */
#include "tools/vavuvo_sim/sim_alchemy.h"

#include <algorithm>

#include "tools/vavuvo_sim/sim_reference_data.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_buffs.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

// Lower-cased because handle looks for lower-case words in the id; a null or non-object record
// gives an empty id.
QString id_of(const bj::value& rec) {
    const bj::object* o = rec.if_object();
    return o ? qtext_of(json::first_non_empty(*o, {"itemId", "id"})).toLower() : QString();
}

// The bag record a reference {"c": "bag", "i": n} names, or null.
bj::value* bag_ref(SimPlayer& p, const bj::value* ref) {
    // A missing or negative index, one past the end of the bag and an empty slot all end as null,
    // which handle turns into ERR_NO_ITEM for the target and the material.
    const auto i = json::try_int(json::get(ref, "i"));
    if (qtext_of(json::get(ref, "c")) != QLatin1String("bag") || !i || *i < 0 || std::size_t(*i) >= p.bag.size())
        return nullptr;
    bj::value& v = p.bag[std::size_t(*i)];
    return v.is_object() ? &v : nullptr;
}

// The target: a bag record, or the worn weapon or shield.
bj::value* target_ref(SimPlayer& p, SimGear& g, const bj::value* ref) {
    // A worn piece may be named by index or by word, so "0" and "weapon" mean the same. Any other
    // equipment slot gives null and does not fall through to the bag.
    if (qtext_of(json::get(ref, "c")) == QLatin1String("equip")) {
        const QString key = qtext_of(json::get(ref, "i"));
        const char* slot = key == QLatin1String("0") || key == QLatin1String("weapon") ? "weapon"
                           : key == QLatin1String("1") || key == QLatin1String("shield") ? "shield"
                                                                                         : nullptr;
        if (!slot) return nullptr;
        bj::value& v = g.equip[slot];
        return v.is_object() ? &v : nullptr;
    }
    return bag_ref(p, ref);
}

// One piece of a stack is used; the last one empties the slot.
void spend(bj::value& rec) {
    // The emptied slot stays in the bag as null, so the indexes of the other slots do not shift.
    const qint64 have = SimPlayerRules::count_of(rec);
    if (have > 1) SimPlayerRules::set_count(rec.as_object(), have - 1);
    else rec = nullptr;
}

// A piece without "enhanceCounters", or without this key in it, counts as 0.
qint64 counter_of(const bj::object& it, const char* key) {
    return json::try_int(json::get(json::get(it, "enhanceCounters"), key)).value_or(0);
}

// The client's own estimate, in ten-thousandths.
int chance(qint64 plus, bool powder) {
    // Indexed by the current plus; anything outside 0 to 9 gets the last value. Powder adds half
    // again, capped at certainty: +5 goes from 3200 to 4800, while +1 would reach 11250 and stays
    // at 10000.
    static const int base[10] = {9000, 7500, 6000, 5000, 4000, 3200, 2500, 2000, 1600, 1300};
    int p = plus >= 0 && plus < 10 ? base[plus] : 1300;
    if (powder) p = std::min(10000, p * 3 / 2);
    return p;
}

unsigned next(unsigned& s) {
    // Relies on unsigned wrap-around, which is well defined. The result is 0 to 9999, so a chance
    // of 10000 cannot fail.
    s = s * 1103515245u + 12345u;
    return (s >> 8) % 10000u;
}

}  // namespace

std::vector<SimAlchemy::Request> SimAlchemy::of(const QString& type) const {
    std::vector<Request> out;
    for (const Request& r : requests)
        if (r.type == type) out.push_back(r);
    return out;
}

bool SimAlchemyRules::handle(SimAlchemy& a, SimPlayer& p, SimGear& g, const QString& type, const bj::value* d,
                             double now, const GameDataManager* data, const SimPlayerRules::Send& send) {
    const bool enhance = type == QLatin1String("item.enhance");
    const bool stone = type == QLatin1String("stone.apply");
    const bool use = type == QLatin1String("inv.use");
    if (!enhance && !stone && !use) return false;
    if (use) {
        // Equipment used from the bag is recorded here (the wear-again of a
        // piece taken off) and worn by the equipment's rules; potions and
        // scrolls are the other rules'.
        const auto slot = json::try_int(json::get(d, "slot"));
        if (slot && *slot >= 0 && std::size_t(*slot) < p.bag.size() && p.bag[std::size_t(*slot)].is_object() &&
            SimBuffRules::wear_slot_of(p.bag[std::size_t(*slot)], data, g))
            a.requests.push_back({type, d && d->is_object() ? d->as_object() : bj::object(), now});
        return false;
    }
    a.requests.push_back({type, d && d->is_object() ? d->as_object() : bj::object(), now});
    // Silence comes before any change, so an unanswered request spends nothing.
    if (!a.answer) return true;
    if (!a.unrelated_error.isEmpty()) send("err", bj::object{{"code", to_json_string(a.unrelated_error)}, {"msg", ""}});
    if (!a.refuse_code.isEmpty()) {
        send("err", bj::object{{"code", to_json_string(a.refuse_code)}, {"msg", ""}});
        return true;
    }
    bj::value* target = target_ref(p, g, json::get(d, "target"));
    bj::value* material = bag_ref(p, json::get(d, enhance ? "elixir" : "stone"));
    if (!target || !material) {
        send("err", bj::object{{"code", "ERR_NO_ITEM"}, {"msg", ""}});
        return true;
    }
    // Counted after the checks: refused requests and those without an item do not add to it.
    ++a.answered;
    bj::object& it = target->as_object();
    // Copied now, since spending the last piece sets the record to null.
    const QString material_id = id_of(*material);
    if (stone) {
        spend(*material);
        const char* counter = material_id.contains(QLatin1String("immortal")) ? "immortal"
                              : material_id.contains(QLatin1String("astral")) ? "astral"
                              : material_id.contains(QLatin1String("lucky"))  ? "lucky"
                                                                              : nullptr;
        // A forced result wins, and Destroyed counts as a plain failure here. Otherwise a
        // protective stone succeeds without a roll, and other stones roll at 5000 in 10000. The
        // seed moves only when a roll is made.
        bool ok = true;
        if (!a.forced.empty()) {
            ok = a.forced.front() == SimAlchemy::Result::Success;
            a.forced.pop_front();
        } else if (!counter) {
            ok = next(a.seed) < 5000;
        }
        if (ok && counter) {
            bj::value& cm = it["enhanceCounters"];
            if (!cm.is_object()) cm = bj::object();
            cm.as_object()[counter] = counter_of(it, counter) + 1;
        }
        send("stone.applied", bj::object{{"success", ok}});
        SimBuffRules::send_inventory(p, g, send);
        return true;
    }
    // An Advanced Elixir succeeds without a roll: it takes nothing from the forced queue and
    // leaves the powder unspent.
    const bool adv = material_id.contains(QLatin1String("adv"));
    bj::value* powder = bag_ref(p, json::get(d, "powder"));
    if (adv) {
        spend(*material);
        const qint64 adv_plus = json::try_int(json::get(it, "advPlus")).value_or(0) + 1;
        it["advPlus"] = adv_plus;
        send("item.adv_applied", bj::object{{"success", true}, {"advPlus", adv_plus}});
        SimBuffRules::send_inventory(p, g, send);
        return true;
    }
    const qint64 plus = json::try_int(json::get(it, "plus")).value_or(0);
    SimAlchemy::Result r = SimAlchemy::Result::Failure;
    if (!a.forced.empty()) {
        r = a.forced.front();
        a.forced.pop_front();
    } else if (int(next(a.seed)) < chance(plus, powder != nullptr)) {
        r = SimAlchemy::Result::Success;
    }
    // The target may share the stack's slot list: change it before spending.
    bj::object answer{{"success", r == SimAlchemy::Result::Success}};
    // Written before the target can be set to null below, because `it` refers into that record and
    // is invalid afterwards.
    if (r == SimAlchemy::Result::Success) it["plus"] = plus + 1;
    // A failed or destroyed piece reports the plus it had.
    answer["plus"] = r == SimAlchemy::Result::Success ? plus + 1 : plus;
    answer["destroyed"] = r == SimAlchemy::Result::Destroyed;
    if (r == SimAlchemy::Result::Destroyed) *target = nullptr;
    spend(*material);
    // Tested again because the powder may name the same slot as the elixir, which the line above
    // may just have emptied.
    if (powder && powder->is_object()) spend(*powder);
    send("item.enhanced", std::move(answer));
    SimBuffRules::send_inventory(p, g, send);
    return true;
}

// Slots run on without gaps, so the next free one is first_slot plus the array's size: the 17
// records from slot 13 end at 29.
bj::array SimAlchemyRules::demo_bag(int first_slot) {
    static const std::pair<const char*, int> items[] = {
        {"elixir_weapon_01", 12}, {"elixir_shield_01", 6},   {"elixir_armor_01", 6},      {"elixir_accessory_01", 6},
        {"lucky_powder_d1", 8},   {"lucky_powder_d8", 4},    {"stone_immortal_01", 3},    {"stone_immortal_08", 2},
        {"stone_astral_01", 3},   {"stone_astral_08", 2},    {"stone_lucky_01", 3},       {"stone_lucky_08", 2},
        {"magicstone_hp_01", 5},  {"attrstone_pa_01", 5},    {"adv_elixir_weapon_01", 2}, {"devil_jewel_01", 2},
        {"blade_seal_08", 1},
    };
    bj::array out;
    int slot = first_slot;
    for (const auto& [id, qty] : items) out.push_back(bj::object{{"slot", slot++}, {"itemId", id}, {"count", qty}});
    return out;
}

}  // namespace orvex::sim
