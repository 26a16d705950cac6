#pragma once

// What an item cell shows, decided without a widget: the seal tier of an
// item, the style sheet per state, the tool tips of an empty cell, the
// badges (plus level, degree numeral with its id fall-back, stack count),
// the layers drawn and where the moving seal overlay stands at a phase.
// ItemSlotWidget applies these; tests check them as tables. Records are
// read tolerantly: a plus level, quantity or degree that is present but
// does not convert counts as absent (plus 0, quantity 1, degree 0).

#include <QString>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/i18n/source_text.h"

namespace orvex::inventory {

namespace bj = boost::json;

enum class SealTier { None, Sun, Moon, Star };

// "sun", "moon", "star" or "".
std::string_view seal_tier_name(SealTier t);

// The item id: the first non-empty of "itemId", "item_id", "id", "code",
// "key", as text; "" when none.
std::string slot_item_id(const bj::object& item);

// The tier of `item` with its definition `def` (null: none found): the
// items' one seal reading (`item_seal_grade`) over the seal tag (definition
// "seal", item "seal", item "rarity"), the id and the name (definition,
// item, else the id). Tested "sun", then "moon", then "star".
SealTier seal_tier(const bj::object& item, const bj::object* def);

// ---- style sheets ------------------------------------------------------------

enum class SlotLook { Empty, EmptyPassive, Item };
QString slot_style_sheet(SlotLook look, SealTier tier = SealTier::None);

// ---- tool tips of an empty cell ------------------------------------------------

// Our words in the reader's language: the slot's name (our word for the
// slot, "Kalkan" when none) and the reason (ours, or the default one).
SourceText empty_passive_tooltip(const QString& slot_name, const SourceText& reason);
SourceText empty_tooltip(int slot_id, const QString& slot_name);

// ---- badges --------------------------------------------------------------------

// Plus level: "plus", else "optLevel" (the first present decides), else 0.
std::int64_t plus_level(const bj::object& item);
// Quantity: "count", else "amount", else "qty" (first present), else 1.
std::int64_t stack_quantity(const bj::object& item);
// Numeral of a degree 1..13; empty outside.
QString roman_numeral(std::int64_t degree);
// An alchemy stone: its type (definition, else item; lower case) is
// "magicstone" or "attrstone", or its lower-case id holds "stone".
bool is_stone(const bj::object& item, const bj::object* def);
// Degree: definition "degree", else item "degree", else 0; when 0 or less,
// the digits after the id's last "_" (an id ending "_07" gives 7).
std::int64_t stone_degree(const bj::object& item, const bj::object* def);

struct TopLeftBadge {
    enum class Kind { None, Plus, Degree } kind = Kind::None;
    QString text;
};
// "+N" for a plus level above 0, else the numeral of a stone's degree.
TopLeftBadge top_left_badge(const bj::object& item, const bj::object* def);

struct CountBadge {
    QString text;
    int point_size = 8;  // 7 pt from 1,000 pieces
};
// The stack count, shown only above 1.
std::optional<CountBadge> count_badge(const bj::object& item);
// Left edge of the count text `text_width` wide in a cell `cell_width` wide.
inline int count_text_x(int cell_width, int text_width) {
    const int x = cell_width - text_width - 2;
    return x < 2 ? 2 : x;
}

// The three letters shown when an item has no icon: definition "name",
// item "name", else the id; first three characters in upper case.
QString name_fallback(const bj::object& item, const bj::object* def);

// ---- layers ---------------------------------------------------------------------

struct PaintLayers {
    bool item = false;            // icon or name, badges, count
    bool seal = false;            // aura and sealed overlay
    bool ghost = false;           // the empty slot's silhouette
    double ghost_opacity = 0.35;  // 0.12 when passive-locked
    bool lock_stroke = false;     // the diagonal of an empty passive slot
};
PaintLayers paint_layers(bool has_item, SealTier tier, bool has_ghost_key, bool passive_locked);

inline int icon_size_for(int slot_size) { return slot_size - 6 > 24 ? slot_size - 6 : 24; }
inline int ghost_size_for(int slot_size) { return slot_size - 10 > 20 ? slot_size - 10 : 20; }

// The shimmer band at `phase`: its sweep (-0.6 .. 1.6) and the gradient's
// end points along x in a cell `w` wide (the gradient runs from y 0 to h).
struct Band {
    double sweep, x0, x1;
};
inline Band shimmer_band(double phase, double w) {
    const double sweep = 2.2 * phase - 0.6;
    return {sweep, w * (sweep - 0.35), w * (sweep + 0.35)};
}
// The turning ring's start angle in degrees.
inline double ring_start_angle(double phase) { return -360.0 * phase; }
// One tick of the shared clock.
double next_seal_phase(double phase);

struct Rgba {
    int r, g, b, a = 255;
};
struct SealColours {
    const char* badge;  // "SUN", "SOM", "SOS"
    Rgba core, edge;    // the aura
    Rgba main, highlight, badge_bg;
};
// Colours of a tier (None gives the "star" row; callers draw no seal then).
const SealColours& seal_colours(SealTier t);

}  // namespace orvex::inventory
