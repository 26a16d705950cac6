/*
 * Keeps records and keys apart: keys_ holds the order, index_ the lookup, and both carry a
 * record's position in records_. Positions stay valid as the vector grows, but pointers from find
 * may not.
 */
#include "core/game_data/item_table.h"

namespace orvex {

std::uint32_t ItemTable::store(boost::json::object def) {
    records_.push_back(std::move(def));
    return static_cast<std::uint32_t>(records_.size() - 1);
}

bool ItemTable::add_ref(std::string key, std::uint32_t record) {
    if (contains(key)) return false;
    index_.emplace(key, record);
    keys_.emplace_back(std::move(key), record);
    return true;
}

void ItemTable::drop_unreferenced(std::uint32_t record) {
    // Only the last record can go, since removing an earlier one would shift the positions that
    // keys hold.
    if (record + 1 == records_.size()) records_.pop_back();
}

bool ItemTable::add(std::string key, boost::json::object def) {
    // Checked before store, so a duplicate key leaves no orphan record.
    if (contains(key)) return false;
    return add_ref(std::move(key), store(std::move(def)));
}

bool ItemTable::add_alias(std::string alias, std::string_view target) {
    if (contains(alias)) return false;
    auto it = index_.find(target);
    if (it == index_.end()) return false;
    return add_ref(std::move(alias), it->second);
}

void ItemTable::reserve(std::size_t n) {
    keys_.reserve(n);
    records_.reserve(n);
    index_.reserve(n);
}

}  // namespace orvex
