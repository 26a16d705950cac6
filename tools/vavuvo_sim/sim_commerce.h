#pragma once

// How the simulated world answers a character's wallet, shop, mall, bag
// sale, quest and event requests. Runs on the simulator's thread.
//
// Wallet: silk in hundredths and gift silk per character; "exch.open" with
// an empty record answers "exch.wallet". "shop.buy" at "npc_gift_shop"
// spends gift silk, elsewhere gold, and fills the bag; "mall.buy" and
// "premium.buy" spend silk (refused when short); a purchase id is taken
// once. "inv.sell" pays gold for the stack (a repeated nonce or an item id
// that does not match the slot is refused); "shop.sell" pays only within
// reach of the named shop NPC ("ERR_RANGE" beyond); "inv.split" makes a new
// stack in a free slot. Quests: a small catalogue (a number and a text
// id); accept, claim and abandon change what "quest.state" reports.
// Events: the list, registration and entry lead to "event.transfer" and a
// zone entry into the event's zone; "event.leave" back to the town; unique
// timers, damage and the unique board on request; the PvP cape.

#include <QString>
#include <boost/json.hpp>
#include <utility>

#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

class SimCommerceRules {
public:
    // Answers one request; false when `type` is none of these families.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);

    // Gift silk per item at "npc_gift_shop", silk hundredths per mall item
    // and premium tier, gold per item at the other NPC shops, gold paid per
    // item sold; 0 when the item is not sold there.
    static qint64 gift_price(const QString& item_id);
    static qint64 mall_price(const QString& item_id);
    static qint64 premium_price(const QString& tier);
    static qint64 npc_price(const QString& item_id);
    static qint64 sell_price(const QString& item_id);
    // The gift silk shop's catalogue tabs (three, with pack sizes) and the
    // job shop's (gold, arena coin and mixed prices); the job shop's
    // (gold, arena coins) per item, both 0 when it is not sold there.
    static boost::json::array gift_tabs();
    static boost::json::array job_tabs();
    static std::pair<qint64, qint64> job_price(const QString& item_id);
};

}  // namespace orvex::sim
