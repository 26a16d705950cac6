#include "ui/bridge_wiring.h"

#include <QHash>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "core/crash_log.h"
#include "ui/bridge_signals.h"

namespace orvex {

namespace {

using W = BridgeWhen;
using P = BridgePhase;

// One entry per signal: how to find a handler with its argument types and
// how to connect it.
struct SignalEntry {
    std::function<BoundMethod(QObject*, const char*, bool ignore)> resolve;
    // Direct: one connection straight to the handler (the log line).
    std::function<void(BridgeSignals*, const BoundMethod&)> connect_direct;
    // Queued: one connection that posts each handler of the list as its own
    // event, in list order, sharing one copy of the arguments.
    std::function<void(BridgeSignals*, std::shared_ptr<std::vector<BridgeHandler>>)> connect_queued;
};

template <class... A>
SignalEntry make_entry(void (BridgeSignals::*sig)(A...)) {
    SignalEntry e;
    e.resolve = [](QObject* obj, const char* name, bool ignore) {
        return ignore ? resolve_method<>(obj, name) : resolve_method<std::decay_t<A>...>(obj, name);
    };
    e.connect_direct = [sig](BridgeSignals* s, const BoundMethod& h) {
        QObject::connect(s, sig, h.obj.data(),
                         [h](const std::decay_t<A>&... args) { run_guarded([&] { call_bound(h, args...); }); });
    };
    e.connect_queued = [sig](BridgeSignals* s, std::shared_ptr<std::vector<BridgeHandler>> list) {
        QObject::connect(
            s, sig, s,
            [list](const std::decay_t<A>&... args) {
                if (list->empty()) return;
                // Emitted on any thread; the list no longer changes once the
                // window is built, and posting is thread-safe.
                auto shared = std::make_shared<const std::tuple<std::decay_t<A>...>>(args...);
                for (const BridgeHandler& bh : *list) {
                    if (!bh.method) continue;
                    QMetaObject::invokeMethod(
                        bh.method.obj.data(),
                        [bh, shared] {
                            run_guarded([&] {
                                if (bh.no_args)
                                    call_bound(bh.method);
                                else
                                    std::apply([&](const auto&... a) { call_bound(bh.method, a...); }, *shared);
                            });
                        },
                        Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
    };
    return e;
}

const QHash<QByteArray, SignalEntry>& signal_entries() {
    static const QHash<QByteArray, SignalEntry> table = [] {
        QHash<QByteArray, SignalEntry> t;
#define ORVEX_BRIDGE_ENTRY(name) t.insert(#name, make_entry(&BridgeSignals::name))
        ORVEX_BRIDGE_ENTRY(log_signal);
        ORVEX_BRIDGE_ENTRY(state_signal);
        ORVEX_BRIDGE_ENTRY(stats_signal);
        ORVEX_BRIDGE_ENTRY(entities_signal);
        ORVEX_BRIDGE_ENTRY(auth_success_signal);
        ORVEX_BRIDGE_ENTRY(reconnect_retry_signal);
        ORVEX_BRIDGE_ENTRY(zone_signal);
        ORVEX_BRIDGE_ENTRY(channels_signal);
        ORVEX_BRIDGE_ENTRY(chat_signal);
        ORVEX_BRIDGE_ENTRY(shop_info_signal);
        ORVEX_BRIDGE_ENTRY(inventory_signal);
        ORVEX_BRIDGE_ENTRY(unique_timers_signal);
        ORVEX_BRIDGE_ENTRY(unique_damage_signal);
        ORVEX_BRIDGE_ENTRY(rankings_signal);
        ORVEX_BRIDGE_ENTRY(market_event_signal);
        ORVEX_BRIDGE_ENTRY(stall_event_signal);
        ORVEX_BRIDGE_ENTRY(event_packet_signal);
        ORVEX_BRIDGE_ENTRY(quests_signal);
        ORVEX_BRIDGE_ENTRY(alchemy_event_signal);
        ORVEX_BRIDGE_ENTRY(social_event_signal);
        ORVEX_BRIDGE_ENTRY(party_signal);
        ORVEX_BRIDGE_ENTRY(party_match_signal);
        ORVEX_BRIDGE_ENTRY(party_invite_signal);
        ORVEX_BRIDGE_ENTRY(party_application_signal);
        ORVEX_BRIDGE_ENTRY(p2p_trade_signal);
        ORVEX_BRIDGE_ENTRY(guild_state_signal);
        ORVEX_BRIDGE_ENTRY(guild_log_signal);
        ORVEX_BRIDGE_ENTRY(guild_invite_signal);
        ORVEX_BRIDGE_ENTRY(guild_rankings_signal);
        ORVEX_BRIDGE_ENTRY(guild_directory_signal);
        ORVEX_BRIDGE_ENTRY(guild_applications_signal);
        ORVEX_BRIDGE_ENTRY(buffs_signal);
        ORVEX_BRIDGE_ENTRY(combat_death_signal);
        ORVEX_BRIDGE_ENTRY(player_death_signal);
        ORVEX_BRIDGE_ENTRY(drop_event_signal);
        ORVEX_BRIDGE_ENTRY(target_lost_signal);
        ORVEX_BRIDGE_ENTRY(teleport_arrived_signal);
        ORVEX_BRIDGE_ENTRY(pre_walk_buff_signal);
#undef ORVEX_BRIDGE_ENTRY
        return t;
    }();
    return table;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

const std::vector<BridgeRow>& bridge_rows() {
    static const std::vector<BridgeRow> rows = {
        // The window's own handlers, before the pages exist.
        {"log_signal", "", "", "_append_log", W::Always, P::Window, false},
        {"state_signal", "", "", "_update_state_label", W::PageHasIt, P::Window, false},
        {"stats_signal", "", "", "_update_stats_ui", W::PageHasIt, P::Window, false},
        {"entities_signal", "", "", "_update_entities_ui", W::PageHasIt, P::Window, false},
        {"auth_success_signal", "", "", "_on_auth_success", W::PageHasIt, P::Window, false},
        {"reconnect_retry_signal", "", "", "_schedule_auto_reconnect", W::PageHasIt, P::Window, false},
        {"zone_signal", "", "", "_on_zone_changed", W::PageHasIt, P::Window, false},
        {"channels_signal", "", "", "_populate_channels", W::PageHasIt, P::Window, false},
        {"combat_death_signal", "", "", "_on_combat_death", W::Always, P::Window, false},
        {"player_death_signal", "", "", "_on_player_death", W::PageHasIt, P::Window, false},
        {"drop_event_signal", "", "", "_on_drop_logged", W::Always, P::Window, false},
        {"target_lost_signal", "", "", "_on_target_lost", W::Always, P::Window, false},
        {"teleport_arrived_signal", "", "", "_on_teleport_arrived_walk", W::PageHasIt, P::Window, false},
        {"pre_walk_buff_signal", "", "", "_on_pre_walk_buff_tick", W::PageHasIt, P::Window, false},
        // The pages' handlers, once every page is built.
        {"chat_signal", "page_chat", "", "append_chat", W::Always, P::Pages, false},
        {"chat_signal", "", "", "_guild_chat_filter", W::GuildPage, P::Pages, false},
        {"guild_state_signal", "page_char", "guild_tab", "update_guild_state", W::GuildPage, P::Pages, false},
        {"guild_log_signal", "page_char", "guild_tab", "update_guild_log", W::GuildPage, P::Pages, false},
        {"guild_invite_signal", "page_char", "guild_tab", "on_guild_invite_received", W::GuildPage, P::Pages, false},
        {"guild_rankings_signal", "page_char", "guild_tab", "update_guild_rankings", W::GuildPage, P::Pages, false},
        {"guild_directory_signal", "page_char", "guild_tab", "update_guild_directory", W::GuildPage, P::Pages, false},
        {"guild_applications_signal", "page_char", "guild_tab", "update_my_applications", W::GuildPage, P::Pages,
         false},
        {"stats_signal", "page_shop", "", "update_balances", W::Always, P::Pages, false},
        {"shop_info_signal", "page_shop", "", "on_shop_info", W::Always, P::Pages, false},
        {"inventory_signal", "page_inv", "", "update_inventory", W::Always, P::Pages, false},
        {"inventory_signal", "page_skills", "", "on_inventory_updated", W::Always, P::Pages, false},
        {"inventory_signal", "page_char", "", "on_inventory_updated", W::Always, P::Pages, false},
        {"inventory_signal", "page_protect", "", "update_inventory", W::PageHasIt, P::Pages, false},
        {"unique_timers_signal", "page_events", "", "update_unique_timers", W::Always, P::Pages, false},
        {"unique_damage_signal", "page_events", "", "update_unique_damage", W::Always, P::Pages, false},
        {"rankings_signal", "page_rankings", "", "update_rankings", W::Always, P::Pages, false},
        {"market_event_signal", "page_commerce", "", "on_market_event", W::Always, P::Pages, false},
        {"stall_event_signal", "page_commerce", "", "on_stall_event", W::Always, P::Pages, false},
        {"event_packet_signal", "page_events", "", "on_event_packet", W::Always, P::Pages, false},
        {"quests_signal", "page_quests", "", "update_quests", W::Always, P::Pages, false},
        {"alchemy_event_signal", "page_alchemy", "", "on_alchemy_event", W::Always, P::Pages, false},
        {"inventory_signal", "page_alchemy", "", "on_inventory_update", W::Always, P::Pages, false},
        {"inventory_signal", "page_commerce", "", "refresh_bag_tables", W::Always, P::Pages, true},
        {"social_event_signal", "page_char", "", "on_social_event", W::Always, P::Pages, false},
        {"party_signal", "page_party", "", "update_party", W::Always, P::Pages, false},
        {"party_signal", "", "", "_update_map_party_panel", W::PageHasIt, P::Pages, true},
        {"party_signal", "page_party", "taxi_tab", "update_party_members", W::Always, P::Pages, false},
        {"p2p_trade_signal", "page_party", "taxi_tab", "on_trade_event", W::Always, P::Pages, false},
        {"p2p_trade_signal", "page_commerce", "", "on_p2p_trade_event", W::Always, P::Pages, false},
        {"party_signal", "page_skills", "", "update_party", W::PageHasIt, P::Pages, false},
        {"party_match_signal", "page_party", "", "update_party_match", W::Always, P::Pages, false},
        {"party_invite_signal", "page_party", "", "on_party_invite_received", W::Always, P::Pages, false},
        {"party_application_signal", "page_party", "", "on_party_application_received", W::PageHasIt, P::Pages,
         false},
        {"buffs_signal", "page_char", "", "update_active_buffs", W::Always, P::Pages, false},
    };
    return rows;
}

bool bridge_row_offered(const BridgeRow& row, QObject* target) {
    if (!target) return false;
    const auto it = signal_entries().constFind(QByteArray(row.signal));
    if (it == signal_entries().constEnd()) return false;
    return static_cast<bool>(it->resolve(target, row.method, row.ignore_args));
}

int connect_bridge_rows(BridgeSignals* signals, BridgePhase phase, const BridgeTargetLookup& target,
                        BridgeHandlers& handlers) {
    int n = 0;
    for (const BridgeRow& row : bridge_rows()) {
        if (row.phase != phase) continue;
        QObject* obj = target(row);
        if (!obj) continue;
        const SignalEntry& entry = signal_entries()[QByteArray(row.signal)];
        const BoundMethod h = entry.resolve(obj, row.method, row.ignore_args);
        if (!h) continue;
        if (is(row.signal, "stats_signal")) {
            handlers.stats.push_back(h);
        } else if (is(row.signal, "entities_signal")) {
            handlers.entities.push_back(h);
        } else if (is(row.signal, "log_signal")) {
            entry.connect_direct(signals, h);
        } else {
            auto& list = handlers.queued[row.signal];
            if (!list) {
                list = std::make_shared<std::vector<BridgeHandler>>();
                entry.connect_queued(signals, list);
            }
            list->push_back({h, row.ignore_args});
        }
        ++n;
    }
    return n;
}

QStringList missing_always_handlers(const BridgeTargetLookup& target) {
    QStringList out;
    for (const BridgeRow& row : bridge_rows()) {
        if (row.when != BridgeWhen::Always) continue;
        QObject* obj = target(row);
        if (!obj || bridge_row_offered(row, obj)) continue;
        QString name = row.page[0] ? QString::fromLatin1(row.page) : QStringLiteral("window");
        if (row.child[0]) name += QLatin1Char('.') + QString::fromLatin1(row.child);
        out << name + QLatin1Char('.') + QString::fromLatin1(row.method);
    }
    return out;
}

}  // namespace orvex
