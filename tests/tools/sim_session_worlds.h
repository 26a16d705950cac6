#pragma once

// Worlds for the session-flow tests: the demo world plus accounts whose
// characters carry the awkward records a server may send.

#include <boost/json.hpp>

#include "tools/vavuvo_sim/sim_world.h"

namespace orvex::sim {

// The demo world plus:
//   "quirks"/"quirks": a character with an active job, one without "name",
//                      one whose "refObjId" is "abc", one named "Çağrı";
//   "empty"/"empty":   no characters;
//   "full"/"full":     five characters (the account's limit).
inline SimWorld session_world() {
    namespace bj = boost::json;
    SimWorld w = SimWorld::demo();
    SimAccount quirks;
    quirks.user_id = quirks.password = QStringLiteral("quirks");
    quirks.characters = bj::array{
        bj::object{{"id", 21}, {"name", "Isci"}, {"level", 30}, {"className", "Trader"}, {"jobActive", true}},
        bj::object{{"id", 22}, {"level", 5}},
        bj::object{{"id", 23}, {"name", "Garip"}, {"level", 8}, {"refObjId", "abc"}},
        bj::object{{"id", 24}, {"name", "Çağrı"}, {"level", 61}, {"className", "Bard"}, {"race", "europe"},
                   {"gender", "woman"}},
    };
    SimAccount empty;
    empty.user_id = empty.password = QStringLiteral("empty");
    SimAccount full;
    full.user_id = full.password = QStringLiteral("full");
    for (int i = 0; i < 5; ++i)
        full.characters.push_back(bj::object{{"id", 31 + i}, {"name", "Dolu" + std::to_string(i + 1)}, {"level", 1}});
    w.accounts.push_back(std::move(quirks));
    w.accounts.push_back(std::move(empty));
    w.accounts.push_back(std::move(full));
    return w;
}

}  // namespace orvex::sim
