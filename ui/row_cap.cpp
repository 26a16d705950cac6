#include "ui/row_cap.h"

#include <QLabel>
#include <algorithm>

#include "core/text.h"
#include "ui/window_translator.h"

namespace orvex {

CappedRows cap_rows(const boost::json::array* rows) {
    CappedRows out;
    if (!rows) return out;
    const std::size_t n = std::min(rows->size(), std::size_t(ROW_CAP));
    out.kept.reserve(n);
    // Copies only what is kept: a flood's surplus is counted, never held.
    out.kept.insert(out.kept.end(), rows->begin(), rows->begin() + std::ptrdiff_t(n));
    out.cut = qint64(rows->size() - n);
    return out;
}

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
    if (cut > 0) set_source_text(label, rows_not_shown(cut));
    label->setVisible(cut > 0);
}

}  // namespace orvex
