#pragma once

// The four texts the client reports for an item that appeared on the
// ground near the character (name, type with degree, rarity, status), as
// the item drop log shows them. The name is the server's; the others are
// kept texts the page renders in the reader's language, the data's own
// words inside them shown as given. Widget-free; the client calls it once
// per new ground object with the object's item definition.

#include <QString>
#include <boost/json/object.hpp>
#include <optional>

#include "core/i18n/source_text.h"
#include "core/world/entity.h"

namespace orvex {

struct DropReport {
    QString name;  // empty when neither names it: the page shows its own word
    SourceText item_type;
    SourceText rarity;
    SourceText status;
};

// Rarity texts of the three reported seal tiers and of alchemy items.
inline constexpr const char16_t* kRaritySos = u"Seal of Star (SOS)";
inline constexpr const char16_t* kRaritySom = u"Seal of Moon (SOM)";
inline constexpr const char16_t* kRaritySun = u"Seal of Sun (SUN)";

// The "type (degree)" text of an item definition: our word for a type code
// we know ("armor" reads "Zırh" / "Armor"), any other type word as given,
// "Eşya" when the definition names none.
SourceText drop_item_type(const boost::json::object& definition);

// The seal tier of an item as every drop row reads it, by the items' one
// seal reading (`item_seal_grade` over the definition's seal word, else
// `tag`, the id, and the definition's name, else `name`): "Seal of Star
// (SOS)" and the others; none for an item of no seal.
std::optional<SourceText> seal_rarity(const QString& item_id, const boost::json::object& definition,
                                      const QString& name = {}, const QString& tag = {});
// The rarity of the drop row: its seal tier, else "Simya" for an alchemy
// item (an "alch_" id or an alchemy type), else "Normal".
SourceText drop_rarity(const QString& item_id, const boost::json::object& definition, const QString& name = {});

// The report for `drop` whose definition is `definition` (an empty record
// when none is known); nothing for gold on the ground.
std::optional<DropReport> drop_report(const Entity& drop, const boost::json::object& definition);

}  // namespace orvex
