#include "core/i18n/source_text.h"
#include "core/i18n/source_text_size.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

#include "core/i18n/i18n.h"
#include "core/i18n/text_direction.h"
#include "core/i18n/word_and_figure.h"
#include "core/text.h"

namespace orvex {

namespace {

const QString& empty_string() {
    static const QString empty;
    return empty;
}

const std::vector<SourceText::Arg>& empty_args() {
    static const std::vector<SourceText::Arg> empty;
    return empty;
}

// The place number at `i` ("{n}", n in 1…9), else 0.
int place_at(const QString& s, qsizetype i) {
    if (i + 2 >= s.size() || s[i] != u'{' || s[i + 2] != u'}') return 0;
    const QChar d = s[i + 1];
    return d >= u'1' && d <= u'9' ? d.unicode() - u'0' : 0;
}

bool is_isolate(const QString& s) {
    return s.size() >= 2 && s.front() == QChar(0x2066) && s.back() == QChar(0x2069);
}

// A plain argument as a right-to-left text shows it: a left-to-right
// isolate (U+2066 … U+2069), so a figure, a coordinate pair or a Latin
// name keeps its own order inside Arabic ("(9651.0, 1445.0)" never reads
// "(1445.0 ,9651.0)"). Inside a markup tag (a colour in a style) the value
// stays bare; an empty value or one already isolated as it is. A text
// that is the value alone (`as_given`) is left as given: its label's own
// direction shows it, and code that reads a cell back gets the value.
QString shown_plain(const QString& s, bool rtl, bool in_tag) {
    if (!rtl || in_tag || s.isEmpty() || is_isolate(s)) return s;
    // A bracketed value keeps its brackets outside the isolate: Qt draws
    // a closing bracket inside one at the paragraph's far end.
    if (s.size() > 2 && s.front() == u'(' && s.back() == u')')
        return QLatin1Char('(') + QChar(0x2066) + s.mid(1, s.size() - 2) + QChar(0x2069) + QLatin1Char(')');
    return QChar(0x2066) + s + QChar(0x2069);
}

// A plain argument inside markup: one plain line of at most a tip's bound,
// escaped (a value that is one isolate keeps it around its filtered
// inside). Markup the page wrote shows as written.
QString leaf_text(const SourceText::Arg& a, bool rich) {
    if (!rich || a.is_markup()) return a.plain_text();
    const QString& s = a.plain_text();
    if (is_isolate(s))
        return QChar(0x2066) + text::shown_line(QStringView(s).mid(1, s.size() - 2), text::SHOWN_TIP_CHARS).toHtmlEscaped() +
               QChar(0x2069);
    return text::shown_line(s, text::SHOWN_TIP_CHARS).toHtmlEscaped();
}

QString render_in(const SourceText& text, const QString& lang, bool rich);
QString render_filled(const SourceText& text, const QString& lang, bool rich, bool pairs);

// Whether a template may write a figure of its own, or an arrow: only then
// does a text without arguments need the walk right to left.
bool may_write_figure(const QString& tmpl) {
    return std::any_of(tmpl.begin(), tmpl.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'%' || c == text::ARROW_FORWARD; });
}

// `pairs` false: two values around a separator stay two (a list in the
// reader's order, each value a unit of its own).
QString fill(const QString& tmpl, const std::vector<SourceText::Arg>& args, const QString& lang, bool rich,
             bool pairs = true) {
    if (args.empty() && !may_write_figure(tmpl)) return tmpl;
    const bool rtl = is_right_to_left(lang) && tmpl != u"{1}";
    if (args.empty() && !rtl) return tmpl;
    QString out;
    out.reserve(tmpl.size() + 16);
    bool in_tag = false;
    qsizetype i = 0;
    const auto plain_at = [&](int n) {
        return n > 0 && static_cast<std::size_t>(n) <= args.size() && args[static_cast<std::size_t>(n - 1)].is_plain() &&
               !args[static_cast<std::size_t>(n - 1)].is_markup();
    };
    // Our markup whose words are only a pair's separator ("</b> / <b …>").
    const auto markup_separator_at = [&](int n) {
        if (n <= 0 || static_cast<std::size_t>(n) > args.size() || !args[static_cast<std::size_t>(n - 1)].is_markup())
            return false;
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        const QString words = QString(args[static_cast<std::size_t>(n - 1)].plain_text()).remove(tags);
        return !words.isEmpty() && text::pair_separator_at(words, 0) == words.size();
    };
    // Whether a figure follows `k` in the template, blanks aside: one of
    // its own or a value that is one.
    const auto figure_follows = [&](qsizetype k) {
        while (k < tmpl.size() && (tmpl[k] == u' ' || tmpl[k] == QChar(0x00A0))) ++k;
        if (text::figure_starts(tmpl, k)) return true;
        if (k < tmpl.size() && (tmpl[k] == u'+' || tmpl[k] == u'-')) ++k;
        const int n = place_at(tmpl, k);
        if (n <= 0 || static_cast<std::size_t>(n) > args.size()) return false;
        const SourceText::Arg& a = args[static_cast<std::size_t>(n - 1)];
        if (a.is_markup()) return false;
        return text::is_figure(a.is_plain() ? a.plain_text() : render_in(a.nested(), lang, rich));
    };
    // Where the template's text since the last value starts in `out`.
    qsizetype literal = 0;
    while (i < tmpl.size()) {
        const int n = place_at(tmpl, i);
        if (rtl && !in_tag && n > 0 && static_cast<std::size_t>(n) <= args.size()) text::join_icon(out, literal, out.size());
        // Two values with only a pair's separator between them ("{1} / {2}",
        // "({1}, {2})") are one pair: right to left one isolate holds both,
        // so the halves keep their order (two isolates would swap).
        if (rtl && !in_tag && plain_at(n)) {
            const qsizetype sep = pairs ? text::pair_separator_at(tmpl, i + 3) : 0;
            const int m = sep > 0 ? place_at(tmpl, i + 3 + sep) : 0;
            // The same with our markup around the separator ("{1}{2}{3}",
            // the second "</b> / <b style=…>").
            const int mid = sep == 0 ? place_at(tmpl, i + 3) : 0;
            const int last = pairs && !plain_at(m) && markup_separator_at(mid) ? place_at(tmpl, i + 6) : 0;
            if (plain_at(last)) {
                out += QChar(0x2066) + leaf_text(args[static_cast<std::size_t>(n - 1)], rich) +
                       args[static_cast<std::size_t>(mid - 1)].plain_text() +
                       leaf_text(args[static_cast<std::size_t>(last - 1)], rich) + QChar(0x2069);
                i += 9;
                literal = out.size();
                continue;
            }
            const QString first = leaf_text(args[static_cast<std::size_t>(n - 1)], rich);
            const QString second = plain_at(m) ? leaf_text(args[static_cast<std::size_t>(m - 1)], rich) : QString();
            const bool pair = plain_at(m);
            const QString value = pair ? first + tmpl.mid(i + 3, sep) + second : first;
            const qsizetype end = pair ? i + 3 + sep + 3 : i + 3;
            // A word glued to a figure goes into its isolate (a value its
            // caller isolated stays as it is).
            const auto glues = [](const QString& v) { return text::is_figure(v) && !is_isolate(v); };
            const qsizetype from = glues(first) ? text::word_before_figure(out, literal) : out.size();
            const qsizetype to = glues(pair ? second : first) ? text::word_after_figure(tmpl, end) : end;
            if (from < out.size() || to > end) {
                const QString before = out.mid(from);
                out.truncate(from);
                text::join_icon(out, literal, out.size());
                out += text::ltr_unit(QString(before + value + tmpl.mid(end, to - end)));
                i = to;
                literal = out.size();
                continue;
            }
            if (pair) {
                out += QChar(0x2066) + value + QChar(0x2069);
                i = end;
                literal = out.size();
                continue;
            }
        }
        if (n > 0 && static_cast<std::size_t>(n) <= args.size()) {
            const SourceText::Arg& a = args[static_cast<std::size_t>(n - 1)];
            // A nested figure with its unit ("HP: {1}" with "48%"): the word
            // before it goes into one isolate with it too.
            if (rtl && !in_tag && !a.is_plain()) {
                const QString shown = render_in(a.nested(), lang, rich);
                const qsizetype from = text::is_figure(shown) ? text::word_before_figure(out, literal) : out.size();
                if (from < out.size()) {
                    const QString before = out.mid(from);
                    out.truncate(from);
                    text::join_icon(out, literal, out.size());
                    out += text::ltr_unit(QString(before + shown));
                } else {
                    out += shown;
                }
                i += 3;
                literal = out.size();
                continue;
            }
            // Our markup is no value: never isolated; right to left the
            // figures it writes itself are held as the template's own are
            // (the data's effect "+115%").
            out += a.is_markup()  ? (rtl && !in_tag ? fill(a.plain_text(), {}, lang, rich) : a.plain_text())
                   : a.is_plain() ? shown_plain(leaf_text(a, rich), rtl, in_tag)
                                  : render_in(a.nested(), lang, rich);
            i += 3;
            literal = out.size();
            continue;
        }
        if (rtl && !in_tag) {
            const QChar c = tmpl[i];
            // A character reference of markup ("&#160;") holds no figure.
            if (c == u'&' && i + 1 < tmpl.size() && tmpl[i + 1] == u'#') {
                const qsizetype semi = tmpl.indexOf(u';', i);
                const qsizetype to = semi > i && semi - i <= 10 ? semi + 1 : i + 2;
                out += QStringView(tmpl).mid(i, to - i);
                i = to;
                continue;
            }
            // An arrow between two figures points the reader's way.
            if (c == text::ARROW_FORWARD && text::figure_before(out, out.size()) && figure_follows(i + 1)) {
                out += text::ARROW_BACK;
                ++i;
                continue;
            }
            // The template's own figures: a sign, a range or a word after
            // a blank makes one a unit, held as a value's is.
            if (c.unicode() < 0x80 || c == QChar(0x00B1) || c == QChar(0x2212)) {
                const text::LiteralFigure f = text::literal_figure(tmpl, i);
                if (f.end > i) {
                    // A Latin word leading it keeps its order ("Lv. 11-13").
                    if (f.unit && text::word_before_figure(out, literal) == out.size()) {
                        text::join_icon(out, literal, out.size());
                        out += text::ltr_unit(tmpl.mid(i, f.end - i));
                        literal = out.size();
                    } else {
                        out += QStringView(tmpl).mid(i, f.end - i);
                    }
                    i = f.end;
                    continue;
                }
            }
        }
        if (tmpl[i] == u'<') in_tag = true;
        else if (tmpl[i] == u'>') in_tag = false;
        out += tmpl[i];
        ++i;
    }
    return out;
}

// Code and tests that read a kept text as a QString get its Turkish form.
[[maybe_unused]] const bool CONVERTER_REGISTERED = QMetaType::registerConverter<SourceText, QString>(&SourceText::turkish);

}  // namespace

SourceText::Arg::Arg(PlainArg p) : plain_(std::move(p.text)) {}
SourceText::Arg::Arg(MarkupArg m) : plain_(std::move(m.text)), markup_(true) {}
SourceText::Arg::Arg(SourceText t) : nested_(std::make_shared<const SourceText>(std::move(t))) {}

bool SourceText::Arg::operator==(const Arg& o) const {
    if (is_plain() != o.is_plain() || markup_ != o.markup_) return false;
    return is_plain() ? plain_ == o.plain_ : *nested_ == *o.nested_;
}

SourceText::SourceText(const QString& source) {
    if (!source.isEmpty()) d_ = std::make_shared<const Data>(Data{source, {}});
}

SourceText::SourceText(const char* utf8) : SourceText(QString::fromUtf8(utf8)) {}

SourceText::SourceText(const QString& source, std::initializer_list<Arg> args)
    : SourceText(source, std::vector<Arg>(args)) {}

SourceText::SourceText(const QString& source, std::vector<Arg> args)
    : d_(std::make_shared<const Data>(Data{source, std::move(args)})) {}

const QString& SourceText::source() const { return d_ ? d_->source : empty_string(); }
const std::vector<SourceText::Arg>& SourceText::args() const { return d_ ? d_->args : empty_args(); }

bool SourceText::operator==(const SourceText& o) const {
    if (d_ == o.d_) return true;
    return source() == o.source() && marked_markup() == o.marked_markup() &&
           laid_in_reading_order() == o.laid_in_reading_order() && args() == o.args();
}

SourceText SourceText::with_args(std::vector<Arg> args) const {
    SourceText out(source(), std::move(args));
    if (!d_ || (!d_->markup && !d_->reading_order)) return out;
    out.d_ = std::make_shared<const Data>(Data{out.source(), out.args(), d_->markup, d_->reading_order});
    return out;
}

SourceText as_markup(const SourceText& text) {
    if (text.is_empty() || text.marked_markup()) return text;
    SourceText out;
    out.d_ = std::make_shared<const SourceText::Data>(
        SourceText::Data{text.source(), text.args(), true, text.laid_in_reading_order()});
    return out;
}

SourceText in_reading_order(const SourceText& list) {
    if (list.is_empty() || list.laid_in_reading_order()) return list;
    SourceText out;
    out.d_ = std::make_shared<const SourceText::Data>(
        SourceText::Data{list.source(), list.args(), list.marked_markup(), true});
    return out;
}

bool holds_tag(QStringView s) {
    // A tag Qt's rich text knows, opening or closing ("<Boş>" is none: a
    // label reading its form shows it as written).
    for (qsizetype i = s.indexOf(u'<'); i >= 0; i = s.indexOf(u'<', i + 1)) {
        qsizetype j = i + 1;
        if (j < s.size() && s[j] == u'/') ++j;
        const qsizetype close = s.indexOf(u'>', j);
        if (close < 0) return false;
        if (Qt::mightBeRichText(QLatin1Char('<') + s.mid(j, close - j + 1).toString())) return true;
    }
    return false;
}

bool is_markup(const SourceText& text) {
    if (text.marked_markup() || holds_tag(text.source())) return true;
    for (const SourceText::Arg& a : text.args())
        if (a.is_markup() || (!a.is_plain() && is_markup(a.nested()))) return true;
    return false;
}

QString SourceText::turkish() const { return render(*this, QStringLiteral("tr")); }

qsizetype turkish_size(const SourceText& text) {
    // fill's walk in the source language: no translation, no isolates.
    const QString& tmpl = text.source();
    const std::vector<SourceText::Arg>& a = text.args();
    if (a.empty()) return tmpl.size();
    qsizetype n = 0;
    qsizetype i = 0;
    while (i < tmpl.size()) {
        const int place = place_at(tmpl, i);
        if (place > 0 && static_cast<std::size_t>(place) <= a.size()) {
            const SourceText::Arg& arg = a[static_cast<std::size_t>(place - 1)];
            n += arg.is_plain() ? arg.plain_text().size() : turkish_size(arg.nested());
            i += 3;
            continue;
        }
        ++n;
        ++i;
    }
    return n;
}

QString places_of(const QString& text) {
    QString digits;
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (const int n = place_at(text, i)) digits += QChar(u'0' + n);
    }
    std::sort(digits.begin(), digits.end());
    return digits;
}

SourceText as_given_ltr(const QString& text) {
    // A template of places only (no row needed) that is not the bare "{1}"
    // of as_given: its value is isolated right to left; the empty second
    // value adds nothing.
    return SourceText(QStringLiteral("{1}{2}"), {plain(text), plain(QString())});
}

namespace {

QString render_filled(const SourceText& text, const QString& lang, bool rich, bool pairs) {
    const QString& tmpl = text.source();
    if (tmpl.isEmpty()) return tmpl;
    // Outside text alone (as_given) shows as given in every language: no
    // look-up, no fill (a table of server rows renders thousands of them).
    if (const std::vector<SourceText::Arg>& args = text.args();
        args.size() == 1 && args.front().is_plain() && tmpl == QLatin1String("{1}"))
        return leaf_text(args.front(), rich);
    const QString code = lang.isEmpty() ? get_language() : lang;
    QString shown = code == u"tr" ? tmpl : orvex::tr(tmpl, code);
    if (text.has_args() && shown != tmpl && places_of(shown) != places_of(tmpl)) shown = tmpl;
    return fill(shown, text.args(), code, rich, pairs);
}

QString render_in(const SourceText& text, const QString& lang, bool rich) {
    // A list in the reader's order: its values each a unit of its own,
    // right to left inside one right-to-left isolate.
    if (text.laid_in_reading_order()) {
        const bool rtl = is_right_to_left(lang);
        return text::in_reading_order(render_filled(text, lang, rich, !rtl), rtl);
    }
    return render_filled(text, lang, rich, true);
}

}  // namespace

QString fill_shown(const QString& shown, const std::vector<SourceText::Arg>& args, const QString& lang) {
    return fill(shown, args, lang.isEmpty() ? get_language() : lang, false);
}

QString render(const SourceText& text, const QString& lang) {
    // Outside text alone is never markup: no walk for it.
    const bool alone = text.args().size() == 1 && text.args().front().is_plain() &&
                       !text.args().front().is_markup() && text.source() == QLatin1String("{1}") && !text.marked_markup();
    return render_in(text, lang, !alone && is_markup(text));
}

bool has_row(const SourceText& text, const QString& lang) {
    const QString code = (lang.isEmpty() ? get_language() : lang).toLower();
    const int idx = _LANG_IDX(code);
    if (idx < 0) return true;
    return _lookup_exact(text.source().trimmed(), idx).has_value();
}

}  // namespace orvex
