#include "ui/flag_icons.h"

#include <QPainter>
#include <QPixmap>

namespace orvex {

namespace {

void paint_flag(QPainter& p, const QString& code) {
    if (code == u"tr") {
        p.fillRect(0, 0, 22, 15, QColor(QStringLiteral("#E30A17")));
        p.setBrush(QColor(QStringLiteral("#FFFFFF")));
        p.setPen(Qt::NoPen);
        p.drawEllipse(5, 3, 8, 9);
        p.setBrush(QColor(QStringLiteral("#E30A17")));
        p.drawEllipse(7, 4, 7, 7);
        p.setBrush(QColor(QStringLiteral("#FFFFFF")));
        p.drawEllipse(13, 6, 3, 3);
    } else if (code == u"en") {
        p.fillRect(0, 0, 22, 15, QColor(QStringLiteral("#012169")));
        p.setPen(QPen(QColor(QStringLiteral("#FFFFFF")), 3));
        p.drawLine(0, 0, 22, 15);
        p.drawLine(22, 0, 0, 15);
        p.setPen(QPen(QColor(QStringLiteral("#FFFFFF")), 4));
        p.drawLine(11, 0, 11, 15);
        p.drawLine(0, 7, 22, 7);
        p.setPen(QPen(QColor(QStringLiteral("#C8102E")), 2));
        p.drawLine(11, 0, 11, 15);
        p.drawLine(0, 7, 22, 7);
    } else if (code == u"ar") {
        p.fillRect(0, 0, 6, 15, QColor(QStringLiteral("#EF3340")));
        p.fillRect(6, 0, 16, 5, QColor(QStringLiteral("#00732F")));
        p.fillRect(6, 5, 16, 5, QColor(QStringLiteral("#FFFFFF")));
        p.fillRect(6, 10, 16, 5, QColor(QStringLiteral("#111827")));
    } else if (code == u"vi") {
        p.fillRect(0, 0, 22, 15, QColor(QStringLiteral("#DA251D")));
        p.setBrush(QColor(QStringLiteral("#FFFF00")));
        p.setPen(Qt::NoPen);
        p.drawEllipse(8, 4, 6, 6);
    } else if (code == u"es") {
        p.fillRect(0, 0, 22, 4, QColor(QStringLiteral("#AA151B")));
        p.fillRect(0, 4, 22, 7, QColor(QStringLiteral("#F1BF00")));
        p.fillRect(0, 11, 22, 4, QColor(QStringLiteral("#AA151B")));
    }
}

}  // namespace

QIcon _make_flag_icon(const QString& code) {
    QPixmap pm(22, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint_flag(p, code);
    p.setPen(QPen(QColor(QStringLiteral("#334155")), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 21, 14);
    p.end();
    return QIcon(pm);
}

}  // namespace orvex
