#pragma once

// The monster preference page's catalogue: every monster model of the
// game's model map under a display name and level, then every monster seen
// near the player, in the order first met. Entries are only added.
// Widget-free.

#include <QString>
#include <boost/json/value.hpp>
#include <utility>

#include "core/world/entity_table.h"
#include "core/world/ordered_map.h"

namespace orvex {

struct MonsterEntry {
    QString id;     // the catalogue key: a lower-case model key, or a live key
    QString name;   // display name
    int level = 0;  // 0: not known
    bool operator==(const MonsterEntry&) const = default;
};

using MonsterCatalog = OrderedMap<QString, MonsterEntry>;

// A model key's display name and level: "mob_ev_bear_25" -> ("Event Bear",
// 25), "mob_banditarcher" -> ("Bandit Archer", 0). A key that leaves no
// word is its own display name.
std::pair<QString, int> _prettify_mob_key(const QString& key);

// Adds the "models" members of a parsed model map whose names begin with
// "mob_" (any case), in code-point order of the names, lower-cased; a name
// already held adds nothing. Anything else than an object with an object
// "models" adds nothing.
void load_model_map(MonsterCatalog& catalog, const boost::json::value* data);
// The same over "data/vavuvo_extracted/assets/data/modelmap.json", read
// silently: a missing or damaged file adds nothing.
void load_model_map_file(MonsterCatalog& catalog);

// The most live entries the catalogue takes beyond the model map's: names
// and codes come from the server, so without a bound the catalogue (and
// the page's table) grows with every new name it is sent.
inline constexpr int MAX_LIVE_MONSTERS = 2000;

struct LiveIngest {
    bool added = false;      // an entry was added
    bool cap_reached = false;  // this call filled the last free place
    explicit operator bool() const { return added; }
};

// Adds the monsters ("monster", "unique" or "mob") of `entities` that have
// a name, under their code name (else name), lower-cased and trimmed, with
// level 0; a key already held stays as it is. `live_held` counts the live
// entries held; none is added once it is MAX_LIVE_MONSTERS.
LiveIngest ingest_live_entities(MonsterCatalog& catalog, const EntityTable& entities, int& live_held);

}  // namespace orvex
