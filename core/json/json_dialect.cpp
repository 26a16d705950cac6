/*
 * Turns near-JSON text into text the parser accepts, then parses the copy. A single scan carries
 * one flag, whether it stands inside a string, because the bare number words are replaced outside
 * strings and the surrogate escapes inside them. The parse of that copy runs with the raised depth
 * limit, and a failure of either step comes back as nullopt.
 */
#include "core/json/json_dialect.h"

#include <boost/json/parse.hpp>

namespace orvex::json {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a \uXXXX escape starting at text[i] (the backslash), or
// -1 when there is none there.
int escape_unit(std::string_view text, std::size_t i) {
    // The length test comes first, so a position near or past the end gives -1; that lets the
    // caller ask about i + 6 unchecked.
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int d = hex_digit(text[k]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

bool is_high(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool starts_with(std::string_view text, std::size_t i, std::string_view word) {
    return text.substr(i, word.size()) == word;
}

}  // namespace

std::string rewrite_dialect(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    bool in_string = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (in_string) {
            if (c == '"') {
                in_string = false;
            } else if (c == '\\') {
                const int unit = escape_unit(text, i);
                if (unit < 0) {
                    // Any other escape: its two characters as they are (so an
                    // escaped quote or backslash never ends the string).
                    out.append(text.substr(i, 2));
                    // A backslash as the last character moves i one past the end: substr has
                    // clipped the copy, and the loop condition ends the scan.
                    i += 2;
                    continue;
                }
                if (is_high(unit) && is_low(escape_unit(text, i + 6))) {
                    out.append(text.substr(i, 12));
                    i += 12;
                    continue;
                }
                if (is_high(unit) || is_low(unit)) {
                    out += "\\uFFFD";
                } else {
                    out.append(text.substr(i, 6));
                }
                i += 6;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (starts_with(text, i, "NaN")) {
            out += "null";
            i += 3;
            continue;
        } else if (starts_with(text, i, "Infinity")) {
            out += "null";
            i += 8;
            continue;
        } else if (starts_with(text, i, "-Infinity")) {
            // The sign is consumed with the word, since "-null" would not be JSON.
            out += "null";
            i += 9;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::optional<boost::json::value> try_parse_dialect(std::string_view text) noexcept {
    try {
        const std::string copy = rewrite_dialect(text);
        boost::json::parse_options options;
        options.max_depth = DIALECT_MAX_DEPTH;
        boost::system::error_code ec;
        boost::json::value v = boost::json::parse(copy, ec, {}, options);
        if (ec) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace orvex::json
