#include "ui/tabs/protection/consumable_counts.h"

#include "core/client/item_records.h"
#include "core/json/json_read.h"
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

template <class Pred>
std::int64_t sum(const PotionTable& t, const char* kind, Pred keep) {
    std::int64_t n = 0;
    if (const auto* list = t.find(QString::fromLatin1(kind)))
        for (const PotionEntry& e : *list)
            if (keep(e)) n += e.count;
    return n;
}

CountStyle on_or(std::int64_t n, CountStyle off) { return n > 0 ? CountStyle::green : off; }

}  // namespace

ConsumableCounts consumable_counts(const PotionTable& t, std::optional<std::int64_t> pet_cure_total) {
    const auto all = [](const PotionEntry&) { return true; };
    const std::int64_t hp = sum(t, "hp", [](const PotionEntry& e) { return !grain(e); });
    const std::int64_t hp_grain = sum(t, "hp", grain);
    const std::int64_t mp = sum(t, "mp", [](const PotionEntry& e) { return !grain(e); });
    const std::int64_t mp_grain = sum(t, "mp", grain);
    const std::int64_t vigor = sum(t, "vigor", [](const PotionEntry& e) { return !grain(e); });
    const std::int64_t vigor_grain = sum(t, "vigor", grain);
    const std::int64_t pill = sum(t, "pill", [](const PotionEntry& e) { return names(e, "universal"); });
    const std::int64_t purif = sum(t, "pill", [](const PotionEntry& e) { return names(e, "purification"); });
    const std::int64_t pet_hp = sum(t, "pet_hp", all);
    std::int64_t pet_cure = sum(t, "pet_cure", all);
    if (pet_cure == 0 && pet_cure_total) pet_cure = *pet_cure_total;
    const std::int64_t pet_hgp = sum(t, "pet_feed", all);
    const CountStyle g = CountStyle::grey, r = CountStyle::red;
    ConsumableCounts out;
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
    out.supply = {{QStringLiteral("hp"), hp},         {QStringLiteral("mp"), mp},
                  {QStringLiteral("vigor"), vigor},   {QStringLiteral("pill"), pill},
                  {QStringLiteral("purif_pill"), purif}, {QStringLiteral("pet_hp"), pet_hp},
                  {QStringLiteral("pet_cure"), pet_cure}, {QStringLiteral("pet_hgp"), pet_hgp}};
    return out;
}

std::int64_t res_scrolls_in_bag(const bj::value* bag) {
    if (!bag) return 0;
    std::int64_t total = 0;
    auto take = [&](const bj::value& v) {
        const bj::object* rec = v.if_object();
        if (!rec) return;
        QString id;
        for (const char* k : {"itemId", "id", "item_id"}) {
            const bj::value* f = rec->if_contains(k);
            if (f && !json::is_empty(f)) {
                id = qtext_of(f).toLower();
                break;
            }
        }
        if (!id.contains(QLatin1String("res_scroll")) && !id.contains(QLatin1String("resurrection_scroll"))) return;
        total += std::max<std::int64_t>(0, items::quantity(*rec, items::QTY_KEYS, 1));
    };
    if (const bj::object* o = bag->if_object())
        for (const auto& kv : *o) take(kv.value());
    else if (const bj::array* a = bag->if_array())
        for (const bj::value& v : *a) take(v);
    return total;
}

QString res_scroll_text(std::int64_t total) {
    return QStringLiteral("📜 Çantada: ") + text::grouped(total) + QStringLiteral(" adet");
}

QString res_scroll_style(std::int64_t total) {
    return QStringLiteral("color: ") + (total > 0 ? QStringLiteral("#4ADE80") : QStringLiteral("#F87171")) +
           QStringLiteral("; font-size: 11px; font-weight: bold;");
}

}  // namespace orvex::protection
