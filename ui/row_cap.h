#pragma once

// The bound on server rows a table holds. Whoever reads a message's rows
// keeps at most ROW_CAP of them, in the server's order, and counts the
// rest; one line under the table says how many were cut (hidden when none
// was). A real server sends pages or small sets, far below the cap.
// Interface thread only.

#include <QtGlobal>

#include "core/i18n/source_text.h"

class QLabel;

namespace orvex {

inline constexpr int ROW_CAP = 500;

// "… N more not shown".
SourceText rows_not_shown(qint64 cut);

// Shows `rows_not_shown(cut)` on `label`, or hides it when `cut` is 0.
void show_rows_cut(QLabel* label, qint64 cut);

}  // namespace orvex
