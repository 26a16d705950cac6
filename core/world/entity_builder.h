#pragma once

// Building an Entity from a server record, and classifying one as the
// killer of the player.

#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string_view>

#include "core/i18n/source_text.h"
#include "core/world/entity.h"

namespace orvex {

// Called with (key, text) for a value that could not be read; the key
// groups repeats so the caller can log each kind of fault once.
using FaultSink = std::function<void(const QString& key, const SourceText& text)>;

// A server coordinate: a finite number (or a text of one) within the world
// bound of navigation (`nav::WORLD_BOUND`). Anything else is no position at
// all and reads as unreadable, wherever a position enters the world model.
std::optional<double> try_coordinate(const boost::json::value* v);
// The same; throws ConversionError for a value that is no coordinate.
double to_coordinate(const boost::json::value& v);

// How a record's position was read.
enum class PositionRead {
    Absent,      // the record gives none (no complete "x"/"z" pair)
    Unreadable,  // it gives one, but a coordinate is no coordinate
    Read,
};

// The position a record gives: its own "x" and "z" (and "y", 0 when absent
// or null), else those of its record under `pos_key` ("pos"); nothing when
// neither is complete or a coordinate is unreadable (reported through
// `fault`; `how`, when given, tells which). The rule of entity records,
// also used for the player's own.
std::optional<Vector3> record_position(const boost::json::object& rec, std::string_view pos_key,
                                       const FaultSink& fault = {}, PositionRead* how = nullptr);

// The position of a record's own "x", "y" and "z" alone, by the same rule.
std::optional<Vector3> flat_position(const boost::json::object& rec, const FaultSink& fault = {});

// The normalised lower-case kind: "drop", "player", "unique", "monster",
// "npc", "pet", the server's own kind, or "unknown" when none is named.
QString normalise_entity_kind(const QString& kind, const QString& rarity, bool has_item_id);

// The entity a server record describes; nullopt for a record that is not
// an object, has no usable id, or is the player's own object (`own_id`).
// A position the record gives but that cannot be read leaves the entity's
// position at its default; `how`, when given, tells how it was read.
std::optional<Entity> entity_from_record(const boost::json::value& rec, qint64 own_id, const FaultSink& fault = {},
                                         PositionRead* how = nullptr);

struct AttackerClass {
    QString name;   // trimmed name, else "ID:<entity id>"
    QString type;   // "Oyuncu", "Unique", "Dev", "Şampiyon", "Elit", "Canavar" or "Diğer"
    int level = 0;  // entities carry no level

    bool operator==(const AttackerClass&) const = default;
};

AttackerClass classify_attacker_entity(const Entity& e);

}  // namespace orvex
