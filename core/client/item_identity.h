#pragma once

// What a bag or storage item is, apart from where it stands. A memory of an
// item (a job waiting behind a walk, a piece an alchemy run took off, a
// stall entry, a chosen stone) keeps the item's last reported record and
// finds the piece again by it just before it acts, never by the slot a pack
// or a sort may have moved. Widget-free; owner (interface) thread.

#include <QString>
#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orvex::items {

// The piece's own number where the record carries one ("serial", "uid",
// "uniqueId", "instanceId", or an "id" beside a different "itemId"); empty
// otherwise.
QString serial_of(const boost::json::object& rec);

// Whether two records are one and the same piece: the same item id; the
// same serial where both carry one; otherwise the same value under every
// key both carry, but where the piece stands and how many its stack holds
// (its slot and count keys). The lasting marks of a piece (plus, advanced
// plus, blue options, protection counters) are compared even where one
// record leaves them out: an absent plus reads 0, absent options none. So
// a +0 and a +5 of one id are never the same piece; two records alike in
// every value cannot be told apart, and either will do.
bool same_piece(const boost::json::object& a, const boost::json::object& b);

// Whether `after` may be the piece `before` once a step of alchemy on it
// changed it: the same item id and serial, and every other value both give
// alike but the lasting marks a step changes (plus, advanced plus, blue
// options, protection counters) and where it stands. Asked only of the
// record its own slot reports right after a step on it was answered; a
// piece looked for anywhere else is matched by `same_piece`.
bool same_piece_after_step(const boost::json::object& before, const boost::json::object& after);

// An item remembered across a wait: its record as last reported, the slot
// it stood in and the pieces its stack held then.
struct PieceRef {
    boost::json::object record;
    int slot = -1;
    std::int64_t held = 0;

    static PieceRef of(int slot, const boost::json::object& rec);
    bool empty() const { return record.empty(); }
    bool operator==(const PieceRef&) const = default;
};

// (slot, record) pairs in bag or storage order.
using SlotRecords = std::vector<std::pair<int, const boost::json::object*>>;

// The records of a bag or storage as the client keeps it (a list by
// position, or a record keyed by slot numbers; other keys and non-records
// skipped), in the order the area holds them. The pointers live as long as `area` is unchanged.
SlotRecords slot_records(const boost::json::value* area);

// The remembered piece in `area` now: the slot that holds it and its record
// there; none when no slot does (see find_piece).
struct FoundPiece {
    int slot = -1;
    const boost::json::object* record = nullptr;
};
std::optional<FoundPiece> locate(const boost::json::value* area, const PieceRef& ref);

// The slot that holds the remembered piece now: its own slot when that
// still holds it, else the first in order that does; none when no slot
// does (sold, stored, moved out, or another piece now in every place).
std::optional<int> find_piece(const SlotRecords& items, const PieceRef& ref);

// The record at `slot` of `items`; null when the slot is empty or absent.
const boost::json::object* record_at(const SlotRecords& items, int slot);

}  // namespace orvex::items
