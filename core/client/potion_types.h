#pragma once

// The consumables the automation cares about, as the bag scan lists them.

#include <QString>
#include <QStringView>
#include <array>
#include <string_view>
#include <vector>

namespace orvex {

// One bag stack of a classified consumable.
struct PotionEntry {
    int slot = 0;
    QString itemId;  // may be empty
    QString name;    // display name
    int count = 1;   // at least 1
    bool operator==(const PotionEntry&) const = default;
};

// The bag's consumables per kind, each list in ascending slot order.
struct PotionTable {
    // The kinds, in table order; the empty text is "none of them".
    static constexpr std::array<std::string_view, 9> KINDS = {"hp",  "mp",     "vigor",    "pill",    "speed",
                                                              "return", "pet_hp", "pet_feed", "pet_cure"};
    std::array<std::vector<PotionEntry>, KINDS.size()> lists;

    // The index of `kind` in KINDS, or -1 for a text that is not a kind.
    static int index_of(QStringView kind) {
        for (std::size_t i = 0; i < KINDS.size(); ++i)
            if (kind == QLatin1String(KINDS[i].data(), qsizetype(KINDS[i].size()))) return int(i);
        return -1;
    }
    // The list of `kind`, or nullptr for a text that is not a kind.
    const std::vector<PotionEntry>* find(QStringView kind) const {
        const int i = index_of(kind);
        return i < 0 ? nullptr : &lists[std::size_t(i)];
    }
    std::vector<PotionEntry>* find(QStringView kind) {
        return const_cast<std::vector<PotionEntry>*>(static_cast<const PotionTable*>(this)->find(kind));
    }
};

}  // namespace orvex
