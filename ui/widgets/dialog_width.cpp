#include "ui/widgets/dialog_width.h"

#include <QLayout>
#include <QWidget>

namespace orvex {

void keep_at_least_width(QWidget* window, int width) {
    if (!window) return;
    // The layout's minimum becomes the window's whatever else is set; the
    // width asked for is where the window starts.
    if (QLayout* l = window->layout()) l->setSizeConstraint(QLayout::SetMinimumSize);
    window->resize(qMax(width, window->sizeHint().width()), window->sizeHint().height());
}

}  // namespace orvex
