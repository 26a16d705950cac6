#pragma once

// Pictures of the demo data, drawn pixel by pixel (no fonts, so no
// application object is needed) and the same for the same name.

#include <QByteArray>
#include <QImage>
#include <string_view>

namespace orvex::datagen {

enum class IconShape { Disc, Diamond, Square, Ring };

// A w x h icon whose colour and motif follow from its name.
QImage icon_image(std::string_view name, int w, int h, IconShape shape);
// A w x h head-and-shoulders silhouette on a tinted background.
QImage portrait_image(std::string_view key, int w, int h);

QByteArray encode_png(const QImage& img);
QByteArray encode_webp(const QImage& img);  // throws OrvexError without WebP support
// An imported texture: an engine-style header, then the WebP picture.
QByteArray make_ctex(const QImage& img);

}  // namespace orvex::datagen
