#include "core/game_data/data_text.h"

#include <QString>
#include <algorithm>

namespace orvex::gamedata {

namespace {

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Case mapping with an ASCII fast path.
std::string map_case(std::string_view s, bool upper) {
    if (!is_ascii(s)) {
        const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
        return (upper ? q.toUpper() : q.toLower()).toStdString();
    }
    std::string out(s);
    const char from = upper ? 'a' : 'A', to = upper ? 'A' : 'a';
    for (char& c : out)
        if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
    return out;
}

}  // namespace

std::string to_lower(std::string_view s) { return map_case(s, false); }

std::string to_upper(std::string_view s) { return map_case(s, true); }

bool is_safe_asset_key(std::string_view key) {
    if (key.empty() || key.size() > 64) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace orvex::gamedata
