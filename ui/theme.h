#pragma once

namespace orvex {

// The dark application style sheet.
extern const char KELDANE_THEME[];

}  // namespace orvex
