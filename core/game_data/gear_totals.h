#pragma once

// The sums of the worn gear's statistics, as the inventory page's summary
// shows them and the simulator's "derived" record sends them: one formula
// for both. Rounding sends an exact half to the even neighbour. No widgets;
// any thread (reads the game data it is given).

#include <boost/json.hpp>

#include "core/game_data/game_data_manager.h"

namespace orvex::inventory {

// The nearest whole number, a half to the even neighbour.
double round_half_even(double v);

// Totals of the summary. The defences and absorptions add unrounded values
// and round the sum; the others round each item's value before adding.
struct GearTotals {
    double phys_atk_min = 0, phys_atk_max = 0, mag_atk_min = 0, mag_atk_max = 0;
    double phys_def = 0, mag_def = 0, phys_absorb = 0, mag_absorb = 0;
    double attack_rate = 0, parry_ratio = 0, crit_rating = 0, block_ratio = 0;
    double str_flat = 0, int_flat = 0, hp_flat = 0, mp_flat = 0;
    void add(const ItemStats& s);
    // Over every worn record of `equip` (slot -> record; nulls are empty slots).
    static GearTotals of_worn(const GameDataManager& data, const boost::json::object& equip);
};

}  // namespace orvex::inventory
