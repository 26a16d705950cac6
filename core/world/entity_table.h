#pragma once

// The live table of objects near the player, keyed by entity id, in the
// order each object was first added. Copying the table gives a snapshot of
// values (texts are shared, so a copy is cheap).

#include <QMetaType>
#include <vector>

#include "core/world/entity.h"
#include "core/world/ordered_map.h"

namespace orvex {

class EntityTable : public OrderedMap<qint64, Entity> {
public:
    using OrderedMap::insert_or_assign;
    // Stores `e` under its own id (in place when the id is already held).
    Entity& insert_or_assign(Entity e) {
        const qint64 id = e.entity_id;
        return OrderedMap::insert_or_assign(id, std::move(e));
    }
    // The entities in table order.
    std::vector<Entity> values() const {
        std::vector<Entity> out;
        out.reserve(size());
        for (const auto& [id, e] : *this) out.push_back(e);
        return out;
    }
};

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::EntityTable)
