#pragma once

// The engine's two questions to the pick-up filter: is this drop to be
// picked up by the character, and which rule holds for this item. Read on
// the interface thread at every tick; they change nothing the user sees.
//
// `should_char_pickup` keeps, per drop id, what the drop's texts decide
// (the gold test, the catalogue entry, the keyword row) while those texts
// are unchanged, so a drop seen before costs no allocation. When a new id
// finds the memo at its bound (512 ids, or twice what the last pruning
// kept) and every id held has had its turn since that pruning (as many
// questions as ids), the ids not asked about since then go; past 8192 ids
// it is emptied.

#include <QHash>
#include <QString>
#include <boost/json/object.hpp>
#include <utility>

#include "bot/engine_inputs.h"
#include "core/world/entity.h"
#include "ui/tabs/loot/loot_catalog.h"

namespace orvex {

// The page's general switches as the decisions read them.
struct LootSwitches {
    bool gold = true;
    bool sos = true;
    bool elixir = true;
    bool stones = true;
    bool pots = true;
    bool equip = false;
    bool quest = true;
    bool use_pet = true;
};

// A grab pet is in service: the switch is on, there is a client, and its
// last "pet.state" says so. When any of "active", "grab_active" or
// "summoned" is present, they decide (true when one is true); only when
// none of them is present does a non-empty "id" count.
bool has_active_grab_pet(bool use_pet, bool have_client, const boost::json::object* pet_state);

// The rule of the item with this id (exact, after stripping) or lower-case
// name; the pick-up default for an empty key or an unknown item. A copy.
LootRule get_item_rule(const LootCatalog& cat, const LootRules& rules, const QString& id_or_name);

// The keyword rows for drops the catalogue does not know.
enum class LootKeywordRow { seal = 1, elixir, stone, potion, other };
LootKeywordRow keyword_row(const QString& name_lower, const QString& rarity_lower);

class LootDecider {
public:
    static constexpr int MEMO_LIMIT = 512;
    static constexpr int MEMO_CAP = 8192;

    // `switches` (giving LootSwitches) is asked only when a switch decides,
    // `pet_active` only for an item ruled for the pet alone.
    template <class Switches, class PetActive>
    bool should_char_pickup(const Entity& drop, const LootCatalog& cat, const LootRules& rules,
                            Switches&& switches, PetActive&& pet_active) const {
        Facts& f = facts(drop, cat);
        if (f.item && !f.gold) {
            const LootRule& r = rule_of(f, rules);
            if (r.char_) return true;
            if (r.pet) return !pet_active();
            return false;
        }
        const LootSwitches sw = switches();
        if (f.gold) return sw.gold;
        switch (f.row) {
            case LootKeywordRow::seal: return sw.sos;
            case LootKeywordRow::elixir: return sw.elixir;
            case LootKeywordRow::stone: return sw.stones;
            case LootKeywordRow::potion: return sw.pots;
            case LootKeywordRow::other: break;
        }
        return sw.equip || sw.quest;
    }
    template <class PetActive>
    bool should_char_pickup(const Entity& drop, const LootCatalog& cat, const LootRules& rules,
                            const LootSwitches& sw, PetActive&& pet_active) const {
        return should_char_pickup(drop, cat, rules, [&sw] { return sw; }, std::forward<PetActive>(pet_active));
    }

    std::size_t memo_size() const { return std::size_t(memo_.size()); }

private:
    // What a drop's texts decide.
    struct Facts {
        QString name;     // as sent (the memo's check)
        QString code;     // code_name, else item_id, as sent
        QString rarity;   // as sent
        bool gold = false;
        const LootItem* item = nullptr;
        LootKeywordRow row = LootKeywordRow::other;
        quint64 used = 0;  // the pruning round it was last asked about in
        // Where the item's override stood (npos: none) in the override
        // table of this shape.
        std::uint64_t rules_shape = 0;
        std::size_t rule_pos = LootRules::npos;
    };
    Facts& facts(const Entity& drop, const LootCatalog& cat) const;
    // The item's current rule, its override found again only when the
    // override table has gained or lost keys since.
    static const LootRule& rule_of(Facts& f, const LootRules& rules) {
        if (f.rules_shape != rules.shape()) {
            f.rules_shape = rules.shape();
            f.rule_pos = rules.position(f.item->id);
        }
        return f.rule_pos == LootRules::npos ? f.item->default_rule : rules.value_at(f.rule_pos);
    }

    mutable QHash<qint64, Facts> memo_;
    mutable quint64 round_ = 0;
    mutable qsizetype asked_since_prune_ = 0;
    mutable qsizetype prune_at_ = MEMO_LIMIT;
};

}  // namespace orvex
