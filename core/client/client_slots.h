#pragma once

// The client's callback slots (`ws.on_log`, `ws.on_stats_update`, ...): the
// dispatcher writes state first, then calls one slot; the window's bridge
// turns them into queued signals. All empty after construction; set and
// called on the owner (interface) thread. The slots the world-model
// operations fire are the WorldSlots part, which `world_context()` hands on.

#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>

#include "core/client/chat_lines.h"
#include "core/i18n/source_text.h"
#include "core/world/bot_state.h"
#include "core/world/world_context.h"

namespace orvex {

struct ClientSlots : WorldSlots {
    using Json = boost::json::value;
    using JsonObject = boost::json::object;
    using JsonArray = boost::json::array;

    // WorldSlots: on_stats_update, on_entities_update (a copy of `entities`),
    // on_inventory_update, on_guild_state (`guild_state` as it now stands),
    // on_buffs_update, on_player_death.
    std::function<void(const SourceText&)> on_log;  // a line, masked and cut (log())
    std::function<void(BotState)> on_state_change;
    // A chat line, its sender and text kept (chat_lines.h): the sender is
    // the server's name as given or the client's own word for a notice
    // ("Sistem", "Duyuru"), shown in the reader's language.
    std::function<void(const ChatLineIn&)> on_chat;
    std::function<void(const JsonObject&)> on_shop_info;
    std::function<void(const QString&)> on_zone_change;
    std::function<void(const JsonObject&)> on_unique_timers;
    std::function<void(const JsonObject&)> on_unique_damage;
    std::function<void(const JsonObject&)> on_rankings_update;
    std::function<void(const QString& type, const Json& data)> on_market_event;
    std::function<void(const QString& type, const Json& data)> on_stall_event;
    std::function<void(const QString& type, const Json& data)> on_event_packet;
    std::function<void(const JsonObject&)> on_quests_update;
    std::function<void(const QString& type, const Json& data)> on_alchemy_event;
    std::function<void(const QString& type, const Json& data)> on_social_event;
    std::function<void(const JsonObject&)> on_party_update;
    std::function<void(const Json&)> on_party_match_board;
    std::function<void(const JsonObject&)> on_party_invite;
    std::function<void(const JsonObject&)> on_party_application;
    std::function<void(const QString& type, const Json& data)> on_p2p_trade_event;
    std::function<void(const JsonObject&)> on_guild_log;
    std::function<void(const JsonObject&)> on_guild_invite;
    std::function<void(const JsonObject&)> on_guild_rankings;
    std::function<void(const JsonObject&)> on_guild_directory;
    std::function<void(const JsonObject&)> on_guild_applications;
    std::function<void(const JsonObject&)> on_pet_state;
    std::function<void(const JsonObject&)> on_combat_death;
    // The name is the server's; the other three are kept texts.
    std::function<void(const QString& name, const SourceText& type, const SourceText& rarity, const SourceText& status)>
        on_drop_event;
    // Also without a target (nullopt): a refusal that names none. A loss
    // with an id is a death, booked before this is called (`count_monster_death`).
    std::function<void(std::optional<qint64>)> on_target_lost;
    // A monster's death counted, once per death (`count_monster_death`).
    std::function<void()> on_kill_counted;
    std::function<void()> on_teleport_arrived;
    // A motion was set on the character or on another object (a reported
    // move, a walk of the local model). The owner's motion ticker runs from
    // here until `anything_moving()` is false; called at every new motion,
    // also while one is under way.
    std::function<void()> on_motion_started;
    // Assigned by the main window; the town supply loop calls it when set.
    std::function<void()> on_pre_walk_buff_request;
};

}  // namespace orvex
