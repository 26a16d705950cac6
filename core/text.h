#pragma once

// Small text and number functions shared by the readers of server data,
// stored files, log lines and the route builders.

#include <QString>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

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

// `v` with `decimals` places, rounded as the exact value lies (an exact
// half goes to the even neighbour): 10.25 -> "10.2", 2.5 -> "2" at 0.
// Never locale-dependent.
inline QString fixed(double v, int decimals) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return QString::number(v, 'f', decimals);
    return QString::fromLatin1(buf, res.ptr - buf);
}

// A whole amount with a comma between groups of three digits, counted
// from the right: 1234567 -> "1,234,567", -1200 -> "-1,200".
inline QString grouped(std::int64_t n) {
    QString digits = QString::number(n);
    const int start = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype i = digits.size() - 3; i > start; i -= 3) digits.insert(i, QLatin1Char(','));
    return digits;
}

// `s` as a left-to-right isolate (U+2066 ... U+2069): inside right-to-left
// text its numbers and separators keep their order, so "(1445.0, 9651.0)"
// never reads "(9651.0 ,1445.0)". Invisible in left-to-right text.
inline QString ltr_isolate(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

// A point on the ground as shown: "(x, z)" with one decimal each.
inline QString coordinate_pair(double x, double z) {
    return QLatin1Char('(') + fixed(x, 1) + QStringLiteral(", ") + fixed(z, 1) + QLatin1Char(')');
}

// Where the first `n` characters of `s` end, counted in code points: a
// character outside the basic plane is never cut in half.
inline qsizetype code_points_end(QStringView s, qsizetype n) {
    qsizetype i = 0;
    for (qsizetype taken = 0; i < s.size() && taken < n; ++taken)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return i;
}

// Text from outside (a server name, an error message) made fit for one log
// line: every control character (line breaks and tabs included), the line
// and paragraph separators, the direction marks (U+200E, U+200F, U+061C)
// and the direction embeddings, overrides and isolates become a blank, so
// the text can neither start a line of its own on screen nor turn the
// direction of what follows it. `leaves_plain_line`: whether `c` is one
// of those.
inline bool leaves_plain_line(QChar c) {
    const char16_t u = c.unicode();
    // ASCII, most of any text, without the table: its controls alone.
    if (u < 0x80) return u < 0x20 || u == 0x7F;
    return c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
}
inline QString plain_line(QStringView s) {
    QString out = s.toString();
    for (QChar& c : out)
        if (leaves_plain_line(c)) c = u' ';
    return out;
}

// The most characters of outside text a dialog, notice, tip or status
// text shows of one name, and of one longer text (a title, a message).
inline constexpr qsizetype SHOWN_NAME_CHARS = 48;
inline constexpr qsizetype SHOWN_TEXT_CHARS = 240;
// A tool tip holds a cut text whole, up to this bound: a 100 kB name would
// make a tip as large as the screen.
inline constexpr qsizetype SHOWN_TIP_CHARS = 1000;

// Outside text as a dialog, notice, tip or status text shows it: one plain
// line of at most `cap` characters (code points), "…" in place of the
// rest. Only the part kept is read, so a 100 kB name costs its cap.
inline QString shown_line(QStringView s, qsizetype cap = SHOWN_NAME_CHARS) {
    const qsizetype i = code_points_end(s, cap);
    if (i >= s.size()) return plain_line(s);
    return plain_line(s.left(i)) + QChar(0x2026);
}

// shown_line of a text that may already be one: the text itself (shared,
// not copied) when the filter and the cap leave it as it is.
inline QString shown_line(const QString& s, qsizetype cap) {
    const qsizetype i = code_points_end(s, cap);
    if (i >= s.size() && std::none_of(s.begin(), s.end(), leaves_plain_line)) return s;
    return shown_line(QStringView(s), cap);
}

// Whether `shown_line(s, cap)` leaves part of `s` out.
inline bool cut_when_shown(QStringView s, qsizetype cap = SHOWN_NAME_CHARS) {
    return code_points_end(s, cap) < s.size();
}

// One diagnostic line (prefix + text) on standard output, flushed: the
// data stores write their notices this way ("[GameData] ...",
// "[NAV_MESH] ..."). One fputs per line, so lines of several threads do
// not interleave.
inline void print_line(std::string_view prefix, std::string_view text = {}) {
    std::string line(prefix);
    line += text;
    line += '\n';
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// `v` rounded to `decimals` places (0 to 60) from the exact binary value,
// an exact half going to the even neighbour: the number `fixed` writes,
// read back. Locale-free and without a heap allocation (hot look-ups call
// it per record). A value that is not finite comes back unchanged.
inline double round_to(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    char buf[400];  // the widest fixed form of a double with 60 decimals fits
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return v;
    double out = v;
    std::from_chars(buf, r.ptr, out, std::chars_format::fixed);
    return out;
}

// `v` rounded to 2 decimals the way the game's own client does it (2.675
// is 2.67499... in binary and gives 2.67; 0.125 gives 0.12). Every route
// point and click target goes through here.
inline double round2(double v) { return round_to(v, 2); }

// The first `n` characters of `s`, counted in code points: a character
// outside the basic plane is never cut in half.
inline QString first_code_points(const QString& s, qsizetype n) { return s.left(code_points_end(s, n)); }

}  // namespace orvex::text
