#pragma once

// An icon or image file beside the program (a loose "ui/icons/..." in the
// user folder), read through the one reader (core/platform/regular_file.h):
// a FIFO or a device standing there is never waited on, a file past its
// bound never read; a link is followed (the file is shipped, not one the
// program made). Nothing asks Qt to open the path itself, now or when the
// icon is drawn: a style sheet names the bytes read, kept as a resource.
// Interface thread.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <optional>
#include <vector>

namespace orvex {

// The most of an icon file read.
inline constexpr qint64 LOOSE_ICON_MAX_BYTES = qint64(16) << 20;

// The icon of the file at `path`: nullopt when nothing is there; else every
// image the file holds (an .ico holds several sizes). A file that gives no
// image (refused, unreadable or undecodable) is still taken as the icon:
// one that is not null and shows nothing (no available size).
std::optional<QIcon> loose_icon(const QString& path);

// The first image of the file at `path`; null when nothing is there or it
// gives no image.
QPixmap loose_pixmap(const QString& path);

class MemoryResource;

// The most distinct loose images a process keeps for style sheets (each
// window names the same few files).
inline constexpr int LOOSE_SHEET_IMAGES_KEPT = 16;

// Images a style sheet names, as resources Qt reads from memory: each is
// registered at its first use and kept while the object lives (a sheet
// may draw it at any time), the same file name and bytes under one url.
class SheetImages {
public:
    explicit SheetImages(int bound = LOOSE_SHEET_IMAGES_KEPT);
    ~SheetImages();
    SheetImages(const SheetImages&) = delete;
    SheetImages& operator=(const SheetImages&) = delete;

    // The url of `bytes` as the file `name` (":/orvex/loose/<n>/<name>");
    // past the bound a new image is taken as one that gives no bytes (an
    // empty one costs nothing: one a name). Empty when Qt refused it.
    QString url_of(const QString& name, const QByteArray& bytes);
    int size() const;

    // The process's images, kept to its end (never taken apart: Qt's list
    // of resources may be gone by then).
    static SheetImages& of_process();

private:
    struct Kept;
    int bound_;
    std::vector<Kept> kept_;
};

// A url a style sheet names for the image file at `path`, in place of the
// path: the file's bytes as read now (`SheetImages::of_process`). nullopt
// when nothing is there. A file that gives no bytes (refused or
// unreadable) is still taken: its url names an empty file, which draws
// nothing.
std::optional<QString> loose_sheet_url(const QString& path);

}  // namespace orvex
