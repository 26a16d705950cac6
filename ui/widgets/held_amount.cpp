/*
 * Compares a spin box's value with the amount held and, when it is more, builds a refusal from the
 * box's text, that amount and the box's minimum.
 */
#include "ui/widgets/held_amount.h"

#include <QSpinBox>

#include "core/text.h"

namespace orvex {

std::optional<SourceText> past_held_line(const QSpinBox* box, std::int64_t held, TakenFrom what) {
    // The held amount itself is accepted: with 50 held, 50 gives no line and 51 does. A null box
    // gives none either.
    if (!box || box->value() <= held) return std::nullopt;
    const SourceText typed = as_given_ltr(text::shown_line(QStringView(box->cleanText().trimmed())));
    const PlainArg most = plain(text::grouped(held));
    const PlainArg least = plain(text::grouped(box->minimum()));
    switch (what) {
        case TakenFrom::pieces:
            return SourceText(QStringLiteral("'{1}' kabul edilmedi: seçili yığında {2} adet var; {3} ile {2} arasında bir sayı girin."),
                              {typed, most, least});
        case TakenFrom::gold:
            return SourceText(QStringLiteral("'{1}' kabul edilmedi: üzerinizde {2} Gold var; {3} ile {2} arasında bir sayı girin."),
                              {typed, most, least});
    }
    return std::nullopt;
}

}  // namespace orvex
