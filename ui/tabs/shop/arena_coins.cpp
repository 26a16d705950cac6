/*
 * Counts by handing each record of an object or array bag to one lambda, so both shapes follow the
 * same rules.
 */
#include "ui/tabs/shop/arena_coins.h"

#include <array>
#include <string_view>

#include "core/client/item_records.h"

namespace orvex {

namespace bj = boost::json;

std::int64_t shop::count_arena_coins(const bj::value* bag) {
    static constexpr std::array<std::string_view, 3> keys = {"qty", "count", "stack"};
    std::int64_t total = 0;
    auto add = [&](const bj::value& it) {
        if (!it.is_object()) return;
        const bj::object& rec = it.get_object();
        if (!items::item_id(rec).trimmed().toLower().contains(QLatin1String("arena_coin"))) return;
        const std::int64_t q = items::quantity(rec, keys, 1);
        // Stacks of 5 and -2 give 5, not 3.
        if (q > 0) total += q;
    };
    // Null is answered before the shape tests dereference the bag; a bag of another type passes
    // both tests and leaves 0.
    if (!bag) return 0;
    if (bag->is_object())
        for (const auto& [slot, it] : bag->get_object()) add(it);
    else if (bag->is_array())
        for (const bj::value& it : bag->get_array()) add(it);
    return total;
}

}  // namespace orvex
