/*
 * Paints header sections from pixmaps kept under a key made of what their look depends on. A miss
 * has the base class draw the section into a new pixmap; hit or miss, the pixmap is then copied to
 * the section's place. Change events empty the cache before the base class handles them.
 */
#include "ui/tabs/loot/loot_header_view.h"

#include <QEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>

namespace orvex {

namespace {

// Past this many kept sections (titles times sizes and states after
// resizes, language and theme changes) the cache starts again.
constexpr qsizetype MAX_SECTIONS = 256;

}  // namespace

LootHeaderView::LootHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void LootHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Everything the section's drawing reads.
    QString key = opt.text;
    key += QLatin1Char('\n');
    for (const qint64 n :
         {qint64(rect.width()), qint64(rect.height()), qint64(opt.state), qint64(opt.position),
          qint64(opt.selectedPosition), qint64(opt.sortIndicator), qint64(opt.textAlignment),
          qint64(opt.iconAlignment), qint64(opt.orientation), qint64(opt.textElideMode),
          qint64(opt.isSectionDragTarget), qint64(opt.direction), qint64(opt.palette.cacheKey()),
          qint64(opt.icon.cacheKey()), qint64(quintptr(style())), qint64(dpr * 1000.0)}) {
        key += QString::number(n);
        key += QLatin1Char(',');
    }
    key += font().key();
    auto it = sections_.constFind(key);
    if (it == sections_.cend()) {
        if (sections_.size() >= MAX_SECTIONS) sections_.clear();
        QPixmap pm(rect.size() * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            // The base class draws at the section's own place, so a section at x 120 is shifted
            // back by 120 to land at the pixmap's left edge.
            p.translate(-rect.topLeft());
            QHeaderView::paintSection(&p, rect, logicalIndex);
        }
        it = sections_.insert(key, pm);
    }
    painter->drawPixmap(rect.topLeft(), *it);
}

void LootHeaderView::changeEvent(QEvent* e) {
    switch (e->type()) {
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::LanguageChange:
            sections_.clear();
            break;
        default: break;
    }
    QHeaderView::changeEvent(e);
}

}  // namespace orvex
