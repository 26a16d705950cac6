#pragma once

// What potions, pills and revives remember between calls
// (`ws._potion_ready_at`, `ws._last_revive_offer_id`, ...). Written by the
// potion and town requests and the combat, chat and error families; owner
// (interface) thread.

#include <QHash>

#include "core/client/expiry_table.h"
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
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
};

}  // namespace orvex
