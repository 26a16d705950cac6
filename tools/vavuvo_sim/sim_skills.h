#pragma once

// The skill tree's requests: "mastery.raise" raises a mastery of the
// character's race one level, "skill.learn" a skill of the race's tree, each
// checked against the world's trees, cap and costs, answered
// "mastery.raised" / "skill.learned" or "err". The pair's second frame
// ("mastery.up", "skill.up") is recorded and not acted on, so one pair
// raises one level. Also the test hooks' frames: "skills.update" and a
// level-up.

#include <QString>
#include <boost/json.hpp>
#include <map>

#include "tools/vavuvo_sim/sim_player.h"
#include "tools/vavuvo_sim/sim_world.h"

namespace orvex::sim {

class SimSkillRules {
public:
    using Send = SimPlayerRules::Send;

    // False for any other type.
    static bool handle(const SimWorld& w, SimHunt& h, const QString& type, const boost::json::value* d,
                       const Send& send);
    // The world's skill state at entry for a character of `race`.
    static void enter(const SimWorld& w, SimHunt& h, const QString& race);
    // "skills.update" with these figures.
    static void set_skills(SimHunt& h, qint64 sp, const std::map<QString, int>& masteries,
                           const std::map<QString, int>& skills, const Send& send);
    // One level more, with the frames the hunt sends after experience.
    static void gain_level(SimHunt& h, const Send& send);
    // The race's mastery ids.
    static bool of_race(const QString& race, const QString& mid);
};

}  // namespace orvex::sim
