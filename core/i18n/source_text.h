#pragma once

// A text kept in its source language (Turkish) with its arguments, so that
// it can be shown again in any language later: a template with places
// {1}…{9}, each filled by an argument that is either shown as given (a
// name, an id, a figure: `plain`), markup the page writes itself (a
// colour's tag, a line break: `markup`) or is itself a SourceText (a status
// word, a value with its unit), rendered in the same language.
//
// A text is markup (rich text) when its template or a nested one holds a
// tag, when it holds a markup argument, or when it was made one
// (`as_markup`, for a label drawn as rich text). Rendered, a markup text
// shows every plain argument (nested ones too) as one plain line of at
// most a tip's bound, escaped: a name "<img src=…>" shows its brackets and
// loads nothing, whatever the page around it writes.
//
// Places are written {n}, not %n, because Turkish puts the percent sign
// before its number ("%70"). render() translates the template once, then
// fills each place once, left to right: an argument is never scanned for
// places again nor phrase-translated, so a player named "Aktif" or "{2}"
// shows as given. A translation whose places differ from its key's is not
// trusted: the Turkish form shows instead of a half-filled text.
//
// Values; cheap to copy (shared, immutable). No widgets; any thread, but
// render() reads the current language, which the interface thread owns.

#include <QMetaType>
#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

namespace orvex {

class SourceText;

// An argument shown as given.
struct PlainArg {
    QString text;
};
inline PlainArg plain(const QString& text) { return PlainArg{text}; }

// Markup the page writes itself, shown as written: never a server's word.
struct MarkupArg {
    QString text;
};
inline MarkupArg markup(const QString& text) { return MarkupArg{text}; }

class SourceText {
public:
    // One argument: plain, markup or a nested SourceText. Not
    // constructible from a bare QString on purpose, so that a name can
    // never be translated (nor read as markup) by accident: write
    // plain(name), markup(tag) or SourceText(word).
    class Arg {
    public:
        Arg(PlainArg p);  // NOLINT(google-explicit-constructor)
        Arg(MarkupArg m);  // NOLINT(google-explicit-constructor)
        Arg(SourceText t);  // NOLINT(google-explicit-constructor)

        // A text of its own (plain or markup), not a nested SourceText.
        bool is_plain() const { return nested_ == nullptr; }
        // Markup the page wrote (a text of its own too).
        bool is_markup() const { return markup_; }
        const QString& plain_text() const { return plain_; }
        const SourceText& nested() const { return *nested_; }
        bool operator==(const Arg& o) const;

    private:
        QString plain_;
        bool markup_ = false;
        std::shared_ptr<const SourceText> nested_;
    };

    SourceText() = default;
    SourceText(const QString& source);  // NOLINT(google-explicit-constructor)
    SourceText(const char* utf8);  // NOLINT(google-explicit-constructor)
    SourceText(const QString& source, std::initializer_list<Arg> args);
    SourceText(const QString& source, std::vector<Arg> args);

    const QString& source() const;
    const std::vector<Arg>& args() const;
    bool is_empty() const { return source().isEmpty(); }
    bool has_args() const { return !args().empty(); }
    // Made markup as a whole (as_markup).
    bool marked_markup() const { return d_ && d_->markup; }
    // Values shown in the reader's order (in_reading_order).
    bool laid_in_reading_order() const { return d_ && d_->reading_order; }
    // The same template (and mark) with other arguments.
    SourceText with_args(std::vector<Arg> args) const;

    // Deep equality: same template, same arguments.
    bool operator==(const SourceText& o) const;
    bool operator!=(const SourceText& o) const { return !(*this == o); }

    // The text as a plain argument would show (source language, filled).
    QString turkish() const;

private:
    struct Data {
        QString source;
        std::vector<Arg> args;
        bool markup = false;
        bool reading_order = false;
    };
    std::shared_ptr<const Data> d_;

    friend SourceText as_markup(const SourceText& text);
    friend SourceText in_reading_order(const SourceText& list);
};

// `text` read as markup as a whole (its plain arguments escaped): for a
// label or tip drawn as rich text whatever its words.
SourceText as_markup(const SourceText& text);

// Whether `text` is markup (see above): its plain arguments show escaped.
bool is_markup(const SourceText& text);

// Whether `s` holds something that reads as a tag ("<b>", "</span>",
// "<br/>"): a template written as markup.
bool holds_tag(QStringView s);

// Outside text (a name, an id, a figure, a server's words) kept through
// the text path and shown exactly as given in every language.
inline SourceText as_given(const QString& text) { return SourceText(QStringLiteral("{1}"), {plain(text)}); }

// Figures that read as one value left to right: a pair ("970 / 1,200",
// "(9685.5, 1438.5)", "10 - 20") shown as given in every language, and
// as one left-to-right isolate where the language is written right to
// left, so its two halves never swap.
SourceText as_given_ltr(const QString& text);

// Values that are a list, each under its own word of the caption beside
// them ("Öldürme / Ölüm": "0 / 3", "İsabet / Savuşturma"), in the
// reader's order: where the language is written right to left the whole
// is one right-to-left isolate (text::in_reading_order) whose values are
// each a unit of their own, never one pair, so the first stands
// rightmost, under the caption's first word; other languages as written.
// (A pair that is one value, "970 / 1,200", is as_given_ltr.)
SourceText in_reading_order(const SourceText& list);

// The text in `lang` (current language when empty). Turkish: the template
// filled as written.
QString render(const SourceText& text, const QString& lang = {});

// `shown`, a template already in `lang`'s words (a table of texts of its
// own: the manager's), filled as render fills a translated one: right to
// left each value isolated, a word with its figure and the template's own
// figures as one unit, an arrow between figures the reader's way.
QString fill_shown(const QString& shown, const std::vector<SourceText::Arg>& args, const QString& lang);

// The template's places ({1}…{9}) as sorted digits ("{2} x {1}{1}" gives
// "112"): a translation may reorder its places, never add or drop one.
// For the dictionary check and render's trust rule.
QString places_of(const QString& text);

// True when `lang` (current when empty) has a row for the template itself
// (exact, or through tr's icon and count rules). Turkish always has one.
bool has_row(const SourceText& text, const QString& lang = {});

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::SourceText)
