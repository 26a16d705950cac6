#pragma once

// The own stall's list, widget-free: entries by bag slot (one per slot, in
// the order added), the offer entries the server takes, and the check
// against the bag that runs before every open or update: the slot must
// still hold the entry's item (when the entry knows it), else the entry
// leaves the list; an entry for more than the stack holds now (part of it
// sold or used since it was added) is brought down to the stack, and the
// page shows the list and the line that says so before the request goes.

#include <QString>
#include <boost/json.hpp>
#include <cstdint>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::commerce {

namespace bj = boost::json;

struct StallItem {
    std::int64_t bagSlot = 0;
    QString itemId;
    QString name;
    std::int64_t qty = 1;
    std::int64_t price = 1;
    bool operator==(const StallItem&) const = default;
};

// Adds `e` at the end, replacing the entry of its slot.
void add_or_replace(std::vector<StallItem>& items, StallItem e);
// The item id kept for a bag record: its "itemId" when set, else "id".
QString stall_item_id(const bj::object& rec);

// An entry whose quantity was more than its slot holds, brought down.
struct StallPastHeld {
    std::int64_t bagSlot = 0;
    std::int64_t qty = 0;
    std::int64_t held = 0;
    bool operator==(const StallPastHeld&) const = default;
};

struct StallCheck {
    std::vector<StallItem> kept;           // at most the stack each
    std::vector<std::int64_t> dropped;     // bag slots, in list order
    std::vector<StallPastHeld> past_held;  // in list order
};
// `items` against `bag` (the client's "bag" value).
StallCheck check_against_bag(const std::vector<StallItem>& items, const bj::value* bag);

// "[!] Tezgâh: slot <n> artık aynı eşyayı tutmuyor, listeden çıkarıldı."
QString stall_dropped_line(std::int64_t slot);
// "[!] Tezgâh: slot <n> artık <held> adet tutuyor; listedeki <qty> adet
// <held> adede indirildi."
SourceText stall_past_held_line(const StallPastHeld& e);

}  // namespace orvex::commerce
