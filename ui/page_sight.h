#pragma once

// The one rule of what the user can see. A widget of the window is in sight
// while it is shown (for a page: the current page of the stack) and its
// window is shown and not minimised; a widget that is its own window (a page
// built alone) always is. Out of sight a page paints nothing and keeps no
// timer or refresh running that the engine does not read; it brings its
// display up to date when it is shown again (its show event, which Qt also
// sends when the window is restored). Interface thread only.

#include <functional>

class QWidget;

namespace orvex {

bool in_sight(const QWidget* w);

// Keeps `window` from painting while it is minimised, and repaints
// it whole when it comes back. The window calls it on each state change.
void follow_window_sight(QWidget* window);

// A page's heavy part (a grid of cells, a tree of rows: a view of records
// the page keeps elsewhere) built when it is first needed rather than at
// start: `build` runs once, at the first show of `part` (a page, or one of
// its sub-pages), or earlier when `build_now(part)` asks for it. It must
// bring what it builds up to the page's current records. What the engine
// or another page reads never waits for this. Until then the part holds
// only its frame; a part already shown builds at once. What the build
// makes is then written in the current language and fitted to its texts
// as the window's widgets built at start are.
void build_at_first_show(QWidget* part, std::function<void()> build);
// Runs the pending build of `part` now; nothing when there is none.
void build_now(QWidget* part);
// False while `part`'s build waits.
bool is_built(const QWidget* part);

}  // namespace orvex
