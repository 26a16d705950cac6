/*
 * Turns worn gear into what the equipment page shows: the summary table, the aura and the reason a
 * shield is refused. summary_text assembles markup, labels and figures as separate parts and joins
 * them at the end. aura_of takes the highest rank and plus level over the records, using
 * worn_item_rank and worn_plus_level. shield_block_reason looks up the type from weapon_type_of in
 * the list it is given. No state is shared between calls.
 */
#include "ui/tabs/inventory/equip_summary.h"

#include <cfenv>
#include <cmath>

#include "core/client/item_records.h"
#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"

namespace orvex::inventory {

namespace {

// The cast drops the fraction toward zero, so 12.9 shows as "12". Figures to be rounded go through
// the lambda r in summary_text first.
QString num(double v) { return QString::number(qint64(v)); }

QString lower_text(const bj::value* v) { return QString::fromStdString(json::text_of(v)).toLower(); }

// Indexed by the rank from worn_item_rank, so the order must match its return values. The views
// point at literals, which lets Aura keep one without owning it.
constexpr std::array<std::string_view, 5> TIER_NAMES = {"normal", "plus", "star", "moon", "sun"};

}  // namespace

SourceText summary_text(const GearTotals& t) {
    // Used for defence and absorption only: 2.5 shows as "2" and 3.5 as "4". The other rows call
    // num directly and truncate.
    const auto r = [](double v) { return num(round_half_even(v)); };
    // One row: its label kept, its figures in fixed markup.
    std::vector<SourceText::Arg> parts{
        markup(QStringLiteral("<table width='100%' cellspacing='1' cellpadding='1' style='font-size:10.5px;'>"))};
    // Appends to parts by reference, so rows appear in the order of the calls. The label stays a
    // SourceText of its own, apart from the markup, and the value is taken by copy so its
    // arguments can be moved out.
    const auto row = [&parts](const char* label, const char* colour, std::vector<SourceText::Arg> value) {
        parts.emplace_back(markup(QStringLiteral("<tr><td>")));
        parts.emplace_back(SourceText(QString::fromUtf8(label)));
        parts.emplace_back(markup(QStringLiteral("</td><td align='right'><b style='color:") + QLatin1String(colour) +
                                  QStringLiteral(";'>")));
        for (SourceText::Arg& a : value) parts.push_back(std::move(a));
        parts.emplace_back(markup(QStringLiteral("</b></td></tr>")));
    };
    // Two figures, the second in its own colour: one pair (right to left
    // one isolate, its halves never swap) under a caption of Latin words
    // ("STR/INT"), which keeps their order in every language.
    const auto two = [](const QString& first, const char* colour, SourceText::Arg second) {
        // The middle markup closes the bold tag that row opened and opens a second one in the
        // other colour, which row's own closing tag then ends. Changing the tags in one place
        // breaks the other.
        return std::vector<SourceText::Arg>{SourceText(
            QStringLiteral("{1}{2}{3}"),
            {plain(first), markup(QStringLiteral("</b> / <b style='color:") + QLatin1String(colour) + QStringLiteral(";'>")),
             std::move(second)})};
    };
    // The same under a caption of two of the reader's words ("İsabet /
    // Savuşturma"): each figure under its word, in the reader's order.
    const auto listed = [&two](const QString& first, const char* colour, SourceText::Arg second) {
        std::vector<SourceText::Arg> v = two(first, colour, std::move(second));
        // Relies on two returning exactly one argument that holds a nested SourceText.
        return std::vector<SourceText::Arg>{in_reading_order(v.front().nested())};
    };
    const auto text = [](const QString& s) { return std::vector<SourceText::Arg>{plain(s)}; };
    row("⚔️ Fiz. Saldırı:", "#F87171", text(num(t.phys_atk_min) + QStringLiteral(" ~ ") + num(t.phys_atk_max)));
    row("🔮 Büyü Saldırı:", "#60A5FA", text(num(t.mag_atk_min) + QStringLiteral(" ~ ") + num(t.mag_atk_max)));
    row("🛡️ Fiz. Defans:", "#E2E8F0", text(QStringLiteral("+") + r(t.phys_def)));
    row("💠 Büyü Defans:", "#38BDF8", text(QStringLiteral("+") + r(t.mag_def)));
    row("🔸 Emilim (Fiz/Büyü):", "#FDBA74", listed(r(t.phys_absorb), "#C4B5FD", plain(r(t.mag_absorb))));
    row("🎯 İsabet / Savuşturma:", "#FDE047", listed(num(t.attack_rate), "#86EFAC", plain(num(t.parry_ratio))));
    row("💥 Kritik / Blok:", "#FBBF24", listed(num(t.crit_rating), "#38BDF8", units::percent(num(t.block_ratio))));
    row("✦ Mavi Bonus (STR/INT):", "#4ADE80",
        two(QStringLiteral("+") + num(t.str_flat) + QStringLiteral(" STR"), "#38BDF8",
            plain(QStringLiteral("+") + num(t.int_flat) + QStringLiteral(" INT"))));
    row("❤️ Mavi Bonus (HP/MP):", "#F87171",
        two(QStringLiteral("+") + num(t.hp_flat) + QStringLiteral(" HP"), "#60A5FA",
            plain(QStringLiteral("+") + num(t.mp_flat) + QStringLiteral(" MP"))));
    parts.emplace_back(markup(QStringLiteral("</table>")));
    return concat(std::move(parts));
}

std::string_view aura_tier_name(int rank) {
    // A rank outside 0 to 4 falls back to "normal". The sign is tested before the cast, since a
    // negative rank would turn into a huge index.
    return rank >= 0 && rank < int(TIER_NAMES.size()) ? TIER_NAMES[std::size_t(rank)] : TIER_NAMES[0];
}

std::int64_t worn_plus_level(const bj::object& item) {
    // The presence of "plus" decides, not its value: "plus" 0 beside "optLevel" 7 gives 0.
    const bj::value* v = item.contains("plus") ? json::get(item, "plus") : json::get(item, "optLevel");
    return json::try_int(v).value_or(0);
}

int worn_item_rank(const bj::object& item) {
    const QString id = lower_text(json::first_non_empty(item, {"id", "itemId"}));
    const QString seal = lower_text(json::first_non_empty(item, {"seal"}));
    // Checked from the highest rank down, and either the seal or the id is enough: a "moon" seal
    // on an id ending in "_gold" gives 4.
    if (seal.contains(QLatin1String("sun")) || id.endsWith(QLatin1String("_gold"))) return 4;
    if (seal.contains(QLatin1String("moon")) || id.endsWith(QLatin1String("_silver"))) return 3;
    if (seal.contains(QLatin1String("star")) || id.endsWith(QLatin1String("_bronze"))) return 2;
    // Reached only when no seal or id ending matched, so a "star" item at plus 7 stays at 2.
    if (worn_plus_level(item) >= 5) return 1;
    return 0;
}

Aura aura_of(const ItemRecordMap& equip) {
    int rank = 0;
    Aura a;
    for (const auto& [slot, item] : equip) {
        // The two maxima are independent and may come from different items: an unsealed piece at
        // plus 9 and a "star" piece at plus 3 give tier "star" with max_plus 9. With nothing worn
        // the result is "normal" and 0.
        a.max_plus = std::max(a.max_plus, worn_plus_level(item));
        rank = std::max(rank, worn_item_rank(item));
    }
    a.tier = aura_tier_name(rank);
    return a;
}

QString weapon_type_of(const bj::object& weapon, const bj::object* def) {
    const QString id = QString::fromStdString(json::text_of(
                                                  json::first_non_empty(weapon, {"itemId", "item_id", "id", "code", "key"})))
                           .trimmed()
                           .toLower();
    QString type;
    if (def) type = QString::fromStdString(json::text_of(json::first_non_empty(*def, {"weaponType"})));
    if (type.isEmpty()) type = QString::fromStdString(json::text_of(json::first_non_empty(weapon, {"weaponType"})));
    type = type.trimmed().toLower();
    // A recorded type wins and the id is then ignored. The prefixes are lower case, which is why
    // the id was lower-cased above.
    if (type.isEmpty() && !id.isEmpty()) {
        // Matches only at the start of the id: "eu_sword_01" gives "eu_sword", not "sword". An id
        // that fits no prefix leaves the type empty.
        for (std::string_view p : WEAPON_TYPE_PREFIXES)
            if (id.startsWith(QLatin1String(p.data(), qsizetype(p.size())))) return QLatin1String(p.data(), qsizetype(p.size()));
    }
    return type;
}

std::optional<SourceText> shield_block_reason(const bj::object& weapon, const bj::object* def,
                                           std::span<const std::string_view> compatible) {
    const QString type = weapon_type_of(weapon, def);
    // A weapon whose type cannot be told does not block the shield.
    if (type.isEmpty()) return std::nullopt;
    // The whole word must match, and type is already lower case, so the entries of compatible must
    // be lower case too.
    for (std::string_view w : compatible)
        if (type == QLatin1String(w.data(), qsizetype(w.size()))) return std::nullopt;
    QString name;
    if (def) name = QString::fromStdString(json::text_of(json::first_non_empty(*def, {"name"})));
    if (name.isEmpty()) name = QString::fromStdString(json::text_of(json::first_non_empty(weapon, {"name"})));
    // Without a name in the definition or the record, a general phrase takes its place, passed as
    // a SourceText of its own rather than through as_given.
    return SourceText(QStringLiteral("{1} ile kalkan takılamaz"),
                      {name.isEmpty() ? SourceText(QStringLiteral("Çift el silah")) : as_given(name)});
}

}  // namespace orvex::inventory
