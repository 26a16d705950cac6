#include "ui/tabs/alchemy/alchemy_forge.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/joined_text.h"
#include "core/i18n/text_direction.h"
#include "core/i18n/units.h"
#include "core/i18n/word_and_figure.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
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

SourceText item_info_line(const SourceText& where, int degree, const Counters& c) {
    const auto unit = [](const char* before, qint64 figure, const char* after) {
        return as_given_ltr(text::unbroken(QString::fromLatin1(before) + QString::number(figure) + QLatin1String(after)));
    };
    return SourceText(QStringLiteral("[{1}]  ·  {2}  ·  🛡️ {3}  ·  🔮 {4}  ·  🍀 {5}"),
                      {where, unit("", degree, "DG"), unit("Imm:", c.immortal, ""), unit("Ast:", c.astral, ""),
                       unit("Lck:", c.lucky, "")});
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

QString detail_html(const bj::object& it, const bj::object& idef, const QString& iid, const CardData& data,
                    std::vector<SourceText>* kept) {
    // Every word of ours a kept text, rendered in the reader's language;
    // the data's names and figures its plain arguments (shown escaped).
    // Each colour is the dark look's, mapped for the look in force.
    const auto col = [](const char* hex) { return adapt_hex(QString::fromLatin1(hex)); };
    const auto shown = [&](const SourceText& t) {
        if (kept) kept->push_back(t);
        return esc(render(t));
    };
    // Right to left every line stands at the right, the item's Latin name
    // and seal too (a line takes its direction from its first letter).
    const QString edge = is_right_to_left() ? QStringLiteral(" align='right'") : QString();
    const auto coloured_line = [&](const char* hex, const char* style, const SourceText& t) {
        return QStringLiteral("<div") + edge + QStringLiteral(" style='color:") + col(hex) + QStringLiteral("; ") +
               QLatin1String(style) + QStringLiteral("'>") + shown(t) + QStringLiteral("</div>");
    };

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
    // The seals' names are the game's own, written alike in every language.
    QString seal_label;
    if (sealed_as({"gold", "sun", "sosun"}, {"_gold", "_sun", "_sosun"}, "gold sealed"))
        seal_label = QStringLiteral("Seal of Sun");
    else if (sealed_as({"silver", "moon", "som"}, {"_silver", "_moon", "_som"}, "silver sealed"))
        seal_label = QStringLiteral("Seal of Moon");
    else if (sealed_as({"bronze", "star", "sos"}, {"_bronze", "_star", "_sos"}, "bronze sealed"))
        seal_label = QStringLiteral("Seal of Star");
    const char* title_col = "#F8FAFC";
    if (!seal_label.isEmpty()) title_col = "#FACC15";
    else if (const bj::array* b = json::as_array(json::get(it, "blues")); b && !b->empty())
        title_col = "#60A5FA";
    const qint64 plus_shown = pl + adv_pl;
    const QString title = nm + (plus_shown > 0 ? QStringLiteral(" (+") + QString::number(plus_shown) + QLatin1Char(')')
                                               : QString());

    const char* text11 = "font-size:11px;";
    QString h = QStringLiteral("<div style='line-height:1.45;'>");
    h += coloured_line(title_col, "font-size:13px; font-weight:bold; margin-bottom:6px;", as_given(title));
    if (!seal_label.isEmpty())
        h += coloured_line("#FACC15", "font-size:12px; font-weight:bold; margin-bottom:2px;", as_given(seal_label));
    const auto dressed = [](const bj::value* v) {
        return v ? title_case(qtext_of(v).replace(QLatin1Char('_'), QLatin1Char(' '))) : QString();
    };
    const auto info = [&](const SourceText& t) { h += coloured_line("#E2E8F0", text11, t); };
    const bj::value* sort_v = json::first_non_empty(idef, {"armorClass", "weaponType", "type"});
    if (const QString sort = dressed(sort_v); !sort.isEmpty())
        info(SourceText(QStringLiteral("Eşya türü: {1}"), {plain(sort)}));
    if (const QString part = dressed(non_empty(idef, "slot")); !part.isEmpty())
        info(SourceText(QStringLiteral("Takılma yeri: {1}"), {plain(part)}));
    if (const int dg = infer_item_degree(iid, it, idef); dg > 0)
        info(SourceText(QStringLiteral("Derece: {1}"), {plain(QString::number(dg))}));

    ItemStats st;
    try {
        if (data.stats) st = data.stats(bj::value(it));
    } catch (...) {
        st = ItemStats();
    }
    if (!st.empty()) {
        h += QStringLiteral("<br>");
        const auto p = [&](const std::string& k) {
            const double* v = st.find("_pct_" + k);
            return v ? QStringLiteral(" (+") + QString::number(qint64(std::trunc(*v))) + QStringLiteral("%)") : QString();
        };
        const auto whole_s = [](double v) { return QString::number(qint64(std::trunc(v))); };
        // The stat names are the item tip's own.
        const auto stat = [&](const char* label, const QString& value, const std::string& pk) {
            h += coloured_line("#F1F5F9", text11,
                               SourceText(QStringLiteral("{1}: {2}"),
                                          {SourceText(QString::fromUtf8(label)), plain(value + p(pk))}));
        };
        if (st.contains("physAtkMin") && st.contains("physAtkMax"))
            stat("Fiziksel Saldırı Gücü", whole_s(st.value("physAtkMin")) + " ~ " + whole_s(st.value("physAtkMax")),
                 "physAtkMin");
        if (st.contains("magAtkMin") && st.contains("magAtkMax"))
            stat("Büyü Saldırı Gücü", whole_s(st.value("magAtkMin")) + " ~ " + whole_s(st.value("magAtkMax")), "magAtkMin");
        for (const auto& [k, label] :
             {std::pair{"physDef", "Fiziksel Savunma"}, std::pair{"magDef", "Büyü Savunması"},
              std::pair{"physAbsorb", "Fiziksel Emilim"}, std::pair{"magAbsorb", "Büyü Emilimi"}})
            if (st.contains(k)) stat(label, one_decimal(st.value(k)), k);
        if (st.contains("durability")) {
            const qint64 max = qint64(std::nearbyint(st.value("durability")));
            const qint64 cur = it.contains("durability") ? whole_or(json::get(it, "durability"), max) : max;
            stat("Dayanıklılık", QString::number(cur) + "/" + QString::number(max), "durability");
        }
        for (const auto& [k, label] : {std::pair{"attackRate", "Saldırı Oranı"}, std::pair{"parryRatio", "Savuşturma Oranı"},
                                       std::pair{"blockRatio", "Blok Oranı"}, std::pair{"critRating", "Kritik"}})
            if (st.contains(k)) stat(label, whole_s(st.value(k)), k);
        for (const auto& [pre, label] :
             {std::pair{"phys", "Fiziksel Güçlendirme"}, std::pair{"mag", "Büyü Güçlendirme"}}) {
            const std::string mn = std::string(pre) + "ReinforceMinPct", mx = std::string(pre) + "ReinforceMaxPct",
                              one = std::string(pre) + "ReinforcePct";
            if (st.contains(mn) && st.contains(mx))
                stat(label, one_decimal(st.value(mn)) + " % ~ " + one_decimal(st.value(mx)) + " %", mn);
            else if (st.contains(one))
                stat(label, one_decimal(st.value(one)) + " %", one);
        }
    }

    const bj::value* req = non_empty(idef, "reqLevel");
    const bj::value* race_v = non_empty(idef, "race");
    const QString race = race_v ? qtext_of(race_v).trimmed() : QString();
    if (req || !race.isEmpty()) {
        h += QStringLiteral("<br>");
        if (req) info(SourceText(QStringLiteral("Gerekli Seviye: Lv.{1}"), {plain(qtext_of(req))}));
        if (!race.isEmpty()) info(units::race(race));
    }
    h += QStringLiteral("<br>");
    try {
        if (data.blue_lines)
            for (const SourceText& l : data.blue_lines(bj::value(it)))
                h += coloured_line("#38BDF8", "font-weight:bold; font-size:11px;", l);
    } catch (...) {
    }
    if (adv_pl > 0)
        h += coloured_line("#F59E0B", "font-weight:bold; font-size:11px;",
                           SourceText(QStringLiteral("Advanced Elixir etkide (+{1})."), {plain(QString::number(adv_pl))}));
    else
        h += coloured_line("#CBD5E1", text11, SourceText(QStringLiteral("Advanced Elixir kullanılabilir.")));
    const qint64 price = whole_or(pick(idef, "sellPrice", it), 0);
    const bj::value* tradable = json::get(idef, "tradable");
    const bool untradable = tradable && tradable->is_bool() && !tradable->get_bool();
    if (json::truthy(json::get(idef, "is_gift")) || untradable || price <= 0)
        h += coloured_line("#F59E0B", "font-size:11px; margin-top:4px;", SourceText(QStringLiteral("🔒 Satılamaz (Hesaba Bağlı)")));
    else
        h += coloured_line("#FCD34D", "font-size:11px; margin-top:4px;",
                           SourceText(QStringLiteral("💰 Satış Fiyatı: {1} Gold"), {plain(text::grouped(price))}));
    h += QStringLiteral("</div>");
    return h;
}

}  // namespace orvex::alchemy
