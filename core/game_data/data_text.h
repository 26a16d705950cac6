#pragma once

// Small text helpers of the reference data store. Keys, names and icon
// names are UTF-8 std::strings; lower-casing is Unicode-aware (Qt's rules,
// so "Kadın" becomes "kadın" and "İ" folds the same way for keys, names and
// queries) with a fast path for plain ASCII.

#include <functional>
#include <string>
#include <string_view>

#include "core/text.h"

namespace orvex::gamedata {

using text::trim;
std::string to_lower(std::string_view s);
std::string to_upper(std::string_view s);
inline bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// An asset key that may become part of a file path: [a-z0-9_-]{1,64}.
bool is_safe_asset_key(std::string_view key);

// Hash for std::string-keyed maps that are searched with string_views.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using text::print_line;

}  // namespace orvex::gamedata
