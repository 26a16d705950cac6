#pragma once

// The JSON dialect many game servers write (JavaScript's and Python's
// default encoders): bare NaN, Infinity and -Infinity for numbers JSON
// cannot hold, lone UTF-16 surrogate escapes from text cut in the middle of
// a pair, and nesting deeper than a strict parser allows. Boost.JSON has no
// option for the first two, so a frame the strict parser refused is read
// once more from a rewritten copy.

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::json {

// Nesting the second pass allows (the strict parse keeps the library's 32).
inline constexpr std::size_t DIALECT_MAX_DEPTH = 64;

// A copy of `text` in one pass that tracks whether it is inside a string:
// outside strings NaN, Infinity and -Infinity become null; inside strings a
// \uD800-\uDFFF escape that is not half of a well-formed pair becomes
// \uFFFD. Everything else, also what stays invalid, is copied unchanged.
std::string rewrite_dialect(std::string_view text);

// Parses the rewritten copy with nesting up to DIALECT_MAX_DEPTH; nullopt
// when even that is not JSON.
std::optional<boost::json::value> try_parse_dialect(std::string_view text) noexcept;

}  // namespace orvex::json
