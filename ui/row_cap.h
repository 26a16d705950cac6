#pragma once

// The bound on server rows a table holds. Whoever reads a message's rows
// keeps at most ROW_CAP of them, in the server's order, and counts the
// rest; one line under the table says how many were cut (hidden when none
// was). A real server sends pages or small sets, far below the cap.
// Interface thread only. `cap_rows` lives beside ROW_CAP (core/row_cap.h).

#include <QtGlobal>
#include <boost/json/array.hpp>

#include "core/i18n/source_text.h"
#include "core/row_cap.h"

class QLabel;
class QWidget;

namespace orvex {

// "… N more not shown".
SourceText rows_not_shown(qint64 cut);

// The line under a table that shows it: hidden until a cut comes.
QLabel* make_cut_label(QWidget* parent);

// Shows `rows_not_shown(cut)` on `label`, or hides it when `cut` is 0.
void show_rows_cut(QLabel* label, qint64 cut);

}  // namespace orvex
