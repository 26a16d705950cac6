#pragma once

// The window operations the job tab uses, handed to its constructor with
// the client (never the window itself). An empty member means the window
// does not offer the operation; every reader checks. Interface thread only.

#include <QVariant>
#include <functional>
#include <optional>

namespace orvex {

struct JobHooks {
    std::function<bool()> is_bot_running;
    std::function<void()> _action_stop_bot;
    std::function<void()> _action_nav_stop;
    std::function<void(double, double)> _action_navigate_to;
    // The REST client's current channel; none when it holds no value.
    std::function<std::optional<qint64>()> current_channel;
    // The current item data of the window's channel chooser; an invalid
    // value while the chooser is empty or absent.
    std::function<QVariant()> selected_channel;
    std::function<qint64()> _get_trader_channel_id;
    // Selects (or adds) the channel in the chooser and starts the switch;
    // false when the window could not start it.
    std::function<bool(qint64)> switch_to_channel;
    std::function<bool()> channel_switch_active;
};

}  // namespace orvex
