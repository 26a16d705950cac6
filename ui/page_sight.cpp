#include "ui/page_sight.h"

#include <QWidget>

namespace orvex {

bool in_sight(const QWidget* w) {
    if (!w) return false;
    const QWidget* win = w->window();
    if (win == w) return true;
    return w->isVisible() && !win->isMinimized();
}

void follow_window_sight(QWidget* window) {
    if (!window) return;
    // A window with no window manager (offscreen, a headless bot) is
    // exposed while minimised: without this every label's change would
    // still be painted where nobody sees it.
    // A hidden window paints nothing of itself.
    const bool seen = !window->isMinimized();
    if (window->updatesEnabled() != seen) window->setUpdatesEnabled(seen);
}

}  // namespace orvex
