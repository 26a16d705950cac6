#pragma once

// The pick-up filter's item catalogue: one entry per item of the game with
// its category, seal and default rule, the label tables of the item table,
// and the user's overrides (item id -> rule, in the order they were made).
// Built once from the game's item definitions; read-only afterwards, so
// entries are shared by pointer (the table's rows, the look-ups).
//
// Widget-free: the engine's pick-up decisions and the item table model read
// it on the interface thread.

#include <QHash>
#include <QString>
#include <QStringView>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <vector>

#include "bot/engine_inputs.h"
#include "core/world/ordered_map.h"

namespace orvex {

class ItemTable;
class SharedTexts;  // the catalogue build's shared field texts

// The user's own rules by item id, in the order they were made. Shared by
// reference between the tab, its table model, the bulk actions and the
// settings record; changed only in place.
using LootRules = OrderedMap<QString, LootRule>;

// The two default rules: pick up (character and pet) and leave.
inline LootRule pickup_default_rule() { return LootRule{}; }
inline LootRule empty_rule() { return LootRule{false, false, false, false}; }

// A rule's flag by its record key ("char", "pet", "store", "sell"); null
// for any other key.
bool* rule_flag(LootRule& r, QStringView key);
bool rule_flag_of(const LootRule& r, QStringView key);

struct LootItem {
    QString id;          // the definition's key, as stored
    QString name;        // "name", else the id
    QString name_lower;
    QString id_lower;
    QString type;        // "type" as written, else "etc"
    QString category;    // CATEGORY_MAP's label of the type
    int degree = 0;
    int reqLevel = 1;
    QString race;        // lower case
    QString seal;        // lower case; "" when unsealed
    qint64 sellPrice = 0;
    LootRule default_rule;
};

// ---- Label tables ------------------------------------------------------------

struct LabelPair {
    const char* key;
    const char* label;
};

// Item type -> category label; every other type is "Diğer / Parşömen".
extern const LabelPair CATEGORY_MAP[15];
extern const char* const OTHER_CATEGORY;  // "Diğer / Parşömen"
// The category filter's entries after "Kategori: Tümü", in list order.
extern const char* const CATEGORY_LABELS[11];
// Seal -> seal column text ("" -> "Normal").
extern const LabelPair SEAL_LABELS[4];
// The text colour of a sealed item ("bronze", "silver", "gold").
extern const char* const SEAL_COLOR;  // "#FACC15"
// Race -> tooltip text ("" -> "Ortak").
extern const LabelPair RACE_LABELS[3];

QString category_of(QStringView type);
QString seal_label(QStringView seal);  // "Normal" outside the table
QString race_label(QStringView race);  // "Ortak" outside the table
bool is_sealed(QStringView seal);      // "bronze", "silver", "gold"

// The sort ranks: type (20 outside the table), seal (gold 0 ... none 3).
int type_rank(QStringView type);
int seal_rank(QStringView seal);

// The default rule of an item of this type and seal, both compared as
// written: sealed, or a crafting, pet/mount/service or consumable type,
// gives the pick-up default; anything else the empty default.
LootRule _default_rule_for_item(QStringView type, QStringView seal);
// The same over an item record's "type" and "seal" (absent: empty text).
LootRule _default_rule_for_item(const boost::json::object& item);

// ---- The catalogue -------------------------------------------------------------

class LootCatalog {
public:
    LootCatalog() = default;
    LootCatalog(const LootCatalog&) = delete;
    LootCatalog& operator=(const LootCatalog&) = delete;

    // Every entry, in the catalogue's order (type rank, seal rank, degree,
    // level, lower-case name; stable).
    const std::vector<LootItem>& all() const { return items_; }
    std::size_t size() const { return items_.size(); }
    // Exact id; null when unknown.
    const LootItem* by_id(const QString& id) const { return by_id_.value(id, nullptr); }
    // Lower-case name (the last entry of the source under a shared name).
    const LootItem* by_name(const QString& name_lower) const { return by_name_.value(name_lower, nullptr); }
    // The largest degree and level of the catalogue (the table's widths).
    int max_degree() const { return max_degree_; }
    int max_level() const { return max_level_; }

    // Builds the catalogue over the definitions of `file` (an item file's
    // parsed value: its "items" member when it has one, else the whole
    // object; null or any other kind: none); when those give no definition,
    // over `fallback` in its stored order. Definitions that are not objects
    // are skipped. Never throws for data.
    static std::shared_ptr<const LootCatalog> build(const boost::json::value* file, const ItemTable* fallback);
    // Builds the catalogue over the first `count` entries of `table` in
    // their stored order (the whole table when it has fewer).
    static std::shared_ptr<const LootCatalog> build_from_table(const ItemTable& table, std::size_t count);
    // The program's catalogue: "data/vavuvo_extracted/assets/data/item_defs.json"
    // through the asset reader (read silently: a missing or damaged file
    // gives no definitions), else the game data's items. When the game data
    // read that same file from the current asset pack, its parse serves.
    static std::shared_ptr<const LootCatalog> load();

private:
    void add(const QString& id, const boost::json::object& def, SharedTexts& texts);
    void finish();

    std::vector<LootItem> items_;
    QHash<QString, const LootItem*> by_id_;
    QHash<QString, const LootItem*> by_name_;
    int max_degree_ = 0;
    int max_level_ = 1;
};

// An item's current rule: the user's override when there is one, else its
// default.
inline const LootRule& current_rule(const LootItem& item, const LootRules& rules) {
    const LootRule* o = rules.find(item.id);
    return o ? *o : item.default_rule;
}

}  // namespace orvex
