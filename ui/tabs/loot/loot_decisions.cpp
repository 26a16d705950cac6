#include "ui/tabs/loot/loot_decisions.h"

#include <algorithm>

#include "core/json/json_read.h"

namespace orvex {

namespace bj = boost::json;

bool has_active_grab_pet(bool use_pet, bool have_client, const bj::object* pet_state) {
    if (!use_pet || !have_client || !pet_state) return false;
    bool any_present = false;
    for (const char* key : {"active", "grab_active", "summoned"}) {
        const bj::value* v = pet_state->if_contains(key);
        if (!v) continue;
        any_present = true;
        if (json::truthy(v)) return true;
    }
    if (any_present) return false;
    return json::truthy(pet_state->if_contains("id"));
}

LootRule get_item_rule(const LootCatalog& cat, const LootRules& rules, const QString& id_or_name) {
    if (id_or_name.isEmpty()) return pickup_default_rule();
    const QString key = id_or_name.trimmed();
    const LootItem* e = cat.by_id(key);
    if (!e) e = cat.by_name(key.toLower());
    if (!e) return pickup_default_rule();
    return current_rule(*e, rules);
}

LootKeywordRow keyword_row(const QString& nm, const QString& rarity) {
    for (const char* w : {"bronze", "silver", "gold", "seal", "sos", "som", "sun"}) {
        const QLatin1String word(w);
        if (rarity.contains(word) || nm.contains(word)) return LootKeywordRow::seal;
    }
    if (nm.contains(QLatin1String("elixir")) || nm.contains(QLatin1String("powder"))) return LootKeywordRow::elixir;
    if (nm.contains(QLatin1String("stone")) || nm.contains(QLatin1String("tablet"))) return LootKeywordRow::stone;
    for (const char* w : {"potion", "pill", "vigor", "scroll"})
        if (nm.contains(QLatin1String(w))) return LootKeywordRow::potion;
    return LootKeywordRow::other;
}

LootDecider::Facts& LootDecider::facts(const Entity& drop, const LootCatalog& cat) const {
    static const QString none;
    const QString& name = drop.name;
    const QString& code = drop.code_name && !drop.code_name->isEmpty() ? *drop.code_name
                          : drop.item_id                              ? *drop.item_id
                                                                      : none;
    const QString& rarity = drop.rarity;
    ++asked_since_prune_;
    auto it = memo_.find(drop.entity_id);
    // The texts are usually the very ones seen before: shared, compared by
    // their data only when they are not.
    const auto same = [](const QString& a, const QString& b) { return a.isSharedWith(b) || a == b; };
    if (it != memo_.end() && same(it->name, name) && same(it->code, code) && same(it->rarity, rarity)) {
        it->used = round_;
        return *it;
    }
    if (it == memo_.end() && memo_.size() >= prune_at_) {
        // Pruned once every id held has had its turn since the last time.
        const bool full = memo_.size() >= MEMO_CAP;
        if (full || asked_since_prune_ >= memo_.size()) {
            if (full)
                memo_.clear();
            else
                memo_.removeIf([this](const auto& e) { return e.value().used != round_; });
            ++round_;
            asked_since_prune_ = 0;
            prune_at_ = std::max<qsizetype>(MEMO_LIMIT, 2 * memo_.size());
        }
    }

    Facts f;
    f.name = name;
    f.code = code;
    f.rarity = rarity;
    f.used = round_;
    const QString nm = name.toLower();
    const QString id = code.trimmed();
    // The gold switch decides the gold drop alone: the id "gold", or, for a
    // drop with no id that the catalogue does not know, a name holding
    // "gold". An item of the catalogue ("Gold Ring") keeps its own rule.
    if (id.compare(QLatin1String("gold"), Qt::CaseInsensitive) == 0) {
        f.gold = true;
    } else {
        if (!id.isEmpty()) f.item = cat.by_id(id);
        if (!f.item) f.item = cat.by_name(nm);
        if (!f.item) {
            f.gold = id.isEmpty() && nm.contains(QLatin1String("gold"));
            if (!f.gold) f.row = keyword_row(nm, rarity.toLower());
        }
    }
    return *memo_.insert(drop.entity_id, std::move(f));
}

}  // namespace orvex
