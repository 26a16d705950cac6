#pragma once

// The member candidates of the party-buff page: the whole-party entry
// first, then the party's members, then the players in view, each name
// trimmed and taken once ignoring case (the first form met wins). No
// widgets here.

#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/world/entity_table.h"

namespace orvex::skills {

// A member record's name: a text itself, or the first non-empty of "name",
// "charName", "characterName", "nick" of a record; empty otherwise.
QString member_name(const boost::json::value& v);

// `live`: the members of the last party update (null: none seen);
// `client_members`: the client's party members (used when `live` is
// empty); `entities`: the players in view (null: no client).
QStringList party_candidates(const boost::json::array* live, const boost::json::object* client_members,
                             const EntityTable* entities);

}  // namespace orvex::skills
