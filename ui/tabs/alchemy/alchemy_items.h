#pragma once

// The alchemy tab's item model and material matching, widget-free: the bag
// and equipment views over the client's inventory (pointers to the client's
// own records, nothing copied), an item's category, equipment type,
// sub-slot, degree and protection counters, the three material finders and
// the fit test of a material for a target. Every answer is recomputed from
// the views and the item definitions; nothing is cached.
//
// Server values are read tolerantly: a degree, luck tier, counter, blue
// amount, quantity or plus that does not convert counts as missing (0, or
// the key's default), never as an error. Interface thread.

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/client/item_identity.h"

namespace orvex::alchemy {

using Rec = boost::json::object;

// The item definitions and the alchemy record (its "opts" option rows) the
// model reads; `game()` is the process's reference data.
struct ItemData {
    std::function<const Rec*(std::string_view id)> find;
    const boost::json::value* alchemy = nullptr;
    static const ItemData& game();
};

// The bag by slot (ascending) and the worn equipment by key, in the
// inventory's own order.
struct Views {
    std::map<int, const Rec*> bag;
    std::vector<std::pair<QString, const Rec*>> equip;
    const Rec* bag_at(int slot) const;
    const Rec* equip_at(const QString& key) const;
    // The bag as the identity finder reads it (core/client/item_identity.h).
    items::SlotRecords bag_records() const;
};
// Either bag shape (a map of slot texts or a list by position); entries
// that are not records and keys that are not whole numbers are skipped.
Views views_of(const boost::json::object* inventory);

// Fixed tables.
extern const std::vector<QString> EQUIP_TYPES;      // weapon, shield, armor, accessory
extern const std::vector<QString> EQUIP_SLOT_KEYS;  // the 13 equipment keys
const std::map<QString, std::vector<QString>>& magic_stone_fits();
const std::map<QString, std::vector<QString>>& attr_stone_fits();

// Whole number of a value (a fraction cut, digit text read); none when it
// does not convert.
std::optional<qint64> whole(const boost::json::value* v);
// The item id of a record: "itemId", else "id", else empty (as text).
QString item_id_of(const Rec& it);
// The name a page shows for an item: its definition's, else its record's,
// else `fallback`.
QString item_name_of(const Rec& it, const Rec& idef, const QString& fallback);
// The definition of an id (text form, unchanged); an empty record when the
// id is missing or unknown.
const Rec& item_def(const ItemData& data, const QString& id);

QString classify_item(const Rec& it, const Rec& idef, const QString& eq_key = {});
QString infer_equip_type(const Rec& it, const Rec& idef, const QString& eq_key = {});
QString infer_equip_subslot(const QString& iid, const Rec& it, const Rec& idef, const QString& eq_key = {});
int infer_item_degree(const QString& iid, const Rec& it, const Rec& idef);

struct Counters {
    qint64 immortal = 0, astral = 0, lucky = 0;
    bool operator==(const Counters&) const = default;
};
Counters item_counters(const Rec& it, const boost::json::value* alchemy);

// The quantity the finders test: "qty" (absent: 1; present and missing: 0).
qint64 finder_qty(const Rec& it);

// The material finders over the bag in slot order; none when nothing fits.
// Entries whose quantity is present and 0 or less are never returned.
std::optional<int> find_matching_elixir_slot(const Views& v, const ItemData& data, const QString& equip_type);
std::optional<int> find_matching_powder_slot(const Views& v, const ItemData& data, int degree);
// A stone of the kind of exactly `degree`; else the first of the kind
// whose degree is unknown (0), or any of the kind when `degree` is unknown.
std::optional<int> find_counter_stone_slot(const Views& v, const ItemData& data, const QString& kind, int degree);

struct TargetFit {
    QString type;     // equipment type of the target
    int degree = 0;   // 0: unknown
    bool sealed = false;
    QString subslot;  // empty: unknown
};
bool material_matches_target(const QString& cat, const QString& iid, const Rec& it, const Rec& idef,
                             const TargetFit& tgt);

// The target's seal test of the filter: the definition's "seal", else the
// record's, not blank.
bool seal_word_present(const Rec& it, const Rec& idef);

}  // namespace orvex::alchemy
