#pragma once

// The window's pages in a scroll area: the page shown gets at least its own
// minimum size (every widget at its size hint, every text whole), and when
// the window is smaller the page scrolls instead of squeezing its widgets.
// Only the shown page counts: a wide page elsewhere in the stack does not
// make a narrow one scroll. Pages may be added before or after; a stack
// handed over empty leaves the styling of each page to its first show or
// measure (handed over full, the area's size hint styles every page at
// once). Each page keeps its scroll position: entered again, it shows
// where it was left; a page never shown starts at the top.
// Interface thread only.

class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace orvex {

// A page stack whose size hints are its current page's: a page out of
// sight is not measured (nor, through the measure, styled) for the
// window's layout.
QStackedWidget* new_page_stack(QWidget* parent);

// Puts `stack` into a new scroll area under `parent` (the caller lays the
// scroll area out where the stack would have gone) and keeps the stack's
// minimum at that of its current page from now on.
QScrollArea* scroll_current_page(QStackedWidget* stack, QWidget* parent);

// A tab widget as big as its shown tab's page: the pages out of sight are
// ignored in its size hints and in its height for a width, so a short page
// does not stand in the height of the tallest (in a scroll area that gives
// it its height for the area's width, as in a layout), and a hidden page,
// which keeps the minimum of the language it was last laid out in until it
// is shown again, does not widen the shown one after a switch. Changing
// tab lays its parents out again.
QTabWidget* new_current_page_tabs(QWidget* parent);

}  // namespace orvex
