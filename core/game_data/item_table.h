#pragma once

// The item map of the reference data: item key -> item definition, in the
// order in which keys were first added. Several keys (aliases) may lead to
// one stored record; a record is stored once and never changed after
// loading, so a record read under an alias and under its target is the
// same object.

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/game_data/data_text.h"

namespace orvex {

class ItemTable {
public:
    struct Entry {
        std::string_view key;
        const boost::json::object& def;
    };

    class const_iterator {
    public:
        using difference_type = std::ptrdiff_t;
        using value_type = Entry;
        const_iterator(const ItemTable* t, std::size_t i) : t_(t), i_(i) {}
        Entry operator*() const { return {t_->keys_[i_].first, t_->records_[t_->keys_[i_].second]}; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const ItemTable* t_;
        std::size_t i_;
    };

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    std::size_t record_count() const { return records_.size(); }
    bool contains(std::string_view key) const { return index_.find(key) != index_.end(); }
    // The definition stored under exactly `key`, or nullptr.
    const boost::json::object* find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &records_[it->second];
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, keys_.size()}; }

    // Loading only. add: appends key -> def unless the key is present (then
    // nothing changes); returns whether it was added.
    bool add(std::string key, boost::json::object def);
    // Stores under `alias` the record that `target` leads to, unless the
    // alias is present or the target is missing.
    bool add_alias(std::string alias, std::string_view target);
    // Stores a record under no key yet, for add_ref; drop_unreferenced
    // removes that last stored record again when the caller added no key
    // for it.
    std::uint32_t store(boost::json::object def);
    bool add_ref(std::string key, std::uint32_t record);
    void drop_unreferenced(std::uint32_t record);
    void reserve(std::size_t n);

private:
    std::vector<std::pair<std::string, std::uint32_t>> keys_;
    std::vector<boost::json::object> records_;
    std::unordered_map<std::string, std::uint32_t, gamedata::StringHash, std::equal_to<>> index_;
};

}  // namespace orvex
