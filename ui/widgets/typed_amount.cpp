/*
 * Ends, reads or drops the typing in number boxes through the TypedField that typed_field finds
 * for each. Asking for a refusal alone changes nothing, while the check over several boxes goes
 * through take_refusal, so an action runs it before it reads their values. Values the program sets
 * drop the typing first.
 */
#include "ui/widgets/typed_amount.h"

#include <QDoubleSpinBox>
#include <QMenu>
#include <QSpinBox>

#include "core/text.h"
#include "ui/widgets/number_box.h"

namespace orvex {

namespace {

// A bound of `box` as a figure of the line.
PlainArg bound_figure(const QAbstractSpinBox* box, bool most) {
    if (const auto* d = qobject_cast<const QDoubleSpinBox*>(box))
        return plain(text::fixed(most ? d->maximum() : d->minimum(), d->decimals()));
    const auto* i = qobject_cast<const QSpinBox*>(box);
    // A box of neither kind ends here with 0 for both bounds.
    return plain(text::grouped(i ? (most ? i->maximum() : i->minimum()) : 0));
}

template <class Box, class Number>
void set_forgetting(Box* box, Number value) {
    // setValue with the number already in force signals no change, so the typed text is dropped by
    // a call of its own.
    if (TypedField* field = typed_field(box)) field->forget_typing();
    box->setValue(value);
}

}  // namespace

std::optional<QString> refused_typing(const QAbstractSpinBox* box) {
    const TypedField* field = box ? typed_field(box) : nullptr;
    return field ? field->refused() : std::nullopt;
}

SourceText refused_typing_line(const QAbstractSpinBox* box, const QString& typed) {
    const PlainArg least = bound_figure(box, false);
    const PlainArg most = bound_figure(box, true);
    const QString shown = typed.trimmed();
    // With the blanks trimmed nothing is left to quote, so {1} and {2} are the bounds; in the line
    // below {1} is the typed text and the bounds move to {2} and {3}.
    if (shown.isEmpty()) return SourceText(QStringLiteral("Miktar girilmedi: {1} ile {2} arasında bir sayı girin."), {least, most});
    return SourceText(QStringLiteral("'{1}' kabul edilmedi: {2} ile {3} arasında bir sayı girin."),
                      {as_given_ltr(text::shown_line(QStringView(shown))), least, most});
}

SourceText refusal_beside(const SourceText& why) {
    return SourceText(QStringLiteral("<span style='color:#F87171;'>{1}</span>"), {why});
}

std::optional<SourceText> refused_typing_line(std::initializer_list<QAbstractSpinBox*> boxes) {
    std::optional<SourceText> first;
    // Every box's typing ends, also past the first refusal: each shows what
    // the action saw.
    for (QAbstractSpinBox* box : boxes) {
        TypedField* field = box ? typed_field(box) : nullptr;
        Q_ASSERT_X(!box || field, "refused_typing_line", "a number field that is no NumberBox or DecimalBox");
        if (!field) continue;
        std::optional<SourceText> why = field->take_refusal();
        // When the second and third of three boxes refuse, the second's line is returned, though
        // the third was asked too.
        if (why && !first) first = std::move(why);
    }
    return first;
}

void finish_typing(QAbstractSpinBox* box) {
    if (TypedField* field = box ? typed_field(box) : nullptr) (void)field->take_refusal();
}

void take_value(QSpinBox* box, int value) { set_forgetting(box, value); }

void take_value(QDoubleSpinBox* box, double value) { set_forgetting(box, value); }

void forget_typing_below(QWidget* root) {
    if (!root) return;
    // findChildren leaves out the root itself, so a root that is a number box needs this step.
    if (auto* own = qobject_cast<QAbstractSpinBox*>(root))
        if (TypedField* field = typed_field(own)) field->forget_typing();
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        if (TypedField* field = typed_field(box)) field->forget_typing();
}

void forget_typing_on_close(QMenu* popup) {
    // The menu's own hide comes before its boxes': they find nothing left
    // to take.
    QObject::connect(popup, &QMenu::aboutToHide, popup, [popup] { forget_typing_below(popup); });
}

}  // namespace orvex
