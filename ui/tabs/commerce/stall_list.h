#pragma once

// The own stall's list, widget-free: entries by bag slot (one per slot, in
// the order added), the offer entries the server takes, and the check
// against the bag that runs before every open or update. An entry knows
// its piece by what it is (`items::PieceRef`, the record it was added
// from): the check finds it wherever it stands now, else the entry leaves
// the list (an entry added without a record: the slot must hold an item of
// its id); an entry for more than the stack holds now (part of it used
// since it was added) is brought down to the stack, and the page shows the
// list and the line that says so before the request goes.
//
// What the stall sells leaves the list: each entry keeps what is on offer
// now (`on_offer`, set when the list goes out); a report of the open stall
// whose items hold less of it, or its piece leaving its slot in the bag
// while the stall is open, takes the difference off the entry's quantity
// (each sale counted once, whichever tells it first), and an entry sold
// out leaves the list with a line. The list the user composed is
// otherwise kept: the automatic reopen offers what is listed and unsold.

#include <QString>
#include <boost/json.hpp>
#include <cstdint>
#include <vector>

#include "core/client/item_identity.h"
#include "core/i18n/source_text.h"

namespace orvex::commerce {

namespace bj = boost::json;

struct StallItem {
    std::int64_t bagSlot = 0;
    QString itemId;
    QString name;
    std::int64_t qty = 1;  // still to sell
    std::int64_t price = 1;
    // The piece, as last seen in the bag (its `held` the stack then);
    // empty for an entry added without a record.
    items::PieceRef piece;
    // What the server offers of it now (0: not on an open stall), and its
    // place in the list that went out (the stall's own slot numbers).
    std::int64_t on_offer = 0;
    std::int64_t offer_slot = -1;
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

// The list as it goes out: each entry's offer is what it lists, its stall
// slot its place in the list.
void mark_offered(std::vector<StallItem>& items);
// The stall closed (by the user, the server or the session's end): nothing
// is on offer any more.
void end_offer(std::vector<StallItem>& items);

// An entry's sale: how many went, how many are left on the list.
struct StallSale {
    QString name;
    std::int64_t sold = 0;
    std::int64_t left = 0;
    bool operator==(const StallSale&) const = default;
};
// A report of the open own stall: `reported` its "items" (rows with "qty"
// and "bagSlot", else the stall's "slot").
std::vector<StallSale> take_reported_sales(std::vector<StallItem>& items, const bj::array& reported);
// The bag while the stall is open: a piece on offer that holds less in its
// slot (gone: 0) was sold by as much, up to its offer; one moved whole to
// another slot is followed there, not sold.
std::vector<StallSale> take_bag_sales(std::vector<StallItem>& items, const bj::value* bag);
// The bag while the stall is closed: each entry follows its piece; one no
// longer in the bag leaves the list (its slot returned, in list order), so
// a later pick-up into the emptied slot is never offered in its place.
std::vector<std::int64_t> follow_bag(std::vector<StallItem>& items, const bj::value* bag);
// Entries sold out leave the list.
void drop_sold_out(std::vector<StallItem>& items);
// "[⛺ Tezgâh] <name>: <sold> adet satıldı; listede <left> adet kaldı." or,
// sold out, "... hepsi satıldı, listeden çıkarıldı."
SourceText stall_sale_line(const StallSale& s);

// "[!] Tezgâh: slot <n> artık aynı eşyayı tutmuyor, listeden çıkarıldı."
QString stall_dropped_line(std::int64_t slot);
// "[!] Tezgâh: slot <n> artık <held> adet tutuyor; listedeki <qty> adet
// <held> adede indirildi."
SourceText stall_past_held_line(const StallPastHeld& e);

}  // namespace orvex::commerce
