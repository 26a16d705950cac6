#include "ui/widgets/number_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

#include "core/text.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

template <class Spin, class Number>
TypedBox<Spin, Number>::TypedBox(QWidget* parent) : Spin(parent) {
    // The value moves once, when the typing ends, never with each key.
    this->setKeyboardTracking(false);
    // A text the box cannot take leaves the number in force, never a
    // bound nobody typed.
    this->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this] { edited(); });
    QObject::connect(this, &Spin::valueChanged, this, [this] { value_moved(); });
}

template <class Spin, class Number>
Held<Number> TypedBox<Spin, Number>::held() const {
    Held<Number> out{this->value(), std::nullopt};
    if (refused_ && typed_) out.refusal = refusal_line(*typed_);
    return out;
}

template <class Spin, class Number>
Held<Number> TypedBox<Spin, Number>::preview() const {
    if (!typed_ || refused_) return held();
    if (const std::optional<Number> n = taken()) return {*n, std::nullopt};
    return {this->value(), refusal_line(this->cleanText())};
}

template <class Spin, class Number>
SourceText TypedBox<Spin, Number>::refusal_line(const QString& typed) const {
    return refused_typing_line(this, typed);
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::least_shows_empty(const SourceText& placeholder) {
    least_empty_ = true;
    if (auto* edit = this->lineEdit()) set_source_text(edit, placeholder, TextRole::Placeholder);
    // Written again in its new form.
    if (!typed_) Spin::setValue(this->value());
}

template <class Spin, class Number>
std::optional<QString> TypedBox<Spin, Number>::refused() const {
    if (!refused_) return std::nullopt;
    return typed_;
}

template <class Spin, class Number>
std::optional<SourceText> TypedBox<Spin, Number>::take_refusal() {
    end_typing(End::Action);
    answered_ = true;
    if (refused_ && typed_) return refusal_line(*typed_);
    return std::nullopt;
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::forget_typing() {
    if (!typed_) return;
    drop_typing();
    fresh_ = true;
    // Shown again from the number in force (Qt's edit no longer waits on
    // the text either).
    Spin::setValue(this->value());
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::drop_typing() {
    const bool was_refused = refused_;
    typed_.reset();
    refused_ = false;
    announce(was_refused);
}

template <class Spin, class Number>
QValidator::State TypedBox<Spin, Number>::validate(QString& input, int& pos) const {
    if (empty_for_least(input)) return QValidator::Acceptable;
    // Qt drops a key that makes the text one the box can never take: it
    // stays here, as unfinished, and the end of the typing refuses it.
    QString copy = input;
    int at = pos;
    const QValidator::State s = Spin::validate(copy, at);
    if (s == QValidator::Invalid) return QValidator::Intermediate;
    input = copy;
    pos = at;
    return s;
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::stepBy(int steps) {
    if (typed_) {
        // A whole text is taken and stepped from, as Qt does; any other
        // text steps from the number in force.
        const bool take_typed = !refused_ && whole();
        drop_typing();
        if (!take_typed) Spin::setValue(this->value());
    }
    fresh_ = false;
    Spin::stepBy(steps);
}

template <class Spin, class Number>
QSize TypedBox<Spin, Number>::sizeHint() const {
    // Measured on the box's own figures, never on what was typed.
    measuring_ = true;
    const QSize s = Spin::sizeHint();
    measuring_ = false;
    return s;
}

template <class Spin, class Number>
QSize TypedBox<Spin, Number>::minimumSizeHint() const {
    measuring_ = true;
    const QSize s = Spin::minimumSizeHint();
    measuring_ = false;
    return s;
}

template <class Spin, class Number>
QString TypedBox<Spin, Number>::textFromValue(Number value) const {
    // Qt writes the box's text from its value whenever it is shown, left,
    // given a new prefix, suffix or locale: the user's text stands in place
    // of the number in force it was typed over.
    if (typed_ && !measuring_ && value == at_) return *typed_;
    if (least_empty_ && !measuring_ && value == this->minimum()) return QString();
    return Spin::textFromValue(value);
}

template <class Spin, class Number>
Number TypedBox<Spin, Number>::valueFromText(const QString& text) const {
    if (empty_for_least(text)) return this->minimum();
    return Spin::valueFromText(text);
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::focusInEvent(QFocusEvent* e) {
    Spin::focusInEvent(e);
    switch (e->reason()) {
        case Qt::MouseFocusReason:  // the caret where the click lands
            fresh_ = false;
            break;
        case Qt::PopupFocusReason: break;  // back from the box's own menu
        case Qt::ActiveWindowFocusReason:
            // A window opening on the box selects it; one coming back
            // keeps the caret where the user left it.
            if (fresh_) this->selectAll();
            break;
        default: this->selectAll(); break;  // a Tab, a shortcut, the program
    }
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::focusOutEvent(QFocusEvent* e) {
    // A window going to the background or the box's menu opening leaves
    // the typing as it is (Qt takes a whole text at this point as well).
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) end_typing(End::Left);
    Spin::focusOutEvent(e);
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) end_typing(End::Enter);
    Spin::keyPressEvent(e);
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::edited() {
    if (!typed_) at_ = this->value();
    const bool was_refused = refused_;
    typed_ = this->cleanText();
    refused_ = false;
    fresh_ = false;
    announce(was_refused);
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::value_moved() {
    // Set by the program or taken from a whole text: the typing is over.
    if (typed_ && this->value() != at_) {
        typed_.reset();
        refused_ = false;
    }
    if (!this->hasFocus()) fresh_ = true;
    announce(true);
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::end_typing(End how) {
    if (!typed_ || refused_) return;
    if (whole()) {
        // Qt takes it from here; an action reads it at once.
        typed_.reset();
        if (how == End::Action) this->interpretText();
        return;
    }
    typed_ = this->cleanText();
    refused_ = true;
    answered_ = false;
    announce(true);
    if (how == End::Action) return;
    if (say_) say_(refusal_line(*typed_));
    tip_later();
}

template <class Spin, class Number>
bool TypedBox<Spin, Number>::empty_for_least(const QString& text) const {
    if (!least_empty_) return false;
    QStringView bare(text);
    if (bare.startsWith(this->prefix())) bare = bare.mid(this->prefix().size());
    if (bare.endsWith(this->suffix())) bare.chop(this->suffix().size());
    return bare.trimmed().isEmpty();
}

template <class Spin, class Number>
std::optional<Number> TypedBox<Spin, Number>::taken() const {
    // As Qt reads the text when the typing ends: acceptable, or made so by
    // the box's fixup (a group separator dropped).
    QString text = this->lineEdit()->displayText();
    int pos = this->lineEdit()->cursorPosition();
    if (this->validate(text, pos) == QValidator::Acceptable) return this->valueFromText(text);
    QString fixed = text;
    this->fixup(fixed);
    if (fixed != text && this->validate(fixed, pos) == QValidator::Acceptable) return this->valueFromText(fixed);
    return std::nullopt;
}

template <class Spin, class Number>
void TypedBox<Spin, Number>::tip_later() {
    // After the focus has moved on (the move would hide a tip shown now),
    // unless an action answered the refusal with a line of its own (Enter
    // in a dialog).
    QTimer::singleShot(0, this, [this] {
        if (answered_ || !refused_ || !typed_ || !this->isVisible()) return;
        QToolTip::showText(this->mapToGlobal(QPoint(0, this->height())),
                           text::shown_line(render(refusal_line(*typed_)), text::SHOWN_TIP_CHARS), this);
    });
}

template class TypedBox<QSpinBox, int>;
template class TypedBox<QDoubleSpinBox, double>;

TypedField* typed_field(QAbstractSpinBox* box) {
    if (auto* n = qobject_cast<NumberBox*>(box)) return n;
    if (auto* d = qobject_cast<DecimalBox*>(box)) return d;
    return nullptr;
}

const TypedField* typed_field(const QAbstractSpinBox* box) {
    if (auto* n = qobject_cast<const NumberBox*>(box)) return n;
    if (auto* d = qobject_cast<const DecimalBox*>(box)) return d;
    return nullptr;
}

Held<int> preview_of(const QSpinBox* box) {
    if (const auto* n = qobject_cast<const NumberBox*>(box)) return n->preview();
    return {box->value(), std::nullopt};
}

}  // namespace orvex
