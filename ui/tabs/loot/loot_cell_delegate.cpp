/*
 * Paints two kinds of table cell by drawing the costly part once and reusing it. Both paint
 * methods fill a copy of the option with initStyleOption, hand cells they do not cover to the base
 * class, and otherwise let the style draw the cell around the kept part. For labels that part is a
 * text layout, for check cells a pixmap of the mark. The caches are mutable members filled from
 * const methods without a lock, so painting and cache access must stay on one thread.
 */
#include "ui/tabs/loot/loot_cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace orvex {

namespace {

// Past this many kept layouts (texts times widths after language and font
// changes) the cache starts again.
constexpr std::size_t MAX_LAYOUTS = 2048;
// Past this many kept check marks (states times sizes, palettes and
// styles) the cache starts again.
constexpr qsizetype MAX_MARKS = 128;

}  // namespace

// Returns the kept layout for these inputs, building it on a miss. The reference points into the
// map: inserting another entry leaves it valid, but a later call may clear the map, so use it
// before asking again.
const LootCellDelegate::Laid& LootCellDelegate::laid_out(const QString& text, const QFont& font, int width,
                                                         const QTextOption& option) const {
    QString key = font.key();
    key += QLatin1Char('\n');
    key += QString::number(width);
    key += QLatin1Char('\n');
    key += QString::number(int(option.alignment()));
    key += QLatin1Char('\n');
    key += QString::number(int(option.textDirection()));
    key += QString::number(int(option.wrapMode()));
    key += QLatin1Char('\n');
    // The text goes last because it may itself hold newlines; before the end these could blur the
    // borders between fields.
    key += text;
    auto it = layouts_.find(key);
    if (it != layouts_.end()) return it->second;
    if (layouts_.size() >= MAX_LAYOUTS) layouts_.clear();
    Laid l;
    l.layout = std::make_unique<QTextLayout>(text, font);
    l.layout->setTextOption(option);
    l.layout->setCacheEnabled(true);
    l.layout->beginLayout();
    for (;;) {
        QTextLine line = l.layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, l.height));
        l.height += line.height();
        l.width = std::max(l.width, line.naturalTextWidth());
        ++l.lines;
    }
    l.layout->endLayout();
    return layouts_.emplace(std::move(key), std::move(l)).first->second;
}

void LootCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Measured while the option still holds its text, which is cleared further down before the
    // style draws.
    const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect inner = text_rect.adjusted(margin, 0, -margin, 0);
    if (opt.text.isEmpty()) {
        // The base class gets the untouched option, as it runs initStyleOption on a copy of its
        // own.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QTextOption to;
    to.setWrapMode((opt.features & QStyleOptionViewItem::WrapText) ? QTextOption::WordWrap : QTextOption::ManualWrap);
    to.setTextDirection(opt.direction);
    to.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    const Laid& l = laid_out(opt.text, opt.font, inner.width(), to);
    // A text that would wrap or be cut short takes the default way.
    if (l.lines != 1 || l.width > inner.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // With the text gone the style draws the rest of the item, and the layout then goes on top
    // without the text appearing twice.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QPalette::ColorGroup cg = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                    : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                         : QPalette::Inactive;
    painter->save();
    // The layout carries no colour and draws with the painter's pen, so selected and disabled
    // cells can share one layout.
    painter->setPen(opt.palette.color(cg, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    // Only the vertical place is worked out here, since the layout aligns its line within the full
    // width. Centred, a text 16 high in a cell 30 high starts 7 down.
    const QRect place = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                            QSize(inner.width(), int(l.height)), inner);
    l.layout->draw(painter, place.topLeft());
    painter->restore();
}

void LootCheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // A cell with a text, a picture or the focus takes the default way.
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator) || !opt.text.isEmpty() ||
        (opt.features & QStyleOptionViewItem::HasDecoration) || (opt.state & QStyle::State_HasFocus)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // As the style draws an item: its background, then the mark in its
    // place with the state of its check.
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    // The copy's rectangle starts at the origin because the mark is drawn in the pixmap's
    // coordinates, not the table's.
    QStyleOptionViewItem mark(opt);
    mark.rect = QRect(QPoint(0, 0), check.size());
    switch (opt.checkState) {
        case Qt::Unchecked: mark.state |= QStyle::State_Off; break;
        case Qt::PartiallyChecked: mark.state |= QStyle::State_NoChange; break;
        case Qt::Checked: mark.state |= QStyle::State_On; break;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QString key;
    for (const qint64 n : {qint64(mark.state), qint64(check.width()), qint64(check.height()), qint64(opt.direction),
                           qint64(opt.palette.cacheKey()), qint64(quintptr(style)), qint64(dpr * 1000.0)}) {
        key += QString::number(n);
        key += QLatin1Char(',');
    }
    auto it = marks_.constFind(key);
    if (it == marks_.cend()) {
        if (marks_.size() >= MAX_MARKS) marks_.clear();
        // Sized in device pixels: a 16 by 16 mark at ratio 1.5 takes 24 by 24 pixels, and the
        // ratio set next makes it cover 16 by 16 again.
        QPixmap pm(check.size() * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the pixmap is copied into the cache.
            QPainter p(&pm);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &mark, &p, widget);
        }
        it = marks_.insert(key, pm);
    }
    painter->drawPixmap(check.topLeft(), *it);
    painter->restore();
}

}  // namespace orvex
