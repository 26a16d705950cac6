#pragma once

// The city NPC shops: the five cities with their five shops each, the item
// type labels of the type filter, and the catalogue of one shop built from
// the shop document and the item reference data, with its categories and
// the four optional filters (degree, race, item type, gender). Widget-free.

#include <QString>
#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/tabs/shop/shop_entry.h"

#include "core/i18n/source_text.h"

namespace orvex::shop {

struct CityShop {
    std::string_view label;
    std::string_view npc_id;
};

struct City {
    std::string_view key;
    std::string_view label;
    double centre_x;
    double centre_z;
    std::array<CityShop, 5> shops;
};

extern const std::array<City, 5> CITY_SHOPS;
// The city of a key, or null.
const City* city_of(const QString& key);

// Item type key (weapon type or equipment slot) -> type filter label.
extern const std::array<std::pair<std::string_view, std::string_view>, 24> NPC_ITEM_TYPE_TR;
// The label of a type key; empty when the table has none.
QString npc_item_type_label(const QString& key);

// The item reference record of a key, or none (GAME_DATA's get_item by
// default).
using ItemLookup = std::function<std::optional<boost::json::object>(const QString& key)>;
ItemLookup game_data_items();

struct NpcCatalog {
    QString npc_name;
    std::vector<ShopEntry> entries;
    // (key, label); ("all", "Tümü") first when there are two or more.
    std::vector<std::pair<QString, SourceText>> cats;
};

// The catalogue of `npc_id` in the shop document, in tab and item order.
NpcCatalog build_npc_catalog(const boost::json::object& shop_doc, const QString& npc_id, const ItemLookup& items);

// Which filters a catalogue offers and what they offer.
struct NpcFilterOptions {
    std::vector<std::int64_t> degrees;  // ascending, above 0
    bool multi_race = false;            // both "chinese" and "european" occur
    std::vector<QString> types;         // keys of NPC_ITEM_TYPE_TR, first appearance
    bool gender_on = false;
    bool degree_on() const { return !degrees.empty(); }
    bool type_on() const { return types.size() >= 2; }
};
NpcFilterOptions npc_filter_options(const std::vector<ShopEntry>& entries);

// The choices the city grid applies.
struct NpcFilters {
    QString cat = QStringLiteral("all");
    std::int64_t degree = 0;
    QString race = QStringLiteral("all");
    QString type = QStringLiteral("all");
    QString gender = QStringLiteral("all");
};

// A search text as the grids compare it: trimmed, lower-cased.
inline QString search_key(const QString& text) { return text.trimmed().toLower(); }

// The entries of the category `cat` (every one when empty) whose name or id
// holds `q` (already a search_key), in order.
std::vector<ShopEntry> entries_matching(const std::vector<ShopEntry>& all, const QString& cat, const QString& q);

// Whether `e` passes the filters and the search `q` (already a search_key).
// The gender choice also sets the entry's "icon_name": the female picture
// under "female", the male one under "male" and "all".
bool npc_entry_passes(ShopEntry& e, const NpcFilters& f, const QString& q);

// Every letter that starts the text or follows a non-letter upper-cased,
// every other letter lower-cased.
QString title_case(const QString& s);

// A shop category's caption: the game's usual tab names ("Potions",
// "Scrolls", "Supplies"...; any letter case) and our "Genel" become our
// words, read in the reader's language; any other name shows as given.
SourceText category_text(const QString& name);

}  // namespace orvex::shop
