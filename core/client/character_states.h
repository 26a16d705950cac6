#pragma once

// The parts of the client's state that are the character's own: her live
// record and the world around her, her bag, party, guild, friends, event,
// combat locks and queues, recovery timers, trade run and what her town
// trips left. The client is made of them (beside the states of the
// session, the settings the pages write and the reference data), so every
// name stays `ws.<name>`. Another character's entry starts them all from
// their defaults in one assignment, a part or a field added later too.
// Owner (interface) thread, as the parts.

#include "core/client/character_world_state.h"
#include "core/client/combat_state.h"
#include "core/client/event_state.h"
#include "core/client/guild_state.h"
#include "core/client/inventory_state.h"
#include "core/client/job_trade_state.h"
#include "core/client/party_state.h"
#include "core/client/recovery_state.h"
#include "core/client/social_lists.h"
#include "core/client/town_supply_state.h"

namespace orvex {

template <class... Parts>
struct StatesOf : Parts... {
    // Every part from its defaults.
    void start_afresh() { ((static_cast<Parts&>(*this) = Parts{}), ...); }
    // Calls `f.template operator()<Part>()` for each part, in order (a walk
    // over the parts' fields, the tests').
    template <class F>
    static void for_each_part(F&& f) {
        (f.template operator()<Parts>(), ...);
    }
};

using CharacterStates = StatesOf<CharacterWorldState, InventoryState, PartyState, GuildState, SocialLists, EventState,
                                 CombatState, RecoveryState, JobTradeState, TownTripOutcome>;

}  // namespace orvex
