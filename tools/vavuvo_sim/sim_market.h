#pragma once

// The simulated market and stalls. Runs on the simulator's thread.
//
// Market: listings of simulated sellers and of the characters; each
// character has a market box. "market.open" answers "market.meta" and
// "market.balance"; "market.list" (filtered by currency, search text,
// category, race and degree, ordered by "cheap", "new" or "plus", ten rows
// a page, pages counted from 1 or, switched, from 0), "market.mine" and "market.box" answer their rows. A
// sale ("market.sell") takes the items out of the bag into a listing; a
// simulated buyer takes it `buyer_delay` seconds later: a box entry with
// the price less the tax, and "market.result". A purchase pays and puts
// the item into the buyer's box; a cancel puts the item back into the box;
// a claim (one entry or all) moves items into the bag and money into the
// wallet. Listing ids are numbers, box ids texts. Refusals are "err".
//
// Stalls: the characters' own (open, modify, close answered with
// "stall.own", "stall.state", "stall.close"); a simulated buyer buys the
// first item of a stall `stall_buyer_delay` seconds after it opened
// ("stall.update" with "earned", the bag and gold changed). The demo player
// "Cem" keeps a stall to view ("stall.view", "stall.viewClosed" once
// closed) and to buy from ("stall.buy"). Prices of stall items are per
// piece. A character's stall closes when the character leaves the world
// (a logout, a dropped connection, another login of the character).

#include <QString>
#include <boost/json.hpp>
#include <map>
#include <vector>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimContext;
class SimTown;

struct SimListing {
    qint64 id = 0;
    QString seller_char;  // character id; empty for a simulated seller
    QString seller_name;
    QString item_id;
    qint64 qty = 1;
    qint64 price = 0;  // for the whole listing
    QString currency = QStringLiteral("gold");
    QString status = QStringLiteral("active");  // "active", "sold", "cancelled"
    QString type;  // the item's kind in the record when set ("armor", "ring")
    qint64 plus = 0;
    QString seal;  // "star", "moon", "sun"; empty for none
};

struct SimBoxEntry {
    QString box_id;
    QString owner_char;
    QString reason;   // "sold", "bought", "cancelled"
    QString item_id;  // empty for money only
    qint64 amount = 0;
    qint64 gold = 0;
    qint64 silk = 0;
    QString currency = QStringLiteral("gold");
};

struct SimStallItem {
    qint64 slot = 0;      // slot in the stall
    qint64 bag_slot = 0;  // the owner's bag slot (characters' stalls)
    QString item_id;
    qint64 qty = 1;
    qint64 price = 0;  // per piece
};

struct SimStall {
    qint64 owner_id = 0;  // object id of the owner
    QString owner_char;   // character id; empty for a simulated player
    QString owner_name;
    bool open = true;
    QString title;
    QString notice;
    qint64 earned = 0;
    std::vector<SimStallItem> items;
};

struct SimMarket {
    int tax_pct = 5;
    int list_hours = 48;
    int max_listings = 10;
    // Seconds until the simulated buyer takes a new listing / the first
    // item of a newly opened stall; below 0: never.
    double buyer_delay = 0.3;
    double stall_buyer_delay = 0.3;
    // Switches of the commerce tests: "market.list" is never answered;
    // "stall.open" is refused; "market.claim" is refused ("err") as for a
    // full bag.
    bool silent_list = false;
    bool refuse_stall_open = false;
    bool refuse_claim = false;
    // "market.list" counts its pages from 0.
    bool zero_pages = false;
    std::vector<SimListing> listings;
    std::vector<SimBoxEntry> box;
    std::map<qint64, SimStall> stalls;  // by owner object id
    qint64 next_listing = 5001;
    int next_box = 1;

    // Sixty listings of simulated sellers (Akbora's potions the cheapest in
    // gold, Cem's ring in silk; the others across categories, races,
    // degrees, seals, plus levels and both currencies) and Cem's stall
    // (object 10024).
    static SimMarket demo();
    SimListing* listing(qint64 id);
    // The character with object id `owner_id` left the world.
    void close_stall_of(qint64 owner_id) { stalls.erase(owner_id); }
};

class SimMarketRules {
public:
    // Answers one "market.*" or "stall.*" request; false for other types.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);
};

}  // namespace orvex::sim
