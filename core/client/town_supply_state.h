#pragma once

// What the town supply trip and the town NPC look-up keep on the client
// (`ws._town_loop_running`, `ws._orig_map_npc_cache`, ...), and the stamp
// of the last server error of any kind, which the trip pairs with its
// requests by time. Owner (interface) thread; the trip, the engine and the
// main window read these as plain fields.

#include <QHash>
#include <QString>
#include <optional>
#include <utility>

namespace orvex {

struct TownSupplyState {
    // A trip runs: set by `start_town_loop`, cleared by `stop_town_loop`
    // and by the running trip's clean-up.
    bool _town_loop_running = false;
    // The pre-walk buff hand-shake with the main window: none = no answer
    // yet (the trip writes none before each request), true = buffs are
    // still being cast, false = done or nothing to cast.
    std::optional<bool> _pre_walk_buff_pending;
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
};

}  // namespace orvex
