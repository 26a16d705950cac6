#include "ui/tabs/commerce/stall_list.h"

#include <algorithm>

#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex::commerce {

void add_or_replace(std::vector<StallItem>& items, StallItem e) {
    std::erase_if(items, [&](const StallItem& s) { return s.bagSlot == e.bagSlot; });
    items.push_back(std::move(e));
}

QString stall_item_id(const bj::object& rec) {
    for (std::string_view k : {"itemId", "id"})
        if (const bj::value* v = json::get(rec, k); !json::is_empty(v)) return text_form(v);
    return {};
}

StallCheck check_against_bag(const std::vector<StallItem>& items, const bj::value* bag) {
    StallCheck out;
    for (const StallItem& e : items) {
        const bj::object* rec = bag_entry(bag, e.bagSlot);
        const bool same = rec && (e.itemId.isEmpty() ? items::has_item_id(*rec) : stall_item_id(*rec) == e.itemId);
        if (!same) {
            out.dropped.push_back(e.bagSlot);
            continue;
        }
        StallItem k = e;
        if (const std::int64_t stack = bag_quantity(*rec); k.qty > stack) {
            out.past_held.push_back({e.bagSlot, e.qty, stack});
            k.qty = stack;
        }
        out.kept.push_back(std::move(k));
    }
    return out;
}

QString stall_dropped_line(std::int64_t slot) {
    return QStringLiteral("[!] Tezgâh: slot ") + QString::number(slot) +
           QStringLiteral(" artık aynı eşyayı tutmuyor, listeden çıkarıldı.");
}

SourceText stall_past_held_line(const StallPastHeld& e) {
    return SourceText(QStringLiteral("[!] Tezgâh: slot {1} artık {3} adet tutuyor; listedeki {2} adet {3} adede indirildi."),
                      {plain(QString::number(e.bagSlot)), plain(text::grouped(e.qty)), plain(text::grouped(e.held))});
}

}  // namespace orvex::commerce
