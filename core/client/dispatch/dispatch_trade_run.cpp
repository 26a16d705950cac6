// Trade mount, trade shop and trade run: "trade.mount", "mount.update", "trade.shop", "trade.walk.state",
// "trade.kit_cooldown", "trade.trip_limit", "trade.drop", "trade.result".

#include <algorithm>
#include <limits>

#include "core/client/dispatch/dispatch_support.h"
#include "core/world/world_ops.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Sums and differences of server amounts stop at the ends of the range.
qint64 sat_add(qint64 a, qint64 b) {
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}
qint64 sat_sub(qint64 a, qint64 b) {
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
    return r;
}

// Half of `n`, rounded down (toward minus infinity).
qint64 floor_half(qint64 n) { return n / 2 - ((n % 2 != 0 && n < 0) ? 1 : 0); }

bool is_delivery(const QString& outcome) {
    return outcome == u"delivered" || outcome == u"sold" || outcome == u"stolen_sold" || outcome == u"success";
}

// The daily cap after a trip report: reached when the trips used meet a
// limit above 0; cleared when a report of the trips used shows room under
// such a limit again (the server's day has turned). A report without a
// limit, or one that did not state the trips used, clears nothing.
void take_daily_cap(CharacterStats& s, bool used_reported) {
    if (s.trade_trip_max <= 0) return;
    if (s.trade_trip_used >= s.trade_trip_max)
        s.trade_daily_capped = true;
    else if (used_reported)
        s.trade_daily_capped = false;
}

}  // namespace

void VavUvoWsClient::dispatch_trade_run(std::string_view t, const Json& d_value) {
    const bj::object* dp = dispatch::as_obj(d_value);
    if (!dp) return;
    const bj::object& d = *dp;
    CharacterStats& s = stats;

    if (t == "trade.mount") {
        const bj::value* transport = json::get(d, "transport");
        const bj::value* rider = json::get(d, "rider");
        const bool has_transport = transport && !transport->is_null();
        // An own object id of 0 is not known yet and names nobody.
        if (s.entity_id != 0 && world::matches_text(rider, s.entity_id)) {
            // The player got on.
            s.mount_active = true;
            s.mount_riding = true;
            if (has_transport)
                if (const auto id = json::try_int(transport)) s.mount_entity_id = *id;
            dispatch::fire_stats(*this);
        } else if ((!rider || rider->is_null()) && has_transport && s.mount_entity_id != 0 &&
                   world::matches_text(transport, s.mount_entity_id)) {
            // The player left the own transport; it stays out.
            s.mount_riding = false;
            dispatch::fire_stats(*this);
        }
        return;
    }

    if (t == "mount.update") {
        // About the player unless it names another object; while the own
        // object id is not known yet (0), every mount update is the player's.
        const bj::value* owner = json::get(d, "id");
        if (s.entity_id != 0 && owner && !owner->is_null() && !dispatch::names_id(owner, s.entity_id)) return;
        const bj::value* mount = json::get(d, "mount");
        WorldContext ctx = world_context();
        // Without "mount" the data itself is the mount record; a value of
        // another kind changes nothing.
        world::apply_mount_record(ctx, mount ? *mount : d_value, /*clear_walk=*/true);
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "trade.shop") {
        const bj::value* npc = json::get(d, "npc");
        const QString key = json::is_empty(npc) ? QString() : qtext_of(npc);
        if (!key.isEmpty()) {
            const QByteArray k = key.toUtf8();
            keep_trade_shop(std::string_view(k.constData(), std::size_t(k.size())), d);
        }
        last_trade_shop = d;
        if (const bj::object* trips = json::as_object(json::get(d, "trips"))) {
            const bj::value* used = json::get(*trips, "used");
            const bool used_reported = used && !used->is_null();
            if (used_reported)
                s.trade_trip_used = dispatch::clamp_int<int>(json::is_empty(used) ? 0 : dispatch::int_of<qint64>(*used));
            const int max = dispatch::clamp_int<int>(dispatch::int_or(*trips, {"max", "limit"}, 15));
            s.trade_trip_max = max;
            take_daily_cap(s, used_reported);
        }
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "trade.walk.state") {
        const bj::value* phase = json::get(d, "phase");
        s.trade_walk_phase = json::is_empty(phase) ? QString() : qtext_of(phase).toLower().trimmed();
        const bj::value* progress = json::first_present(d, {"progress"});
        double p = 0.0;
        if (!json::is_empty(progress)) p = json::try_float(progress).value_or(0.0);
        s.trade_walk_progress = std::max(0.0, std::min(1.0, p));
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "trade.kit_cooldown") {
        const double ms = dispatch::float_or(d, {"remainingMs", "cooldownMs", "ms"}, 1100.0);
        if (ms > 0) s.trade_kit_cd_until = now() + ms / 1000.0;
        return;
    }

    if (t == "trade.trip_limit") {
        const int used = dispatch::clamp_int<int>(dispatch::int_or(d, {"used", "count", "trips"}, 0));
        const int max = dispatch::clamp_int<int>(dispatch::int_or(d, {"max", "limit", "cap"}, 0));
        s.trade_trip_used = used;
        s.trade_trip_max = max;
        take_daily_cap(s, /*used_reported=*/true);
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "trade.drop") {
        const bj::value* id_value = json::get(d, "id");
        const QString id = json::is_empty(id_value) ? QString() : qtext_of(id_value);
        const bj::value* goods = json::get(d, "goods");
        const double expires = dispatch::float_or(d, {"expiresAt"}, 0.0);
        if (id.isEmpty()) return;
        const double now_s = now();
        const bool emptied = goods && goods->is_array() && goods->get_array().empty();
        if (emptied || TradeDrops::is_expired(expires, now_s)) {
            s.trade_drops.erase(id);
        } else {
            TradeDrop drop;
            drop.id = id;
            drop.x = dispatch::coordinate_or(d, {"x"}, 0.0);
            drop.z = dispatch::coordinate_or(d, {"z"}, 0.0);
            drop.goods = (goods && goods->is_array()) ? *goods : Json(bj::array());
            drop.expiresAt = expires;
            drop.ts = now_s;
            s.trade_drops.put(std::move(drop), now_s);
        }
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "trade.result") {
        _last_trade_result_ts = now();
        const bj::value* oc = json::first_non_empty(d, {"outcome", "status"});
        const QString outcome = oc ? qtext_of(oc).toLower().trimmed() : QString();
        if (outcome == u"bought") {
            const bj::value* c = json::first_non_empty(d, {"cost", "spent", "price"});
            const qint64 cost = c ? dispatch::int_of<qint64>(*c) : 0;
            s.trade_total_cost = sat_add(s.trade_total_cost, cost);
            _pending_trade_cost = sat_add(_pending_trade_cost, cost);
            log(SourceText(QStringLiteral("[🐪 Kervan] Ticaret malı satın alındı! (Alış Maliyeti: {1} Gold)"),
                           {plain(text::grouped(cost))}));
        } else if (is_delivery(outcome)) {
            const bj::value* p = json::first_non_empty(d, {"payout", "gold"});
            const qint64 payout = p ? dispatch::int_of<qint64>(*p) : 0;
            const qint64 pending = _pending_trade_cost;
            qint64 net = 0;
            if (const bj::value* profit = json::get(d, "profit"); profit && !profit->is_null()) {
                net = dispatch::int_of<qint64>(*profit);
                // A purchase the client did not see: its cost is what the profit leaves.
                if (pending <= 0 && payout > net) s.trade_total_cost = sat_add(s.trade_total_cost, sat_sub(payout, net));
            } else if (pending > 0) {
                net = sat_sub(payout, pending);
            } else {
                // Nothing counted at purchase: half the payout is taken as the
                // cost, except for stolen goods, which cost nothing.
                const qint64 estimate = outcome == u"stolen_sold" ? 0 : floor_half(payout);
                s.trade_total_cost = sat_add(s.trade_total_cost, estimate);
                net = sat_sub(payout, estimate);
            }
            _pending_trade_cost = 0;
            // The goods were sold off the pet: its cargo is empty until the
            // server says otherwise, so no page shows the sold goods.
            s.mount_bag = {};
            s.trade_goods_count = 0;
            s.trade_total_payout = sat_add(s.trade_total_payout, payout);
            s.trade_total_net_profit = sat_add(s.trade_total_net_profit, net);
            if (const bj::object* trips = json::as_object(json::get(d, "trips"))) {
                if (const bj::value* used = json::get(*trips, "used"); used && !used->is_null())
                    s.trade_trip_used =
                        dispatch::clamp_int<int>(json::is_empty(used) ? 0 : dispatch::int_of<qint64>(*used));
                const bj::value* max = json::get(*trips, "max");
                const bj::value* limit = json::get(*trips, "limit");
                if ((max && !max->is_null()) || (limit && !limit->is_null()))
                    s.trade_trip_max = dispatch::clamp_int<int>(dispatch::int_or(*trips, {"max", "limit"}, 15));
            } else if (s.trade_trip_max > 0) {
                s.trade_trip_used = std::min(s.trade_trip_max, s.trade_trip_used + (s.trade_trip_used < s.trade_trip_max));
            }
            log(SourceText(QStringLiteral("[💰 Kervan] Mallar teslim edildi! Teslimat: {1} Gold | Net Kâr: +{2} Gold"),
                           {plain(text::grouped(payout)), plain(text::grouped(net))}));
        } else if (outcome == u"refused") {
            const bj::value* w = json::first_non_empty(d, {"why", "reason"});
            const QString why = w ? qtext_of(w) : QString();
            const QString lower = why.toLower();
            if (lower.contains(u"daily") || lower.contains(u"cap")) s.trade_daily_capped = true;
            // The server's reason as given; our word when it named none.
            log(SourceText(QStringLiteral("[!] Kervan işlemi reddedildi: {1}"),
                           {w ? SourceText::Arg(plain(text::plain_line(why)))
                              : SourceText::Arg(SourceText(QStringLiteral("reddedildi")))}));
        }
        dispatch::fire_stats(*this);
        return;
    }
}

}  // namespace orvex
