#pragma once

// The event bridge: one QObject per main window whose 38 signals carry the
// client's callbacks and the window workers' reports to the interface thread.
// It has no state and no operations of its own. The argument types are the
// ones the client's slots are called with, passed on unchanged: log lines as
// SourceText, other texts as QString, records as boost::json::object, lists
// as boost::json::array, values handed on as they came (message data, the
// match board) as boost::json::value, and the typed snapshots.
//
// Delivery (see OrvexMainWindow's wiring): every handler is connected queued,
// so none runs inside the dispatch that emitted it; `log_signal` is the one
// automatic connection; the character record and the entity table are
// coalesced into one delivery per event-loop turn.

#include <QObject>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>

#include "core/client/chat_lines.h"
#include "core/i18n/source_text.h"
#include "core/json/json_metatype.h"
#include "core/world/character_stats.h"
#include "core/world/death_record.h"
#include "core/world/entity_table.h"

Q_DECLARE_METATYPE(boost::json::array)
Q_DECLARE_METATYPE(boost::json::value)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace orvex {

class BridgeSignals : public QObject {
    Q_OBJECT
public:
    BridgeSignals() = default;

Q_SIGNALS:
    void log_signal(const orvex::SourceText& text);
    void state_signal(const QString& state_text);
    void stats_signal(const orvex::CharacterStats& st);
    void entities_signal(const orvex::EntityTable& ents);
    void auth_success_signal(const boost::json::array& chars, const boost::json::array& channels);
    void reconnect_retry_signal(const QString& reason);
    void zone_signal(const QString& zone_name);
    void channels_signal(const boost::json::array& channels);
    void chat_signal(const orvex::ChatLineIn& line);
    void shop_info_signal(const boost::json::object& payload);
    void inventory_signal(const boost::json::object& data);
    void unique_timers_signal(const boost::json::object& timers);
    void unique_damage_signal(const boost::json::object& data);
    void rankings_signal(const boost::json::object& payload);
    void market_event_signal(const QString& pkt_type, const boost::json::value& data);
    void stall_event_signal(const QString& pkt_type, const boost::json::value& data);
    void event_packet_signal(const QString& pkt_type, const boost::json::value& data);
    void quests_signal(const boost::json::object& data);
    void alchemy_event_signal(const QString& pkt_type, const boost::json::value& data);
    void social_event_signal(const QString& pkt_type, const boost::json::value& data);
    void party_signal(const boost::json::object& data);
    void party_match_signal(const boost::json::value& board);
    void party_invite_signal(const boost::json::object& data);
    void party_application_signal(const boost::json::object& data);
    void p2p_trade_signal(const QString& pkt_type, const boost::json::value& data);
    void guild_state_signal(const boost::json::object& state);
    void guild_log_signal(const boost::json::object& data);
    void guild_invite_signal(const boost::json::object& inv);
    void guild_rankings_signal(const boost::json::object& data);
    void guild_directory_signal(const boost::json::object& data);
    void guild_applications_signal(const boost::json::object& data);
    void buffs_signal(const boost::json::array& buff_list);
    void kill_counted_signal();
    void player_death_signal(const orvex::DeathRecord& rec);
    void drop_event_signal(const QString& name, const orvex::SourceText& item_type, const orvex::SourceText& rarity,
                           const orvex::SourceText& picker);
    void teleport_arrived_signal();
    void pre_walk_buff_signal();
};

// Registers every argument type of the bridge for queued delivery (once).
void register_bridge_metatypes();

}  // namespace orvex
