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
// it whole when it comes back; 5 s after it is minimised, and once more a
// minute later while it stays so, lets go of the style sheet's caches
// (drop_style_sheet_caches). The window calls it on each state change.
void follow_window_sight(QWidget* window);

// Lets go of what Qt's style sheet keeps for each widget it has styled or
// measured (the rules that apply to it: some 8 KiB a widget, half of a
// hunting bot's heap). Each widget finds its rules again when it is next
// drawn or measured, and looks as before. Nothing without an application
// sheet. The window does it after each page it builds, at the end of its
// construction and out of sight (follow_window_sight).
void drop_style_sheet_caches();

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

// A page not yet seen costs no styling: the application's sheet (the
// render rules, palette and font Qt keeps for each styled widget, some
// 10 KiB a widget) reaches `page`'s widgets at its first show, not when
// the window first shows or Qt asks for their polish. Until then they are
// built and working (values, texts, the language, what the engine reads)
// and are not measured for the window's layout; at the show they are
// styled, fitted to their texts and laid out as a page styled from the
// start. A window of its own below the page (a dialog, a menu) is styled
// as usual. Nothing when `page` is shown already.
void hold_styling_until_first_show(QWidget* page);
// True while `w` lies below a page whose styling waits (up to `w`'s window).
bool styling_held(const QWidget* w);

}  // namespace orvex
