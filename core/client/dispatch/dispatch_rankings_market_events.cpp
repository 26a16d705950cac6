// Rankings, unique monsters, market, stalls, events and quests: "rank.list", "unique.*", "market.*",
// "stall.*", the event family, "quest.*" (see the table in dispatch_frame.cpp).
//
// The client keeps only the last unique damage board and `event_state`; the
// rest goes on to the pages that show it.

#include "core/client/dispatch/dispatch_support.h"
#include "core/row_cap.h"

namespace orvex {

namespace bj = boost::json;

void VavUvoWsClient::dispatch_rankings_market_events(std::string_view t, const Json& d) {
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;

    if (t == "rank.list" || t == "unique.board") {
        // A board goes on cut to the row cap, its cut counted: the pages
        // keep no more, and the bridge's copy of a flood would be as long
        // as its parse.
        bj::object rec = capped_copy(*data);
        if (t == "unique.board") {
            const Json* kind = json::get(rec, "kind");
            const QString k = json::truthy(kind) ? qtext_of(kind).trimmed().toLower() : QString();
            if (k.isEmpty() || k == QLatin1String("rank") || k == QLatin1String("unique")) rec["type"] = "unique";
        }
        QString ranking;
        if (const Json* type = json::get(rec, "type"); json::truthy(type))
            ranking = qtext_of(type).toLower();
        else if (const Json* kind = json::get(rec, "kind"); json::truthy(kind))
            ranking = qtext_of(kind).toLower();
        if (ranking == QLatin1String("guild") && on_guild_rankings) on_guild_rankings(rec);
        if (on_rankings_update) on_rankings_update(rec);
        return;
    }

    if (t == "unique.damage") {
        last_unique_damage = *data;
        if (on_unique_damage) on_unique_damage(*data);
        return;
    }

    if (t.starts_with("market.")) {
        if (on_market_event) on_market_event(to_qstring(t), d);
        return;
    }
    if (t.starts_with("stall.")) {
        if (!on_stall_event) return;
        // The board and the views of other stalls reach the page, which
        // reads nothing of them: handed on whole, a board of 100,000 stalls
        // would be copied on the interface thread at each step (as long as
        // its parse). Their lists go on cut to the row cap.
        if (t == "stall.board" || t == "stall.view" || t == "stall.viewClosed") {
            if (std::optional<bj::object> capped = lists_capped(*data)) {
                on_stall_event(to_qstring(t), bj::value(std::move(*capped)));
                return;
            }
        }
        on_stall_event(to_qstring(t), d);
        return;
    }
    if (t == "unique.timers" || t == "unique.status") {
        if (on_unique_timers) on_unique_timers(*data);
        return;
    }
    if (t.starts_with("quest.")) {
        if (!on_quests_update) return;
        // Copied to be named; a list past the row cap is cut in the copy
        // (a catalogue of 100,000 quests costs 500), its cut counted.
        bj::object rec = capped_copy(*data);
        rec["_pkt"] = bj::string(t);
        on_quests_update(rec);
        return;
    }

    // The event family.
    _sync_event_state_from_packet(to_qstring(t), *data);
    if (on_event_packet) on_event_packet(to_qstring(t), d);
}

}  // namespace orvex
