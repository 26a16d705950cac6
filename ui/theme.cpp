#include "ui/theme.h"

namespace orvex {

const char KELDANE_THEME[] =
    "QWidget { background-color: #14161b; color: #e6e6e6; font-family: \"Segoe UI\"; font-size: 10pt; }";

}  // namespace orvex
