#pragma once

// Qt's own settings file, taken from the programs' resources. While the
// application object is made, Qt looks for ":/qt/etc/qt.conf" and, where
// the resources hold none, for "qt6.conf" and "qt.conf" beside the
// program, which it opens with a plain open: a FIFO standing there held the
// start for ever (before any termination request could be heard). The one
// compiled in names no paths, so Qt runs on its built-in ones, as without
// the file, and never looks beside the program. Main thread, before the
// application object.

namespace orvex {

void use_compiled_qt_conf();

}  // namespace orvex
