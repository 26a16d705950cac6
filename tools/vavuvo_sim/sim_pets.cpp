/*
 * Answers pet settings and the use of pet items by changing the pet flags in `SimPlayer` and
 * sending the matching state record. An item is recognised from the bag record in the requested
 * slot, and a request that concerns no pet item returns false with nothing changed. The attack pet
 * is tracked by two flags, out and dead, which decide whether the flute or the grass is accepted.
 */
#include "tools/vavuvo_sim/sim_pets.h"

#include "core/json/json_read.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

enum class PetItem { none, grab_scroll, flute, grass };

PetItem pet_item(const QString& id) {
    // Scrolls match by prefix, so "pet_scroll_wolf" counts; the flute and the grass need their
    // exact ids.
    if (id.startsWith(QLatin1String("pet_scroll"))) return PetItem::grab_scroll;
    if (id == QLatin1String("growth_pet_flute")) return PetItem::flute;
    if (id == QLatin1String("pet_revival_grass")) return PetItem::grass;
    return PetItem::none;
}

bj::object attack_pet_record() {
    return bj::object{{"active", true},
                      {"summoned", true},
                      {"id", SimPetRules::ATTACK_PET_ID},
                      {"hp", SimPetRules::ATTACK_PET_HP}};
}

}  // namespace

bj::object SimPetRules::grab_pet_record(const SimPlayer& p) {
    bj::object rec;
    // The id is present only while the pet is out, and settings only once some are stored.
    if (p.grab_pet_out) rec["id"] = GRAB_PET_ID;
    rec["grab_active"] = p.grab_pet_out;
    rec["active"] = p.grab_pet_out;
    if (!p.pet_settings.empty()) rec["settings"] = p.pet_settings;
    return rec;
}

void SimPetRules::kill_attack_pet(SimPlayer& p, const SimPlayerRules::Send& send) {
    p.attack_pet_out = false;
    p.attack_pet_dead = true;
    send("gpet.state", bj::object{{"dead", true}});
}

bool SimPetRules::handle(SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("pet.settings")) {
        // The new settings replace the old ones as a whole; a payload that is no object empties
        // them.
        p.pet_settings = d && d->is_object() ? d->get_object() : bj::object();
        ctx.send("pet.state", grab_pet_record(p));
        return true;
    }
    if (type != QLatin1String("inv.use")) return false;
    const auto slot = json::try_int(json::get(d, "slot"));
    // A missing slot, one out of range and an empty one all give null here and end as "none"
    // below.
    const bj::object* rec = slot ? SimPlayerRules::bag_record(p, *slot) : nullptr;
    const PetItem item = rec ? pet_item(SimPlayerRules::item_id_of(bj::value(*rec))) : PetItem::none;
    if (item == PetItem::none) return false;
    ++p.pet_uses;
    // The use is counted before this return, yet the item stays in the bag.
    if (p.pet_records_frozen) return true;
    switch (item) {
    case PetItem::grab_scroll:
        p.grab_pet_out = true;
        SimPlayerRules::take_items(p, std::size_t(*slot), 1);
        SimPlayerRules::send_bag(p, ctx.send);
        ctx.send("pet.state", bj::object{{"id", GRAB_PET_ID}, {"grab_active", true}});
        break;
    case PetItem::flute:
        // A dead pet has to be revived with the grass first. The flute itself is not used up.
        if (p.attack_pet_dead) {
            sim_refuse(ctx.send, "ERR_PET_DEAD", "err.pet.dead", bj::object{});
            break;
        }
        p.attack_pet_out = true;
        ctx.send("gpet.state", attack_pet_record());
        break;
    case PetItem::grass:
        if (!p.attack_pet_dead) {
            sim_refuse(ctx.send, "ERR_PET_ALIVE", "err.pet.not_dead", bj::object{});
            break;
        }
        // Clearing the dead flag is what lets the flute work again.
        p.attack_pet_dead = false;
        p.attack_pet_out = true;
        SimPlayerRules::take_items(p, std::size_t(*slot), 1);
        SimPlayerRules::send_bag(p, ctx.send);
        ctx.send("gpet.state", attack_pet_record());
        break;
    case PetItem::none: break;
    }
    return true;
}

// The items take three slots in a row: with `first_slot` 10 they lie in 10, 11 and 12.
bj::array SimPetRules::demo_bag(int first_slot) {
    return bj::array{
        bj::object{{"slot", first_slot}, {"itemId", "pet_scroll_wolf"}, {"count", 5}},
        bj::object{{"slot", first_slot + 1}, {"itemId", "growth_pet_flute"}, {"count", 1}},
        bj::object{{"slot", first_slot + 2}, {"itemId", "pet_revival_grass"}, {"count", 3}},
    };
}

}  // namespace orvex::sim
