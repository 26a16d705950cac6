#include "ui/tabs/inventory/equip_summary.h"

#include <cfenv>
#include <cmath>

#include "core/client/item_records.h"
#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"

namespace orvex::inventory {

namespace {

QString num(double v) { return QString::number(qint64(v)); }

QString lower_text(const bj::value* v) { return QString::fromStdString(json::text_of(v)).toLower(); }

constexpr std::array<std::string_view, 5> TIER_NAMES = {"normal", "plus", "star", "moon", "sun"};

}  // namespace

SourceText summary_text(const GearTotals& t) {
    const auto r = [](double v) { return num(round_half_even(v)); };
    QString s;
    s += QStringLiteral("<table width='100%' cellspacing='1' cellpadding='1' style='font-size:10.5px;'>"
                        "<tr><td>⚔️ Fiz. Saldırı:</td><td align='right'><b style='color:#F87171;'>");
    s += num(t.phys_atk_min) + QStringLiteral(" ~ ") + num(t.phys_atk_max);
    s += QStringLiteral("</b></td></tr><tr><td>🔮 Büyü Saldırı:</td><td align='right'><b style='color:#60A5FA;'>");
    s += num(t.mag_atk_min) + QStringLiteral(" ~ ") + num(t.mag_atk_max);
    s += QStringLiteral("</b></td></tr><tr><td>🛡️ Fiz. Defans:</td><td align='right'><b style='color:#E2E8F0;'>+");
    s += r(t.phys_def);
    s += QStringLiteral("</b></td></tr><tr><td>💠 Büyü Defans:</td><td align='right'><b style='color:#38BDF8;'>+");
    s += r(t.mag_def);
    s += QStringLiteral(
        "</b></td></tr><tr><td>🔸 Emilim (Fiz/Büyü):</td><td align='right'><b style='color:#FDBA74;'>");
    s += r(t.phys_absorb) + QStringLiteral("</b> / <b style='color:#C4B5FD;'>") + r(t.mag_absorb);
    s += QStringLiteral(
        "</b></td></tr><tr><td>🎯 İsabet / Savuşturma:</td><td align='right'><b style='color:#FDE047;'>");
    s += num(t.attack_rate) + QStringLiteral("</b> / <b style='color:#86EFAC;'>") + num(t.parry_ratio);
    s += QStringLiteral("</b></td></tr><tr><td>💥 Kritik / Blok:</td><td align='right'><b style='color:#FBBF24;'>");
    s += num(t.crit_rating) + QStringLiteral("</b> / <b style='color:#38BDF8;'>");
    const SourceText head(s);
    s.clear();
    s += QStringLiteral(
        "</b></td></tr><tr><td>✦ Mavi Bonus (STR/INT):</td><td align='right'><b style='color:#4ADE80;'>+");
    s += num(t.str_flat) + QStringLiteral(" STR</b> | <b style='color:#38BDF8;'>+") + num(t.int_flat);
    s += QStringLiteral(
        " INT</b></td></tr><tr><td>❤️ Mavi Bonus (HP/MP):</td><td align='right'><b style='color:#F87171;'>+");
    s += num(t.hp_flat) + QStringLiteral(" HP</b> | <b style='color:#60A5FA;'>+") + num(t.mp_flat);
    s += QStringLiteral(" MP</b></td></tr></table>");
    return joined({head, units::percent(num(t.block_ratio)), SourceText(s)}, QString());
}

std::string_view aura_tier_name(int rank) {
    return rank >= 0 && rank < int(TIER_NAMES.size()) ? TIER_NAMES[std::size_t(rank)] : TIER_NAMES[0];
}

std::int64_t worn_plus_level(const bj::object& item) {
    const bj::value* v = item.contains("plus") ? json::get(item, "plus") : json::get(item, "optLevel");
    return json::try_int(v).value_or(0);
}

int worn_item_rank(const bj::object& item) {
    const QString id = lower_text(json::first_non_empty(item, {"id", "itemId"}));
    const QString seal = lower_text(json::first_non_empty(item, {"seal"}));
    if (seal.contains(QLatin1String("sun")) || id.endsWith(QLatin1String("_gold"))) return 4;
    if (seal.contains(QLatin1String("moon")) || id.endsWith(QLatin1String("_silver"))) return 3;
    if (seal.contains(QLatin1String("star")) || id.endsWith(QLatin1String("_bronze"))) return 2;
    if (worn_plus_level(item) >= 5) return 1;
    return 0;
}

Aura aura_of(const ItemRecordMap& equip) {
    int rank = 0;
    Aura a;
    for (const auto& [slot, item] : equip) {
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
    if (type.isEmpty() && !id.isEmpty()) {
        for (std::string_view p : WEAPON_TYPE_PREFIXES)
            if (id.startsWith(QLatin1String(p.data(), qsizetype(p.size())))) return QLatin1String(p.data(), qsizetype(p.size()));
    }
    return type;
}

std::optional<SourceText> shield_block_reason(const bj::object& weapon, const bj::object* def,
                                           std::span<const std::string_view> compatible) {
    const QString type = weapon_type_of(weapon, def);
    if (type.isEmpty()) return std::nullopt;
    for (std::string_view w : compatible)
        if (type == QLatin1String(w.data(), qsizetype(w.size()))) return std::nullopt;
    QString name;
    if (def) name = QString::fromStdString(json::text_of(json::first_non_empty(*def, {"name"})));
    if (name.isEmpty()) name = QString::fromStdString(json::text_of(json::first_non_empty(weapon, {"name"})));
    return SourceText(QStringLiteral("{1} ile kalkan takılamaz"),
                      {name.isEmpty() ? SourceText(QStringLiteral("Çift el silah")) : as_given(name)});
}

}  // namespace orvex::inventory
