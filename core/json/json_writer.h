#pragma once

#include <boost/json.hpp>
#include <functional>
#include <string>
#include <string_view>

namespace orvex::json {

namespace bj = boost::json;

// Every form below writes JSON only: a number that is not finite (NaN,
// an infinity, as an overflowing number in a server message becomes) has no
// JSON form and is written as null. `non_finite`, when given, is raised by
// the number of such values written.

// Compact form used for every outgoing frame: separators ", " and ": ",
// members in insertion order, every non-ASCII character escaped as \uXXXX
// (surrogate pairs above the BMP), floats in shortest round-trip form with
// ".0" on whole values ("1.0", "1e+16", "1.5e-05").
std::string dump_compact(const bj::value& v, int* non_finite = nullptr);
// The compact form with non-ASCII characters kept as UTF-8 (log samples).
std::string dump_compact_utf8(const bj::value& v);

// File form: indent 2, separators "," and ": ", non-ASCII kept as UTF-8.
// The text ends without a trailing line break.
std::string dump_pretty(const bj::value& v);
// The same text handed to `put` in pieces of about `piece` bytes as it is
// written (a large document is never whole in memory as text), in order;
// the pieces joined are dump_pretty's text. False once `put` refused a
// piece: nothing more is handed on.
bool write_pretty(const bj::value& v, const std::function<bool(std::string_view)>& put, std::size_t piece = 16 * 1024);

// Shortest round-trip text of a finite double, as the compact form writes
// it; "NaN", "Infinity" and "-Infinity" for the others (texts, not JSON).
std::string format_double(double d);

// The quoted, escaped form of a string (ascii_only = escape non-ASCII).
std::string quote(std::string_view s, bool ascii_only = true);

}  // namespace orvex::json
