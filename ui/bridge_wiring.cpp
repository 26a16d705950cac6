#include "ui/bridge_wiring.h"

#include <QMetaObject>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>
#include <tuple>
#include <type_traits>

#include "core/crash_log.h"
#include "ui/bridge_signals.h"
#include "ui/main_window.h"
#include "ui/page_contracts.h"

namespace orvex {

namespace {

using W = BridgeWhen;
using P = BridgePhase;

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The argument types of a signal, without references and const.
template <class S>
struct SignalArgs;
template <class... A>
struct SignalArgs<void (BridgeSignals::*)(A...)> {
    using call = std::function<void(const std::decay_t<A>&...)>;
    using tuple = std::tuple<std::decay_t<A>...>;
    static constexpr std::size_t count = sizeof...(A);
    // `f` as a functor of exactly the signal's argument types.
    template <class F>
    static auto typed(F f) {
        return [f](const std::decay_t<A>&... a) { f(a...); };
    }
};

template <class M>
struct MethodArity;
template <class C, class... A>
struct MethodArity<void (C::*)(A...)> {
    static constexpr std::size_t value = sizeof...(A);
};

// One queued handler: the target (the events' context: a target that is
// gone drops them) and the typed call.
template <class Call>
struct QueuedHandler {
    QPointer<QObject> target;
    Call call;
};
template <class Call>
using QueuedList = std::vector<QueuedHandler<Call>>;

// The typed call of a row: the contract's operation with the signal's
// arguments, or without them when the operation takes none.
template <auto Sig, auto Method, class C>
typename SignalArgs<decltype(Sig)>::call make_call(C* c) {
    return [c](const auto&... args) {
        if constexpr (MethodArity<decltype(Method)>::value == 0)
            (c->*Method)();
        else
            (c->*Method)(args...);
    };
}

// Every post of the queued signals so far: a coalescing signal's emission
// joins the event of its last one only while no other was posted since.
std::atomic<std::uint64_t> queued_posts{0};

// The emissions still to come in the run being delivered (interface thread).
std::size_t run_after = 0;

// A run's emissions in blocks of a fixed size: a run of any length is
// neither copied as it grows nor held in one block twice its size.
template <class Tuple>
struct RunArgs {
    static constexpr std::size_t BLOCK = 4096;
    std::vector<std::vector<Tuple>> blocks;
    std::size_t size = 0;
    template <class... A>
    void add(const A&... args) {
        if (size % BLOCK == 0) blocks.emplace_back().reserve(BLOCK);
        blocks.back().emplace_back(args...);
        ++size;
    }
};

// The emissions of a coalescing signal whose event has not run yet.
template <class Tuple>
struct OpenBatch {
    std::mutex m;
    std::shared_ptr<RunArgs<Tuple>> args;  // none: no event waiting
    std::uint64_t post = 0;  // queued_posts when its event was posted
};

// One connection per queued signal that posts each handler of the list as
// its own event, in list order, sharing one copy of the arguments. A
// coalescing signal (the chat's lines, a batch of any size) posts one
// event for a run of emissions that nothing else was posted between, which
// calls the handlers for each emission in turn, in the order the events of
// their own would have run: a flood of 300,000 lines costs one event, not
// two for each line.
template <auto Sig>
void connect_queued(BridgeSignals* s, std::shared_ptr<QueuedList<typename SignalArgs<decltype(Sig)>::call>> list,
                    bool coalesce) {
    using Tuple = typename SignalArgs<decltype(Sig)>::tuple;
    auto batch = coalesce ? std::make_shared<OpenBatch<Tuple>>() : nullptr;
    QObject::connect(
        s, Sig, s,
        SignalArgs<decltype(Sig)>::typed([list, batch, s](const auto&... args) {
            if (list->empty()) return;
            if (batch) {
                const std::lock_guard<std::mutex> lock(batch->m);
                if (batch->args && batch->post == queued_posts.load()) {
                    batch->args->add(args...);
                    return;
                }
                auto open = std::make_shared<RunArgs<Tuple>>();
                open->add(args...);
                batch->args = open;
                batch->post = ++queued_posts;
                QMetaObject::invokeMethod(
                    s,
                    [list, batch, open] {
                        {
                            // Closed: what is emitted from now on waits for
                            // an event of its own.
                            const std::lock_guard<std::mutex> closing(batch->m);
                            if (batch->args == open) batch->args.reset();
                        }
                        // A handler that opens an event loop may deliver
                        // a run of its own: the outer run's count comes back.
                        const std::size_t outer = run_after;
                        std::size_t after = open->size;
                        for (const std::vector<Tuple>& block : open->blocks)
                            for (const Tuple& one : block) {
                                run_after = --after;
                                for (const auto& h : *list)
                                    if (h.target) run_guarded([&] { std::apply(h.call, one); });
                            }
                        run_after = outer;
                    },
                    Qt::QueuedConnection);
                return;
            }
            // Emitted on any thread; the list no longer changes once the
            // window is built, and posting is thread-safe.
            auto shared = std::make_shared<const Tuple>(args...);
            for (const auto& h : *list) {
                if (!h.target) continue;
                // The list lives as long as the window, and a target's
                // events go with it.
                const auto* handler = &h;
                ++queued_posts;
                QMetaObject::invokeMethod(
                    h.target.data(),
                    [handler, shared] { run_guarded([&] { std::apply(handler->call, *shared); }); },
                    Qt::QueuedConnection);
            }
        }),
        Qt::DirectConnection);
}

template <auto Sig, auto Method, class C>
void attach_row(const BridgeRow& row, BridgeSignals* s, QObject* target, BridgeHandlers& handlers) {
    C* c = dynamic_cast<C*>(target);
    if (!c) return;
    using Call = typename SignalArgs<decltype(Sig)>::call;
    Call call = make_call<Sig, Method>(c);
    if constexpr (std::is_same_v<decltype(Sig), void (BridgeSignals::*)(const CharacterStats&)>) {
        handlers.stats.push_back({target, std::move(call)});
    } else if constexpr (std::is_same_v<decltype(Sig), void (BridgeSignals::*)(const EntityTable&)>) {
        handlers.entities.push_back({target, std::move(call)});
    } else {
        if (is(row.signal, "log_signal")) {
            QObject::connect(s, Sig, target, SignalArgs<decltype(Sig)>::typed([call](const auto&... args) {
                                 run_guarded([&] { call(args...); });
                             }));
            return;
        }
        std::shared_ptr<void>& slot = handlers.queued[row.signal];
        if (!slot) {
            auto list = std::make_shared<QueuedList<Call>>();
            connect_queued<Sig>(s, list, is(row.signal, "chat_signal"));
            slot = list;
        }
        static_cast<QueuedList<Call>*>(slot.get())->push_back({target, std::move(call)});
    }
}

template <class C>
bool offers(QObject* target) {
    return dynamic_cast<C*>(target) != nullptr;
}

template <auto Sig, auto Method, class C>
BridgeRow make_row(const char* signal, const char* page, const char* child, const char* contract, const char* method,
                   BridgeWhen when, BridgePhase phase) {
    static_assert(MethodArity<decltype(Method)>::value == 0 ||
                      MethodArity<decltype(Method)>::value == SignalArgs<decltype(Sig)>::count,
                  "a handler takes the signal's arguments or none");
    const bool ignore = MethodArity<decltype(Method)>::value == 0 && SignalArgs<decltype(Sig)>::count > 0;
    return {signal, page, child, contract, method, when, phase, ignore, &offers<C>, &attach_row<Sig, Method, C>};
}

// A row: signal, page attribute ("" = the window), its own page ("" =
// itself), the contract, its operation, condition and phase.
#define ORVEX_ROW(sig, page, child, C, method, when, phase) \
    make_row<&BridgeSignals::sig, &C::method, C>(#sig, page, child, #C, #method, W::when, P::phase)

}  // namespace

std::size_t delivery_run_after() { return run_after; }

const std::vector<BridgeRow>& bridge_rows() {
    using Win = OrvexMainWindow;
    static const std::vector<BridgeRow> rows = {
        // The window's own handlers, before the pages exist.
        ORVEX_ROW(log_signal, "", "", Win, _append_log, Always, Window),
        ORVEX_ROW(state_signal, "", "", Win, _update_state_label, PageHasIt, Window),
        ORVEX_ROW(stats_signal, "", "", Win, _update_stats_ui, PageHasIt, Window),
        ORVEX_ROW(entities_signal, "", "", Win, _update_entities_ui, PageHasIt, Window),
        ORVEX_ROW(auth_success_signal, "", "", Win, _on_auth_success, PageHasIt, Window),
        ORVEX_ROW(reconnect_retry_signal, "", "", Win, _schedule_auto_reconnect, PageHasIt, Window),
        ORVEX_ROW(zone_signal, "", "", Win, _on_zone_changed, PageHasIt, Window),
        ORVEX_ROW(channels_signal, "", "", Win, _populate_channels, PageHasIt, Window),
        ORVEX_ROW(kill_counted_signal, "", "", Win, _on_kill_counted, Always, Window),
        ORVEX_ROW(player_death_signal, "", "", Win, _on_player_death, PageHasIt, Window),
        ORVEX_ROW(drop_event_signal, "", "", Win, _on_drop_logged, Always, Window),
        ORVEX_ROW(teleport_arrived_signal, "", "", TeleportWalkStep, _on_teleport_arrived_walk, PageHasIt, Window),
        ORVEX_ROW(pre_walk_buff_signal, "", "", PreWalkBuffStep, _on_pre_walk_buff_tick, PageHasIt, Window),
        // The pages' handlers, once every page is built.
        ORVEX_ROW(chat_signal, "page_chat", "", ChatView, append_chat, Always, Pages),
        ORVEX_ROW(chat_signal, "", "", Win, _guild_chat_filter, GuildPage, Pages),
        ORVEX_ROW(guild_state_signal, "page_char", "guild_tab", GuildView, update_guild_state, GuildPage, Pages),
        ORVEX_ROW(guild_log_signal, "page_char", "guild_tab", GuildView, update_guild_log, GuildPage, Pages),
        ORVEX_ROW(guild_invite_signal, "page_char", "guild_tab", GuildView, on_guild_invite_received, GuildPage,
                  Pages),
        ORVEX_ROW(guild_rankings_signal, "page_char", "guild_tab", GuildView, update_guild_rankings, GuildPage,
                  Pages),
        ORVEX_ROW(guild_directory_signal, "page_char", "guild_tab", GuildView, update_guild_directory, GuildPage,
                  Pages),
        ORVEX_ROW(guild_applications_signal, "page_char", "guild_tab", GuildView, update_my_applications,
                  GuildPage, Pages),
        ORVEX_ROW(stats_signal, "page_shop", "", ShopView, update_balances, Always, Pages),
        ORVEX_ROW(stats_signal, "page_item_logs", "", StatsView, update_stats, PageHasIt, Pages),
        ORVEX_ROW(stats_signal, "page_party", "", StatsView, update_stats, PageHasIt, Pages),
        ORVEX_ROW(stats_signal, "page_rankings", "", StatsView, update_stats, PageHasIt, Pages),
        ORVEX_ROW(stats_signal, "page_alchemy", "", StatsView, update_stats, PageHasIt, Pages),
        ORVEX_ROW(shop_info_signal, "page_shop", "", ShopView, on_shop_info, Always, Pages),
        ORVEX_ROW(inventory_signal, "page_inv", "", InventoryView, update_inventory, Always, Pages),
        ORVEX_ROW(inventory_signal, "page_skills", "", InventoryListener, on_inventory_updated, Always, Pages),
        ORVEX_ROW(inventory_signal, "page_char", "", InventoryListener, on_inventory_updated, Always, Pages),
        ORVEX_ROW(inventory_signal, "page_protect", "", InventoryView, update_inventory, PageHasIt, Pages),
        ORVEX_ROW(unique_timers_signal, "page_events", "", EventsView, update_unique_timers, Always, Pages),
        ORVEX_ROW(unique_damage_signal, "page_events", "", EventsView, update_unique_damage, Always, Pages),
        ORVEX_ROW(rankings_signal, "page_rankings", "", RankingsView, update_rankings, Always, Pages),
        ORVEX_ROW(market_event_signal, "page_commerce", "", CommerceView, on_market_event, Always, Pages),
        ORVEX_ROW(stall_event_signal, "page_commerce", "", CommerceView, on_stall_event, Always, Pages),
        ORVEX_ROW(event_packet_signal, "page_events", "", EventsView, on_event_packet, Always, Pages),
        ORVEX_ROW(quests_signal, "page_quests", "", QuestsView, update_quests, Always, Pages),
        ORVEX_ROW(alchemy_event_signal, "page_alchemy", "", AlchemyView, on_alchemy_event, Always, Pages),
        ORVEX_ROW(inventory_signal, "page_alchemy", "", AlchemyView, on_inventory_update, Always, Pages),
        ORVEX_ROW(inventory_signal, "page_commerce", "", CommerceView, refresh_bag_tables, Always, Pages),
        ORVEX_ROW(social_event_signal, "page_char", "", CharacterEvents, on_social_event, Always, Pages),
        ORVEX_ROW(party_signal, "page_party", "", PartyView, update_party, Always, Pages),
        ORVEX_ROW(party_signal, "", "", MapPartyPanelStep, _update_map_party_panel, PageHasIt, Pages),
        ORVEX_ROW(party_signal, "page_party", "taxi_tab", TaxiView, update_party_members, PageHasIt, Pages),
        ORVEX_ROW(p2p_trade_signal, "page_party", "taxi_tab", TaxiView, on_trade_event, PageHasIt, Pages),
        ORVEX_ROW(p2p_trade_signal, "page_commerce", "", CommerceView, on_p2p_trade_event, Always, Pages),
        ORVEX_ROW(party_signal, "page_skills", "", PartyUpdates, update_party, PageHasIt, Pages),
        ORVEX_ROW(party_match_signal, "page_party", "", PartyView, update_party_match, Always, Pages),
        ORVEX_ROW(party_invite_signal, "page_party", "", PartyView, on_party_invite_received, Always, Pages),
        ORVEX_ROW(party_application_signal, "page_party", "", PartyApplications, on_party_application_received,
                  PageHasIt, Pages),
        ORVEX_ROW(buffs_signal, "page_char", "", CharacterEvents, update_active_buffs, Always, Pages),
    };
    return rows;
}

#undef ORVEX_ROW

bool bridge_row_offered(const BridgeRow& row, QObject* target) { return target && row.offered(target); }

int connect_bridge_rows(BridgeSignals* signals, BridgePhase phase, const BridgeTargetLookup& target,
                        BridgeHandlers& handlers) {
    int n = 0;
    for (const BridgeRow& row : bridge_rows()) {
        if (row.phase != phase) continue;
        QObject* obj = target(row);
        if (!bridge_row_offered(row, obj)) continue;
        row.attach(row, signals, obj, handlers);
        ++n;
    }
    return n;
}

}  // namespace orvex
