#include "core/i18n/layout_direction.h"

#include <QGuiApplication>

#include "core/i18n/text_direction.h"

namespace orvex {

void follow_language_direction(const QString& lang) {
    const Qt::LayoutDirection dir = is_right_to_left(lang) ? Qt::RightToLeft : Qt::LeftToRight;
    if (QGuiApplication::layoutDirection() != dir) QGuiApplication::setLayoutDirection(dir);
}

}  // namespace orvex
