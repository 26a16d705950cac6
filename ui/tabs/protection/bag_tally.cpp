/*
 * Keeps a bag's totals current by difference. `take` first empties the tally when the bag's shape
 * or the item definitions' generation changed. Then `put` compares each stack with the one held at
 * the same place, and `drop_from` removes what is left past the end. A share goes through `add`
 * with sign 1 when its stack enters and -1 when it leaves, so the totals stay the sum of the held
 * shares.
 */
#include "ui/tabs/protection/bag_tally.h"

#include <limits>
#include <string_view>

#include "core/client/actions/bag_stack.h"
#include "core/client/item_definitions.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex::protection {

namespace bj = boost::json;

StackShare stack_share(const VavUvoWsClient& scanner, int slot, const bj::object& rec) {
    StackShare out;
    const ScannedStack s = scan_stack(scanner, slot, rec);
    out.bad_count = s.bad_count;
    if (s.cls) {
        // As the scan's table lists it (a count of at least 1, within int).
        const int count = int(std::min<std::int64_t>(s.qty, std::numeric_limits<int>::max()));
        add_stack(out.sums, s.cls->kind, PotionEntry{slot, s.cls->item_id, s.cls->name, count});
    }
    out.scroll = scroll_stack_of(rec);
    out.res_scrolls = res_scrolls_of(rec);
    return out;
}

void BagTally::clear() {
    shape_ = Shape::none;
    held_.clear();
    sums_ = {};
    scrolls_.clear();
    res_scrolls_ = 0;
}

// The flags mark what was touched, not a net difference: a stack of 5 potions that only moves to
// another slot goes -5, then +5, and still sets `ch.sums`.
void BagTally::add(const StackShare& s, int sign, Changes& ch) {
    if (s.sums != ConsumableSums{}) {
        for (std::size_t i = 0; i < sums_.n.size(); ++i) sums_.n[i] += sign * s.sums.n[i];
        ch.sums = true;
    }
    if (s.scroll.qty > 0) {
        std::int64_t& t = scrolls_[s.scroll.id];
        t += sign * s.scroll.qty;
        // An id at zero leaves the hash, so the totals list the scrolls present, as after a fresh
        // count.
        if (t == 0) scrolls_.remove(s.scroll.id);
        ch.scrolls.insert(s.scroll.id);
    }
    if (s.res_scrolls != 0) {
        res_scrolls_ += sign * s.res_scrolls;
        ch.res_scrolls = true;
    }
}

namespace {

// The same record: members compared pairwise in their order (the server
// keeps a stack's member order from one update to the next), the
// order-blind comparison only when the keys stand in another order.
bool same_record(const bj::object& a, const bj::object& b) {
    // Equal sizes let `ib` step along with `ia` without passing the end of `b`.
    if (a.size() != b.size()) return false;
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->key() != ib->key()) return a == b;
        if (ia->value() != ib->value()) return false;
    }
    return true;
}

}  // namespace

void BagTally::put(std::size_t at, int slot, const bj::object& rec, const VavUvoWsClient& scanner, Changes& ch) {
    if (at < held_.size()) {
        Held& h = held_[at];
        if (h.slot == slot && same_record(h.record, rec)) return;
        // Must come before the share is overwritten; the stored share takes away exactly what was
        // added.
        add(h.share, -1, ch);
        h.slot = slot;
        h.record = rec;
        h.share = stack_share(scanner, slot, rec);
        add(h.share, 1, ch);
    } else {
        held_.push_back(Held{slot, rec, stack_share(scanner, slot, rec)});
        add(held_.back().share, 1, ch);
    }
    ch.any = true;
    ++ch.read;
    // Counted on a read alone, so a stack with a bad count that stays as it is does not come up
    // again at the next take.
    if (held_[at].share.bad_count) ++ch.bad_counts;
}

void BagTally::restart_unless(Shape shape, Changes& ch) {
    if (shape == shape_ && generation_ == item_definition_generation()) return;
    // Everything read again: what the old stacks added is taken away as a
    // change.
    for (const Held& h : held_) add(h.share, -1, ch);
    ch.any = ch.any || !held_.empty();
    held_.clear();
    sums_ = {};
    scrolls_.clear();
    res_scrolls_ = 0;
    shape_ = shape;
    generation_ = item_definition_generation();
}

void BagTally::drop_from(std::size_t at, Changes& ch) {
    // Stacks past the bag's end are gone.
    while (held_.size() > at) {
        add(held_.back().share, -1, ch);
        held_.pop_back();
        ch.any = true;
    }
}

// Places are matched by position. If the third of ten stacks goes and the rest keep their order,
// places 2 to 8 each meet the stack after the old one, so seven are read again and the tenth place
// is dropped.
BagTally::Changes BagTally::take(const bj::value* bag, const VavUvoWsClient& scanner) {
    Changes ch;
    const Shape shape = !bag ? Shape::none : bag->is_object() ? Shape::map : bag->is_array() ? Shape::list : Shape::none;
    restart_unless(shape, ch);
    std::size_t at = 0;
    if (shape == Shape::map) {
        for (const auto& kv : bag->get_object()) {
            const bj::object* rec = kv.value().if_object();
            if (!rec) continue;
            const std::string_view key(kv.key().data(), kv.key().size());
            put(at++, bag_key_slot(key, *rec), *rec, scanner, ch);
        }
    } else if (shape == Shape::list) {
        const bj::array& list = bag->get_array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const bj::object* rec = list[i].if_object();
            if (!rec) continue;
            // The index passed is the element's own, not its held place: in [null, stack] the
            // stack is held at 0 with index 1.
            put(at++, bag_element_slot(*rec, int(i)), *rec, scanner, ch);
        }
    }
    drop_from(at, ch);
    return ch;
}

BagTally::Changes BagTally::take(const ItemRecordMap& bag, const VavUvoWsClient& scanner) {
    Changes ch;
    restart_unless(Shape::records, ch);
    std::size_t at = 0;
    for (const auto& [slot, rec] : bag) put(at++, slot, rec, scanner, ch);
    drop_from(at, ch);
    return ch;
}

}  // namespace orvex::protection
