#pragma once

// The character creation catalogue (starting weapons and armours per race,
// height and body steps, the looks a new character can take) with its
// built-in fallback, and the name rules of a new character.
//
// Free functions without state. The catalogue is built and read on the
// interface thread; generate_random_char_name may be called from any thread
// (it draws from QRandomGenerator::global(), which is thread-safe).

#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex {

// The catalogue as the game ships it: a JSON object with "presets",
// "armors", "weapons", "heights" and "bodies"; every other key is ignored.
using CharCreateCatalog = boost::json::object;
// One look of "presets": "key", "kind", "name", "race", "gender",
// "shipped", "refObjId", "code", "icon".
using CharPreset = boost::json::object;

inline constexpr const char* CHAR_CREATE_CATALOG_PATH = "data/vavuvo_extracted/assets/data/char_presets.json";

// Names of the height and body steps, matched to "heights" / "bodies" by
// position (shortest / slimmest first).
extern const QStringList HEIGHT_LABELS;
extern const QStringList BODY_LABELS;
// The steps offered when the catalogue has none.
extern const std::vector<double> BUILTIN_HEIGHTS;
extern const std::vector<double> BUILTIN_BODIES;

// European starting weapon id -> the armour classes it allows. No Chinese
// weapon has a row.
extern const std::map<std::string, std::vector<std::string>> EU_WEAPON_ARMOR_COMPAT;

// Stems and optional endings of random names.
extern const QStringList NAME_PREFIXES;
extern const QStringList NAME_SUFFIXES;

// Reads the catalogue asset anew on every call. A missing asset, a value
// that is not an object, or any read error gives the fallback: the built-in
// armour and weapon tables and steps, and the looks the reference data
// store loaded (fresh copies each time). An object is returned unchanged.
CharCreateCatalog load_char_create_catalog();
// The fallback catalogue alone.
CharCreateCatalog fallback_char_create_catalog();

// A stem, a suffix (with chance 0.55) and a number from 10 to 999: 5 to 12
// characters, always valid by validate_char_name.
QString generate_random_char_name();

// (ok, message) for a name, after trimming: 3–16 ASCII letters or digits,
// not all digits. The first failing check decides the message.
std::pair<bool, QString> validate_char_name(const QString& name);

// (armour class, label) pairs of `race` (empty: "chinese") in catalogue
// order; for "european" narrowed by EU_WEAPON_ARMOR_COMPAT unless the
// weapon has no row or nothing would remain.
std::vector<std::pair<QString, QString>> get_compatible_armors(const CharCreateCatalog& catalog, const QString& race,
                                                               const QString& weapon_id);

// The looks of `race` and `gender` (empty: "chinese", "male"), compared
// lower-cased: the shipped ones, or all matching ones when none is shipped.
std::vector<CharPreset> get_shipped_presets(const CharCreateCatalog& catalog, const QString& race,
                                            const QString& gender);

// A starting weapon of the catalogue.
struct CatalogWeapon {
    QString id;
    QString label;
    QString description;  // may hold line breaks; empty when the entry has none
};
// The weapons of `race` in offer order; entries that are not arrays of at
// least two elements are skipped. No "weapons" object, or no array for the
// race: none.
std::vector<CatalogWeapon> catalog_weapons(const CharCreateCatalog& catalog, const QString& race);

// The height or body steps under `key` ("heights", "bodies"): the numbers
// of the catalogue's array (other entries skipped), or `builtin` when the
// key is missing, empty or leaves no number.
std::vector<double> catalog_factors(const CharCreateCatalog& catalog, const char* key,
                                    const std::vector<double>& builtin);
// The item text of step `index` with factor `value`: its label (the value
// itself past the end of `labels`) and the value with two decimals,
// "Normal (1.00)".
SourceText factor_item_text(int index, double value, const QStringList& labels);

// A JSON value as text: a string as it is, null or absent as empty, any
// other value in its JSON text form (5, true, [1]).
QString catalog_text(const boost::json::value* v);
// The look's "refObjId": 0 when absent, null, empty or zero; nothing when
// it cannot be read as a whole number (a fraction, a word).
std::optional<qint64> preset_ref_obj_id(const CharPreset& preset);

// The record a successful creation hands on: the reply when it is a
// non-empty object, else {"name": <the name sent>} (a 200 without a record
// still created the character).
boost::json::object creation_result_record(const boost::json::object& reply, const QString& name_sent);
// The failure text for a look whose "refObjId" is not a whole number.
SourceText bad_ref_obj_id_text(const CharPreset& preset);

}  // namespace orvex
