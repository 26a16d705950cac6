#pragma once

// The one rule of what the user can see. A widget of the window is in sight
// while it is shown (for a page: the current page of the stack) and its
// window is shown and not minimised; a widget that is its own window (a page
// built alone) always is. Out of sight a page paints nothing and keeps no
// timer or refresh running that the engine does not read; it brings its
// display up to date when it is shown again (its show event, which Qt also
// sends when the window is restored). Interface thread only.

class QWidget;

namespace orvex {

bool in_sight(const QWidget* w);

// Keeps `window` from painting while it is minimised, and repaints
// it whole when it comes back. The window calls it on each state change.
void follow_window_sight(QWidget* window);

}  // namespace orvex
