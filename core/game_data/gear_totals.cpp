/*
 * Adds up the statistics of worn gear: of_worn starts from zero totals, skips entries that are not
 * objects, and passes each computed record to add, which accumulates it.
 */
#include "core/game_data/gear_totals.h"

#include <cfenv>
#include <cmath>

namespace orvex::inventory {

double round_half_even(double v) {
    const int mode = std::fegetround();
    // nearbyint follows the current rounding mode, so it is set for this call and then put back
    // for the caller: 2.5 gives 2, 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}

void GearTotals::add(const ItemStats& s) {
    auto rounded = [&](std::string_view k) { return round_half_even(s.value(k)); };
    phys_atk_min += rounded("physAtkMin");
    phys_atk_max += rounded("physAtkMax");
    mag_atk_min += rounded("magAtkMin");
    mag_atk_max += rounded("magAtkMax");
    // Added unrounded: two items of 0.5 make 1 here, while a rounded field would get 0.
    phys_def += s.value("physDef");
    mag_def += s.value("magDef");
    phys_absorb += s.value("physAbsorb");
    mag_absorb += s.value("magAbsorb");
    attack_rate += rounded("attackRate");
    parry_ratio += rounded("parryRatio");
    crit_rating += rounded("critRating");
    block_ratio += rounded("blockRatio");
    str_flat += rounded("strFlat");
    int_flat += rounded("intFlat");
    hp_flat += rounded("hpFlat");
    mp_flat += rounded("mpFlat");
}

GearTotals GearTotals::of_worn(const GameDataManager& data, const boost::json::object& equip) {
    GearTotals t;
    for (const auto& kv : equip)
        if (kv.value().is_object()) t.add(data.compute_item_stats(kv.value()));
    return t;
}

}  // namespace orvex::inventory
