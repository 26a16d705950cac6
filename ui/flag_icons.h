#pragma once

#include <QIcon>
#include <QString>

namespace orvex {

// A freshly painted 22 x 15 flag for a language code ("tr", "en", "ar",
// "vi", "es", compared exactly), framed by a 1 px #334155 rectangle; any
// other code gives the frame alone on a transparent ground. Keeps no cache.
QIcon _make_flag_icon(const QString& code);

}  // namespace orvex
