#pragma once

// A window at least `width` wide and at least as wide as its layout needs:
// an explicit minimum width would switch off the layout's own minimum, and
// a row longer than the width (a long figure, a longer language) would be
// cut. Call once the window's layout is set. Interface thread only.

class QWidget;

namespace orvex {

void keep_at_least_width(QWidget* window, int width);

}  // namespace orvex
