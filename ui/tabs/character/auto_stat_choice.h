#pragma once

// The automatic stat distribution's six choices: the Turkish text of each
// selector item, the client's mode and whether it spends points, and the
// choice a stored text names (today's item texts and the older forms that
// named the client's modes). Widget-free.

#include <QString>
#include <array>
#include <optional>

namespace orvex::charpage {

struct AutoStatItem {
    const char* text;  // Turkish source of the selector item (also the stored form)
    const char* mode;  // the client's `auto_stat_mode`
    bool enabled;      // the client's `auto_stat_enabled`
};

inline constexpr std::array<AutoStatItem, 6> AUTO_STAT_ITEMS{{
    {"Oto Stat: Kapalı", "Manuel", false},
    {"Oto Stat: STR", "Full STR", true},
    {"Oto Stat: INT", "Full INT", true},
    {"Oto Stat: 1:1 Hibrit", "1:1 Hibrit", true},
    {"Oto Stat: 2:1 STR", "2:1 Hibrit (STR)", true},
    {"Oto Stat: 1:2 INT", "1:2 Hibrit (INT)", true},
}};

// The item of a stored text: an item's text exactly, else the first of
// "Kapalı"/"Manuel", "2:1", "1:2", "1:1", "STR", "INT" it contains
// (case-sensitive); none for an empty text or no hit.
std::optional<int> auto_stat_index_of(const QString& stored);

// The item's client mode; "Manuel" outside 0 to 5.
const AutoStatItem& auto_stat_item(int index);

}  // namespace orvex::charpage
