/*
 * Counts one kind of item over two containers that may come in different shapes. count_arena_coins
 * picks a source for the bag and for the bank, the two sum_arena_coins_in overloads walk it, and
 * both hand each element to item_coins. Sums stop at INT64_MAX instead of wrapping, which relies
 * on item_coins never returning a negative number.
 */
#include "ui/tabs/character/arena_coins.h"

#include <algorithm>

#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::charpage {

namespace bj = boost::json;

namespace {

QString id_text(const bj::value* v) {
    if (json::is_empty(v)) return {};
    return qtext_of(v).trimmed().toLower();
}

std::int64_t quantity(const bj::object& st) {
    const bj::value* q = json::first_present(st, {"count", "qty", "quantity"});
    if (json::is_empty(q)) return 1;
    return json::try_int(q).value_or(1);
}

std::int64_t item_coins(const bj::object* rec) {
    if (!rec) return 0;
    // The item's fields may sit in a nested "stack" object or directly in the record; the nested
    // one wins.
    const bj::object* st = json::as_object(json::get(*rec, "stack"));
    if (!st) st = rec;
    if (!id_text(json::first_non_empty(*st, {"itemId", "item_id", "id"})).contains(QLatin1String("arena_coin")))
        return 0;
    return std::max<std::int64_t>(0, quantity(*st));
}

// Both arguments must be 0 or more, or the subtraction itself could overflow. With total at
// INT64_MAX - 2 and n = 5, 5 > 2 holds and the total becomes INT64_MAX.
void add_saturated(std::int64_t& total, std::int64_t n) { total = n > INT64_MAX - total ? INT64_MAX : total + n; }

}  // namespace

std::int64_t sum_arena_coins_in(const ItemRecordMap& records) {
    std::int64_t total = 0;
    for (const auto& [slot, rec] : records) add_saturated(total, item_coins(&rec));
    return total;
}

std::int64_t sum_arena_coins_in(const bj::value* container) {
    std::int64_t total = 0;
    const auto add = [&total](const bj::value& item) { add_saturated(total, item_coins(item.if_object())); };
    if (!container) return 0;
    if (const bj::object* m = container->if_object()) {
        if (const bj::array* slots = json::as_array(json::get(*m, "slots"))) {
            for (const bj::value& v : *slots) add(v);
        } else {
            // Values that are not objects add 0, so other fields of the map do no harm: {"0":
            // {"id": "arena_coin", "count": 3}, "size": 40} gives 3.
            for (const auto& kv : *m) add(kv.value());
        }
    } else if (const bj::array* a = container->if_array()) {
        for (const bj::value& v : *a) add(v);
    }
    return total;
}

ArenaCoins count_arena_coins(const ArenaCoinSources& s) {
    ArenaCoins c;
    const auto from_client = [&s](std::initializer_list<std::string_view> keys) -> std::int64_t {
        if (!s.client_inventory) return 0;
        return sum_arena_coins_in(json::first_non_empty(*s.client_inventory, keys));
    };
    // The pointer decides, not the content: an empty page bag counts as 0 and does not fall back
    // to the client. Bag and bank choose separately, so they may come from different sources.
    c.bag = s.page_bag ? sum_arena_coins_in(*s.page_bag) : from_client({"bag", "inventory", "items"});
    c.bank = s.page_bank ? sum_arena_coins_in(*s.page_bank) : from_client({"storage", "bank"});
    c.total = c.bag > INT64_MAX - c.bank ? INT64_MAX : c.bag + c.bank;
    return c;
}

}  // namespace orvex::charpage
