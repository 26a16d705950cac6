#pragma once

// What the town supply trip and the town NPC look-up keep on the client
// (`ws._town_loop_running`, `ws._orig_map_npc_cache`, ...), the stamp of
// the last server error of any kind, which the trip pairs with its
// requests by time, and apart from them what the trips leave for the
// character (`TownTripOutcome`). Owner (interface) thread; the trip, the
// engine and the main window read these as plain fields.

#include <QHash>
#include <QString>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "core/client/bounded_queue.h"
#include "core/i18n/source_text.h"

namespace orvex {

// One server refusal as the error handling received it: its number in
// the order of arrival (1 for the first; it only rises), its time on
// `ws.now()`, its code and its key (empty when it had none).
struct ServerRefusal {
    std::uint64_t seq = 0;
    double ts = 0.0;
    QString code;
    QString key;
};

// A return reason that still holds after a trip: the supply key it counts
// ("hp", "mp", "pill", "ammo", "pet_hp", "pet_hgp"; empty for the bag and
// the gear), what it is called when the trip has no item id for that key
// ("HP İksiri", "boş slot", the worn piece's name), the count it found and
// its threshold, both as shown ("30", "%4").
struct TownShortfall {
    QString key;
    QString subject;
    QString have;
    QString threshold;
    bool operator==(const TownShortfall&) const = default;
};

// What the engine gives the trip it hands over to. `still_short` asks the
// reason that sent the character home once more (none: it no longer
// holds); `resume` starts the engine again; `at_training_area` says
// whether she stands within the training area (its centre and radius), so
// a stop names where she is. Any may be empty.
struct TownTripHandover {
    std::function<std::optional<TownShortfall>()> still_short;
    std::function<void()> resume;
    std::function<bool()> at_training_area;
};

// The trip's status once its walk back gave up with `left_m` to go: in
// town the bot stopped there, outside she hunts where she stands. The trip
// reports it; the training page shows it while it holds.
SourceText walk_back_given_up_status(double left_m, bool in_town);

// What the character's trips leave behind them and hand to the next: the
// hand-shakes of a trip and how the last one ended (the status bar and the
// training page show it). The character's own: another one's entry starts
// it from its defaults (core/client/character_states.h).
struct TownTripOutcome {
    // The pre-walk buff hand-shake with the main window: none = no answer
    // yet (the trip writes none before each request), true = buffs are
    // still being cast, false = done or nothing to cast.
    std::optional<bool> _pre_walk_buff_pending;
    // Set by the engine just before it asks for a trip; the next
    // `start_town_loop` takes it, a trip started by hand finds none.
    std::optional<TownTripHandover> _town_trip_handover;
    // A trip stopped in town because the reason that sent the character
    // home still held: what is short ("hp_potion_05 30 ≤ 4000"). Cleared
    // by the next trip and when the engine starts.
    std::optional<QString> _town_trip_short;
    // That stop came while she stood at her training area (a town's field
    // inside its safe bounds): the status names the area, not the town.
    bool _town_trip_short_at_area = false;
    // A trip stopped in town because its walk back to the training area
    // made no progress: the metres left. Cleared by the next trip and when
    // the engine starts.
    std::optional<double> _town_trip_lost_way;
    // A walk back given up outside the town for the same reason, the hunt
    // going on where she stood: the metres left. The status bar and the
    // training page say so while the bot hunts after it; cleared by the
    // next trip and when the engine stops (the user's stop, a town return).
    std::optional<double> _town_trip_walk_gave_up;
};

struct TownSupplyState {
    // A trip runs: set by `start_town_loop`, cleared by `stop_town_loop`
    // and by the running trip's clean-up (a trip is a task of its session).
    bool _town_loop_running = false;
    // The shop labels of the map file: town name -> label name -> (x, z),
    // both names trimmed and lower case. Absent until the first coordinate
    // look-up; then kept (empty when the file gave nothing) for the life of
    // the client.
    using TownLabelCache = QHash<QString, QHash<QString, std::pair<double, double>>>;
    std::optional<TownLabelCache> _orig_map_npc_cache;
    // The last server error of any code or key: its time on `ws.now()`,
    // its code and its key (empty when it had none).
    double _last_err_ts = 0.0;
    QString _last_err_code;
    QString _last_err_key;
    // The latest refusals, oldest first, for a reader that pairs several
    // answers with what it sent: it keeps the last number it read and takes
    // the ones after it. Bounded (the newest 64 stay once 128 are held): a
    // reader that fell further behind misses the oldest and waits for
    // silence as for a lost answer. `_err_seq` is the last number given.
    BoundedQueue<ServerRefusal, 128, 64> _recent_errs;
    std::uint64_t _err_seq = 0;
    // The last "shop.info" answer and its time on `ws.now()`: the trip
    // takes its prices from the answer to its own "shop.open".
    boost::json::object _town_shop_info;
    double _town_shop_info_ts = 0.0;
};

}  // namespace orvex
