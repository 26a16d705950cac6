#pragma once

// Player-to-player trade between a character and one of the town's
// simulated players. Runs on the simulator's thread.
//
// "trade.request" {targetId} names a simulated player by object id; after
// `answer_delay` it accepts (or declines: "trade.close" {"reason":
// "declined"}, or ignores it) and the window opens: "trade.update" with
// "rev" 1. The whole window goes out after every change, and every offer,
// retraction, gold change and approval raises "rev"; a change of the
// contents lifts both approvals. The partner offers `offer_gold` once and
// approves before the character (`approves_first`) or after it, each step
// `answer_delay` later; switched, it raises its gold once after both
// approved and the character confirmed (`change_after_approval`). An approval or confirmation that carries a
// revision other than the window's is refused with "err"; one without a
// revision is taken. Once both sides approved, a confirmation of the
// character is answered by the partner's: the offered items and gold
// change hands ("inv.update") and "trade.close" {"reason": "completed"}
// follows. "trade.cancel" closes the window ("cancelled"). A simulated
// player can also ask first ("trade.incoming"), answered with
// "trade.respond".

#include <QString>
#include <boost/json.hpp>
#include <map>
#include <vector>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimContext;
class SimTown;

// How the simulated partners behave.
struct SimTradePartner {
    enum class Answer { Accept, Decline, Ignore };
    Answer answer = Answer::Accept;
    qint64 offer_gold = 0;
    bool approves_first = true;
    double answer_delay = 0.15;
    // A request the partner asks with ("trade.incoming") is withdrawn this
    // many seconds later ("trade.close" {"reason": "withdrawn"}); below 0:
    // never.
    double withdraw_after = -1.0;
    // The window opens with the character's item in this bag slot already
    // on the character's side (as if the user had put it there); below 0:
    // the character's side opens empty.
    qint64 own_bag_slot = -1;
    // Once both approved and the character confirmed, the partner changes
    // its offer in place of its confirmation: its gold raised by this much,
    // a new revision that lifts both approvals and the confirmation; it
    // then approves again as before. Waiting for the confirmation makes the
    // case the same however late the character answers. Once a window;
    // 0: never.
    qint64 change_after_approval = 0;
};

struct SimTradeEntry {
    qint64 slot = 0;  // slot in the window
    qint64 bag_slot = 0;
    QString item_id;
    qint64 qty = 1;
};

// One open trade window of a character.
struct SimTradeWindow {
    qint64 partner_id = 0;
    QString partner_name;
    qint64 rev = 1;
    std::vector<SimTradeEntry> items;
    qint64 gold = 0;
    bool approved = false;
    bool confirmed = false;
    qint64 other_gold = 0;
    bool other_offered = false;
    bool other_approved = false;
    bool other_changed = false;
    qint64 next_slot = 0;
};

// A trade carried out, for tests.
struct SimTradeRecord {
    QString char_id;
    QString partner_name;
    std::vector<SimTradeEntry> items_given;
    qint64 gold_given = 0;
    qint64 gold_received = 0;
};

struct SimTradeDesk {
    SimTradePartner partner;
    std::map<QString, SimTradeWindow> windows;  // by character id
    std::map<QString, qint64> incoming;         // character id -> asking partner's object id
    std::vector<SimTradeRecord> completed;
};

class SimTradeRules {
public:
    // Answers one request of the trade window; false for other types.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);
    // The simulated player `name` asks the character to trade; false when
    // no such player stands in the zone.
    static bool ask(SimTown& town, SimPlayer& p, const QString& name, const SimContext& ctx);
};

}  // namespace orvex::sim
