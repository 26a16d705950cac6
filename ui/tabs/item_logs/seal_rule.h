#pragma once

// Whether a drop is of seal grade: any of nine tokens inside the upper-cased
// rarity or item name, plain substring tests (no word boundaries, so
// "Silver Spear" counts). Widget-free.

#include <QString>
#include <array>

namespace orvex::item_logs {

inline constexpr std::array<const char16_t*, 9> SEAL_TOKENS = {
    u"SOS", u"SOM", u"SUN", u"SEAL OF STAR", u"SEAL OF MOON", u"SEAL OF SUN", u"BRONZE", u"SILVER", u"GOLD SEAL"};

inline bool is_seal_rarity(const QString& rarity, const QString& item_name = {}) {
    const QString r = rarity.toUpper();
    const QString n = item_name.toUpper();
    for (const char16_t* token : SEAL_TOKENS) {
        const QStringView t(token);
        if (r.contains(t) || n.contains(t)) return true;
    }
    return false;
}

}  // namespace orvex::item_logs
