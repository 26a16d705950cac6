/*
 * Turns an item record and its optional definition into plain values that a cell can apply: a seal
 * tier, style sheet text, tool tips, badges, layer flags and colours. Most readings go through a
 * few small helpers that prefer the definition over the item and turn values that do not convert
 * into "nothing". The seal tier is worked out first, as the style sheet, the layers and the
 * colours all depend on it. No function keeps state between calls; the only statics are constant
 * tables.
 */
#include "ui/widgets/inventory/item_slot_rules.h"

#include <array>
#include <cmath>

#include "core/text.h"
#include "core/game_data/seal_grades.h"
#include "core/json/json_read.h"

namespace orvex::inventory {

namespace {

QString qtext(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

// An empty value in the definition does not hide the item's own: a definition with an empty "name"
// and an item named "Ring" give "Ring". The result points into one of the two objects, so it is
// valid only while they live and stay unchanged; null means that neither has a value.
const bj::value* def_or_item(const bj::object* def, const bj::object& item, std::string_view key) {
    if (def) {
        const bj::value* v = json::get(*def, key);
        if (!json::is_empty(v)) return v;
    }
    const bj::value* v = json::get(item, key);
    return json::is_empty(v) ? nullptr : v;
}

// A whole number, or nothing when the value does not convert.
std::optional<std::int64_t> whole(const bj::value* v) {
    // A missing key and a value that does not convert end in the same "nothing", so callers choose
    // their default once with value_or.
    if (!v) return std::nullopt;
    return json::try_int(v);
}

struct TierLook {
    const char* background;
    const char* border;
};
TierLook tier_look(SealTier t) {
    switch (t) {
        case SealTier::Sun: return {"#2B1B05", "2px solid #FACC15"};
        case SealTier::Moon: return {"#0C253E", "2px solid #FDE047"};
        case SealTier::Star: return {"#261807", "2px solid #F59E0B"};
        case SealTier::None: break;
    }
    // Reached for an unsealed item: the plain look with a thin grey border.
    return {"#161D27", "1px solid #475569"};
}

// The widget's class as a style sheet selector (namespaces written "--").
constexpr const char* SELECTOR = "orvex--ItemSlotWidget";

}  // namespace

std::string_view seal_tier_name(SealTier t) {
    switch (t) {
        case SealTier::Sun: return "sun";
        case SealTier::Moon: return "moon";
        case SealTier::Star: return "star";
        case SealTier::None: break;
    }
    return "";
}

std::string slot_item_id(const bj::object& item) {
    return json::text_of(json::first_non_empty(item, {"itemId", "item_id", "id", "code", "key"}));
}

// The tag is searched in the order definition "seal", item "seal", item "rarity", so a rarity
// counts only when no seal is given. Without a name the id stands in for it. A grade other than
// the three tested here means no seal.
SealTier seal_tier(const bj::object& item, const bj::object* def) {
    const QString id = QString::fromStdString(slot_item_id(item));
    const bj::value* tag_v = def ? json::first_non_empty(*def, {"seal"}) : nullptr;
    if (!tag_v) tag_v = json::first_non_empty(item, {"seal", "rarity"});
    const bj::value* name_v = def_or_item(def, item, "name");
    const QString grade = item_seal_grade(id, qtext(tag_v), name_v ? qtext(name_v) : id);
    if (grade == QLatin1String("gold")) return SealTier::Sun;
    if (grade == QLatin1String("silver")) return SealTier::Moon;
    if (grade == QLatin1String("bronze")) return SealTier::Star;
    return SealTier::None;
}

// The tier is read only for the Item look. Each frame rule names the widget's class, which keeps
// the cell's border and background off its tool tip, since Qt styles a tool tip with the sheet of
// its widget.
QString slot_style_sheet(SlotLook look, SealTier tier) {
    const QString sel = QLatin1String(SELECTOR);
    switch (look) {
        case SlotLook::Empty:
            return sel + QStringLiteral(" { background-color: #12161F; border: 1px solid #2D3748; border-radius: 6px; }\n") +
                   sel + QStringLiteral(":hover { border-color: #38BDF8; background-color: #1A2234; }");
        // There is no hover rule here, so a locked empty cell does not react to the pointer.
        case SlotLook::EmptyPassive:
            return sel + QStringLiteral(
                             " { background-color: rgba(15, 20, 31, 95); border: 1px dashed rgba(71, 85, 105, 110); "
                             "border-radius: 6px; }");
        case SlotLook::Item: break;
    }
    const TierLook t = tier_look(tier);
    // The hover rule changes the border's colour but not its width, so a sealed item keeps its 2px
    // frame under the pointer.
    return sel + QStringLiteral(" { background-color: %1; border: %2; border-radius: 6px; }\n").arg(QLatin1String(t.background), QLatin1String(t.border)) +
           sel + QStringLiteral(":hover { border-color: #FFFFFF; background-color: #242E3D; }\n") +
           QStringLiteral("QToolTip { background-color: #080C14; color: #E2E8F0; border: 1px solid #B48A3E; "
                          "border-radius: 6px; padding: 8px 10px; }");
}

// An empty slot name and an empty reason are replaced separately, so either default can appear
// beside a given value.
SourceText empty_passive_tooltip(const QString& slot_name, const SourceText& reason) {
    return SourceText(QStringLiteral("<span style='color:#8491A7;'>{1} (Pasif — {2})</span>"),
                      {SourceText(slot_name.isEmpty() ? QStringLiteral("Kalkan") : slot_name),
                       reason.is_empty() ? SourceText(QStringLiteral("Eldeki silah türü ile kalkan kullanılamaz")) : reason});
}

SourceText empty_tooltip(int slot_id, const QString& slot_name) {
    if (!slot_name.isEmpty())
        return SourceText(QStringLiteral("<span style='color:#94A3B8;'>{1} (Boş)</span>"), {SourceText(slot_name)});
    // Without a name the number identifies the cell: slot 7 reads "Slot 7 (Boş)".
    return SourceText(QStringLiteral("<span style='color:#8491A7;'>Slot {1} (Boş)</span>"), {plain(QString::number(slot_id))});
}

std::int64_t plus_level(const bj::object& item) {
    // The choice of key comes before the conversion: when "plus" is present but does not convert,
    // the result is 0 and "optLevel" is not tried.
    return whole(json::first_present(item, {"plus", "optLevel"})).value_or(0);
}

std::int64_t stack_quantity(const bj::object& item) {
    const bj::value* v = json::first_present(item, {"count", "amount", "qty"});
    if (!v) return 1;
    // Zero and negative amounts are returned as they are; count_badge is what hides them.
    return whole(v).value_or(1);
}

QString roman_numeral(std::int64_t degree) {
    static const char* const ROMAN[] = {"",   "I",  "II",  "III", "IV",  "V",   "VI",
                                        "VII", "VIII", "IX", "X",   "XI",  "XII", "XIII"};
    // The table starts with an unused entry so that a degree is its own index: 9 gives "IX". This
    // test keeps the index inside the 14 entries.
    if (degree < 1 || degree > 13) return {};
    return QLatin1String(ROMAN[degree]);
}

bool is_stone(const bj::object& item, const bj::object* def) {
    const QString type = qtext(def_or_item(def, item, "type")).toLower();
    if (type == QLatin1String("magicstone") || type == QLatin1String("attrstone")) return true;
    // The word may stand anywhere in the id, and this test also runs when a type is given but is
    // neither of the two above.
    return QString::fromStdString(slot_item_id(item)).toLower().contains(QLatin1String("stone"));
}

std::int64_t stone_degree(const bj::object& item, const bj::object* def) {
    std::int64_t degree = whole(def_or_item(def, item, "degree")).value_or(0);
    // A positive stored degree wins over the id. From here on "return degree" hands back a value
    // of 0 or less, which gives no numeral.
    if (degree > 0) return degree;
    const QString lid = QString::fromStdString(slot_item_id(item)).toLower();
    const qsizetype cut = lid.lastIndexOf(QLatin1Char('_'));
    if (cut < 0) return degree;
    const QString tail = lid.mid(cut + 1);
    if (tail.isEmpty()) return degree;
    // Only the ASCII digits pass, so a tail such as "a7" or "+7" is not read as a number.
    for (QChar c : tail)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return degree;
    // Digits too many for a degree give no numeral either way.
    if (tail.size() > 6) return 0;
    // At most six digits are left, so the conversion cannot overflow, and leading zeros do no
    // harm.
    return tail.toLongLong();
}

// A plus level hides the degree: a stone with plus 3 shows "+3". A stone whose degree lies outside
// 1..13 gets no badge.
TopLeftBadge top_left_badge(const bj::object& item, const bj::object* def) {
    const std::int64_t plus = plus_level(item);
    if (plus > 0) return {TopLeftBadge::Kind::Plus, QStringLiteral("+") + QString::number(plus)};
    if (!is_stone(item, def)) return {};
    const QString numeral = roman_numeral(stone_degree(item, def));
    if (numeral.isEmpty()) return {};
    return {TopLeftBadge::Kind::Degree, numeral};
}

std::optional<CountBadge> count_badge(const bj::object& item) {
    const std::int64_t q = stack_quantity(item);
    if (q <= 1) return std::nullopt;
    // The smaller font makes room for the fourth digit: 999 is drawn at 8 pt, 1000 at 7 pt.
    return CountBadge{QString::number(q), q >= 1000 ? 7 : 8};
}

QString name_fallback(const bj::object& item, const bj::object* def) {
    const bj::value* v = def_or_item(def, item, "name");
    // Blanks are trimmed before the cut, so they do not use up any of the three places: "  Sword"
    // gives "SWO".
    const QString name = v ? qtext(v) : QString::fromStdString(slot_item_id(item));
    // The first three characters of the name as one plain line: no
    // override turns them, no separator breaks them, no pair is cut.
    return text::first_code_points(text::plain_line(name).trimmed(), 3).toUpper();
}

PaintLayers paint_layers(bool has_item, SealTier tier, bool has_ghost_key, bool passive_locked) {
    PaintLayers p;
    // An item rules out the ghost layers, whatever the lock says. For an empty cell the ghost key
    // decides: without one, even a locked cell gets no stroke.
    if (has_item) {
        p.item = true;
        p.seal = tier != SealTier::None;
        return p;
    }
    if (!has_ghost_key) return p;
    p.ghost = true;
    p.ghost_opacity = passive_locked ? 0.12 : 0.35;
    p.lock_stroke = passive_locked;
    return p;
}

double next_seal_phase(double phase) {
    // The phase wraps instead of stopping: 0.98 moves to 0.025. fmod keeps the sign of its input,
    // so a negative phase is lifted back: -0.5 gives -0.455, then 0.545. The result stays in the
    // range 0 to 1.
    const double next = std::fmod(phase + 0.045, 1.0);
    return next < 0.0 ? next + 1.0 : next;
}

const SealColours& seal_colours(SealTier t) {
    // Four numbers include an alpha, three leave it at 255. The references returned below stay
    // valid until the program exits.
    static const SealColours SUN{"SUN", {250, 204, 21, 145}, {234, 88, 12, 70}, {250, 204, 21}, {254, 249, 195}, {120, 53, 15, 230}};
    static const SealColours MOON{"SOM", {56, 189, 248, 145}, {37, 99, 235, 70}, {253, 224, 71}, {224, 242, 254}, {12, 74, 110, 230}};
    static const SealColours STAR{"SOS", {245, 158, 11, 130}, {180, 83, 9, 60}, {245, 158, 11}, {254, 243, 199}, {120, 53, 15, 225}};
    switch (t) {
        case SealTier::Sun: return SUN;
        case SealTier::Moon: return MOON;
        default: return STAR;
    }
}

}  // namespace orvex::inventory
