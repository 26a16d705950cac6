/*
 * Works out the HP, MP and experience percentages through one shared helper.
 */
#include "core/world/character_stats.h"

#include <algorithm>

namespace orvex {

namespace {

double percent(qint64 cur, qint64 max) {
    // A maximum below 1 counts as 1, avoiding division by zero.
    return static_cast<double>(cur) / static_cast<double>(std::max<qint64>(1, max)) * 100.0;
}

}  // namespace

double CharacterStats::hp_percent() const { return percent(current_hp, max_hp); }
double CharacterStats::mp_percent() const { return percent(current_mp, max_mp); }
double CharacterStats::exp_percent() const { return percent(exp, exp_needed()); }

}  // namespace orvex
