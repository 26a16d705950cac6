#pragma once

// The common reasons a file or folder could not be used, as texts of the
// program: the path (native separators) and the system's words are plain
// arguments. For OrvexError and the save lines; any thread.

#include <QString>

#include "core/i18n/source_text.h"

namespace orvex {

SourceText cannot_read(const QString& path, const QString& why);    // "{1} okunamadı: {2}"
SourceText cannot_write(const QString& path, const QString& why);   // "{1} yazılamadı: {2}"
SourceText cannot_create(const QString& path, const QString& why);  // "{1} oluşturulamadı: {2}"
SourceText folder_not_made(const QString& dir);                      // "klasör oluşturulamadı: {1}"

}  // namespace orvex
