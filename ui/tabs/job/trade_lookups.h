#pragma once

// The caravan's look-ups over the client's live state: the live buy and
// sell price of a good (`trade_shop_data`), the live stable keeper of a
// city (`entities`: NPCs or objects of unknown kind only), the nearest
// dropped trade goods that have not expired (`trade_drops`), and the cost
// preview line. All read the state in place on the interface thread. No
// widgets.

#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <utility>

#include "core/i18n/source_text.h"
#include "core/world/entity_table.h"

namespace orvex {

struct CharacterStats;
struct TradeDrop;

namespace job {

// (buy, sell) per unit from the first shop record (in map order) listing
// the good with a buy price other than 0; a missing or zero sell price is
// twice the buy price. None before a trader's list gave a price: the page
// says the price is unknown rather than show a figure of its own.
std::optional<std::pair<qint64, qint64>> live_good_prices(const boost::json::object* shop_data, const QString& good_id);
// The buy price a shop has sent for the good: the first listing's price
// when it is a number other than 0; none before any shop listed it.
std::optional<qint64> listed_buy_price(const boost::json::object* shop_data, const QString& good_id);

struct StableSpot {
    QString npc_id;  // always the table's id for the city
    double x = 0.0;
    double z = 0.0;
};
StableSpot live_stable_npc(const EntityTable* entities, const QString& city);

struct NearbyDrop {
    QString id;
    const TradeDrop* drop = nullptr;
    double dist = 0.0;
};
// The nearest drop within `max_dist` of the character (ties: the first in
// the map's order); drops past their expiry at `now` are skipped, and so
// are the ids in `skip` (drops given up on).
std::optional<NearbyDrop> find_nearby_trade_drop(const CharacterStats* st, double max_dist, double now,
                                                 const QSet<QString>* skip = nullptr);

// Where the buying and the selling trader stand: their table positions,
// each replaced by the live position of an NPC (or an object of unknown
// kind) in sight whose code name is the trader's id or whose model key
// holds it; the walk goes through the whole table, the last match wins.
struct TradePoints {
    double bx = 0.0, bz = 0.0;
    double sx = 0.0, sz = 0.0;
};
struct TradeNpc;
TradePoints live_trade_points(const EntityTable* entities, const TradeNpc& buy, const TradeNpc& sell);

// "💰 Alış Maliyeti: ... | Teslimat: ... | Net Kâr: +..." (rich text).
SourceText cost_preview_text(qint64 buy, qint64 sell, int qty);
// The preview before a trader's list gave the good's price.
SourceText unknown_price_text();
// What a purchase takes of `wanted`: no more than the free cargo slots
// (when known) and, with a listed price and gold known, what the gold pays
// for; never below 0. The caravan's run fits its purchase the same way.
int fitted_quantity(int wanted, std::optional<int> free_slots, qint64 gold, std::optional<qint64> price);

}  // namespace job
}  // namespace orvex
