/*
 * Paints the fallback portrait in layers on one pixmap: the framed square first, then a single
 * letter over it.
 */
#include "manager/default_avatar.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>

namespace orvex {

QPixmap _make_default_avatar(const QString& letter) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(QColor(0x1E, 0x29, 0x3B));
    p.setPen(QPen(QColor(0x33, 0x41, 0x55), 1));
    // Inset by 1 so the one-pixel frame, centred on the edge, spans 0.5 to 39.5 and is not
    // clipped.
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 8, 8, Qt::AbsoluteSize);
    p.setPen(QColor(0xFA, 0xCC, 0x15));
    QFont f(QStringLiteral("Segoe UI"), 14);
    f.setBold(true);
    p.setFont(f);
    // QString::toUpper is the locale-independent full mapping ("i" -> "I").
    QString ch = QStringLiteral("O");
    if (!letter.isEmpty()) {
        // A character outside the BMP takes two UTF-16 units; taking one would leave half a pair.
        const qsizetype n = letter.at(0).isHighSurrogate() && letter.size() > 1 ? 2 : 1;
        ch = letter.left(n).toUpper();
    }
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, ch);
    p.end();
    return pm;
}

}  // namespace orvex
