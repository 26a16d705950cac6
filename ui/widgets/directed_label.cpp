#include "ui/widgets/directed_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace orvex {

DirectedLabel::DirectedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);  // a tile can hold a server's words
}

void DirectedLabel::paintEvent(QPaintEvent* event) {
    if (textFormat() != Qt::PlainText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::LayoutDirection dir = layoutDirection();
    int flags = int(QStyle::visualAlignment(dir, alignment()));
    flags |= dir == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    if (wordWrap()) flags |= Qt::TextWordWrap;
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawItemText(&p, r, flags, opt.palette, isEnabled(), text(), foregroundRole());
}

}  // namespace orvex
