#pragma once

// What the shell and the bridge call on the pages: one small interface per
// thing a page offers. A page derives from the contracts it offers and
// overrides their operations; the window binds each page's contracts once
// with dynamic_cast when the pages are registered (ui/main_window_pages.cpp)
// and the wiring table's rows (ui/bridge_wiring.h) name the contract and
// operation they call. A page that declares an operation with another
// name or argument type does not compile (the contract stays abstract);
// a page that does not derive from a contract its registry row requires
// is reported when it is registered (ui/page_registry.h).
//
// Operation names are those the shell has always called; the activity
// flags keep their leading underscore (a member name, not a reserved one).
// Interface thread only.

#include <QString>
#include <functional>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/client/chat_lines.h"
#include "core/i18n/source_text.h"
#include "core/world/character_stats.h"
#include "core/world/entity_table.h"
#include "ui/tabs/inventory/item_record_map.h"

class QLabel;

namespace orvex {

class BotEngine;

// ---- Tab switches --------------------------------------------------------------

// The page was shown by its sidebar button (party, commerce).
class TabEnterHook {
public:
    virtual ~TabEnterHook() = default;
    virtual void on_enter_tab() = 0;
};

// The party page was left for another page.
class TabLeaveHook {
public:
    virtual ~TabLeaveHook() = default;
    virtual void on_leave_tab() = 0;
};

// A world entry of the client reached the world: the window calls it for
// every page that implements it, once per connection (the pages ask for
// their lists there).
class WorldEntryHook {
public:
    virtual ~WorldEntryHook() = default;
    virtual void on_world_entered() = 0;
};

// ---- Live status -----------------------------------------------------------------

// The character record, at most once per event-loop turn (the client's live
// record: read it, do not keep a pointer).
class StatsView {
public:
    virtual ~StatsView() = default;
    virtual void update_stats(const CharacterStats& st) = 0;
};

// The entity table, at most once per event-loop turn.
class EntitiesView {
public:
    virtual ~EntitiesView() = default;
    virtual void update_entities(const EntityTable& ents) = 0;
};

// The character's ground position (x, z) in metres.
class PositionView {
public:
    virtual ~PositionView() = default;
    virtual void update_position(double x, double z) = 0;
};

// The bag record (inventory page; protection page for its potion counts).
class InventoryView {
public:
    virtual ~InventoryView() = default;
    virtual void update_inventory(const boost::json::object& data) = 0;
};

// Pages that only react to a bag change (skills, character).
class InventoryListener {
public:
    virtual ~InventoryListener() = default;
    virtual void on_inventory_updated(const boost::json::object& data) = 0;
};

// The character card of the inventory page.
class CharacterCard {
public:
    virtual ~CharacterCard() = default;
    virtual void update_character(const QString& name, int level, const QString& race, const QString& gender,
                                  const QString& portrait_icon, const QString& style, int ref_obj_id) = 0;
};

// The inventory page's item records (bag and storage by grid slot, worn gear
// by the page's equipment slot id), read by the protection, skills and
// character pages when they need them.
class InventoryRecordsView {
public:
    virtual ~InventoryRecordsView() = default;
    virtual const ItemRecordMap& raw_bag_items() const = 0;
    virtual const ItemRecordMap& raw_equip_items() const = 0;
    virtual const ItemRecordMap& raw_storage_items() const = 0;
};

// The inventory page's gold label and character card, written by the
// statistics receiver; null when the page has none.
class InventoryCard {
public:
    virtual ~InventoryCard() = default;
    virtual QLabel* lbl_bag_gold() const = 0;
    virtual CharacterCard* paperdoll() const = 0;
};

// ---- Counters and the drop log ---------------------------------------------------

// The character page's session counters.
class KillRecorder {
public:
    virtual ~KillRecorder() = default;
    virtual void record_kill() = 0;
    virtual void record_drop() = 0;
    // A death of the player's character that the death log recorded.
    virtual void record_death() = 0;
};

// What a page keeps for the character in the world that another one's
// entry starts afresh (the character page's session figures, the party
// page's party and invitation book, the item log's run); a relogin or a
// reconnect of the same character keeps it. The shell tells every page
// that offers it.
class CharacterChange {
public:
    virtual ~CharacterChange() = default;
    virtual void start_for_another_character() = 0;
};

// The item log page: the kill count (also the telemetry's "kills"), its
// once-a-second refresh and the drop list.
class DropLogView {
public:
    virtual ~DropLogView() = default;
    virtual qint64 total_kills() const = 0;
    virtual void set_total_kills(qint64 n) = 0;
    virtual void update_tick() = 0;
    // The name is the server's (shown as given; empty: the page's own word
    // for an item); the others are kept texts.
    virtual void add_drop(const QString& name, const SourceText& item_type, const SourceText& rarity,
                          const SourceText& picker) = 0;
};

// ---- Activity flags and switches ---------------------------------------------------

// The job page's caravan run, read by the activity and the reconnect.
class CaravanView {
public:
    virtual ~CaravanView() = default;
    virtual bool _auto_caravan_running() const = 0;
    virtual bool _switching_to_trade_ch() const = 0;
    // Cleared when the connection ends.
    virtual void set_auto_resumed_this_conn(bool on) = 0;
    virtual void set_user_stopped_caravan(bool on) = 0;
    virtual void _stop_auto_caravan(const SourceText& why) = 0;
};

class AlchemyModeView {
public:
    virtual ~AlchemyModeView() = default;
    virtual QString _running_mode() const = 0;  // empty: idle
};

// The skills page's lure loop as the status line shows it.
class LureView {
public:
    virtual ~LureView() = default;
    struct Progress {
        int step = 0, steps = 0;        // the step under way, of the script's
        bool fights_at_centre = false;  // the engine fights what she pulled
    };
    // None while no loop runs.
    virtual std::optional<Progress> lure_progress() const = 0;
};

// A page whose own automation ends with the bot's Stop (the alchemy runs):
// the window calls it for every page that implements it.
class BotStopHook {
public:
    virtual ~BotStopHook() = default;
    virtual void on_bot_stopped() = 0;
};

// A page whose own automation ends before the program closes (the alchemy
// runs): the close path ends it as its Stop does, then lets the event loop
// run while a page waits for the answer that end asked for, within the
// close's bound (ui/main_window_bot.cpp).
class CloseHook {
public:
    virtual ~CloseHook() = default;
    virtual void end_for_close() = 0;
    virtual bool waits_at_close() const = 0;
};

class CommerceFlags {
public:
    virtual ~CommerceFlags() = default;
    virtual bool _stall_active() const = 0;
    virtual bool _trade_active() const = 0;
};

// The follow page: following, and its three switches.
class FollowSwitches {
public:
    virtual ~FollowSwitches() = default;
    virtual bool _following() const = 0;
    virtual bool chk_follow_attack() const = 0;
    virtual bool chk_follow_buffs() const = 0;
    virtual bool chk_follow_ress() const = 0;
};

// A page handed the engine once it exists (the follow page).
class EngineLink {
public:
    virtual ~EngineLink() = default;
    virtual void set_bot_engine(BotEngine* engine) = 0;
};

// The follow page's channel switch: the window's `switch_to_channel` and
// a getter of the channel the client entered (0 when unset), handed over
// right after the engine.
class ChannelSwitcherLink {
public:
    virtual ~ChannelSwitcherLink() = default;
    virtual void set_channel_switcher(std::function<bool(qint64)> switcher, std::function<qint64()> current_channel) = 0;
};

// ---- Party, taxi and guild ---------------------------------------------------------

// A party message (party page; the skills page for its party buffs).
class PartyUpdates {
public:
    virtual ~PartyUpdates() = default;
    virtual void update_party(const boost::json::object& data) = 0;
};

// The taxi page inside the party page.
class TaxiView {
public:
    virtual ~TaxiView() = default;
    virtual bool _taxi_active() const = 0;
    virtual void update_party_members(const boost::json::object& data) = 0;
    virtual void on_trade_event(const QString& pkt_type, const boost::json::value& data) = 0;
    // Whether the running taxi removed the player of `name` (letter case
    // aside): the automatic invitations do not bring him back.
    virtual bool removed_by_taxi(const QString& name) const = 0;
};

class PartyView : public PartyUpdates {
public:
    virtual void update_party_match(const boost::json::value& board) = 0;
    virtual void on_party_invite_received(const boost::json::object& data) = 0;
    virtual bool chk_auto_ltp_join() const = 0;
    // The page's taxi page; null when it has none.
    virtual TaxiView* taxi_tab() const = 0;
};

class PartyApplications {
public:
    virtual ~PartyApplications() = default;
    virtual void on_party_application_received(const boost::json::object& data) = 0;
};

// The guild page inside the character page.
class GuildView {
public:
    virtual ~GuildView() = default;
    virtual void update_guild_state(const boost::json::object& state) = 0;
    virtual void update_guild_log(const boost::json::object& data) = 0;
    virtual void on_guild_invite_received(const boost::json::object& inv) = 0;
    virtual void update_guild_rankings(const boost::json::object& data) = 0;
    virtual void update_guild_directory(const boost::json::object& data) = 0;
    virtual void update_my_applications(const boost::json::object& data) = 0;
    // A guild line as the client keeps it (chat_lines.h), filed as it is.
    virtual void append_guild_chat(const ChatLineIn& line) = 0;
    // Forgets the previous character's guild (world entry).
    virtual void reset_guild_state() = 0;
};

// What the character page reads of the guild page it hosts: whether it
// holds a guild, and the callback it calls on every membership change
// (false and an empty name without a guild), which the host sets right
// after building the page.
class GuildStateView {
public:
    virtual ~GuildStateView() = default;
    virtual bool has_guild() const = 0;
    std::function<void(bool, QString)> on_membership_changed;
};

// A friend or block list page hosted by the character page: copies the
// client's list and redraws (friend and block events, its sub-page shown).
class SocialListView {
public:
    virtual ~SocialListView() = default;
    virtual void sync_from_ws() = 0;
};

// A page that holds the guild page (the character page); null: none.
class GuildHost {
public:
    virtual ~GuildHost() = default;
    virtual GuildView* guild_tab() const = 0;
};

// ---- The other pages' bridge handlers --------------------------------------------------

class ChatView {
public:
    virtual ~ChatView() = default;
    // A line as the client keeps it (chat_lines.h), filed as it is.
    virtual void append_chat(const ChatLineIn& line) = 0;
};

// The chat page opens a whisper to a name: the whisper channel chosen, the
// target filled and the live sub-page shown (the friends page's "💬 PM").
class WhisperTarget {
public:
    virtual ~WhisperTarget() = default;
    virtual void prepare_whisper(const QString& name) = 0;
};

// The character page's social events and active buffs.
class CharacterEvents {
public:
    virtual ~CharacterEvents() = default;
    virtual void on_social_event(const QString& pkt_type, const boost::json::value& data) = 0;
    virtual void update_active_buffs(const boost::json::array& buffs) = 0;
};

class ShopView {
public:
    virtual ~ShopView() = default;
    virtual void update_balances(const CharacterStats& st) = 0;
    virtual void on_shop_info(const boost::json::object& payload) = 0;
};

// A page whose walks steer the character (the shop walks): at a zone
// report every walk it planned in the old zone ends with its line, and the
// character's claim with it.
class ZoneWalks {
public:
    virtual ~ZoneWalks() = default;
    virtual void end_walks_for_zone_change() = 0;
};

class EventsView {
public:
    virtual ~EventsView() = default;
    virtual void update_unique_timers(const boost::json::object& timers) = 0;
    virtual void update_unique_damage(const boost::json::object& data) = 0;
    virtual void on_event_packet(const QString& pkt_type, const boost::json::value& data) = 0;
};

class RankingsView {
public:
    virtual ~RankingsView() = default;
    virtual void update_rankings(const boost::json::object& payload) = 0;
    // Its sidebar button was clicked.
    virtual void refresh_current() = 0;
};

class CommerceView {
public:
    virtual ~CommerceView() = default;
    virtual void on_market_event(const QString& pkt_type, const boost::json::value& data) = 0;
    virtual void on_stall_event(const QString& pkt_type, const boost::json::value& data) = 0;
    virtual void on_p2p_trade_event(const QString& pkt_type, const boost::json::value& data) = 0;
    // After every bag change (the record itself is not needed).
    virtual void refresh_bag_tables() = 0;
};

class QuestsView {
public:
    virtual ~QuestsView() = default;
    virtual void update_quests(const boost::json::object& data) = 0;
};

class AlchemyView {
public:
    virtual ~AlchemyView() = default;
    virtual void on_alchemy_event(const QString& pkt_type, const boost::json::value& data) = 0;
    virtual void on_inventory_update(const boost::json::object& data) = 0;
};

// ---- The tactical map and the training area ----------------------------------------

// A zone change: the route is dropped and the map shows the new zone.
class MapZoneView {
public:
    virtual ~MapZoneView() = default;
    virtual void clear_waypoints() = 0;
    virtual void set_zone(const QString& zone_name) = 0;
};

// The training page hands its area to the map (bot start).
class TrainingAreaSync {
public:
    virtual ~TrainingAreaSync() = default;
    virtual void _sync_radar_training_area() = 0;
};

// The training page names a walk back from town that gave up, while it
// holds (an empty line: none); the status tick hands it over.
class WalkBackView {
public:
    virtual ~WalkBackView() = default;
    virtual void show_walk_back(const SourceText& line) = 0;
};

// ---- Steps of the window that land with the map page ---------------------------------
// The window derives from these once it has them; until then the rows and
// calls that name them are skipped.

class TeleportWalkStep {
public:
    virtual ~TeleportWalkStep() = default;
    virtual void _on_teleport_arrived_walk() = 0;
};

class PreWalkBuffStep {
public:
    virtual ~PreWalkBuffStep() = default;
    virtual void _on_pre_walk_buff_tick() = 0;
};

class MapPartyPanelStep {
public:
    virtual ~MapPartyPanelStep() = default;
    virtual void _update_map_party_panel() = 0;
};

}  // namespace orvex
