#include "core/atomic_file.h"

#include <QLockFile>
#include <QSaveFile>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"

namespace orvex {

bool write_file_atomic(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    if (f.write(data) != data.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

bool write_json_atomic(const QString& path, const boost::json::value& v, QString* error) {
    std::string text = json::dump_pretty(v);
    text += '\n';
    return write_file_atomic(path, QByteArray::fromStdString(text), error);
}

FileLock::FileLock(const QString& target_path, int timeout_ms)
    : lock_(std::make_unique<QLockFile>(target_path + QStringLiteral(".lock"))) {
    // A lock is stale only when its holder is gone: a live holder may keep
    // it as long as it needs (a download holds the update stage for minutes).
    lock_->setStaleLockTime(0);
    locked_ = lock_->tryLock(timeout_ms);
}

FileLock::~FileLock() {
    if (locked_) lock_->unlock();
}

bool merge_json_members(const QString& path, const boost::json::object& members, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("no path"));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return fail(QStringLiteral("cannot create ") + info.absolutePath());
    FileLock lock(info.absoluteFilePath());
    if (!lock.locked()) return fail(QStringLiteral("file is locked: ") + info.absoluteFilePath());

    boost::json::object obj;
    if (info.exists()) {
        auto parsed = json::read_file(QFile::encodeName(info.absoluteFilePath()).toStdString());
        // A file we cannot make sense of keeps the settings it may hold.
        if (!parsed) return fail(QStringLiteral("cannot read ") + info.absoluteFilePath());
        if (parsed->is_object()) {
            obj = std::move(parsed->get_object());
        } else if (!json::is_empty(*parsed)) {
            return fail(QStringLiteral("not an object: ") + info.absoluteFilePath());
        }
    }
    for (const auto& m : members) obj[m.key()] = m.value();
    return write_json_atomic(info.absoluteFilePath(), obj, error);
}

}  // namespace orvex
