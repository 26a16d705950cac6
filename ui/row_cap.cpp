/*
 * Words, makes and updates the line that tells how many rows a table left out.
 */
#include "ui/row_cap.h"

#include <QLabel>

#include "core/text.h"
#include "ui/window_translator.h"

namespace orvex {

SourceText rows_not_shown(qint64 cut) {
    return SourceText(QStringLiteral("… {1} tane daha gösterilmiyor"), {plain(text::grouped(cut))});
}

QLabel* make_cut_label(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lbl_rows_cut"));
    l->setStyleSheet(QStringLiteral("color:#94A3B8; font-size:11px;"));
    l->setVisible(false);
    return l;
}

void show_rows_cut(QLabel* label, qint64 cut) {
    if (!label) return;
    // At 0 the old text stays in the label, which the next line hides; a null label is ignored.
    if (cut > 0) set_source_text(label, rows_not_shown(cut));
    label->setVisible(cut > 0);
}

}  // namespace orvex
