#pragma once

// The training tab's live figures, widget-free: ground distances, the count
// of live monsters inside the area and the label texts and styles.

#include <QLatin1String>
#include <QString>
#include <cmath>

#include "core/i18n/units.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "core/world/entity_table.h"

namespace orvex::training {

inline double ground_distance(double ax, double az, double bx, double bz) { return std::hypot(ax - bx, az - bz); }

// A monster ("monster", "unique", "mob") that is not dead (hit points
// exactly 0; -1, never reported, counts as alive; `is_alive` is not read)
// with a finite position within `r` of the centre, the circle included.
inline bool counts_in_area(const Entity& e, double cx, double cz, double r) {
    const QString& t = e.entity_type;
    if (t != QLatin1String("monster") && t != QLatin1String("unique") && t != QLatin1String("mob")) return false;
    if (e.hp == 0) return false;
    const double x = e.position.x, z = e.position.z;
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    return ground_distance(x, z, cx, cz) <= r;
}

// Walks the table in place, without allocating.
inline int count_in_area(const EntityTable& ents, double cx, double cz, double r) {
    int n = 0;
    for (const auto& [id, e] : ents)
        if (counts_in_area(e, cx, cz, r)) ++n;
    return n;
}

inline QString one_decimal(double v) { return text::fixed(v, 1); }

inline SourceText live_pos_text(double x, double z) {
    return SourceText(QStringLiteral("Karakter Konumu: ({1}, {2})"), {plain(one_decimal(x)), plain(one_decimal(z))});
}
inline SourceText dist_center_text(double d) {
    return SourceText(QStringLiteral("Merkeze Mesafe: {1}"), {units::metres(d, 1)});
}
inline SourceText mobs_text(int n) { return SourceText(QStringLiteral("Menzildeki Canavar: {1}"), {units::pieces(n)}); }

inline const char* const LIVE_POS_STYLE = "color: #94A3B8; font-size: 11px;";
inline const char* const DIST_INSIDE_STYLE = "color: #38BDF8; font-size: 11px; font-weight: bold;";
inline const char* const DIST_OUTSIDE_STYLE = "color: #EF4444; font-size: 11px; font-weight: bold;";
inline const char* const MOBS_SOME_STYLE = "color: #4ADE80; font-size: 11px; font-weight: bold;";
inline const char* const MOBS_NONE_STYLE = "color: #94A3B8; font-size: 11px; font-weight: bold;";

// A live label's style with its colour mapped for the current look.
inline QString live_style(const char* style) {
    const QString s = QString::fromLatin1(style);
    const int at = s.indexOf(QLatin1Char('#'));
    if (at < 0) return s;
    return s.left(at) + adapt_hex(s.mid(at, 7)) + s.mid(at + 7);
}

}  // namespace orvex::training
