#pragma once

// Which of the program's languages are written right to left. Pure; any
// thread (an empty code reads the current language, which the interface
// thread owns).

#include <QString>

namespace orvex {

// Whether `lang` (current when empty) is written right to left (Arabic).
bool is_right_to_left(const QString& lang = {});

}  // namespace orvex
