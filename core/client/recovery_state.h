#pragma once

// What potions, pills and revives remember between calls
// (`ws._potion_ready_at`, `ws._last_revive_offer_id`, ...). Written by the
// potion and town requests and the combat, chat and error families; owner
// (interface) thread.

#include <QHash>

#include "core/client/expiry_table.h"
#include "core/client/line_budget.h"
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <deque>
#include <optional>

namespace orvex {

struct RecoveryState {
    bool _revived_flag = false;
    ExpiryTable _potion_ready_at;  // potion group (server text) -> ready again at
    bool _gear_broken_flag = false;
    QString _res_scroll_blocked_reason;
    double _last_hp_pot_time = 0.0;
    double _last_mp_pot_time = 0.0;
    double _last_vigor_pot_time = 0.0;
    double _last_no_pot_warn = 0.0;
    double _last_char_pill_time = 0.0;
    std::optional<boost::json::value> _last_revive_offer_id;
    // A revive offer is accepted once per death: set by the acceptance,
    // cleared by the first message after which the character is not dead.
    bool _revive_answered_this_death = false;
    // The ids of the last accepted offers (at most REVIVE_IDS_KEPT, oldest
    // first): an id is accepted once.
    static constexpr std::size_t REVIVE_IDS_KEPT = 16;
    std::deque<QString> _accepted_revive_offers;
    // Lines about offers not taken: at most one a minute.
    LineBudget _revive_offer_lines{1, 60.0};
};

}  // namespace orvex
