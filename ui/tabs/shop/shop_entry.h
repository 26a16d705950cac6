#pragma once

// One catalogue entry of a shop page (city NPC, item mall, gift silk or job
// shop): what the cards, the detail panel and the purchases read. The
// twelve common members come first; the city NPC catalogue fills the seven
// after them, the job shop `coins`, the mall's premium plans `tier`.
// Widget-free.

#include <QString>
#include <cstdint>

#include "core/game_data/item_name_text.h"

namespace orvex::shop {

struct ShopEntry {
    QString kind;  // "npc", "item", "premium", "gift", "job"
    QString id;
    QString name;
    QString cat_key;
    QString cat_label;
    QString sub_key;
    QString sub_label;
    std::int64_t price = 0;
    // False when the data names no price for the entry (then `price` is 0):
    // shown as unknown, never as free.
    bool price_known = true;
    std::int64_t pack_qty = 1;
    QString icon_name;
    SourceText desc;  // our words in the reader's language, the data's as given
    QString border;

    // City NPC entries.
    QString npc_id;
    std::int64_t degree = 0;
    QString gender;
    QString race;
    QString item_type;
    QString icon_m;
    QString icon_f;

    // Job shop entries: the price in arena coins.
    std::int64_t coins = 0;
    // Premium plans of the mall: the plan's tier.
    QString tier;

    // The same catalogue item (a selection follows it across reloads).
    bool same_item(const ShopEntry& o) const { return id == o.id && kind == o.kind; }
};

// The name as the reader's language shows it: the data's name as given,
// our gift or event suffix in the reader's language.
inline SourceText name_text(const ShopEntry& e) { return item_name_text(e.name); }
// As a card and the detail panel show it: " (xN)" after it for a pack of
// more than one.
inline SourceText name_text_with_pack(const ShopEntry& e) {
    if (e.pack_qty > 1) return SourceText(QStringLiteral("{1} (x{2})"), {name_text(e), plain(QString::number(e.pack_qty))});
    return name_text(e);
}

}  // namespace orvex::shop
