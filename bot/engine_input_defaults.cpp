#include "bot/engine_input_defaults.h"

namespace orvex {

std::optional<SortKey> DefaultMonsterPrefInputs::evaluate_monster(const Entity& ent, double dist_to_player,
                                                                  bool) const {
    return SortKey{2.0, dist_to_player, double(ent.hp)};
}

EngineInputs default_engine_inputs() {
    // Pages at their defaults, shared by every engine that takes them and
    // never changed (interface thread only, like the engines).
    static DefaultTabPages pages;
    return pages.inputs();
}

}  // namespace orvex
