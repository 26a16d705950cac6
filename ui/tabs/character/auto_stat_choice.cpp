/*
 * Maps a stored selector text to an index into AUTO_STAT_ITEMS, and an index back to its item.
 */
#include "ui/tabs/character/auto_stat_choice.h"

namespace orvex::charpage {

std::optional<int> auto_stat_index_of(const QString& stored) {
    if (stored.isEmpty()) return std::nullopt;
    for (std::size_t i = 0; i < AUTO_STAT_ITEMS.size(); ++i)
        if (stored == QString::fromUtf8(AUTO_STAT_ITEMS[i].text)) return int(i);
    struct Hit {
        const char* part;
        int index;
    };
    // Order matters: the ratios stand before the stat names, so "2:1 Hibrit (STR)" gives 4 and not
    // the 1 of "STR".
    static constexpr Hit hits[] = {{"Kapalı", 0}, {"Manuel", 0}, {"2:1", 4}, {"1:2", 5},
                                   {"1:1", 3},    {"STR", 1},    {"INT", 2}};
    for (const Hit& h : hits)
        if (stored.contains(QString::fromUtf8(h.part))) return h.index;
    return std::nullopt;
}

const AutoStatItem& auto_stat_item(int index) {
    if (index < 0 || index >= int(AUTO_STAT_ITEMS.size())) return AUTO_STAT_ITEMS[0];
    return AUTO_STAT_ITEMS[std::size_t(index)];
}

}  // namespace orvex::charpage
