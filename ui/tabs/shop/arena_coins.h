#pragma once

// The arena coins the character carries: every bag stack whose item id
// (trimmed, lower-cased) contains "arena_coin". Widget-free.

#include <boost/json.hpp>
#include <cstdint>

namespace orvex::shop {

// `bag`: a mapping of slot to item record, or a list of records; anything
// else holds no coins. A stack's quantity is its "qty", else "count", else
// "stack" (by presence; none present: 1; one that is no whole number: 0);
// a negative one adds nothing.
std::int64_t count_arena_coins(const boost::json::value* bag);

}  // namespace orvex::shop
