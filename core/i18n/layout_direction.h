#pragma once

// The whole application's layout direction follows the language: mirrored
// for a right-to-left one, back for a left-to-right one, without a restart
// (every widget without a direction of its own follows). Interface thread.

#include <QString>

namespace orvex {

void follow_language_direction(const QString& lang);

}  // namespace orvex
