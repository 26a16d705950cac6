#include "core/i18n/word_and_figure.h"

#include <algorithm>

#include "core/text.h"

namespace orvex::text {

namespace {

constexpr QChar JOINER(0x2060);
constexpr QChar NO_BREAK_SPACE(0x00A0);

bool is_figure_char(QChar c) { return (c >= u'0' && c <= u'9') || c == u'?'; }
bool is_latin(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_latin_or_digit(QChar c) { return is_latin(c) || (c >= u'0' && c <= u'9'); }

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
                const bool sign = (other == u'+' || other == u'-') && o == i - 1;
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

void join_icon(QString& out, qsizetype lo, qsizetype at) {
    if (at - 2 < lo || out[at - 1] != u' ') return;
    const QChar c = out[at - 2];
    char32_t u = c.unicode();
    if (c.isLowSurrogate() && at - 3 >= lo && out[at - 3].isHighSurrogate()) u = QChar::surrogateToUcs4(out[at - 3], c);
    const bool icon = u == 0xFE0F || (QChar::category(u) == QChar::Symbol_Other && !(u >= 0x2500 && u <= 0x257F));
    if (icon) out[at - 1] = NO_BREAK_SPACE;
}

}  // namespace orvex::text
