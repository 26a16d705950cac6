#pragma once

// The item table's filter, its bulk actions, the reset of the listed items
// and the summary line, over the catalogue and the override table.
// Widget-free; the page reads its filter widgets into `LootFilterInputs`.

#include <QString>
#include <array>
#include <vector>

#include "core/i18n/source_text.h"

#include "ui/tabs/loot/loot_catalog.h"

namespace orvex {

// The filter widgets' values (combo boxes by their item data).
struct LootFilterInputs {
    QString search;                // as typed; stripped and lower-cased here
    QString category;              // "Kategori: Tümü" (any "Kategori:" text) = every category
    int degree = -1;               // -1 = every degree; 0 = items without one
    QString race = QStringLiteral("all");
    QString seal = QStringLiteral("all");
    QString action = QStringLiteral("all");  // "char", "pet", "store", "sell"
};

using LootRows = std::vector<const LootItem*>;

// The entries that pass every active limit, in catalogue order. The
// search is a plain substring of the lower-case name or id.
LootRows filter_items(const LootCatalog& cat, const LootRules& rules, const LootFilterInputs& in);
// The same over `listed` only (catalogue order stays).
LootRows filter_rows(const LootRows& listed, const LootRules& rules, const LootFilterInputs& in);
// Whether every entry that passes `next` passed `prev` too, whatever the
// override table held then: the same limits without an action limit (the
// rules may have changed since), and a search that holds the previous
// one. A keystroke that lengthens the search then filters only the rows
// listed before.
bool narrows(const LootFilterInputs& prev, const LootFilterInputs& next);

// Sets `key` to `value` on every listed item's rule (a copy of its
// current rule stored as its override): "sell" is never set on a sealed
// item, and setting "store" or "sell" clears the other.
void apply_bulk_action(const LootRows& listed, LootRules& rules, QStringView key, bool value);

// The catalogue items a category switch of the page names ("sos": the
// sealed items; "elixir", "stones", "pots", "equip": weapons, armour,
// shields and jewellery; "quest": pets, mounts, avatars, materials and the
// rest), unsealed but for "sos". Each decides by its own rule, never by the
// switch; none for another key.
LootRows switch_items(const LootCatalog& cat, QStringView sw);
// How many of `rows` their rule has picked up (by the character or pet).
int picked_up_count(const LootRows& rows, const LootRules& rules);

// Removes the listed items' overrides in one pass over the table.
void reset_listed(const LootRows& listed, LootRules& rules);

// The summary line's figures: the catalogue's size, the listed rows and
// how many of them each action takes. Storage and sale take nothing while
// their bag switch is off: those figures count none and are written "—"
// (not in effect), whatever the rows are marked.
struct LootSummary {
    std::size_t total = 0;
    std::size_t listed = 0;
    int char_ = 0;
    int pet = 0;
    int store = 0;
    int sell = 0;
    bool store_in_effect = true;
    bool sell_in_effect = true;
};
struct LootBagSwitches {
    bool store = true;  // "chk_auto_bank"
    bool sell = true;   // "chk_sell_junk"
};
LootSummary summarize(std::size_t total, const LootRows& listed, const LootRules& rules,
                      LootBagSwitches bag = {});

// The rich text of the summary line: its kept text (the six figures as
// they are written, in order), and its Turkish rendering.
SourceText summary_source(const std::array<QString, 6>& figures);
std::array<QString, 6> summary_figures(const LootSummary& s);
QString summary_text(const LootSummary& s);
QString summary_text(std::size_t total, const LootRows& listed, const LootRules& rules, LootBagSwitches bag = {});

}  // namespace orvex
