#include "core/file_errors.h"

#include <QDir>

namespace orvex {

namespace {

PlainArg native(const QString& path) { return plain(QDir::toNativeSeparators(path)); }

}  // namespace

SourceText cannot_read(const QString& path, const QString& why) {
    return SourceText(QStringLiteral("{1} okunamadı: {2}"), {native(path), plain(why)});
}

SourceText cannot_write(const QString& path, const QString& why) {
    return SourceText(QStringLiteral("{1} yazılamadı: {2}"), {native(path), plain(why)});
}

SourceText cannot_create(const QString& path, const QString& why) {
    return SourceText(QStringLiteral("{1} oluşturulamadı: {2}"), {native(path), plain(why)});
}

SourceText folder_not_made(const QString& dir) {
    return SourceText(QStringLiteral("klasör oluşturulamadı: {1}"), {native(dir)});
}

}  // namespace orvex
