/*
 * Maps the wanted keys to small slot numbers through an open-addressed hash table, so that one
 * walk over an object fills an array of value pointers by slot. The constructor builds table, keys
 * and groups once; collect fills a Members from them, whose look-ups then try a group's slots in
 * order of preference. A Members points into both the index and the object, so neither may go away
 * or change while it is used.
 */
#include "core/json/json_members.h"

#include "core/errors.h"
#include "core/json/json_read.h"

namespace orvex::json {

namespace bj = boost::json;

// Length and the two end characters tell the wanted keys of one record
// apart well enough; a collision costs one more comparison.
std::uint32_t MemberIndex::hash(std::string_view key) {
    if (key.empty()) return 0;
    const auto first = std::uint32_t(static_cast<unsigned char>(key.front()));
    const auto last = std::uint32_t(static_cast<unsigned char>(key.back()));
    const std::uint32_t h = std::uint32_t(key.size()) * 0x9E3779B1u ^ first * 0x85EBCA77u ^ last * 0xC2B2AE3Du;
    return h ^ (h >> 15);
}

// Keys are kept as views, so their characters must outlive the index. A key repeated in another
// group reuses its slot and does not count again toward kMaxKeys.
MemberIndex::MemberIndex(std::initializer_list<std::span<const std::string_view>> groups) {
    for (const auto& group : groups) {
        std::vector<std::uint8_t> slots;
        for (std::string_view key : group) {
            int slot = slot_of(key);
            if (slot < 0) {
                if (keys_.size() == kMaxKeys) throw OrvexError("MemberIndex: too many keys");
                slot = int(keys_.size());
                keys_.push_back(key);
                std::size_t i = hash(key) & (kTableSize - 1);
                while (table_[i] != 0) i = (i + 1) & (kTableSize - 1);
                table_[i] = std::uint8_t(slot + 1);
            }
            slots.push_back(std::uint8_t(slot));
        }
        groups_.push_back(std::move(slots));
    }
}

// Probing ends because at most 32 of the 128 entries are filled, so an empty one is always
// reached.
int MemberIndex::slot_of(std::string_view key) const {
    for (std::size_t i = hash(key) & (kTableSize - 1);; i = (i + 1) & (kTableSize - 1)) {
        const int entry = table_[i];
        if (entry == 0) return -1;
        if (keys_[std::size_t(entry - 1)] == key) return entry - 1;
    }
}

MemberIndex::Members MemberIndex::collect(const bj::object& obj) const {
    Members m(*this);
    for (const auto& kv : obj) {
        const int slot = slot_of(std::string_view(kv.key().data(), kv.key().size()));
        if (slot >= 0 && !m.at_[std::size_t(slot)]) m.at_[std::size_t(slot)] = &kv.value();
    }
    return m;
}

// at() throws std::out_of_range for a group the index was not built with.
const bj::value* MemberIndex::Members::first_present(std::size_t group) const {
    for (std::uint8_t s : index_->groups_.at(group))
        if (at_[s]) return at_[s];
    return nullptr;
}

const bj::value* MemberIndex::Members::first_non_empty(std::size_t group) const {
    for (std::uint8_t s : index_->groups_.at(group))
        if (!is_empty(at_[s])) return at_[s];
    return nullptr;
}

const bj::value* MemberIndex::Members::first_not_null(std::size_t group) const {
    for (std::uint8_t s : index_->groups_.at(group))
        if (at_[s] && !at_[s]->is_null()) return at_[s];
    return nullptr;
}

}  // namespace orvex::json
