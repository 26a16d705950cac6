/*
 * Answers the caravan's questions by scanning live client state and falling back where it holds no
 * answer. Both price look-ups go through first_listing and price_or, and give none rather than a
 * guess. The stable and trader positions start from fixed tables and yield to a matching entity in
 * sight. Purchase fitting and the preview line are plain arithmetic on values the caller passes
 * in.
 */
#include "ui/tabs/job/trade_lookups.h"

#include <algorithm>
#include <cmath>

#include "core/client/actions/action_support.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/character_stats.h"
#include "ui/tabs/job/caravan_tables.h"

namespace orvex::job {

namespace bj = boost::json;

namespace {

qint64 price_or(const bj::value* v, qint64 dflt) {
    const std::optional<std::int64_t> n = json::try_int(v);
    // Zero counts as absent, just like a value that gives no whole number, so callers can test one
    // default for both.
    return n && *n != 0 ? qint64(*n) : dflt;
}

// The first listing of the good, in map order.
const bj::object* first_listing(const bj::object* shop_data, const QString& good_id) {
    if (!shop_data) return nullptr;
    const std::string want = good_id.toStdString();
    for (const auto& kv : *shop_data) {
        const bj::object* shop = json::as_object(&kv.value());
        const bj::array* goods = shop ? json::as_array(json::get(*shop, "goods")) : nullptr;
        if (!goods) continue;
        for (const bj::value& g : *goods) {
            const bj::object* rec = g.if_object();
            if (!rec) continue;
            const bj::value* id = json::get(*rec, "id");
            // The search ends at the first record with this id, priced or not; later shops are not
            // tried when its price is zero.
            if (id && json::text_of(id) == want) return rec;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::pair<qint64, qint64>> live_good_prices(const bj::object* shop_data, const QString& good_id) {
    const bj::object* rec = first_listing(shop_data, good_id);
    const qint64 buy = rec ? price_or(json::get(*rec, "price"), 0) : 0;
    // A good with no listing also arrives here as 0, so rec is non-null below. A price of 120
    // without a sell price gives (120, 240).
    if (buy == 0) return std::nullopt;
    return std::make_pair(buy, price_or(json::get(*rec, "sellPrice"), buy * 2));
}

int fitted_quantity(int wanted, std::optional<int> free_slots, qint64 gold, std::optional<qint64> price) {
    qint64 q = wanted;
    if (free_slots) q = std::min<qint64>(q, *free_slots);
    // Gold of 0 or less sets no limit, and the price check keeps the division from dividing by
    // zero. Wanted 50 with 30 free slots, 1000 gold and price 45: 30 after the slots, then 1000 /
    // 45 = 22.
    if (price && *price > 0 && gold > 0) q = std::min(q, gold / *price);
    return int(std::max<qint64>(0, q));
}

SourceText unknown_price_text() {
    return SourceText(QStringLiteral("💰 Fiyat, tüccarın listesi okunana kadar bilinmiyor."));
}

std::optional<qint64> listed_buy_price(const bj::object* shop_data, const QString& good_id) {
    const bj::object* rec = first_listing(shop_data, good_id);
    if (!rec) return std::nullopt;
    const qint64 buy = price_or(json::get(*rec, "price"), 0);
    if (buy == 0) return std::nullopt;
    return buy;
}

StableSpot live_stable_npc(const EntityTable* entities, const QString& city) {
    // The match is exact and case-sensitive; every other city is searched with the second id and
    // name.
    const bool donwhang = city == QLatin1String("Donwhang");
    const QString target_id = donwhang ? QStringLiteral("npc_wc_horse") : QStringLiteral("npc_kt_horse");
    const QString target_name = donwhang ? QStringLiteral("makgo") : QStringLiteral("salihap");
    if (entities) {
        for (const auto& [id, e] : *entities) {
            // A player or monster named like a stable keeper is none.
            if (!actions::of_kind_or_unknown(e, QLatin1String("npc"))) continue;
            if (!actions::finite(e.position.x, e.position.z)) continue;
            const QString cn = e.code_name_text().toLower();
            const QString mk = e.model_key.toLower();
            const QString nm = e.name.toLower();
            // The first match in table order ends the walk. Its position is returned under
            // target_id, not under the entity's own id, even when only the name matched.
            if (cn == target_id || mk.contains(target_id) || nm.contains(target_name) ||
                nm.contains(QLatin1String("stable")))
                return {target_id, e.position.x, e.position.z};
        }
    }
    const NpcSpot& s = supply_of(city.toStdString()).stable;
    return {QString::fromUtf8(s.npc_id.data(), qsizetype(s.npc_id.size())), s.x, s.z};
}

std::optional<NearbyDrop> find_nearby_trade_drop(const CharacterStats* st, double max_dist, double now,
                                                 const QSet<QString>* skip) {
    if (!st) return std::nullopt;
    const double px = st->position.x, pz = st->position.z;
    std::optional<NearbyDrop> best;
    // Starting beyond max_dist lets a drop exactly at the limit pass the strict comparison below,
    // which in turn keeps the earlier of two equally near drops. With a limit of 50 and drops at
    // 30, 20 and 20, the second is returned.
    double best_dist = max_dist + 1.0;
    for (const auto& [id, drop] : st->trade_drops) {
        if (TradeDrops::is_expired(drop.expiresAt, now)) continue;
        if (skip && skip->contains(id)) continue;
        if (!actions::finite(drop.x, drop.z)) continue;
        const double d = std::hypot(px - drop.x, pz - drop.z);
        if (d <= max_dist && d < best_dist) {
            // The result points at the drop inside st->trade_drops, so it must not be used after
            // that entry is removed.
            best = NearbyDrop{id, &drop, d};
            best_dist = d;
        }
    }
    return best;
}

TradePoints live_trade_points(const EntityTable* entities, const TradeNpc& buy, const TradeNpc& sell) {
    // The table positions stay in place for whichever trader has no match, so one point may be
    // live and the other not.
    TradePoints p{buy.x, buy.z, sell.x, sell.z};
    if (!entities) return p;
    const QString buy_id = QString::fromUtf8(buy.npc_id.data(), qsizetype(buy.npc_id.size()));
    const QString sell_id = QString::fromUtf8(sell.npc_id.data(), qsizetype(sell.npc_id.size()));
    for (const auto& [id, e] : *entities) {
        // A player or monster carrying a trader's key is no trader.
        if (!actions::of_kind_or_unknown(e, QLatin1String("npc"))) continue;
        if (!actions::finite(e.position.x, e.position.z)) continue;
        const QString cn = e.code_name_text().toLower();
        const QString mk = e.model_key.toLower();
        // Only the entity's texts are lower-cased, so the table ids have to be lower case to
        // match. An entity matching both ids moves the buying point alone.
        if (cn == buy_id || mk.contains(buy_id)) {
            p.bx = e.position.x;
            p.bz = e.position.z;
        } else if (cn == sell_id || mk.contains(sell_id)) {
            p.sx = e.position.x;
            p.sz = e.position.z;
        }
    }
    return p;
}

SourceText cost_preview_text(qint64 buy, qint64 sell, int qty) {
    // The products are 64-bit because buy and sell are. Buying 10 at 100 and selling at 200 gives
    // cost 1000, payout 2000, net 1000.
    const qint64 cost = buy * qty, payout = sell * qty, net = payout - cost;
    return SourceText(QStringLiteral("💰 Alış Maliyeti: <b style='color:#F87171;'>{1} Gold</b> ({2}/ad)  |  Teslimat: <b "
                                     "style='color:#38BDF8;'>{3} Gold</b>  |  Net Kâr: <b style='color:#4ADE80;'>+{4} Gold</b>"),
                      {plain(text::grouped(cost)), plain(text::grouped(buy)), plain(text::grouped(payout)),
                       plain(text::grouped(net))});
}

}  // namespace orvex::job
