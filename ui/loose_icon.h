#pragma once

// An icon file beside the program (a loose "ui/icons/..." in the user
// folder), read through the one reader (core/platform/regular_file.h): a
// FIFO or a device standing there is never waited on, a file past its
// bound never read; a link is followed (the file is shipped, not one the
// program made). Nothing asks Qt to open the path itself, now or when the
// icon is drawn. Interface thread.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <optional>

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

}  // namespace orvex
