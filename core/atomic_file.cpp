#include "core/atomic_file.h"

#include <QLockFile>
#include <QSaveFile>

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

}  // namespace orvex
