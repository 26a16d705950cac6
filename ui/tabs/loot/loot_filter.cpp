#include "ui/tabs/loot/loot_filter.h"

#include <QSet>

#include "core/text.h"

namespace orvex {

namespace {

// The active limits of a filter, worked out once per filtering.
class Limits {
public:
    explicit Limits(const LootFilterInputs& in)
        : in_(in),
          search_(in.search.trimmed().toLower()),
          any_category_(in.category.startsWith(QStringLiteral("Kategori:"))),
          any_race_(in.race == u"all"),
          any_seal_(in.seal == u"all"),
          any_action_(in.action == u"all") {}

    bool passes(const LootItem& e, const LootRules& rules) const {
        if (!search_.isEmpty() && !e.name_lower.contains(search_) && !e.id_lower.contains(search_)) return false;
        if (!any_category_ && e.category != in_.category) return false;
        if (in_.degree != -1 && e.degree != in_.degree) return false;
        if (!any_race_ && e.race != in_.race) return false;
        if (!any_seal_ && e.seal != in_.seal) return false;
        if (!any_action_ && !rule_flag_of(current_rule(e, rules), in_.action)) return false;
        return true;
    }

private:
    const LootFilterInputs& in_;
    const QString search_;
    const bool any_category_, any_race_, any_seal_, any_action_;
};

}  // namespace

LootRows filter_items(const LootCatalog& cat, const LootRules& rules, const LootFilterInputs& in) {
    const Limits limits(in);
    LootRows out;
    out.reserve(cat.size());
    for (const LootItem& e : cat.all())
        if (limits.passes(e, rules)) out.push_back(&e);
    return out;
}

LootRows filter_rows(const LootRows& listed, const LootRules& rules, const LootFilterInputs& in) {
    const Limits limits(in);
    LootRows out;
    out.reserve(listed.size());
    for (const LootItem* e : listed)
        if (limits.passes(*e, rules)) out.push_back(e);
    return out;
}

bool narrows(const LootFilterInputs& prev, const LootFilterInputs& next) {
    if (prev.action != u"all" || next.action != u"all") return false;
    const bool same_category = prev.category == next.category ||
                               (prev.category.startsWith(QStringLiteral("Kategori:")) &&
                                next.category.startsWith(QStringLiteral("Kategori:")));
    if (!same_category || prev.degree != next.degree || prev.race != next.race || prev.seal != next.seal) return false;
    return next.search.trimmed().toLower().contains(prev.search.trimmed().toLower());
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
