/*
 * Draws the demo pictures pixel by pixel and encodes them. A name is hashed, the hash picks the
 * colours, and the caller picks the size and, for icons, the shape, so equal arguments give equal
 * pixels. The encoders turn such an image into PNG or WebP bytes in memory and throw OrvexError
 * when Qt cannot write the format. The texture writer wraps the WebP bytes in a fixed binary
 * header, so it fails wherever WebP encoding fails.
 */
#include "tools/datagen/images.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
#include <cmath>
#include <cstdint>

#include "core/errors.h"

namespace orvex::datagen {

namespace {

// The constants and the order, XOR before multiply, must stay: changing either recolours every
// picture. Unsigned overflow wraps by definition, and reading bytes as unsigned char gives
// non-ASCII names the same hash whether or not plain char is signed.
std::uint32_t fnv1a(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Appends the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void put_u32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

QImage icon_image(std::string_view name, int w, int h, IconShape shape) {
    const std::uint32_t hash = fnv1a(name);
    const QColor base = QColor::fromHsv(int(hash % 360), 150 + int((hash >> 9) % 80), 200);
    const QColor dark = base.darker(260);
    const QColor light = base.lighter(150);
    QImage img(w, h, QImage::Format_ARGB32);
    // Pixel centres run from 0 to w - 1, so halving w - 1 keeps the motif symmetric for even and
    // odd sizes.
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double r = std::min(w, h) * 0.36;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx, dy = y - cy;
            bool inside = false;
            switch (shape) {
            case IconShape::Disc: inside = dx * dx + dy * dy <= r * r; break;
            case IconShape::Diamond: inside = std::fabs(dx) + std::fabs(dy) <= r * 1.3; break;
            case IconShape::Square: inside = std::fabs(dx) <= r && std::fabs(dy) <= r; break;
            case IconShape::Ring: {
                const double d = std::sqrt(dx * dx + dy * dy);
                inside = d <= r && d >= r * 0.55;
                break;
            }
            }
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            // The background fades to 70% brightness at the bottom row; the max avoids dividing by
            // zero when h is 1.
            const double t = double(y) / std::max(1, h - 1);
            QColor c = border ? light : inside ? base : QColor::fromRgbF(dark.redF() * (1 - t * 0.3), dark.greenF() * (1 - t * 0.3), dark.blueF() * (1 - t * 0.3));
            line[x] = c.rgba();
        }
    }
    return img;
}

QImage portrait_image(std::string_view key, int w, int h) {
    const std::uint32_t hash = fnv1a(key);
    const QColor bg = QColor::fromHsv(int(hash % 360), 90, 110);
    const QColor skin = QColor::fromHsv(25, 90, 220);
    const QColor cloth = QColor::fromHsv(int((hash >> 8) % 360), 170, 170);
    QImage img(w, h, QImage::Format_ARGB32);
    const double cx = w / 2.0, head_y = h * 0.36, head_r = w * 0.2;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx, dy = y - head_y;
            QColor c = bg;
            if (dx * dx + dy * dy <= head_r * head_r) c = skin;
            else if (y > h * 0.6 && std::fabs(dx) < w * 0.42 - (h - y) * 0.3) c = cloth;
            line[x] = c.rgba();
        }
    }
    return img;
}

QByteArray encode_png(const QImage& img) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG")) throw OrvexError("PNG encoding failed");
    return out;
}

QByteArray encode_webp(const QImage& img) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "webp");
    writer.setQuality(90);
    if (!writer.write(img)) throw OrvexError("WebP encoding failed: " + writer.errorString().toStdString());
    return out;
}

// The header is 56 bytes, the four-byte magic plus thirteen 32-bit fields, and the WebP data
// follows directly.
QByteArray make_ctex(const QImage& img) {
    const QByteArray webp = encode_webp(img);
    QByteArray out("GST2");
    put_u32(out, 1);                               // format version
    put_u32(out, std::uint32_t(img.width()));
    put_u32(out, std::uint32_t(img.height()));
    put_u32(out, 0);                               // flags
    put_u32(out, 0);                               // mipmap limit
    for (int i = 0; i < 3; ++i) put_u32(out, 0);   // reserved
    put_u32(out, 2);                               // data format: lossy image
    // Width sits in the low 16 bits and height in the high 16, so both must stay below 65536; 64 x
    // 32 gives 2097216.
    put_u32(out, std::uint32_t(img.width()) | (std::uint32_t(img.height()) << 16));
    put_u32(out, 0);                               // mipmaps
    put_u32(out, 5);                               // image format: RGBA8
    put_u32(out, std::uint32_t(webp.size()));
    out.append(webp);
    return out;
}

}  // namespace orvex::datagen
