/*
 * Decides which bag items stay visible under the search text and the category button, and finds an
 * empty slot. bag_item_passes builds one item's lower-case FilterFields from its record and
 * definition, then needs both search_admits and category_admits to agree. The query is compared as
 * it comes, so it has to go through search_query_of first. Nothing is kept between calls.
 */
#include "ui/tabs/inventory/bag_filter.h"

#include <array>
#include <string_view>

#include "core/json/json_read.h"

namespace orvex::inventory {

namespace {

QString text_lower(const bj::value* v) { return QString::fromStdString(json::text_of(v)).toLower(); }

template <std::size_t N>
bool one_of(const QString& s, const std::array<const char*, N>& words) {
    for (const char* w : words)
        if (s == QLatin1String(w)) return true;
    return false;
}

constexpr std::array<const char*, 2> WEAPON_TYPES = {"weapon", "shield"};
constexpr std::array<const char*, 9> ARMOR_TYPES = {"armor", "garment", "protector", "robe", "head",
                                                    "chest", "legs",    "gloves",    "boots"};
constexpr std::array<const char*, 4> CONSUMABLE_TYPES = {"potion", "consumable", "scroll", "cure"};
constexpr std::array<const char*, 3> ALCHEMY_TYPES = {"alchemy", "stone", "elixir"};

}  // namespace

FilterFields filter_fields(const bj::object& item, const bj::object* def) {
    // A missing definition reads as an empty object, so the lookups below need no null checks. It
    // is static because d refers to it.
    static const bj::object no_def;
    const bj::object& d = def ? *def : no_def;
    FilterFields f;
    f.id = QString::fromStdString(json::text_of(json::first_non_empty(item, {"itemId", "id"})));
    QString name = QString::fromStdString(json::text_of(json::first_non_empty(d, {"name"})));
    if (name.isEmpty()) name = QString::fromStdString(json::text_of(json::first_non_empty(item, {"name"})));
    if (name.isEmpty()) name = f.id;
    f.name = name.toLower();
    f.id = f.id.toLower();
    f.type = text_lower(json::get(d, "type"));
    // A degree of 8 becomes "8dg", so both "8dg" and "dg" find the item.
    f.degree = QString::fromStdString(json::text_of(json::get(d, "degree"))) + QStringLiteral("dg");
    return f;
}

QString search_query_of(const QString& text) { return text.trimmed().toLower(); }

bool search_admits(const QString& query, const FilterFields& f) {
    if (query.isEmpty()) return true;
    return f.name.contains(query) || f.id.contains(query) || f.degree.contains(query);
}

// The categories with a rule of their own; any other admits every item.
constexpr std::array<const char*, 4> RULED_CATEGORIES = {"weapon", "armor", "consumable", "alchemy"};

// Must agree with category_admits: a category given a rule there but left out of RULED_CATEGORIES
// would be reported here as admitting everything.
bool filter_admits_all(const QString& query, const QString& category) {
    return query.isEmpty() && !one_of(category, RULED_CATEGORIES);
}

bool category_admits(const QString& category, const FilterFields& f) {
    if (category == QLatin1String("weapon")) return one_of(f.type, WEAPON_TYPES);
    if (category == QLatin1String("armor")) return one_of(f.type, ARMOR_TYPES);
    // The id words also catch items without a definition, whose type is empty.
    if (category == QLatin1String("consumable"))
        return one_of(f.type, CONSUMABLE_TYPES) || f.id.contains(QLatin1String("pot"));
    if (category == QLatin1String("alchemy"))
        return one_of(f.type, ALCHEMY_TYPES) || f.id.contains(QLatin1String("elixir")) ||
               f.id.contains(QLatin1String("stone"));
    return true;
}

bool bag_item_passes(const bj::object& item, const bj::object* def, const QString& query, const QString& category) {
    const FilterFields f = filter_fields(item, def);
    return search_admits(query, f) && category_admits(category, f);
}

int first_free_slot(const ItemRecordMap& records, int capacity) {
    // Records at 0, 1 and 3 with capacity 5 give 2. A capacity of 0 or less gives -1.
    for (int i = 0; i < capacity; ++i)
        if (!records.count(i)) return i;
    return -1;
}

}  // namespace orvex::inventory
