#include "ui/loose_icon.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>

#include "core/platform/regular_file.h"

namespace orvex {

namespace {

// The icon of a file that gives no image: taken all the same, it draws
// nothing.
class NoImageEngine final : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QIconEngine* clone() const override { return new NoImageEngine; }
    QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return {}; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    bool isNull() override { return false; }
};

// The images the file at `path` gives, in the order it holds them.
QList<QImage> images_of(const QString& path) {
    FileRead got = read_regular_file(path, LOOSE_ICON_MAX_BYTES, LinkUse::Followed);
    QList<QImage> out;
    if (!got.read() || got.bytes.isEmpty()) return out;
    QBuffer buffer(&got.bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return out;
    QImageReader reader(&buffer);
    // An .ico holds one image a size; every other kind one.
    for (int guard = 0; guard < 64; ++guard) {
        const QImage image = reader.read();
        if (!image.isNull()) out.push_back(image);
        if (!reader.jumpToNextImage()) break;
    }
    return out;
}

}  // namespace

std::optional<QIcon> loose_icon(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    const QList<QImage> images = images_of(path);
    if (images.isEmpty()) return QIcon(new NoImageEngine);
    QIcon icon;
    for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QPixmap loose_pixmap(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const QList<QImage> images = images_of(path);
    return images.isEmpty() ? QPixmap() : QPixmap::fromImage(images.front());
}

}  // namespace orvex
