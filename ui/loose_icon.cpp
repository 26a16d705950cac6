/*
 * Turns image files on disk into icons, pixmaps and style sheet urls without handing Qt a path to
 * open. Each entry point first checks that the file exists, then takes its bytes through one
 * bounded read; icons and pixmaps are decoded from those bytes at once, while sheet urls go
 * through a process-wide store that registers them as resources. A file that exists but can't be
 * read ends as empty bytes.
 */
#include "ui/loose_icon.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <atomic>
#include <memory>

#include "core/platform/regular_file.h"
#include "ui/memory_resource.h"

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

// The bytes of the file at `path`; empty when it gives none.
QByteArray bytes_of(const QString& path) {
    FileRead got = read_regular_file(path, LOOSE_ICON_MAX_BYTES, LinkUse::Followed);
    return got.read() ? std::move(got.bytes) : QByteArray();
}

// The images the file at `path` gives, in the order it holds them.
QList<QImage> images_of(const QString& path) {
    QByteArray bytes = bytes_of(path);
    QList<QImage> out;
    if (bytes.isEmpty()) return out;
    // The buffer refers to bytes without copying them, so bytes must outlive the reader.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return out;
    QImageReader reader(&buffer);
    // An .ico holds one image a size; every other kind one.
    for (int guard = 0; guard < 64; ++guard) {
        const QImage image = reader.read();
        if (!image.isNull()) out.push_back(image);
        // A failed read doesn't end the loop, so the images after a damaged one are still
        // collected; at most 64 are tried.
        if (!reader.jumpToNextImage()) break;
    }
    return out;
}

}  // namespace

std::optional<QIcon> loose_icon(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    const QList<QImage> images = images_of(path);
    // QIcon takes ownership of the engine.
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

struct SheetImages::Kept {
    QString name;
    QByteArray bytes;
    std::unique_ptr<MemoryResource> resource;
};

SheetImages::SheetImages(int bound) : bound_(bound) {}

// Defined here because destroying the vector needs the complete Kept and MemoryResource types.
SheetImages::~SheetImages() = default;

int SheetImages::size() const { return int(kept_.size()); }

QString SheetImages::url_of(const QString& name, const QByteArray& bytes) {
    for (const Kept& image : kept_)
        if (image.name == name && image.bytes == bytes) return image.resource->url();
    // With a bound of 16, a 17th distinct image recurses once with empty bytes, which skip this
    // test. Such empty entries can take size() past the bound.
    if (size() >= bound_ && !bytes.isEmpty()) return url_of(name, {});
    // Every object's roots apart from every other's.
    static std::atomic<quint64> roots{0};
    const QString root = QStringLiteral("/orvex/loose/%1").arg(roots.fetch_add(1));
    auto resource = std::make_unique<MemoryResource>(root, name, bytes);
    if (!resource->ok()) return {};
    kept_.push_back({name, bytes, std::move(resource)});
    return kept_.back().resource->url();
}

SheetImages& SheetImages::of_process() {
    static auto* images = new SheetImages;
    return *images;
}

std::optional<QString> loose_sheet_url(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    // A file whose contents changed gets a new url; the old entry stays and still counts towards
    // the bound.
    const QString url = SheetImages::of_process().url_of(QFileInfo(path).fileName(), bytes_of(path));
    if (url.isEmpty()) return std::nullopt;
    return url;
}

}  // namespace orvex
