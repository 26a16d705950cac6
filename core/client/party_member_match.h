#pragma once

// Which object around the character a party member record stands for: the
// one rule the client's distance enrichment and the party tab's distances
// share. Interface thread (the entity table is the interface thread's).

#include <boost/json/object.hpp>
#include <optional>

#include "core/world/entity_table.h"

namespace orvex {

struct LocatedMember {
    qint64 id = 0;
    const Entity* entity = nullptr;
};

// The first object, in table order, whose id is the member's
// "entityId"/"eid", whose character id is the member's "charId"/"id", or
// whose name is the member's "name" (both trimmed, letter case aside);
// none when nothing matches. Names and ids are compared in place.
std::optional<LocatedMember> locate_party_member(const boost::json::object& member, const EntityTable& entities);

}  // namespace orvex
