#include "core/i18n/word_and_figure.h"

#include <algorithm>

#include "core/text.h"

namespace orvex::text {

namespace {

constexpr QChar JOINER(0x2060);
constexpr QChar NO_BREAK_SPACE(0x00A0);

constexpr QChar LRI(0x2066);
constexpr QChar PDI(0x2069);

bool is_figure_char(QChar c) { return (c >= u'0' && c <= u'9') || c == u'?'; }
bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool is_latin(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_latin_or_digit(QChar c) { return is_latin(c) || (c >= u'0' && c <= u'9'); }
bool is_sign(QChar c) { return c == u'+' || c == u'-' || c == QChar(0x00B1) || c == QChar(0x2212); }
bool is_blank(QChar c) { return c == u' ' || c == NO_BREAK_SPACE; }

// A figure token at `k` of `s`: a Qt format's place ("%v", "%m", "%p"), or
// digits with the marks inside a number, a percent before them (the
// Turkish order, "%5"); its end, else `k`.
qsizetype token_end(QStringView s, qsizetype k) {
    const qsizetype n = s.size();
    if (k + 1 < n && s[k] == u'%' && (s[k + 1] == u'v' || s[k + 1] == u'm' || s[k + 1] == u'p') &&
        (k + 2 >= n || !is_latin_or_digit(s[k + 2])))
        return k + 2;
    qsizetype j = k;
    if (j < n && s[j] == u'%') ++j;
    if (j >= n || !is_digit(s[j])) return k;
    while (j < n) {
        if (is_digit(s[j])) ++j;
        else if ((s[j] == u'.' || s[j] == u',' || s[j] == u':') && j + 1 < n && is_digit(s[j + 1])) ++j;
        else break;
    }
    return j;
}

// A token with the sign before it at `k`: its end, else `k`; `sign` tells
// whether it had one.
qsizetype signed_token_end(QStringView s, qsizetype k, bool* sign) {
    const qsizetype from = k < s.size() && is_sign(s[k]) ? k + 1 : k;
    const qsizetype end = token_end(s, from);
    if (end == from) return k;
    if (sign) *sign = from > k;
    return end;
}

bool place_starts(QStringView s, qsizetype k) {
    return k + 2 < s.size() && s[k] == u'{' && s[k + 2] == u'}' && s[k + 1] >= u'1' && s[k + 1] <= u'9';
}

}  // namespace

QString unbroken(QStringView s) {
    QString out;
    out.reserve(s.size() + 4);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (i > 0 && out.back() != JOINER && c != JOINER) {
            const QChar a = s[i - 1];
            if (is_figure_char(a) != is_figure_char(c) && !a.isSpace() && !c.isSpace()) {
                const qsizetype o = is_figure_char(a) ? i : i - 1;  // the other character's place
                const QChar other = s[o];
                const bool sign = is_sign(other) && o == i - 1;
                const bool between_digits = (other == u'.' || other == u',' || other == u'/') && o > 0 &&
                                            o + 1 < s.size() && is_figure_char(s[o - 1]) && is_figure_char(s[o + 1]);
                const bool mark = other.unicode() >= 0x2066 && other.unicode() <= 0x2069;
                if (!sign && !between_digits && !mark) out += JOINER;
            } else if ((a == u'-' || a == u'/') && !is_figure_char(c) && !c.isSpace() && c != u'-' && c != u'/') {
                out += JOINER;  // a line may end after a hyphen or a slash before a letter
            }
        }
        out += c == u' ' ? NO_BREAK_SPACE : c;
    }
    return out;
}

QString ltr_unit(QStringView s) { return ltr_isolate(unbroken(s)); }

bool is_figure(QStringView value) {
    // A bracketed value ("(1445.0, 9651.0)") keeps its brackets outside
    // any isolate: no word joins it.
    if (!value.isEmpty() && (value.front() == u'(' || value.front() == u'[')) return false;
    // A figure with letters after it: a version, a build ("2026.10.29-p9").
    if (!value.isEmpty() && value.front() >= u'0' && value.front() <= u'9') return true;
    return std::none_of(value.begin(), value.end(), [](QChar c) { return c.isLetter(); }) &&
           std::any_of(value.begin(), value.end(), [](QChar c) { return !c.isSpace(); });
}

qsizetype word_before_figure(QStringView out, qsizetype lo) {
    const qsizetype p = out.size();
    if (p > lo && (out[p - 1] == u'+' || out[p - 1] == u'-') && (p - 1 == 0 || !is_latin_or_digit(out[p - 2])))
        return p - 1;
    qsizetype k = p;
    if (k > lo && out[k - 1] == u' ') --k;
    if (k > lo && (out[k - 1] == u'.' || out[k - 1] == u':' || out[k - 1] == u'=')) --k;
    qsizetype found = p;
    for (qsizetype end = k;;) {
        qsizetype w = end;
        while (w > lo && is_latin_or_digit(out[w - 1])) --w;
        if (w == end || !is_latin(out[w])) break;
        found = w;
        if (w - 1 > lo && out[w - 1] == u' ' && is_latin_or_digit(out[w - 2])) end = w - 1;
        else break;
    }
    return found;
}

qsizetype word_after_figure(QStringView tmpl, qsizetype at) {
    const qsizetype n = tmpl.size();
    qsizetype k = at;
    while (k < n) {
        const QChar c = tmpl[k];
        if (is_latin_or_digit(c)) ++k;
        else if ((c == u'.' || c == u'/' || c == u':') && k + 1 < n && is_latin_or_digit(tmpl[k + 1])) ++k;
        else break;
    }
    if (k < n && (tmpl[k] == u'%' || tmpl[k] == u'+') &&
        (k + 1 >= n || (!is_latin_or_digit(tmpl[k + 1]) && tmpl[k + 1] != u'{')))
        ++k;
    if (k > at) return k;
    if (at + 1 < n && tmpl[at] == u' ' && is_latin(tmpl[at + 1])) {
        k = at + 1;
        while (k < n && is_latin_or_digit(tmpl[k])) ++k;
        if (k >= n) return k;
        const QChar next = tmpl[k];
        const bool labels_next = next == u':' || next == u'=' || next == u'_' || next == u'{' ||
                                 (next == u'.' && k + 1 < n && (tmpl[k + 1] == u'{' || is_latin_or_digit(tmpl[k + 1])));
        return labels_next ? at : k;
    }
    return at;
}

qsizetype pair_separator_at(QStringView s, qsizetype i) {
    qsizetype j = i;
    while (j < s.size() && s[j] == u' ') ++j;
    if (j >= s.size() || !(s[j] == u'/' || s[j] == u',' || s[j] == u'-' || s[j] == QChar(0x2013))) return 0;
    const bool comma = s[j] == u',';
    const qsizetype before = j - i;
    ++j;
    const qsizetype after_start = j;
    while (j < s.size() && s[j] == u' ') ++j;
    if (comma && j == after_start) return 0;  // "1,5": a figure's own comma
    if (!comma && before != j - after_start) return 0;  // "{1} -{2}": not a pair
    return j - i;
}

LiteralFigure literal_figure(QStringView tmpl, qsizetype at) {
    const qsizetype n = tmpl.size();
    // A sign after a letter, a digit or a place joins what it follows
    // ("SHA-256", "{1}-3"): its figure starts after it.
    if (at < n && is_sign(tmpl[at]) && at > 0 && (tmpl[at - 1].isLetterOrNumber() || tmpl[at - 1] == u'}'))
        return {at, false};
    bool sign = false;
    qsizetype end = signed_token_end(tmpl, at, &sign);
    if (end == at) return {at, false};
    bool paired = false;
    for (;;) {
        const qsizetype sep = pair_separator_at(tmpl, end);
        if (sep == 0) break;
        if (place_starts(tmpl, end + sep) ||
            (end + sep < n && is_sign(tmpl[end + sep]) && place_starts(tmpl, end + sep + 1)))
            return {at, false};
        const qsizetype next = signed_token_end(tmpl, end + sep, nullptr);
        if (next == end + sep) break;
        // "0/9", "3-16" read right as they are (a separator inside
        // a number); blanks around it or a dash, "3–16", swap the halves.
        paired = paired || sep > 1 || tmpl[end] == QChar(0x2013);
        end = next;
    }
    if (place_starts(tmpl, end)) return {at, false};
    // A word glued straight to the figure ("5M", "1DG") keeps its order; one
    // after a blank ("150 m") stands before the figure right to left.
    const qsizetype word_end = word_after_figure(tmpl, end);
    const bool word = word_end > end + 1 && is_blank(tmpl[end]);
    return {word_end, sign || paired || word};
}

bool figure_before(QStringView out, qsizetype at) {
    qsizetype k = at;
    while (k > 0 && is_blank(out[k - 1])) --k;
    if (k == 0) return false;
    const QChar c = out[k - 1];
    if (is_digit(c)) return true;
    if (c == u'%' && k >= 2 && is_digit(out[k - 2])) return true;
    if (c != PDI) return false;
    for (qsizetype j = k - 2; j >= 0; --j) {
        if (out[j] == LRI) return false;
        if (is_digit(out[j])) return true;
    }
    return false;
}

bool figure_starts(QStringView s, qsizetype at) {
    const qsizetype from = at < s.size() && is_sign(s[at]) ? at + 1 : at;
    return token_end(s, from) > from;
}

QString in_reading_order(QStringView values, bool rtl) {
    if (!rtl || values.isEmpty()) return values.toString();
    return QChar(0x2067) + values.toString() + PDI;
}

void join_icon(QString& out, qsizetype lo, qsizetype at) {
    if (at - 2 < lo || out[at - 1] != u' ') return;
    const QChar c = out[at - 2];
    char32_t u = c.unicode();
    if (c.isLowSurrogate() && at - 3 >= lo && out[at - 3].isHighSurrogate()) u = QChar::surrogateToUcs4(out[at - 3], c);
    const bool icon = u == 0xFE0F || (QChar::category(u) == QChar::Symbol_Other && !(u >= 0x2500 && u <= 0x257F));
    if (icon) out[at - 1] = NO_BREAK_SPACE;
}

}  // namespace orvex::text
