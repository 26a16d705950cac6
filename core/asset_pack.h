#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <boost/json/value.hpp>
#include <optional>

namespace orvex {

// Read access to the shipped read-only files by relative path ("/"
// separators), served from data/assets.pack when one is present and from
// loose files below the bundle directory otherwise. Safe from any thread,
// except load_pixmap (QPixmap is interface-thread only; workers use
// load_image).
//
// A missing file gives nullopt / an empty list / a null image, never an
// error; damaged packed data and text that is not JSON throw DataError /
// ConversionError to the caller.
class AssetPack;

// The process-wide instance, created on first use.
AssetPack& ASSETS();

// Tests and tools: rebuild the process-wide instance for the current user
// and bundle directories (after set_user_dir_override).
void reload_assets();

}  // namespace orvex
