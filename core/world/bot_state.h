#pragma once

// The client's connection and activity state.
//
// The client's `state` holds a member; code compares members. Each member
// has a Turkish display text, which is what the interface shows and what
// the event bridge forwards.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <optional>

namespace orvex {

enum class BotState {
    DISCONNECTED,
    CONNECTING,
    HANDSHAKE,
    AUTH_GATEWAY,
    CHAR_SELECT,
    LOADING_WORLD,
    IDLE,
    COMBAT,
    MOVING,
    RESTING,
    DEAD,
};

// The character is in the world: past loading, and the connection not ended.
constexpr bool is_in_world(BotState s) {
    switch (s) {
    case BotState::IDLE:
    case BotState::COMBAT:
    case BotState::MOVING:
    case BotState::RESTING:
    case BotState::DEAD: return true;
    default: return false;
    }
}

// The display text of a member ("Bağlantı Kesildi", "Bağlı", ...).
QString bot_state_text(BotState s);
// The member whose display text is `text` exactly.
std::optional<BotState> bot_state_from_text(QStringView text);
// The client has reached the world: past loading, and not ended.
bool in_world_state(BotState s);

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::BotState)
