/*
 * Keeps a plain vector of stall entries in step with two outside sources, the client's bag and the
 * server's reports of the open stall. `piece_now` looks an entry up in the bag's slot records and
 * `follow` moves the entry to what was found; the check and the bag functions build on that pair.
 * Before the list goes out, `check_against_bag` returns a checked copy, and `mark_offered` then
 * sets the offer that sales are measured against. While it is open, the two `take_` functions pass
 * each loss through `sell`, which lowers offer, quantity and held stack together, so the second
 * source to tell of a sale finds no difference left. Entries at zero stay listed until
 * `drop_sold_out`.
 */
#include "ui/tabs/commerce/stall_list.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex::commerce {

void add_or_replace(std::vector<StallItem>& items, StallItem e) {
    // The old entry is erased and not overwritten, so an entry added again for its slot moves to
    // the end of the list. The erase has to come first: it reads `e`, which the push moves from.
    std::erase_if(items, [&](const StallItem& s) { return s.bagSlot == e.bagSlot; });
    items.push_back(std::move(e));
}

QString stall_item_id(const bj::object& rec) {
    for (std::string_view k : {"itemId", "id"})
        if (const bj::value* v = json::get(rec, k); !json::is_empty(v)) return text_form(v);
    return {};
}

namespace {

// The entry's piece now: its slot and record; none when no slot holds it.
std::optional<std::pair<std::int64_t, const bj::object*>> piece_now(const StallItem& e, const items::SlotRecords& bag) {
    if (e.piece.empty()) {
        const bj::object* rec = items::record_at(bag, int(e.bagSlot));
        // With no item id to compare, an item of some id in the slot is enough; with one, the
        // slot's id must equal it. Such an entry is never looked for in other slots.
        const bool same = rec && (e.itemId.isEmpty() ? items::has_item_id(*rec) : stall_item_id(*rec) == e.itemId);
        if (!same) return std::nullopt;
        return std::make_pair(e.bagSlot, rec);
    }
    items::PieceRef ref = e.piece;
    // The search starts from the entry's own slot number, set on a copy of the reference; the
    // entry itself changes only when the caller passes the result to `follow`.
    ref.slot = int(e.bagSlot);
    const std::optional<int> at = items::find_piece(bag, ref);
    if (!at) return std::nullopt;
    return std::make_pair(std::int64_t(*at), items::record_at(bag, *at));
}

// The entry follows its piece to where it stands now, its record renewed.
void follow(StallItem& e, std::int64_t slot, const bj::object& rec) {
    e.bagSlot = slot;
    // An empty piece stays empty, so an entry added without a record goes on being checked by slot
    // and item id. For the others the held stack is renewed too, which `take_bag_sales` has to
    // undo for a moment.
    if (!e.piece.empty()) e.piece = items::PieceRef::of(int(slot), rec);
}

// Takes `sold` pieces off the entry (at most its offer), and returns the sale.
std::optional<StallSale> sell(StallItem& e, std::int64_t sold) {
    // With 5 on offer out of a quantity of 8, a loss of 7 is cut to 5 and leaves 3 listed. A loss
    // of zero or less changes nothing and gives no sale.
    sold = std::min(sold, e.on_offer);
    if (sold <= 0) return std::nullopt;
    e.on_offer -= sold;
    e.qty = std::max<std::int64_t>(0, e.qty - sold);
    // Lowering the held stack here is what keeps a sale from counting twice: after a report took 3
    // from a stack of 10, a bag that shows 7 no longer differs.
    e.piece.held = std::max<std::int64_t>(0, e.piece.held - sold);
    return StallSale{e.name, sold, e.qty};
}

}  // namespace

StallCheck check_against_bag(const std::vector<StallItem>& items, const bj::value* bag) {
    StallCheck out;
    const items::SlotRecords records = items::slot_records(bag);
    for (const StallItem& e : items) {
        const auto now = piece_now(e, records);
        if (!now) {
            out.dropped.push_back(e.bagSlot);
            continue;
        }
        StallItem k = e;
        follow(k, now->first, *now->second);
        if (const std::int64_t stack = bag_quantity(*now->second); k.qty > stack) {
            // The line for the user needs the listed quantity from before the cut, so it is read
            // from `e`, while the slot is the one the piece stands in now.
            out.past_held.push_back({k.bagSlot, e.qty, stack});
            k.qty = stack;
        }
        out.kept.push_back(std::move(k));
    }
    return out;
}

void mark_offered(std::vector<StallItem>& items) {
    std::int64_t slot = 0;
    for (StallItem& e : items) {
        e.on_offer = e.qty;
        // The numbers follow list order from 0, and reports without a bag slot are matched by
        // them, so this must run on the list in the very order that is sent.
        e.offer_slot = slot++;
    }
}

void end_offer(std::vector<StallItem>& items) {
    for (StallItem& e : items) {
        e.on_offer = 0;
        e.offer_slot = -1;
    }
}

std::vector<StallSale> take_reported_sales(std::vector<StallItem>& items, const bj::array& reported) {
    std::vector<StallSale> out;
    for (StallItem& e : items) {
        if (e.on_offer <= 0) continue;
        // An entry that no row of the report matches keeps 0 here and so counts as sold to the
        // last piece of its offer.
        std::int64_t left = 0;
        for (const bj::value& row : reported) {
            const bj::object* r = row.if_object();
            if (!r) continue;
            // A row's bag slot decides alone when present, even if it doesn't convert to a number;
            // the stall's slot number counts only for rows without one.
            const bj::value* bag_slot = json::get(*r, "bagSlot");
            const bool mine = bag_slot ? json::try_int(bag_slot) == std::optional<std::int64_t>(e.bagSlot)
                                       : json::try_int(json::get(*r, "slot")) == std::optional<std::int64_t>(e.offer_slot);
            if (!mine) continue;
            left = std::max<std::int64_t>(0, json::try_int(json::get(*r, "qty")).value_or(0));
            break;
        }
        // If a row holds more than is on offer, the difference is negative and `sell` records
        // nothing.
        if (std::optional<StallSale> sale = sell(e, e.on_offer - left)) out.push_back(*sale);
    }
    return out;
}

std::vector<StallSale> take_bag_sales(std::vector<StallItem>& items, const bj::value* bag) {
    std::vector<StallSale> out;
    const items::SlotRecords records = items::slot_records(bag);
    for (StallItem& e : items) {
        if (e.piece.empty()) continue;
        const bj::object* own = items::record_at(records, int(e.bagSlot));
        if (own && items::same_piece(*own, e.piece.record)) {
            const std::int64_t held = bag_quantity(*own);
            // `follow` sets the held stack to the current one, but `sell` must subtract from the
            // earlier one, so that is put back first. From 10 down to 7 with 2 on offer, 2 are
            // sold, and the held stack still ends at 7 below.
            const std::int64_t was = e.piece.held;
            follow(e, e.bagSlot, *own);
            e.piece.held = was;
            if (held < was) {
                if (std::optional<StallSale> sale = sell(e, was - held)) out.push_back(*sale);
            }
            e.piece.held = held;
            continue;
        }
        // Gone from its slot: moved whole by a sort, or sold.
        if (const auto now = piece_now(e, records); now && bag_quantity(*now->second) >= e.piece.held) {
            // Only a stack at least as large as the one last seen counts as moved. A smaller one
            // found elsewhere falls through and is treated like a piece that left its slot.
            follow(e, now->first, *now->second);
            continue;
        }
        if (e.on_offer > 0) {
            if (std::optional<StallSale> sale = sell(e, e.piece.held)) out.push_back(*sale);
        }
    }
    return out;
}

std::vector<std::int64_t> follow_bag(std::vector<StallItem>& items, const bj::value* bag) {
    std::vector<std::int64_t> gone;
    const items::SlotRecords records = items::slot_records(bag);
    std::erase_if(items, [&](StallItem& e) {
        if (e.piece.empty()) return false;  // checked by its slot before it goes out
        const auto now = piece_now(e, records);
        if (!now) {
            // The slot returned is the last one the entry was known at, which is the one the user
            // saw in the list.
            gone.push_back(e.bagSlot);
            return true;
        }
        follow(e, now->first, *now->second);
        return false;
    });
    return gone;
}

void drop_sold_out(std::vector<StallItem>& items) {
    std::erase_if(items, [](const StallItem& e) { return e.qty <= 0; });
}

SourceText stall_sale_line(const StallSale& s) {
    if (s.left <= 0)
        return SourceText(QStringLiteral("[⛺ Tezgâh] {1}: {2} adet satıldı; hepsi satıldı, listeden çıkarıldı."),
                          {plain(text::shown_line(s.name)), plain(text::grouped(s.sold))});
    return SourceText(QStringLiteral("[⛺ Tezgâh] {1}: {2} adet satıldı; listede {3} adet kaldı."),
                      {plain(text::shown_line(s.name)), plain(text::grouped(s.sold)), plain(text::grouped(s.left))});
}

QString stall_dropped_line(std::int64_t slot) {
    return QStringLiteral("[!] Tezgâh: slot ") + QString::number(slot) +
           QStringLiteral(" artık aynı eşyayı tutmuyor, listeden çıkarıldı.");
}

SourceText stall_past_held_line(const StallPastHeld& e) {
    // The arguments are numbered slot, listed quantity, held stack, while the sentence names the
    // stack first and twice: 50 listed in slot 12 that holds 30 reads 12, 30, 50, 30.
    return SourceText(QStringLiteral("[!] Tezgâh: slot {1} artık {3} adet tutuyor; listedeki {2} adet {3} adede indirildi."),
                      {plain(QString::number(e.bagSlot)), plain(text::grouped(e.qty)), plain(text::grouped(e.held))});
}

}  // namespace orvex::commerce
