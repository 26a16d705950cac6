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

}  // namespace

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
    const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect inner = text_rect.adjusted(margin, 0, -margin, 0);
    if (opt.text.isEmpty()) {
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
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QPalette::ColorGroup cg = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                    : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                         : QPalette::Inactive;
    painter->save();
    painter->setPen(opt.palette.color(cg, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    const QRect place = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                            QSize(inner.width(), int(l.height)), inner);
    l.layout->draw(painter, place.topLeft());
    painter->restore();
}

}  // namespace orvex
