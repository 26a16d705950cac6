#pragma once

// The scrolls page's catalogue and counts, without widgets: which items of
// the game's item table count as usable scrolls and buff elixirs, their
// display names and categories in display order, and the totals a bag
// holds per cleaned item id (gift, event and mall variants count as one).

#include <QHash>
#include <QString>
#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvex {

class ItemTable;

struct ScrollCatalogEntry {
    QString id;  // as the item table keys it (letter case kept)
    QString name;
    QString cat;  // "speed", "dmg", "stat", "balloon" or "other"
    bool operator==(const ScrollCatalogEntry&) const = default;
};

struct ScrollCategory {
    std::string_view key;
    const char* title;
    const char* accent;
};

// Display order; a category's index is its sort rank.
inline constexpr std::array<ScrollCategory, 5> SCROLL_CATEGORIES = {{
    {"speed", "🏃 Hız Parşömenleri (Speed / Drug)", "#38BDF8"},
    {"dmg", "⚔️ Hasar & Savunma Parşömenleri", "#F43F5E"},
    {"stat", "✨ Stat, HP/MP, İsabet & Kaçınma Buffları", "#22C55E"},
    {"balloon", "🎈 Balon Buffları (Roc / Edenp / Kiklopes / Mujigi)", "#F59E0B"},
    {"other", "📜 Diğer Kullanılabilir Parşömenler (SP)", "#A855F7"},
}};

// The scrolls ticked on a fresh page.
inline constexpr std::array<std::string_view, 3> DEFAULT_TICKED_SCROLLS = {"speed_105", "speed_potion_01",
                                                                          "item_etc_archemy_potion_speed_11"};
bool is_default_ticked_scroll(const QString& id);

// One item of the item table, in its stored order.
struct ItemDefView {
    std::string_view key;
    const boost::json::object* def;  // null: the value is not a record
};

// The usable scrolls among `items`, sorted by category rank, then by the
// lower-cased name (stable).
std::vector<ScrollCatalogEntry> _collect_official_usable_scrolls(const std::vector<ItemDefView>& items);
std::vector<ScrollCatalogEntry> _collect_official_usable_scrolls(const ItemTable& items);
// The same over a record of id -> definition, in its order.
std::vector<ScrollCatalogEntry> _collect_official_usable_scrolls(const boost::json::object& items);

// A bag item's id ("itemId", else "id"; empty when neither holds a text
// or number) and quantity ("qty", else "count", else "amount", else 0; a
// value that is not a whole number counts 0).
QString scroll_item_id(const boost::json::object& rec);
std::int64_t scroll_quantity(const boost::json::object& rec);

// What one bag record adds to those totals: its cleaned id and quantity
// (0: nothing).
struct ScrollStack {
    QString id;
    std::int64_t qty = 0;
};
ScrollStack scroll_stack_of(const boost::json::object& rec);

// Cleaned id -> total quantity of the bag (a map or a list of records; any
// other value is an empty bag), stacks of 0 or less left out.
QHash<QString, std::int64_t> scroll_bag_totals(const boost::json::value* bag);

// Case-insensitive substring match of the trimmed search text on name or id.
bool scroll_matches_search(const ScrollCatalogEntry& e, const QString& query);

}  // namespace orvex
