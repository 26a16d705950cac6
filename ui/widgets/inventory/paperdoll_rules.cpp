/*
 * Decides the look of the character card as plain values: colours picked by tier name, two text
 * lines, and a scaled size with the rectangle to cut from it. The functions share no state and can
 * be called in any order.
 */
#include "ui/widgets/inventory/paperdoll_rules.h"

#include "core/text.h"

#include <algorithm>

namespace orvex::inventory {

AuraColours aura_colours(const QString& tier) {
    if (tier == QLatin1String("plus")) return {{16, 185, 129, 195}, "#6EE7B7"};
    if (tier == QLatin1String("star")) return {{14, 165, 233, 210}, "#7DD3FC"};
    if (tier == QLatin1String("moon")) return {{147, 51, 234, 220}, "#D8B4FE"};
    if (tier == QLatin1String("sun")) return {{245, 158, 11, 225}, "#FDE047"};
    return {{56, 189, 248, 155}, "#93C5FD"};
}

QString card_top_line(const QString& name, int level) {
    // The name is the server's: one plain line, cut, so it can neither
    // break the line nor turn the level after it.
    QString text = name.isEmpty() ? QStringLiteral("VavUVO Kahramanı") : text::shown_line(name);
    // Level 0 and negative levels add nothing, so the name then stands alone.
    if (level > 0) text += QStringLiteral("  Lv.") + QString::number(level);
    return text;
}

QString card_bottom_line(const QString& race) {
    if (race.toLower().contains(QLatin1String("eu"))) return QStringLiteral("Avrupa (EU)");
    if (!race.isEmpty()) return QStringLiteral("Çin (CH)");
    return QStringLiteral("VavUVO");
}

CardCrop card_crop(QSize image, QSize card) {
    // An image of 100x250 on a card of 50x75 scales to 50x125, and the cut starts at (0, 25).
    const QSize scaled = image.scaled(card, Qt::KeepAspectRatioByExpanding);
    const int sx = std::max(0, (scaled.width() - card.width()) / 2);
    const int sy = std::max(0, (scaled.height() - card.height()) / 2);
    return {scaled, QRect(sx, sy, card.width(), card.height())};
}

}  // namespace orvex::inventory
