/*
 * Sorts a bag's consumables into sums and turns the sums into label rows, styles and supply
 * counts. `add_stack` alone decides which sum a stack belongs to: `sums_of` sends a whole table
 * through it, and a caller that keeps its own sums can add or take away one stack at a time.
 * `consumable_counts` only reads the finished sums. Resurrection scrolls are counted apart,
 * straight from the bag's records by their id text.
 */
#include "ui/tabs/protection/consumable_counts.h"

#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::protection {

namespace bj = boost::json;

const char* count_style_sheet(CountStyle s) {
    switch (s) {
    case CountStyle::green: return GREEN_COUNT_STYLE;
    case CountStyle::red: return RED_COUNT_STYLE;
    case CountStyle::grey: break;
    }
    return GREY_COUNT_STYLE;
}

QString count_text(std::int64_t n) {
    return n > 0 ? QLatin1Char('(') + text::grouped(n) + QLatin1Char(')') : QStringLiteral("(0)");
}

namespace {

bool grain(const PotionEntry& e) { return e.itemId.contains(QLatin1String("grain"), Qt::CaseInsensitive); }
bool names(const PotionEntry& e, const char* word) {
    return e.itemId.contains(QLatin1String(word), Qt::CaseInsensitive) ||
           e.name.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// Constexpr so that the kind names can stand as case labels in `add_stack`. A name missing from
// KINDS gives -1, and two missing names would clash as duplicate labels at compile time.
constexpr int kind_index(std::string_view kind) {
    for (std::size_t i = 0; i < PotionTable::KINDS.size(); ++i)
        if (PotionTable::KINDS[i] == kind) return int(i);
    return -1;
}

CountStyle on_or(std::int64_t n, CountStyle off) { return n > 0 ? CountStyle::green : off; }

}  // namespace

void add_stack(ConsumableSums& sums, int kind, const PotionEntry& e, int sign) {
    using S = ConsumableSums;
    auto& n = sums.n;
    // Widened before the multiplication, so the product cannot overflow an int.
    const std::int64_t c = std::int64_t(sign) * e.count;
    switch (kind) {
    case kind_index("hp"): n[grain(e) ? S::hp_grain : S::hp] += c; break;
    case kind_index("mp"): n[grain(e) ? S::mp_grain : S::mp] += c; break;
    case kind_index("vigor"): n[grain(e) ? S::vigor_grain : S::vigor] += c; break;
    case kind_index("pill"):
        // A pill may name both words, or neither.
        if (names(e, "universal")) n[S::pill] += c;
        // No else here: 10 pills naming both words add 10 to each sum, and pills naming neither
        // add nothing.
        if (names(e, "purification")) n[S::purif] += c;
        break;
    case kind_index("pet_hp"): n[S::pet_hp] += c; break;
    case kind_index("pet_cure"): n[S::pet_cure] += c; break;
    case kind_index("pet_feed"): n[S::pet_hgp] += c; break;
    default: break;
    }
}

// The position of a list is taken as its kind, so `lists` has to stand in the order of KINDS.
ConsumableSums sums_of(const PotionTable& t) {
    ConsumableSums sums;
    for (std::size_t k = 0; k < t.lists.size(); ++k)
        for (const PotionEntry& e : t.lists[k]) add_stack(sums, int(k), e);
    return sums;
}

ConsumableCounts consumable_counts(const PotionTable& t, std::optional<std::int64_t> pet_cure_total) {
    return consumable_counts(sums_of(t), pet_cure_total);
}

ConsumableCounts consumable_counts(const ConsumableSums& sums, std::optional<std::int64_t> pet_cure_total) {
    using S = ConsumableSums;
    const auto& n = sums.n;
    const std::int64_t hp = n[S::hp], hp_grain = n[S::hp_grain], mp = n[S::mp], mp_grain = n[S::mp_grain];
    const std::int64_t vigor = n[S::vigor], vigor_grain = n[S::vigor_grain], pill = n[S::pill], purif = n[S::purif];
    const std::int64_t pet_hp = n[S::pet_hp], pet_hgp = n[S::pet_hgp];
    std::int64_t pet_cure = n[S::pet_cure];
    // The fallback counts only at a bag sum of 0: with 3 in the bag and a total of 20 the result
    // is 3, with 0 and 20 it is 20. Label and supply both get this value.
    if (pet_cure == 0 && pet_cure_total) pet_cure = *pet_cure_total;
    // An empty hp or mp count shows red; the other labels go grey.
    const CountStyle g = CountStyle::grey, r = CountStyle::red;
    ConsumableCounts out;
    // The tab remembers the last count shown by position in this list, so the order must be the
    // same on each call.
    out.labels = {{
        {"lbl_hp_count", hp, on_or(hp, r)},
        {"lbl_hp_grain_count", hp_grain, on_or(hp_grain, g)},
        {"lbl_mp_count", mp, on_or(mp, r)},
        {"lbl_mp_grain_count", mp_grain, on_or(mp_grain, g)},
        {"lbl_vigor_count", vigor, on_or(vigor, g)},
        {"lbl_vigor_mp_count", vigor, on_or(vigor, g)},
        {"lbl_vigor_grain_count", vigor_grain, on_or(vigor_grain, g)},
        {"lbl_pill_count", pill, on_or(pill, g)},
        {"lbl_purif_pill_count", purif, on_or(purif, g)},
        {"lbl_pet_pot_count", pet_hp, on_or(pet_hp, g)},
        {"lbl_pet_cure_count", pet_cure, on_or(pet_cure, g)},
        {"lbl_pet_hgp_count", pet_hgp, on_or(pet_hgp, g)},
    }};
    // The three grain sums have labels but no entry here.
    out.supply = {{QStringLiteral("hp"), hp},         {QStringLiteral("mp"), mp},
                  {QStringLiteral("vigor"), vigor},   {QStringLiteral("pill"), pill},
                  {QStringLiteral("purif_pill"), purif}, {QStringLiteral("pet_hp"), pet_hp},
                  {QStringLiteral("pet_cure"), pet_cure}, {QStringLiteral("pet_hgp"), pet_hgp}};
    return out;
}

std::int64_t res_scrolls_of(const bj::object& rec) {
    QString id;
    for (const char* k : {"itemId", "id", "item_id"}) {
        const bj::value* f = rec.if_contains(k);
        // The first key with a value decides, even when a later one would match: an `itemId` of
        // "hp_potion" beside an `id` of "res_scroll" gives 0. An empty `itemId` passes the choice
        // on to `id`.
        if (f && !json::is_empty(f)) {
            id = qtext_of(f).toLower();
            break;
        }
    }
    // Both words are needed, since "resurrection_scroll" does not contain "res_scroll". A record
    // without an id matches neither and gives 0.
    if (!id.contains(QLatin1String("res_scroll")) && !id.contains(QLatin1String("resurrection_scroll"))) return 0;
    // A negative quantity counts as 0, so one record cannot lower the total of the others.
    return std::max<std::int64_t>(0, items::quantity(rec, items::QTY_KEYS, 1));
}

// Map keys and list positions play no part; entries that are not objects are passed over, and a
// bag of another type gives 0.
std::int64_t res_scrolls_in_bag(const bj::value* bag) {
    if (!bag) return 0;
    std::int64_t total = 0;
    if (const bj::object* o = bag->if_object()) {
        for (const auto& kv : *o)
            if (const bj::object* rec = kv.value().if_object()) total += res_scrolls_of(*rec);
    } else if (const bj::array* a = bag->if_array()) {
        for (const bj::value& v : *a)
            if (const bj::object* rec = v.if_object()) total += res_scrolls_of(*rec);
    }
    return total;
}

// The count goes in as an argument, so the source text is the same for every total.
SourceText res_scroll_text(std::int64_t total) {
    return SourceText(QStringLiteral("📜 Çantada: {1}"), {units::pieces(total)});
}

QString res_scroll_style(std::int64_t total) {
    return QStringLiteral("color: ") + (total > 0 ? QStringLiteral("#4ADE80") : QStringLiteral("#F87171")) +
           QStringLiteral("; font-size: 11px; font-weight: bold;");
}

}  // namespace orvex::protection
