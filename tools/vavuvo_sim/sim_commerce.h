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
// Quest kills count toward the objective of active quests; a repeatable
// quest is taken again after its cooldown; the level window is checked;
// claims can be refused by script.
// Events: the list (states, relative and absolute next times, registered
// counts), registration only while open (or refused by script with
// "event.error") and entry lead to "event.transfer" and a zone entry into
// the event's zone (a solo unique then asks for the room); "event.leave"
// back to the town; unique timers on the server's own clock, the damage
// board and the unique board on request; the PvP cape.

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

    // The character killed a monster named `name`: each of its active
    // quests whose objective names that monster counts one more
    // ("quest.progress" with "units"), finished ("done") at its count.
    static void count_kill(SimTown& town, SimPlayer& p, const QString& name, const SimPlayerRules::Send& send);
    // Uniques whose time came on the server's clock (`clock` plus the
    // town's offset) are alive now; a unique without a time yet gets its
    // `spawn_in`. True when one spawned.
    static bool settle_uniques(SimTown& town, double clock);
    // "unique.timers": "serverNow" and each unique, alive with its HP
    // percent or with its "nextSpawnAt" (epoch milliseconds).
    static boost::json::object unique_report(const SimTown& town, double clock);
    // "unique.damage": the board of the demo unique with the character's
    // own row among the other players', ranked, live or final.
    static boost::json::object damage_board(const SimTown& town, const SimPlayer& p, bool final);
    // The town event the character is in ends: "arena.result" with
    // `result`, "event.end", and the character back in the town.
    static void finish_event(SimPlayer& p, const QString& result, const SimContext& ctx);
};

}  // namespace orvex::sim
