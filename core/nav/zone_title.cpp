/*
 * Finds display names for zone keys by a linear search of a small fixed table. zone_title() and
 * zone_as_shown() both ask known_zone_title() first and differ in their fallback for a miss.
 */
#include "core/nav/zone_title.h"

#include <array>
#include <string_view>

#include "core/text.h"

namespace orvex {

namespace {

// Keys must be written in lower case, because the lookup lowers only its input. Titles are read as
// Latin-1, so other characters would come out garbled.
struct ZoneName {
    std::string_view key;
    std::string_view title;
};

// The keys the navigation store and the event pages know.
constexpr std::array<ZoneName, 12> ZONE_NAMES = {{
    {"jangan", "Jangan"},
    {"donwhang", "Donwhang"},
    {"hotan", "Hotan"},
    {"samarkand", "Samarkand"},
    {"europe", "Europe"},
    {"zealot_hideout", "Zealots Hideout"},
    {"kalia_hideout", "Kalia's Hideout"},
    {"survival_colosseum", "Survival Arena"},
    {"battle_arena_random", "Battle Arena (Random)"},
    {"sook_ctf", "Capture the Flag (So-Ok)"},
    {"ctf", "Capture the Flag"},
    {"arena_1v1", "Arena 1v1"},
}};

}  // namespace

std::optional<QString> known_zone_title(const QString& key) {
    const QString low = key.trimmed().toLower();
    for (const ZoneName& z : ZONE_NAMES)
        if (low == QLatin1String(z.key.data(), qsizetype(z.key.size())))
            return QString::fromLatin1(z.title.data(), qsizetype(z.title.size()));
    return std::nullopt;
}

QString zone_as_shown(const QString& name) { return known_zone_title(name).value_or(text::shown_line(name)); }

QString zone_title(const QString& key) {
    const QString k = key.trimmed();
    if (k.isEmpty()) return QStringLiteral("—");
    if (std::optional<QString> title = known_zone_title(k)) return *title;
    const QString low = k.toLower();
    // For example " OLD_Fort " becomes "Old_fort": underscores stay, and a one-letter key is
    // simply capitalised.
    return low.left(1).toUpper() + low.mid(1);
}

}  // namespace orvex
