// The event bridge of the main window: the client's relays, the wiring of
// the window's and the pages' handlers, and the coalesced snapshots.

#include <QTimer>
#include <cstring>
#include <optional>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/crash_log.h"
#include "core/row_cap.h"
#include "core/world/bot_state.h"
#include "ui/bridge_signals.h"
#include "ui/main_window.h"

namespace orvex {

namespace {

// Hands `emit` the message with its lists cut to the row cap, or the
// message itself when none is longer (no copy then).
template <class Emit>
void with_lists_capped(const boost::json::value& d, Emit&& emit) {
    if (std::optional<boost::json::value> capped = value_capped(d))
        emit(*capped);
    else
        emit(d);
}
template <class Emit>
void with_lists_capped(const boost::json::object& d, Emit&& emit) {
    if (std::optional<boost::json::object> capped = lists_capped(d))
        emit(*capped);
    else
        emit(d);
}

}  // namespace

QObject* OrvexMainWindow::bridge_target(const BridgeRow& row) const {
    if (!row.page[0]) {
        // The guild chat filter exists only while the character page has its
        // guild page.
        if (row.when == BridgeWhen::GuildPage && !pages_.guild) return nullptr;
        return const_cast<OrvexMainWindow*>(this);
    }
    QWidget** field = const_cast<OrvexMainWindow*>(this)->page_field(row.page);
    QWidget* page = field ? *field : nullptr;
    if (!page) return nullptr;
    if (!row.child[0]) return page;
    // The pages' own pages, as their contracts hand them out.
    if (std::strcmp(row.child, "taxi_tab") == 0) return page == page_party ? page_taxi : nullptr;
    if (std::strcmp(row.child, "guild_tab") == 0) return page == page_char ? pages_.guild_page : nullptr;
    return nullptr;
}

void OrvexMainWindow::wire_window_bridge() {
    connect_bridge_rows(signals.get(), BridgePhase::Window, [this](const BridgeRow& r) { return bridge_target(r); },
                        bridge_handlers_);
}

void OrvexMainWindow::wire_page_bridge() {
    connect_bridge_rows(signals.get(), BridgePhase::Pages, [this](const BridgeRow& r) { return bridge_target(r); },
                        bridge_handlers_);
}

void OrvexMainWindow::set_client_relays() {
    BridgeSignals* s = signals.get();
    VavUvoWsClient& c = *ws;
    // Every slot runs on the interface thread; a relay only emits (or, for
    // the two snapshots, posts one delivery).
    c.on_log = [s](const SourceText& t) { Q_EMIT s->log_signal(t); };
    c.on_state_change = [s](BotState st) { Q_EMIT s->state_signal(bot_state_text(st)); };
    c.on_stats_update = [this](const CharacterStats&) { post_stats_delivery(); };
    c.on_entities_update = [this](const EntityTable&) { post_entities_delivery(); };
    c.on_zone_change = [s](const QString& z) { Q_EMIT s->zone_signal(z); };
    c.on_chat = [s](const ChatLineIn& line) { Q_EMIT s->chat_signal(line); };
    c.on_shop_info = [s](const boost::json::object& d) { Q_EMIT s->shop_info_signal(d); };
    c.on_inventory_update = [s](const boost::json::object& d) { Q_EMIT s->inventory_signal(d); };
    c.on_unique_timers = [s](const boost::json::object& d) { Q_EMIT s->unique_timers_signal(d); };
    c.on_unique_damage = [s](const boost::json::object& d) { Q_EMIT s->unique_damage_signal(d); };
    c.on_rankings_update = [s](const boost::json::object& d) { Q_EMIT s->rankings_signal(d); };
    // The bridge copies what it hands on: a message's lists go cut to the
    // row cap, their cuts counted for the pages' lines (core/row_cap.h), so
    // a flood costs the interface thread no copy of its surplus.
    c.on_market_event = [s](const QString& t, const boost::json::value& d) {
        with_lists_capped(d, [&](const boost::json::value& v) { Q_EMIT s->market_event_signal(t, v); });
    };
    c.on_stall_event = [s](const QString& t, const boost::json::value& d) { Q_EMIT s->stall_event_signal(t, d); };
    c.on_event_packet = [s](const QString& t, const boost::json::value& d) {
        with_lists_capped(d, [&](const boost::json::value& v) { Q_EMIT s->event_packet_signal(t, v); });
    };
    c.on_quests_update = [s](const boost::json::object& d) { Q_EMIT s->quests_signal(d); };
    c.on_alchemy_event = [s](const QString& t, const boost::json::value& d) { Q_EMIT s->alchemy_event_signal(t, d); };
    c.on_social_event = [s](const QString& t, const boost::json::value& d) { Q_EMIT s->social_event_signal(t, d); };
    c.on_party_update = [s](const boost::json::object& d) { Q_EMIT s->party_signal(d); };
    c.on_party_match_board = [s](const boost::json::value& d) {
        with_lists_capped(d, [&](const boost::json::value& v) { Q_EMIT s->party_match_signal(v); });
    };
    c.on_party_invite = [s](const boost::json::object& d) { Q_EMIT s->party_invite_signal(d); };
    c.on_party_application = [s](const boost::json::object& d) { Q_EMIT s->party_application_signal(d); };
    c.on_p2p_trade_event = [s](const QString& t, const boost::json::value& d) { Q_EMIT s->p2p_trade_signal(t, d); };
    // The guild's state and log are the client's own records, their lists
    // kept cut to the cap already (the counts of the cuts in them).
    c.on_guild_state = [s](const boost::json::object& d) { Q_EMIT s->guild_state_signal(d); };
    c.on_guild_log = [s](const boost::json::object& d) { Q_EMIT s->guild_log_signal(d); };
    c.on_guild_invite = [s](const boost::json::object& d) { Q_EMIT s->guild_invite_signal(d); };
    c.on_guild_rankings = [s](const boost::json::object& d) { Q_EMIT s->guild_rankings_signal(d); };
    c.on_player_death = [s](const DeathRecord& r) { Q_EMIT s->player_death_signal(r); };
    c.on_drop_event = [s](const QString& n, const SourceText& t, const SourceText& r, const SourceText& p) {
        Q_EMIT s->drop_event_signal(n, t, r, p);
    };
    c.on_guild_directory = [s](const boost::json::object& d) {
        with_lists_capped(d, [&](const boost::json::object& v) { Q_EMIT s->guild_directory_signal(v); });
    };
    c.on_guild_applications = [s](const boost::json::object& d) {
        with_lists_capped(d, [&](const boost::json::object& v) { Q_EMIT s->guild_applications_signal(v); });
    };
    c.on_buffs_update = [s](const boost::json::array& d) { Q_EMIT s->buffs_signal(d); };
    // The client books each death in the dispatch, in the order the world
    // reports it; the count reaches the pages queued.
    c.on_kill_counted = [s] { Q_EMIT s->kill_counted_signal(); };
    c.on_target_lost = [this](std::optional<qint64> id) {
        // The engine only records and queues here, so this is safe inside a
        // dispatch.
        if (bot_engine) bot_engine->report_target_lost(id);
    };
    c.on_teleport_arrived = [s] { Q_EMIT s->teleport_arrived_signal(); };
    // Not restarted while it runs: moves come faster than its interval, and
    // each restart would put the next tick off again.
    c.on_motion_started = [this] {
        if (_motion_timer && !_motion_timer->isActive()) _motion_timer->start();
    };
    c.on_pre_walk_buff_request = [s] { Q_EMIT s->pre_walk_buff_signal(); };
}

void OrvexMainWindow::post_stats_delivery() {
    if (stats_pending_) return;
    stats_pending_ = true;
    QMetaObject::invokeMethod(this, [this] { deliver_stats(); }, Qt::QueuedConnection);
}

void OrvexMainWindow::post_entities_delivery() {
    if (entities_pending_) return;
    entities_pending_ = true;
    QMetaObject::invokeMethod(this, [this] { deliver_entities(); }, Qt::QueuedConnection);
}

void OrvexMainWindow::deliver_stats() {
    stats_pending_ = false;
    ++stats_deliveries_;
    // The live record, no copy; each handler on its own guard.
    const CharacterStats& st = ws->stats;
    for (const SnapshotHandler<CharacterStats>& h : bridge_handlers_.stats)
        if (h.target) run_guarded([&] { h.call(st); });
}

void OrvexMainWindow::deliver_entities() {
    entities_pending_ = false;
    ++entities_deliveries_;
    const EntityTable& ents = ws->entities;
    for (const SnapshotHandler<EntityTable>& h : bridge_handlers_.entities)
        if (h.target) run_guarded([&] { h.call(ents); });
}

void OrvexMainWindow::_guild_chat_filter(const ChatLineIn& line) {
    if (line.channel() != QLatin1String("guild") &&
        line.channel().compare(QLatin1String("guild"), Qt::CaseInsensitive) != 0)
        return;
    if (pages_.guild) pages_.guild->append_guild_chat(line);
}

}  // namespace orvex
