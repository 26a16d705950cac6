#include "ui/tabs/alchemy/alchemy_forge.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/tabs/alchemy/alchemy_items.h"

namespace orvex::alchemy {

namespace bj = boost::json;

const int BASE_SUCCESS_BY_PLUS[10] = {9000, 7500, 6000, 5000, 4000, 3200, 2500, 2000, 1600, 1300};

int estimate_percent(int plus, bool with_powder, bool with_lucky) {
    // Ten-thousandths keep every step exact, so the halves round as written.
    int p = plus >= 0 && plus < 10 ? BASE_SUCCESS_BY_PLUS[plus] : 1300;
    if (with_powder) p = std::min(10000, p * 3 / 2);
    if (with_lucky) p = std::min(10000, p + 500);
    int q = p / 100;
    const int r = p % 100;
    if (r > 50 || (r == 50 && q % 2 == 1)) ++q;
    return q;
}

SourceText estimate_text(int plus, bool with_powder, bool with_lucky) {
    if (plus >= 10) return SourceText(QStringLiteral("Maksimum artıya (+10) ulaşıldı!"));
    return SourceText(QStringLiteral("Sonraki (+{1} → +{2}) Tahmini Başarı Oranı: {3}"),
                      {plain(QString::number(plus)), plain(QString::number(plus + 1)),
                       units::percent(double(estimate_percent(plus, with_powder, with_lucky)))});
}

const CardData& CardData::game() {
    static const CardData d{[](const bj::value& it) { return GAME_DATA().compute_item_stats(it); },
                            [](const bj::value& it) { return GAME_DATA().get_item_blue_texts(it); }};
    return d;
}

namespace {

QString esc(const QString& s) { return s.toHtmlEscaped(); }

const bj::value* non_empty(const bj::object& o, std::string_view k) {
    const bj::value* v = json::get(o, k);
    return json::is_empty(v) ? nullptr : v;
}

const bj::value* pick(const bj::object& a, std::string_view k, const bj::object& b) {
    if (const bj::value* v = non_empty(a, k)) return v;
    return non_empty(b, k);
}

qint64 whole_or(const bj::value* v, qint64 dflt) {
    if (json::is_empty(v)) return dflt;
    return whole(v).value_or(dflt);
}

// Runs of letters get a capital first letter; anything else ends a run.
QString title_case(const QString& s) {
    QString out;
    out.reserve(s.size());
    bool in_run = false;
    for (QChar c : s) {
        if (c.isLetter()) {
            out += in_run ? c.toLower() : c.toUpper();
            in_run = true;
        } else {
            out += c;
            in_run = false;
        }
    }
    return out;
}

QString one_decimal(double v) { return text::fixed(v, 1); }

}  // namespace

SourceText blue_stat_line(const bj::object& it, const CardData& data) {
    // Our labels in the reader's language; lines the data gives in its own
    // words as given.
    std::vector<SourceText::Arg> blues;
    try {
        if (data.blue_lines)
            for (const SourceText& l : data.blue_lines(bj::value(it))) blues.emplace_back(l);
    } catch (...) {
        blues.clear();
    }
    if (blues.empty()) {
        if (const bj::array* list = json::as_array(json::get(it, "blues"))) {
            for (const bj::value& b : *list) {
                if (const bj::object* o = b.if_object()) {
                    const bj::value* k = json::first_non_empty(*o, {"k", "key", "stat", "name", "id"});
                    const QString key = k ? qtext_of(k).toUpper() : QString();
                    if (key.isEmpty()) continue;
                    const bj::value* v = json::first_present(*o, {"value", "val", "v"});
                    const QString value = v ? qtext_of(v) : QString();
                    blues.emplace_back(plain(value.isEmpty() ? key : key + QStringLiteral(" +") + value));
                } else if (b.is_string()) {
                    const QString s = qtext_of(&b).trimmed();
                    if (!s.isEmpty()) blues.emplace_back(plain(s));
                }
            }
        }
    }
    // Each white roll is our short label with its percent, in the reader's
    // language; at most six, joined as the blues are.
    std::vector<SourceText::Arg> whites;
    try {
        if (data.stats) {
            const ItemStats st = data.stats(bj::value(it));
            static const std::pair<const char*, const char*> rows[] = {
                {"physAtkMin", "FizAtak"}, {"magAtkMin", "BüyüAtak"}, {"physDef", "FizDef"}, {"magDef", "BüyüDef"},
                {"physAbsorb", "FizAbs"},  {"magAbsorb", "BüyüAbs"},  {"attackRate", "Hit"}, {"parryRatio", "Parry"},
                {"blockRatio", "Block"},   {"critRating", "Crit"}};
            for (const auto& [key, label] : rows)
                if (const double* pct = st.find(std::string("_pct_") + key); pct && whites.size() < 6)
                    whites.push_back(SourceText(QStringLiteral("{1}:{2}"),
                                                {SourceText(QString::fromUtf8(label)),
                                                 units::percent(QString::number(qint64(std::trunc(*pct))))}));
        }
    } catch (...) {
    }
    const QString count = QString::number(blues.size());
    const SourceText::Arg shown_blues = blues.empty() ? SourceText::Arg(SourceText(QStringLiteral("Henüz blue yok")))
                                                      : SourceText::Arg(joined(std::move(blues), QStringLiteral(" · ")));
    const SourceText blue_line(QStringLiteral("💎 Blue ({1}/9): {2}"), {plain(count), shown_blues});
    if (whites.empty()) return blue_line;
    // Two lines, each its own row (a row holds no line break).
    return joined({blue_line, SourceText(QStringLiteral("📊 White: {1}"), {joined(std::move(whites), QStringLiteral(" · "))})},
                  QStringLiteral("\n"));
}

bool preview_sealed(const bj::object& it, const bj::object& idef, const QString& iid) {
    const bj::value* s = pick(idef, "seal", it);
    const QString seal = s ? qtext_of(s).trimmed().toLower() : QString();
    static const char* words[] = {"bronze", "silver", "gold", "star", "moon", "sun", "sos", "som", "sosun"};
    for (const char* w : words)
        if (seal == QLatin1String(w)) return true;
    const QString id = iid.toLower();
    return id.endsWith(QLatin1String("_bronze")) || id.endsWith(QLatin1String("_silver")) ||
           id.endsWith(QLatin1String("_gold"));
}

QString detail_html(const bj::object& it, const bj::object& idef, const QString& iid, const CardData& data) {
    const bj::value* nm_v = pick(idef, "name", it);
    const QString nm = nm_v ? qtext_of(nm_v) : iid;
    const qint64 pl = whole_or(json::get(it, "plus"), 0);
    const bj::value* adv_v = it.contains("advPlus") ? json::get(it, "advPlus") : json::get(it, "adv");
    const qint64 adv_pl = whole_or(adv_v, 0);
    const bj::value* seal_v = pick(idef, "seal", it);
    const QString seal = seal_v ? qtext_of(seal_v).trimmed().toLower() : QString();
    const QString iid_l = iid.toLower();
    const QString nm_l = nm.toLower();
    const auto sealed_as = [&](std::initializer_list<const char*> words, std::initializer_list<const char*> ends,
                               const char* phrase) {
        for (const char* w : words)
            if (seal == QLatin1String(w)) return true;
        for (const char* e : ends)
            if (iid_l.endsWith(QLatin1String(e))) return true;
        return nm_l.contains(QLatin1String(phrase));
    };
    QString seal_label;
    if (sealed_as({"gold", "sun", "sosun"}, {"_gold", "_sun", "_sosun"}, "gold sealed"))
        seal_label = QStringLiteral("Seal of Sun");
    else if (sealed_as({"silver", "moon", "som"}, {"_silver", "_moon", "_som"}, "silver sealed"))
        seal_label = QStringLiteral("Seal of Moon");
    else if (sealed_as({"bronze", "star", "sos"}, {"_bronze", "_star", "_sos"}, "bronze sealed"))
        seal_label = QStringLiteral("Seal of Star");
    QString title_col = QStringLiteral("#F8FAFC");
    if (!seal_label.isEmpty()) title_col = QStringLiteral("#FACC15");
    else if (const bj::array* b = json::as_array(json::get(it, "blues")); b && !b->empty())
        title_col = QStringLiteral("#60A5FA");
    const qint64 shown = pl + adv_pl;
    const QString title = esc(nm) + (shown > 0 ? QStringLiteral(" (+") + QString::number(shown) + QLatin1Char(')') : QString());

    const QString line11 = QStringLiteral("<div style='color:#E2E8F0; font-size:11px;'>");
    QString h = QStringLiteral("<div style='line-height:1.45;'>");
    h += QStringLiteral("<div style='font-size:13px; font-weight:bold; color:") + title_col +
         QStringLiteral("; margin-bottom:6px;'>") + title + QStringLiteral("</div>");
    if (!seal_label.isEmpty())
        h += QStringLiteral("<div style='font-size:12px; font-weight:bold; color:#FACC15; margin-bottom:2px;'>") +
             seal_label + QStringLiteral("</div>");
    const auto dressed = [](const bj::value* v) {
        return v ? title_case(qtext_of(v).replace(QLatin1Char('_'), QLatin1Char(' '))) : QString();
    };
    const bj::value* sort_v = json::first_non_empty(idef, {"armorClass", "weaponType", "type"});
    if (const QString sort = dressed(sort_v); !sort.isEmpty())
        h += line11 + QStringLiteral("Sort of item: ") + esc(sort) + QStringLiteral("</div>");
    if (const QString part = dressed(non_empty(idef, "slot")); !part.isEmpty())
        h += line11 + QStringLiteral("Mounting part: ") + esc(part) + QStringLiteral("</div>");
    if (const int dg = infer_item_degree(iid, it, idef); dg > 0)
        h += line11 + QStringLiteral("Degree: ") + QString::number(dg) + QStringLiteral(" degrees</div>");

    ItemStats st;
    try {
        if (data.stats) st = data.stats(bj::value(it));
    } catch (...) {
        st = ItemStats();
    }
    if (!st.empty()) {
        h += QStringLiteral("<br>");
        const auto p = [&](const char* k) {
            const double* v = st.find(std::string("_pct_") + k);
            return v ? QStringLiteral(" (+") + QString::number(qint64(std::trunc(*v))) + QStringLiteral("%)") : QString();
        };
        const auto whole_s = [](double v) { return QString::number(qint64(std::trunc(v))); };
        const QString white = QStringLiteral("<div style='color:#F1F5F9; font-size:11px;'>");
        const auto line = [&](const QString& label, const QString& value, const char* pk) {
            h += white + label + value + p(pk) + QStringLiteral("</div>");
        };
        if (st.contains("physAtkMin") && st.contains("physAtkMax"))
            line("Phy. atk. pwr. ", whole_s(st.value("physAtkMin")) + " ~ " + whole_s(st.value("physAtkMax")), "physAtkMin");
        if (st.contains("magAtkMin") && st.contains("magAtkMax"))
            line("Mag. atk. pwr. ", whole_s(st.value("magAtkMin")) + " ~ " + whole_s(st.value("magAtkMax")), "magAtkMin");
        for (const auto& [k, label] : {std::pair{"physDef", "Phy. def. pwr. "}, std::pair{"magDef", "Mag. def. pwr. "},
                                       std::pair{"physAbsorb", "Phy. absorption "},
                                       std::pair{"magAbsorb", "Mag. absorption "}})
            if (st.contains(k)) line(label, one_decimal(st.value(k)), k);
        if (st.contains("durability")) {
            const qint64 max = qint64(std::nearbyint(st.value("durability")));
            const qint64 cur = it.contains("durability") ? whole_or(json::get(it, "durability"), max) : max;
            line("Durability ", QString::number(cur) + "/" + QString::number(max), "durability");
        }
        for (const auto& [k, label] : {std::pair{"attackRate", "Attack rating "}, std::pair{"parryRatio", "Parry rate "},
                                       std::pair{"blockRatio", "Blocking ratio "}, std::pair{"critRating", "Critical "}})
            if (st.contains(k)) line(label, whole_s(st.value(k)), k);
        for (const auto& [pre, label] : {std::pair{"phys", "Phy. reinforce "}, std::pair{"mag", "Mag. reinforce "}}) {
            const std::string mn = std::string(pre) + "ReinforceMinPct", mx = std::string(pre) + "ReinforceMaxPct",
                              one = std::string(pre) + "ReinforcePct";
            if (st.contains(mn) && st.contains(mx))
                line(label, one_decimal(st.value(mn)) + " % ~ " + one_decimal(st.value(mx)) + " %", mn.c_str());
            else if (st.contains(one))
                line(label, one_decimal(st.value(one)) + " %", one.c_str());
        }
    }

    const bj::value* req = non_empty(idef, "reqLevel");
    const bj::value* race_v = non_empty(idef, "race");
    const QString race = race_v ? title_case(qtext_of(race_v).trimmed()) : QString();
    if (req || !race.isEmpty()) {
        h += QStringLiteral("<br>");
        if (req) h += line11 + QStringLiteral("Required level ") + esc(qtext_of(req)) + QStringLiteral("</div>");
        if (!race.isEmpty()) h += line11 + esc(race) + QStringLiteral("</div>");
    }
    h += QStringLiteral("<br>");
    try {
        if (data.blue_lines)
            for (const SourceText& l : data.blue_lines(bj::value(it)))
                h += QStringLiteral("<div style='color:#38BDF8; font-weight:bold; font-size:11px;'>") + esc(render(l)) +
                     QStringLiteral("</div>");
    } catch (...) {
    }
    if (adv_pl > 0)
        h += QStringLiteral("<div style='color:#F59E0B; font-weight:bold; font-size:11px;'>Advanced elixir is in effect (+") +
             QString::number(adv_pl) + QStringLiteral(").</div>");
    else
        h += QStringLiteral("<div style='color:#CBD5E1; font-size:11px;'>Able to use Advanced elixir.</div>");
    const qint64 price = whole_or(pick(idef, "sellPrice", it), 0);
    const bj::value* tradable = json::get(idef, "tradable");
    const bool untradable = tradable && tradable->is_bool() && !tradable->get_bool();
    if (json::truthy(json::get(idef, "is_gift")) || untradable || price <= 0)
        h += QStringLiteral("<div style='color:#F59E0B; font-size:11px; margin-top:4px;'>") +
             esc(render(SourceText(QStringLiteral("🔒 Satılamaz (Hesaba Bağlı)")))) + QStringLiteral("</div>");
    else
        h += QStringLiteral("<div style='color:#FCD34D; font-size:11px; margin-top:4px;'>") +
             esc(render(SourceText(QStringLiteral("💰 Satış Fiyatı: {1} Gold"), {plain(text::grouped(price))}))) +
             QStringLiteral("</div>");
    h += QStringLiteral("</div>");
    return h;
}

}  // namespace orvex::alchemy
