#pragma once

// The masteries of the two races, in the order of the mastery bar, and the
// one race rule of the skills page. No widgets here.

#include <QString>
#include <span>

#include "core/world/ordered_map.h"

namespace orvex::skills {

struct MasteryRow {
    const char* id;      // lower-case mastery key
    const char* name;    // display name
    const char* desc;    // a short Turkish description (not shown)
    const char* icon;    // "zuv_mastery_" + id
    const char* prefix;  // prefix of the mastery's skill ids (not read)
};

inline constexpr MasteryRow CHINESE_MASTERIES[] = {
    {"bicheon", "Bicheon", "Kılıç & Kalkan", "zuv_mastery_bicheon", "sword"},
    {"heuksal", "Heuksal", "Mızrak & Glaive", "zuv_mastery_heuksal", "spear"},
    {"pacheon", "Pacheon", "Yay (Bow)", "zuv_mastery_pacheon", "bow"},
    {"cold", "Cold", "Buz Büyüsü", "zuv_mastery_cold", "cold"},
    {"lightning", "Lightning", "Yıldırım Büyüsü", "zuv_mastery_lightning", "lightning"},
    {"fire", "Fire", "Ateş Büyüsü", "zuv_mastery_fire", "fire"},
    {"force", "Force", "Şifa & Kuvvet", "zuv_mastery_force", "water"},
};

inline constexpr MasteryRow EUROPEAN_MASTERIES[] = {
    {"warrior", "Warrior", "Savaşçı", "zuv_mastery_warrior", "warrior"},
    {"wizard", "Wizard", "Büyücü", "zuv_mastery_wizard", "wizard"},
    {"rogue", "Rogue", "Hançer & Crossbow", "zuv_mastery_rogue", "rog"},
    {"warlock", "Warlock", "Kara Büyü", "zuv_mastery_warlock", "warlock"},
    {"bard", "Bard", "Ozan (Müzik)", "zuv_mastery_bard", "bard"},
    {"cleric", "Cleric", "Ruhban (Şifa/Kutsama)", "zuv_mastery_cleric", "cleric"},
};

inline const QString CHINESE = QStringLiteral("Chinese");
inline const QString EUROPEAN = QStringLiteral("European");

// "European" when the lower-cased text contains "eu", else "Chinese".
inline QString race_of(const QString& text) {
    return text.toLower().contains(QLatin1String("eu")) ? EUROPEAN : CHINESE;
}

// The race's table: Chinese only for exactly "Chinese".
inline std::span<const MasteryRow> masteries_of(const QString& race) {
    if (race == CHINESE) return CHINESE_MASTERIES;
    return EUROPEAN_MASTERIES;
}

// The race's row of `mid`; null when the race has none.
inline const MasteryRow* mastery_row(const QString& race, const QString& mid) {
    for (const MasteryRow& r : masteries_of(race))
        if (mid == QLatin1String(r.id)) return &r;
    return nullptr;
}

// The first character upper-cased, the rest lower-cased.
inline QString capitalized(const QString& s) {
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

// The race's name of `mid`, or the id capitalized.
inline QString mastery_name(const QString& race, const QString& mid) {
    if (const MasteryRow* r = mastery_row(race, mid)) return QString::fromUtf8(r->name);
    return capitalized(mid);
}

// The sum of the race's own mastery levels in `level_of` (a callable
// from mastery id to level).
template <class LevelOf>
int race_total(const QString& race, LevelOf&& level_of) {
    int total = 0;
    for (const MasteryRow& r : masteries_of(race)) total += level_of(QString::fromLatin1(r.id));
    return total;
}

}  // namespace orvex::skills
