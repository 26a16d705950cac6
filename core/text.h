#pragma once

// Small text tests shared by the readers of server data and stored files.

#include <QString>
#include <QStringView>
#include <string_view>

namespace orvex::text {

// `s` without the ASCII blanks (space, tab, line breaks, form feed,
// vertical tab) at both ends.
inline std::string_view trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// `s` is one or more ASCII decimal digits.
inline bool is_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
inline bool is_digits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The first `n` characters of `s`, counted in code points: a character
// outside the basic plane is never cut in half.
inline QString first_code_points(const QString& s, qsizetype n) {
    qsizetype i = 0;
    for (qsizetype taken = 0; i < s.size() && taken < n; ++taken)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

}  // namespace orvex::text
