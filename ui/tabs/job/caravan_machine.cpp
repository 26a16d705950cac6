#include "ui/tabs/job/caravan_machine.h"

#include <array>

#include "core/world/character_stats.h"
#include "ui/tabs/job/job_texts.h"

namespace orvex {

namespace {

constexpr std::array<const char*, 14> PHASE_NAMES{
    "IDLE",         "PRE_FLIGHT",  "RESUPPLY",      "CHECK_SUIT",    "SUMMON_PET",  "MOUNT_PET",         "WALK_BUY_NPC",
    "OPEN_SHOP",    "BUY_GOODS",   "WALK_SELL_NPC", "DELIVER_GOODS", "DISMISS_PET", "TELEPORT_DONWHANG", "RECOVER_DROP",
};

}  // namespace

QString caravan_phase_name(CaravanPhase p) { return QLatin1String(PHASE_NAMES[std::size_t(p)]); }

std::optional<CaravanPhase> caravan_phase_of(const QString& name) {
    for (std::size_t i = 0; i < PHASE_NAMES.size(); ++i)
        if (name == QLatin1String(PHASE_NAMES[i])) return CaravanPhase(i);
    return std::nullopt;
}

std::optional<double> CaravanMachine::phase_bound_s(CaravanPhase p) {
    switch (p) {
    case CaravanPhase::RESUPPLY: return 120.0;
    case CaravanPhase::CHECK_SUIT: return 60.0;
    case CaravanPhase::SUMMON_PET: return 30.0;
    case CaravanPhase::MOUNT_PET: return 60.0;
    case CaravanPhase::WALK_BUY_NPC: return 180.0;
    case CaravanPhase::WALK_SELL_NPC: return 120.0;
    case CaravanPhase::DELIVER_GOODS: return 60.0;
    case CaravanPhase::DISMISS_PET: return 30.0;
    case CaravanPhase::TELEPORT_DONWHANG: return 60.0;
    case CaravanPhase::RECOVER_DROP: return 120.0;
    default: return std::nullopt;
    }
}

void CaravanMachine::reset() { s_ = CaravanRunState{}; }

void CaravanMachine::start(const CaravanOptions&, double) {}

void CaravanMachine::stop(const QString&, const CharacterStats*) {}

void CaravanMachine::set_phase(CaravanPhase, const QString&, double) {}

void CaravanMachine::step(CharacterStats&, const CaravanOptions&, double) {}

}  // namespace orvex
