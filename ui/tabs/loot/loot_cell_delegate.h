#pragma once

// Draws the item table's short label cells (category, degree and level,
// seal) as the default delegate does, but keeps each text's layout: those
// cells only ever show a small fixed set of texts, and laying one out again
// for every cell of every repaint (the seal emoji's colour glyphs decoded
// each time) is most of what painting the table costs.

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <memory>
#include <unordered_map>

namespace orvex {

class LootCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Layouts kept (for the tests).
    std::size_t cached_layouts() const { return layouts_.size(); }

private:
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        qreal height = 0;
        qreal width = 0;  // the widest line's natural width
        int lines = 0;
    };
    const Laid& laid_out(const QString& text, const QFont& font, int width, const QTextOption& option) const;

    mutable std::unordered_map<QString, Laid> layouts_;
};

// Draws the item table's check cells as the default delegate does, but
// keeps each look of the check mark (its state, size, palette and style)
// as a pixmap: the style draws a mark with gradients and antialiased
// paths, and four check columns make most of the cells of every repaint.
// The cell's background and focus are drawn by the style as before.
class LootCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Marks kept (for the tests).
    std::size_t cached_marks() const { return std::size_t(marks_.size()); }

private:
    mutable QHash<QString, QPixmap> marks_;
};

}  // namespace orvex
