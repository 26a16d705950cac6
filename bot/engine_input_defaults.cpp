#include "bot/engine_input_defaults.h"

namespace orvex {

std::optional<SortKey> DefaultMonsterPrefInputs::evaluate_monster(const Entity& ent, double dist_to_player,
                                                                  bool) const {
    return SortKey{2.0, dist_to_player, double(ent.hp)};
}

EngineInputs default_engine_inputs() {
    // Stateless pages at their defaults, shared by every engine that takes
    // them (interface thread only, like the engines).
    static DefaultSkillsInputs skills;
    static DefaultProtectionInputs protect;
    static DefaultTrainingInputs training;
    static DefaultLootInputs loot;
    static DefaultEventsInputs events;
    static DefaultQuestsInputs quests;
    EngineInputs in;
    in.page_skills = &skills;
    in.page_protect = &protect;
    in.page_training = &training;
    in.page_loot = &loot;
    in.page_events = &events;
    in.page_quests = &quests;
    return in;
}

}  // namespace orvex
