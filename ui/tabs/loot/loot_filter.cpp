/*
 * Answers the item table's questions with plain passes over catalogue entries and the override
 * table. Filtering yields rows of pointers into the catalogue, and the bulk action, reset, counts
 * and summary work on such rows. The rows own nothing, so the catalogue's entries must outlive
 * them. Rules are read through current_rule, so an item without an override still takes part. The
 * summary runs in steps: count, write six figures as texts, then place them in the rich text.
 */
#include "ui/tabs/loot/loot_filter.h"

#include <QSet>
#include <QStringList>

#include "core/text.h"

namespace orvex {

namespace {

// The active limits of a filter, worked out once per filtering.
class Limits {
public:
    // Keeps a reference to the inputs, so they must outlive this object; the search is normalised
    // once here rather than for each item.
    explicit Limits(const LootFilterInputs& in)
        : in_(in),
          search_(in.search.trimmed().toLower()),
          any_category_(in.category.startsWith(QStringLiteral("Kategori:"))),
          any_race_(in.race == u"all"),
          any_seal_(in.seal == u"all"),
          any_action_(in.action == u"all") {}

    // The limits are joined by "and", and the action limit comes last so that a rule is looked up
    // only for items the cheaper tests let through.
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

// True lets the caller pass the rows already listed to filter_rows instead of going through the
// whole catalogue.
bool narrows(const LootFilterInputs& prev, const LootFilterInputs& next) {
    if (prev.action != u"all" || next.action != u"all") return false;
    const bool same_category = prev.category == next.category ||
                               (prev.category.startsWith(QStringLiteral("Kategori:")) &&
                                next.category.startsWith(QStringLiteral("Kategori:")));
    if (!same_category || prev.degree != next.degree || prev.race != next.race || prev.seal != next.seal) return false;
    // A name holding the new search then holds the old one too. From "sw" to " SWord " is true,
    // since "sword" contains "sw"; from "sord" to "sword" is false although the text grew. An
    // empty previous search is contained in every text.
    return next.search.trimmed().toLower().contains(prev.search.trimmed().toLower());
}

void apply_bulk_action(const LootRows& listed, LootRules& rules, QStringView key, bool value) {
    LootRule probe;
    // Tries the key on a throwaway rule, so an unknown key changes nothing and the pointer can be
    // used unchecked in the loop.
    if (!rule_flag(probe, key)) return;
    const bool sell = key == u"sell";
    const bool store = key == u"store";
    for (const LootItem* e : listed) {
        // Only setting is barred: clearing "sell" still reaches sealed items.
        if (value && sell && is_sealed(e->seal)) continue;
        LootRule r = current_rule(*e, rules);
        *rule_flag(r, key) = value;
        // Clearing happens only when a flag is set. Turning "sell" on for a rule with store set
        // leaves sell alone; turning "sell" off leaves store as it was.
        if (value && sell) r.store = false;
        if (value && store) r.sell = false;
        rules.insert_or_assign(e->id, r);
    }
}

LootRows switch_items(const LootCatalog& cat, QStringView sw) {
    static const struct {
        const char16_t* key;
        std::vector<const char*> categories;
    } SWITCHES[] = {
        {u"elixir", {"Elixir & Toz"}},
        {u"stones", {"Simya Taşı"}},
        {u"pots", {"Pot & İksir"}},
        {u"equip", {"Silah", "Zırh", "Kalkan", "Takı"}},
        {u"quest", {"Pet & Binek", "Avatar", "Materyal", "Diğer / Parşömen"}},
    };
    LootRows out;
    if (sw == u"sos") {
        for (const LootItem& e : cat.all())
            if (is_sealed(e.seal)) out.push_back(&e);
        return out;
    }
    for (const auto& s : SWITCHES) {
        if (sw != QStringView(s.key)) continue;
        QStringList names;
        // The names hold Turkish letters in UTF-8, so they are decoded as such before being
        // compared with the categories.
        for (const char* c : s.categories) names << QString::fromUtf8(c);
        for (const LootItem& e : cat.all())
            if (!is_sealed(e.seal) && names.contains(e.category)) out.push_back(&e);
    }
    return out;
}

// An item picked up by both character and pet counts once here, while summarize adds it to both of
// its figures.
int picked_up_count(const LootRows& rows, const LootRules& rules) {
    int n = 0;
    for (const LootItem* e : rows) {
        const LootRule r = current_rule(*e, rules);
        n += r.char_ || r.pet ? 1 : 0;
    }
    return n;
}

// Gathers the ids in a set first, so each override is tested by one hash lookup instead of a
// search through the rows.
void reset_listed(const LootRows& listed, LootRules& rules) {
    if (listed.empty() || rules.empty()) return;
    QSet<QString> ids;
    ids.reserve(qsizetype(listed.size()));
    for (const LootItem* e : listed) ids.insert(e->id);
    rules.erase_if([&ids](const QString& id, const LootRule&) { return ids.contains(id); });
}

LootSummary summarize(std::size_t total, const LootRows& listed, const LootRules& rules, LootBagSwitches bag) {
    LootSummary s;
    s.total = total;
    s.listed = listed.size();
    s.store_in_effect = bag.store;
    s.sell_in_effect = bag.sell;
    for (const LootItem* e : listed) {
        const LootRule& r = current_rule(*e, rules);
        s.char_ += r.char_;
        s.pet += r.pet;
        // A flag adds 0 or 1. With the bag switch off the sum stays 0, and the in-effect field
        // tells that apart from a true count of none.
        s.store += bag.store && r.store;
        s.sell += bag.sell && r.sell;
    }
    return s;
}

SourceText summary_source(const std::array<QString, 6>& f) {
    // Two halves, each a text of its own: the counts, then the actions.
    const SourceText counts(
        QStringLiteral("Toplam: <b>{1}</b> VavUVO Eşyası  |  Listelenen: <b style='color:#38BDF8;'>{2}</b>"),
        {plain(f[0]), plain(f[1])});
    const SourceText actions(QStringLiteral("🧍 Karakter: <b>{1}</b> · 🐾 Pet: <b>{2}</b> · 🏦 Depo: "
                                            "<b style='color:#4ADE80;'>{3}</b> · 💰 Sat: <b style='color:#FBBF24;'>{4}</b>"),
                             {plain(f[2]), plain(f[3]), plain(f[4]), plain(f[5])});
    return SourceText(QStringLiteral("{1}  |  {2}"), {counts, actions});
}

// The order is a contract with summary_source, which reads the figures by position: total, listed,
// character, pet, store, sell.
std::array<QString, 6> summary_figures(const LootSummary& s) {
    const QString none = QStringLiteral("—");
    return {text::grouped(qint64(s.total)),
            text::grouped(qint64(s.listed)),
            QString::number(s.char_),
            QString::number(s.pet),
            s.store_in_effect ? QString::number(s.store) : none,
            s.sell_in_effect ? QString::number(s.sell) : none};
}

QString summary_text(const LootSummary& s) { return summary_source(summary_figures(s)).turkish(); }

QString summary_text(std::size_t total, const LootRows& listed, const LootRules& rules, LootBagSwitches bag) {
    return summary_text(summarize(total, listed, rules, bag));
}

}  // namespace orvex
