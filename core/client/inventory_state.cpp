#include "core/client/inventory_state.h"

#include <limits>

#include "core/json/json_read.h"

namespace orvex {

namespace bj = boost::json;

std::vector<std::pair<int, const bj::object*>> InventoryState::_iter_bag_items() const {
    std::vector<std::pair<int, const bj::object*>> out;
    const bj::value* bag = json::get(inventory, "bag");
    if (!bag) return out;
    if (bag->is_array()) {
        const auto& list = bag->get_array();
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].is_object()) out.emplace_back(int(i), &list[i].get_object());
    } else if (bag->is_object()) {
        const auto& rec = bag->get_object();
        out.reserve(rec.size());
        for (const auto& kv : rec) {
            if (!kv.value().is_object()) continue;
            const bj::value key(kv.key());
            const auto slot = json::try_int(&key);
            if (!slot || *slot < std::numeric_limits<int>::min() || *slot > std::numeric_limits<int>::max()) continue;
            out.emplace_back(int(*slot), &kv.value().get_object());
        }
    }
    return out;
}

}  // namespace orvex
