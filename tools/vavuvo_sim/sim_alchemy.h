#pragma once

// The world's alchemy: "item.enhance" spends the elixir (and the powder)
// and answers "item.enhanced" by a seeded chance that follows the client's
// estimate table, or "item.adv_applied" for an Advanced Elixir;
// "stone.apply" spends the stone, raises the protection counter of the
// three protective kinds and answers "stone.applied"; "inv.use" of an
// equipment item in the bag wears it. Each answer is followed by the bag
// and the worn weapon and shield. Tests force the next results, leave the
// requests unanswered, refuse them, or make an unrelated "err" come with
// the next answer. Runs on the simulator's thread.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <deque>
#include <vector>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex {
class GameDataManager;
}  // namespace orvex

namespace orvex::sim {

struct SimGear;

struct SimAlchemy {
    enum class Result { Success, Failure, Destroyed };
    // The next results, in order, before the seeded chance.
    std::deque<Result> forced;
    // false: alchemy requests are recorded and get no answer at all.
    bool answer = true;
    // Non-empty: every alchemy request is refused with this "err" code.
    QString refuse_code;
    // Non-empty: an "err" with this code (no alchemy request's) goes out
    // before each answer, as a refusal of something else would.
    QString unrelated_error;
    unsigned seed = 20261;
    // "alchemy.rates" sent once after world entry.
    boost::json::object rates{{"enhance", boost::json::array{90, 75, 60, 50, 40, 32, 25, 20, 16, 13}}};

    // What the world received (the request's data) and when (its clock).
    struct Request {
        QString type;  // "item.enhance", "stone.apply", "inv.use"
        boost::json::object data;
        double at = 0.0;
    };
    std::vector<Request> requests;
    int answered = 0;

    std::vector<Request> of(const QString& type) const;
};

class SimAlchemyRules {
public:
    // True when the request was the alchemy's (answered or not). An
    // "inv.use" of equipment in the bag is recorded (as `requests`) and left
    // to the equipment's rules (false), which wear it.
    // `data`: the item definitions (the server's reference data), or null.
    static bool handle(SimAlchemy& a, SimPlayer& p, SimGear& g, const QString& type, const boost::json::value* d,
                       double now, const GameDataManager* data, const SimPlayerRules::Send& send);
    // Bag records (each with its "slot", from `first_slot` on) of the demo's
    // alchemy: elixirs for the four types, powders of degrees 1 and 8, the
    // three protective stones of both degrees, a magic and an attribute
    // stone, an Advanced Elixir, a devil jewel and a second weapon.
    static boost::json::array demo_bag(int first_slot);
};

}  // namespace orvex::sim
