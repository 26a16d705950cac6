#include "ui/tabs/loot/loot_filter.h"

#include <QSet>

#include "core/text.h"

namespace orvex {

LootRows filter_items(const LootCatalog& cat, const LootRules& rules, const LootFilterInputs& in) {
    const QString search = in.search.trimmed().toLower();
    const bool any_category = in.category.startsWith(QStringLiteral("Kategori:"));
    const bool any_race = in.race == u"all";
    const bool any_seal = in.seal == u"all";
    const bool any_action = in.action == u"all";
    LootRows out;
    out.reserve(cat.size());
    for (const LootItem& e : cat.all()) {
        if (!search.isEmpty() && !e.name_lower.contains(search) && !e.id_lower.contains(search)) continue;
        if (!any_category && e.category != in.category) continue;
        if (in.degree != -1 && e.degree != in.degree) continue;
        if (!any_race && e.race != in.race) continue;
        if (!any_seal && e.seal != in.seal) continue;
        if (!any_action && !rule_flag_of(current_rule(e, rules), in.action)) continue;
        out.push_back(&e);
    }
    return out;
}

void apply_bulk_action(const LootRows& listed, LootRules& rules, QStringView key, bool value) {
    LootRule probe;
    if (!rule_flag(probe, key)) return;
    const bool sell = key == u"sell";
    const bool store = key == u"store";
    for (const LootItem* e : listed) {
        if (value && sell && is_sealed(e->seal)) continue;
        LootRule r = current_rule(*e, rules);
        *rule_flag(r, key) = value;
        if (value && sell) r.store = false;
        if (value && store) r.sell = false;
        rules.insert_or_assign(e->id, r);
    }
}

void reset_listed(const LootRows& listed, LootRules& rules) {
    if (listed.empty() || rules.empty()) return;
    QSet<QString> ids;
    ids.reserve(qsizetype(listed.size()));
    for (const LootItem* e : listed) ids.insert(e->id);
    rules.erase_if([&ids](const QString& id, const LootRule&) { return ids.contains(id); });
}

LootSummary summarize(std::size_t total, const LootRows& listed, const LootRules& rules) {
    LootSummary s;
    s.total = total;
    s.listed = listed.size();
    for (const LootItem* e : listed) {
        const LootRule& r = current_rule(*e, rules);
        s.char_ += r.char_;
        s.pet += r.pet;
        s.store += r.store;
        s.sell += r.sell;
    }
    return s;
}

QString summary_text(const LootSummary& s) {
    return QStringLiteral("Toplam: <b>") + text::grouped(qint64(s.total)) +
           QStringLiteral("</b> VavUVO Eşyası  |  Listelenen: <b style='color:#38BDF8;'>") +
           text::grouped(qint64(s.listed)) + QStringLiteral("</b>  |  🧍 Karakter: <b>") + QString::number(s.char_) +
           QStringLiteral("</b> · 🐾 Pet: <b>") + QString::number(s.pet) +
           QStringLiteral("</b> · 🏦 Depo: <b style='color:#4ADE80;'>") + QString::number(s.store) +
           QStringLiteral("</b> · 💰 Sat: <b style='color:#FBBF24;'>") + QString::number(s.sell) + QStringLiteral("</b>");
}

QString summary_text(std::size_t total, const LootRows& listed, const LootRules& rules) {
    return summary_text(summarize(total, listed, rules));
}

}  // namespace orvex
