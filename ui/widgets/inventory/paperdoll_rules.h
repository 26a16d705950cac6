#pragma once

// What the character card draws, decided without a widget: the frame and
// accent colours of an aura tier, the top and bottom lines (in Turkish; the
// card translates them when it paints), and where the scaled character
// image is cut so that it covers the card centred.

#include <QRect>
#include <QSize>
#include <QString>

#include "ui/widgets/inventory/item_slot_rules.h"

namespace orvex::inventory {

struct AuraColours {
    Rgba frame;
    const char* accent;
};
// "normal", "plus", "star", "moon", "sun" as written; anything else is "normal".
AuraColours aura_colours(const QString& tier);

// The name (or "VavUVO Kahramanı") and, above level 0, "  Lv." and the
// level; the name as one plain line of at most text::SHOWN_NAME_CHARS.
QString card_top_line(const QString& name, int level);
// "Avrupa (EU)" when the race's lower case holds "eu", "Çin (CH)" for any
// other race, "VavUVO" for none.
QString card_bottom_line(const QString& race);

// The image scaled to cover `card` keeping its proportions, and the part of
// it drawn: centred, an odd excess cutting one more line on the right or
// bottom than on the left or top.
struct CardCrop {
    QSize scaled;
    QRect source;
};
CardCrop card_crop(QSize image, QSize card);

}  // namespace orvex::inventory
