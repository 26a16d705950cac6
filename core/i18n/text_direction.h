#pragma once

// Which of the program's languages are written right to left. Pure; any
// thread (an empty code reads the current language, which the interface
// thread owns).

#include <QString>

namespace orvex {

// Whether `lang` (current when empty) is written right to left (Arabic).
bool is_right_to_left(const QString& lang = {});

// `text` kept in its own order inside a line written right to left: a
// text whose first strong letter is Latin gets a left-to-right mark on
// each side (U+200E), so its picture before it and its brackets and count
// after it stay where it writes them ("🪤 Lure (8/20)", not "(8/20) Lure
// 🪤"); a text written right to left, or without letters, as it is.
QString held_left_to_right(const QString& text);

}  // namespace orvex
