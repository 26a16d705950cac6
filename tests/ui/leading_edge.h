#pragma once

// Where a label's or a line view's text stands: how far it lies from the
// left and from the right of its widget, for the checks that every label
// and every read-only line view of both programs stands at the window's
// leading edge (ui/widgets/window_direction.h). Interface thread only.

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>
#include <map>
#include <optional>
#include <utility>

#include "ui/widgets/window_direction.h"
#include "ui/window_translator.h"

namespace orvex::test {

// The label drawn `width` pixels wide: the blank columns between its
// contents' edges (inside its border and padding) and its ink (what
// differs from the most common colour there), left and right; nullopt
// when nothing is drawn.
inline std::optional<std::pair<int, int>> ink_gaps(QLabel& label, int width = 260) {
    const int min_w = label.minimumWidth(), max_w = label.maximumWidth();
    label.setFixedWidth(width);  // a layout keeps it so while it is drawn
    const QImage img = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Its rows clear of a rounded border's corners.
    const QRect inside = label.contentsRect().adjusted(0, 3, 0, -3).intersected(img.rect());
    label.setMinimumWidth(min_w);
    label.setMaximumWidth(max_w);
    if (img.isNull() || inside.width() < 8 || inside.height() < 4) return std::nullopt;
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[img.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (const auto& [c, n] : counts)
        if (n > most) std::tie(ground, most) = std::tie(c, n);
    const auto far = [&](QRgb c) {
        return std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) + std::abs(qBlue(c) - qBlue(ground)) >
               90;
    };
    int first = -1, last = -1;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (far(img.pixel(x, y))) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    if (first < 0) return std::nullopt;
    return std::make_pair(first - inside.left(), inside.right() - last);
}

// Whether a label draws its own text as a plain label at its leading
// edge: plain text, the leading (or default left) alignment, no picture.
inline bool is_leading_plain_label(const QLabel& l) {
    const Qt::Alignment h = l.alignment() & Qt::AlignHorizontal_Mask;
    if ((h != Qt::AlignLeft && h != Qt::AlignLeading) || (l.alignment() & Qt::AlignAbsolute)) return false;
    if (!l.pixmap().isNull() || l.movie() || l.textFormat() == Qt::RichText) return false;
    if (l.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) return false;
    return l.metaObject() == &QLabel::staticMetaObject || l.inherits("orvex::ElidingLabel");
}

// Every plain label below `root` given `line` and drawn: the ones whose
// text does not stand at the leading edge of `direction`, by where they
// are. Labels drawn too narrow to tell are left out.
inline QStringList labels_off_the_leading_edge(QWidget* root, Qt::LayoutDirection direction,
                                               const QString& line, int* checked = nullptr) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!is_leading_plain_label(*l) || l->text().isEmpty()) continue;
        if (l->maximumWidth() < 260) continue;  // an icon, a fixed badge
        const QString before = l->text();
        l->setText(line);
        const auto gaps = ink_gaps(*l);
        l->setText(before);
        if (!gaps) continue;
        if (checked) ++*checked;
        const auto [left, right] = *gaps;
        const bool leading = direction == Qt::RightToLeft ? left > right + 20 : right > left + 20;
        if (!leading || l->layoutDirection() != direction)
            out << object_path(l) + QStringLiteral(": %1 | %2 (%3 wide; %4)").arg(left).arg(right).arg(l->width()).arg(l->styleSheet().left(80));
    }
    return out;
}

// A short line laid out as `view` lays its lines (its document's default
// option, its viewport's width): its gaps to the left and the right.
inline std::pair<qreal, qreal> line_gaps(const QWidget& view, const QString& line) {
    const QTextDocument* doc = nullptr;
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(&view)) doc = p->document();
    else if (const auto* t = qobject_cast<const QTextEdit*>(&view)) doc = t->document();
    const qreal width = 400;
    QTextLayout layout(line, view.font());
    if (doc) layout.setTextOption(doc->defaultTextOption());
    layout.beginLayout();
    QTextLine l = layout.createLine();
    l.setLineWidth(width);
    layout.endLayout();
    const QRectF r = l.naturalTextRect();
    return {r.left(), width - r.right()};
}

// Every read-only line view below `root`: the ones whose lines do not
// stand at the leading edge of `direction`, by where they are.
inline QStringList line_views_off_the_leading_edge(QWidget* root, Qt::LayoutDirection direction, const QString& line,
                                                   int* checked = nullptr) {
    QStringList out;
    QList<QWidget*> views;
    for (auto* p : root->findChildren<QPlainTextEdit*>())
        if (p->isReadOnly()) views << p;
    for (auto* t : root->findChildren<QTextEdit*>())
        if (t->isReadOnly()) views << t;
    for (QWidget* v : views) {
        if (checked) ++*checked;
        const auto [left, right] = line_gaps(*v, line);
        const bool leading = direction == Qt::RightToLeft ? left > right + 20 : right > left + 20;
        if (!leading || !lines_follow_window(v) || v->layoutDirection() != direction)
            out << object_path(v) + QStringLiteral(": %1 | %2").arg(left).arg(right);
    }
    return out;
}

}  // namespace orvex::test
