#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <mutex>

#include "core/errors.h"

namespace orvex {

namespace {

std::mutex g_override_mutex;
QString g_override;

QString override_dir() {
    std::lock_guard<std::mutex> lk(g_override_mutex);
    return g_override;
}

QString executable_dir() {
#if defined(_WIN32)
    // The Windows build asks the loader for the module path (not built here).
    return QDir::currentPath();
#else
    const QString real = executable_path();
    if (!real.isEmpty()) return QFileInfo(real).absolutePath();
    return QDir::currentPath();
#endif
}

}  // namespace

QString executable_path() {
#if defined(_WIN32)
    return QCoreApplication::applicationFilePath();
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}

bool is_compiled() { return true; }

QString get_bundle_dir() {
    const QString o = override_dir();
    return QDir::toNativeSeparators(QDir::cleanPath(o.isEmpty() ? executable_dir() : o));
}

QString get_user_dir() { return get_bundle_dir(); }

QString join_path(const QString& root, const QStringList& parts) {
    QString out = root;
    for (const auto& p : parts) {
        if (!out.endsWith(QDir::separator())) out += QDir::separator();
        out += p;
    }
    return QDir::toNativeSeparators(out);
}

QString get_user_data_path(const QStringList& parts) {
    const QString base = join_path(get_user_dir(), {QStringLiteral("data")});
    if (!QDir().mkpath(base) || !QFileInfo(base).isDir())
        throw OrvexError(SourceText(QStringLiteral("Veri klasörü oluşturulamadı: {1}"), {plain(base)}));
    return join_path(base, parts);
}

QString user_data_path_as_is(const QStringList& parts) {
    return join_path(join_path(get_user_dir(), {QStringLiteral("data")}), parts);
}

void set_user_dir_override(const QString& dir) {
    std::lock_guard<std::mutex> lk(g_override_mutex);
    g_override = dir;
}

}  // namespace orvex
