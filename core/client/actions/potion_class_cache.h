#pragma once

// What the bag scan needs to know of one consumable record, remembered per
// record: the whole bag is scanned on every inventory update, and its
// records rarely change in more than their counts.

#include <QString>
#include <boost/json/object.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/i18n/source_text.h"

namespace orvex {

struct PotionClass {
    int kind = -1;       // index into PotionTable::KINDS; -1 for none of them
    QString name;        // display name as the rules match it (Turkish form of `shown`)
    SourceText shown;    // the server's name as given, else one of ours
    QString item_id;     // "itemId", else "item_id", "itemDefId", "id"; may be empty
    bool grain = false;  // the item id or the name holds "grain"
    int tier = 0;        // the trailing number of the item id
    // The words the town stock rules look for, case-insensitively, found
    // once with the class: the rules read them for every stack of every key.
    bool id_grain = false;      // the item id holds "grain"
    bool universal = false;     // the item id or the name holds "universal"
    bool purification = false;  // the item id or the name holds "purification"
};

class PotionClassCache {
public:
    // The class of `rec`, a record whose quantity is above 0: the remembered
    // one, else `make(rec)`, remembered. The reference is good until the
    // next call. Everything is forgotten when the item definitions change
    // and when more than a few thousand records were seen.
    template <class Make>
    const PotionClass& get(const boost::json::object& rec, Make&& make) {
        refresh();
        key_of(rec);
        if (auto it = map_.find(key_); it != map_.end()) return it->second;
        return map_.emplace(key_, make(rec)).first->second;
    }

    // The record fields a class depends on, besides the quantity.
    static bool is_class_field(std::string_view key);

    std::size_t size() const { return map_.size(); }

private:
    void refresh();
    void key_of(const boost::json::object& rec);

    std::unordered_map<std::string, PotionClass> map_;
    std::string key_;  // reused between look-ups
    unsigned generation_ = ~0u;
};

}  // namespace orvex
