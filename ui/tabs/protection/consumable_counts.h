#pragma once

// The count labels of the protection tab without widgets: from the bag
// scan's table, which label shows which count in which style, the supply
// counts the town plan reads, and the resurrection-scroll total of a bag.

#include <QHash>
#include <QString>
#include <array>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/client/potion_types.h"
#include "core/i18n/source_text.h"

namespace orvex::protection {

enum class CountStyle { green, red, grey };

inline constexpr const char* GREEN_COUNT_STYLE = "color: #4ADE80; font-size: 10.5px; font-weight: bold;";
inline constexpr const char* RED_COUNT_STYLE = "color: #EF4444; font-size: 10.5px; font-weight: bold;";
inline constexpr const char* GREY_COUNT_STYLE = "color: #8491A7; font-size: 10.5px;";
const char* count_style_sheet(CountStyle s);

struct CountLabel {
    std::string_view label;
    std::int64_t count = 0;
    CountStyle style = CountStyle::grey;
};

// The sums the count labels show, one per kind and filter of the scan's
// table.
struct ConsumableSums {
    enum Index { hp, hp_grain, mp, mp_grain, vigor, vigor_grain, pill, purif, pet_hp, pet_cure, pet_hgp, COUNT };
    std::array<std::int64_t, COUNT> n{};
    bool operator==(const ConsumableSums&) const = default;
};
// What one stack of kind `kind` (an index of PotionTable::KINDS) adds to
// the sums, `sign` times.
void add_stack(ConsumableSums& sums, int kind, const PotionEntry& e, int sign = 1);
ConsumableSums sums_of(const PotionTable& table);

// The twelve labels in refresh order, with their counts and styles.
// `pet_cure_total`: the client's abnormal-pill total, used when the table
// holds no pet-cure stack (none: no such fallback).
struct ConsumableCounts {
    std::array<CountLabel, 12> labels;
    // "hp", "mp", "vigor", "pill", "purif_pill", "pet_hp", "pet_cure", "pet_hgp".
    QHash<QString, std::int64_t> supply;
};
ConsumableCounts consumable_counts(const ConsumableSums& sums, std::optional<std::int64_t> pet_cure_total = std::nullopt);
ConsumableCounts consumable_counts(const PotionTable& table, std::optional<std::int64_t> pet_cure_total = std::nullopt);

// "(1,250)" above 0, else "(0)".
QString count_text(std::int64_t n);

// The resurrection scrolls of a bag (a map or a list of records; ids
// holding "res_scroll" or "resurrection_scroll"; "qty", else "count", else
// "amount", 1 when none, an empty value 0).
std::int64_t res_scrolls_in_bag(const boost::json::value* bag);
// The same for one bag record (0 when it is none).
std::int64_t res_scrolls_of(const boost::json::object& rec);
// "📜 Çantada: 1,250 adet" and its style.
SourceText res_scroll_text(std::int64_t total);
QString res_scroll_style(std::int64_t total);

}  // namespace orvex::protection
