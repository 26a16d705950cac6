#pragma once

// A widget whose layout's height follows its width (a wrapping bar), held
// at the height its layout needs at its current width, for parents that lay
// their children out by their size hint alone (a status bar). Interface
// thread only.

class QWidget;

namespace orvex {

// From now on, each resize of `widget` sets its height to its layout's
// height for its width (once per widget).
void keep_height_for_width(QWidget* widget);

}  // namespace orvex
