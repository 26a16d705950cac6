#pragma once

// The program's number boxes, whole (`NumberBox`) and decimal
// (`DecimalBox`): every number field of both programs is one. The box's
// value is the number in force: what an action sends, a timer reads, a
// save writes and a close keeps. It changes only when the user's text is
// whole and in range and the typing ends (Enter, the focus leaving the box,
// a step by the arrows, the keys or the wheel), or when the program sets
// it; a prefix on the way never is (`valueChanged` comes once, at the end).
// A text the box cannot take (a minus below its least value, a separator
// its locale does not group with, a number past its greatest, twenty digits
// pasted) is kept as typed where Qt would drop the key, and stays shown in
// place of the number in force through a hide and show, a focus change, a
// language switch, until the next edit, step or value set; the number from
// before the typing stays in force meanwhile. An action ends the typing
// first, as Enter ends it (`take_refusal`, through typed_amount.h's
// readers), then reads the number or the line refusing the text; a preview
// follows the text as it is typed (`preview`). The box is drawn selected
// only once it has the focus: a Tab, the program's focus or a window first
// opening on it selects its text, a click places the caret. Interface
// thread only.

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <functional>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex {

// What a box holds for its reader: a number and, when the box shows a text
// it cannot take, the line refusing that text (the number is then the one
// in force).
template <class Number>
struct Held {
    Number number{};
    std::optional<SourceText> refusal;
};

// The part of a number box its readers see, whatever its kind.
class TypedField {
public:
    // The text (without prefix or suffix) the box shows and could not take.
    virtual std::optional<QString> refused() const = 0;
    // Ends the typing as Enter ends it and answers the line refusing the
    // text the box then shows, or nothing when the box holds a number.
    virtual std::optional<SourceText> take_refusal() = 0;
    // Back to showing the number in force, what was typed forgotten.
    virtual void forget_typing() = 0;

protected:
    ~TypedField() = default;
};

// The behaviour both kinds share, over Qt's box of the kind.
template <class Spin, class Number>
class TypedBox : public Spin, public TypedField {
public:
    explicit TypedBox(QWidget* parent);

    // The number in force, and the refusal of a text the typing ended on
    // (an action ends the typing first, typed_amount.h).
    Held<Number> held() const;
    // A preview's reading, which follows the text as it is typed: the
    // number the box would take, once the text is whole and in range; the
    // refusal of the text while it cannot be taken; the number in force
    // when nothing is typed. What is in force still moves only when the
    // typing ends.
    Held<Number> preview() const;
    // Told the refusing line when the user ends the typing on a text the
    // box cannot take, besides the tip shown at the box.
    void on_refused(std::function<void(const SourceText&)> say) { say_ = std::move(say); }
    // The line refusing `typed` in this box: the text and the box's range.
    SourceText refusal_line(const QString& typed) const;
    // The box's least value stands for "none" (a bound not set): it shows
    // empty, with `placeholder` in its place, and an empty text is taken as
    // it.
    void least_shows_empty(const SourceText& placeholder);

    std::optional<QString> refused() const override;
    std::optional<SourceText> take_refusal() override;
    void forget_typing() override;

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QString textFromValue(Number value) const override;
    Number valueFromText(const QString& text) const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The text shown changed: with `held`, the number in force or the
    // refusal of an ended typing changed as well.
    virtual void announce(bool held) = 0;

private:
    enum class End { Left, Enter, Action };
    void edited();
    void value_moved();
    void end_typing(End how);
    void drop_typing();
    // The number the text shown is taken as when its typing ends, or
    // nothing when the box cannot take it.
    std::optional<Number> taken() const;
    bool whole() const { return taken().has_value(); }
    // An empty text (prefix and suffix aside) where the least value shows
    // empty.
    bool empty_for_least(const QString& text) const;
    void tip_later();

    std::function<void(const SourceText&)> say_;
    std::optional<QString> typed_;  // the user's text in place of the number in force
    Number at_{};                   // the number in force when that text was begun
    bool refused_ = false;          // the typing ended on `typed_`, which the box could not take
    bool fresh_ = true;             // nothing typed or clicked since the program last set it
    bool answered_ = false;         // an action read the refusal (no tip besides)
    bool least_empty_ = false;      // the least value shows empty
    mutable bool measuring_ = false;
};

using TypedSpinBox = TypedBox<QSpinBox, int>;
using TypedDoubleSpinBox = TypedBox<QDoubleSpinBox, double>;

class NumberBox final : public TypedSpinBox {
    Q_OBJECT
public:
    explicit NumberBox(QWidget* parent = nullptr) : TypedSpinBox(parent) {}

Q_SIGNALS:
    // The number in force or the refusal of an ended typing changed.
    void held_changed();
    // What `preview` reads changed: a key, a paste, a step, a value set, a
    // typing ended or forgotten (a preview's cue).
    void preview_changed();

protected:
    void announce(bool held) override {
        if (held) Q_EMIT held_changed();
        Q_EMIT preview_changed();
    }
};

class DecimalBox final : public TypedDoubleSpinBox {
    Q_OBJECT
public:
    explicit DecimalBox(QWidget* parent = nullptr) : TypedDoubleSpinBox(parent) {}

Q_SIGNALS:
    void held_changed();
    void preview_changed();

protected:
    void announce(bool held) override {
        if (held) Q_EMIT held_changed();
        Q_EMIT preview_changed();
    }
};

// The number box `box` is, or null for a box of another kind.
TypedField* typed_field(QAbstractSpinBox* box);
const TypedField* typed_field(const QAbstractSpinBox* box);

// A preview's reading (`preview`) of a whole box held as Qt's kind; the
// number in force of a box of Qt's own.
Held<int> preview_of(const QSpinBox* box);

}  // namespace orvex
