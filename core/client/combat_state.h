#pragma once

// Combat locks, the server's feedback on casts and buffs, and the queues the
// dispatcher fills for the engine (`ws.cast_lock_until`, `ws._buff_ended_queue`,
// ...). Written by the combat, buff and error families and the combat
// requests; owner (interface) thread only. The queues bound themselves.

#include <QHash>
#include <QSet>
#include <QString>
#include <boost/json/array.hpp>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

#include "core/client/bounded_queue.h"
#include "core/client/expiry_table.h"
#include "core/client/kill_book.h"

namespace orvex {

// (skill group, target id, time) of the last cast request.
struct CastInfo {
    QString group;
    std::optional<qint64> target;
    double ts = 0.0;
};

// A skill refusal that followed a cast: (tag, skill group, target, time).
struct PbErrorFeedback {
    QString tag;
    QString group;
    std::optional<qint64> target;
    double ts = 0.0;
};

struct CombatState {
    // `_buff_ended_queue` beyond this many entries keeps its newest half.
    static constexpr std::size_t MAX_BUFF_ENDED_QUEUE = 200;

    boost::json::array active_buffs;
    // When `active_buffs` was last stored (automation clock): an entry's
    // end given as milliseconds still to run counts from here.
    double active_buffs_at = 0.0;
    boost::json::array active_statuses;
    ExpiryTable skill_cooldowns;  // skill group -> ready again (swept once a minute)
    double cast_lock_until = 0.0;
    double auto_lock_until = 0.0;
    std::optional<CastInfo> _last_cast_info;
    // Beyond 30 entries each queue keeps its newest 20.
    BoundedQueue<PbErrorFeedback, 30, 20> _pb_error_feedback;
    BoundedQueue<std::pair<QString, std::optional<qint64>>, MAX_BUFF_ENDED_QUEUE, MAX_BUFF_ENDED_QUEUE / 2>
        _buff_ended_queue;                                                 // (group, target)
    BoundedQueue<std::pair<QString, double>, 30, 20> _cast_confirmed_queue;  // (group, time)
    QSet<QString> _unknown_skills;
    ExpiryTable _direction_blocked_skills;  // skill group -> blocked until (swept once a minute)
    double _last_in_combat_err_ts = 0.0;
    double _last_range_err_ts = 0.0;
    std::optional<std::tuple<double, double, double>> _last_move_click;  // (x, z, time)
    double _last_berserk_req_ts = 0.0;
    double _last_devil_req_ts = 0.0;
    // Monster deaths already counted (see KillBook).
    KillBook killed_ids;

    // Books the kill of `id`: true only the first time.
    bool book_kill(qint64 id) { return killed_ids.book(id); }
    // `id` was seen alive (added to the world anew): its next death counts.
    void forget_kill(qint64 id) { killed_ids.forget(id); }
    bool was_kill_booked(qint64 id) const { return killed_ids.contains(id); }
};

}  // namespace orvex
