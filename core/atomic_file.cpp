#include "core/atomic_file.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>
#include <QSaveFile>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app_paths.h"
#include "core/file_errors.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/platform/held_lock_file.h"

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex {

namespace {

// Fills a temporary file beside `path` through `fill` and renames it over
// `path`; a fill that fails leaves the old file as it was.
bool write_atomic(const QString& path, const std::function<bool(QSaveFile&)>& fill, QString* error) {
#if defined(Q_OS_UNIX)
    // A save writes at its own name: a symbolic link standing there (made
    // by someone else, or dangling) would have the save resolve it and
    // write over what it points at. The link goes and the save makes a
    // plain file; what it pointed at stays as it was. A hard link needs
    // nothing: the rename below gives the name a new file of its own.
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(native.constData()) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
#endif
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    if (!fill(f)) {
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

}  // namespace

bool write_file_atomic(const QString& path, const QByteArray& data, QString* error) {
    return write_atomic(path, [&data](QSaveFile& f) { return f.write(data) == data.size(); }, error);
}

bool write_json_atomic(const QString& path, const boost::json::value& v, QString* error) {
    // Written as the text grows: a large file is never whole in memory.
    return write_atomic(path, [&v](QSaveFile& f) {
        const auto put = [&f](std::string_view piece) { return f.write(piece.data(), qint64(piece.size())) == qint64(piece.size()); };
        return json::write_pretty(v, put) && put("\n");
    }, error);
}

namespace {

// QSaveFile's six letters, drawn from both cases: a word a user may give a
// copy ("backup", "BACKUP") is never taken for one.
bool left_save_mark(QStringView mark) {
    if (mark.size() != 6) return false;
    bool upper = false;
    bool lower = false;
    for (const QChar c : mark) {
        if (c >= u'A' && c <= u'Z') upper = true;
        else if (c >= u'a' && c <= u'z') lower = true;
        else return false;
    }
    return upper && lower;
}

}  // namespace

int remove_left_saves(const QString& folder, const QStringList& suffixes) {
    int removed = 0;
    const QDir dir(folder);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const qsizetype dot = name.size() - 7;
        if (dot <= 0 || name.at(dot) != u'.' || !left_save_mark(QStringView(name).mid(dot + 1))) continue;
        const QStringView target = QStringView(name).left(dot);
        if (std::none_of(suffixes.begin(), suffixes.end(), [&](const QString& s) { return target.endsWith(s); })) continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
#if defined(Q_OS_UNIX)
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
            st.st_uid != ::geteuid() || now - qint64(st.st_mtime) < LEFT_SAVE_AGE_S)
            continue;
        if (::unlink(native.constData()) == 0) ++removed;
#else
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink() || !info.isFile() || info.lastModified().toSecsSinceEpoch() > now - LEFT_SAVE_AGE_S) continue;
        if (QFile::remove(info.filePath())) ++removed;
#endif
    }
    return removed;
}

void remove_left_saves_of_the_data_folder() {
    try {
        const QString data = get_user_data_path();
        remove_left_saves(data, {QStringLiteral(".json"), QStringLiteral(".dat")});
        for (const char* sub : {"profiles", "manager_telemetry"})
            remove_left_saves(join_path(data, {QString::fromLatin1(sub)}), {QStringLiteral(".json")});
    } catch (...) {
    }
}

namespace {

// Why a lock was not taken, for the line that quotes it.
enum class LockMiss { InTime, Permission, NotMade };

SourceText lock_miss_text(LockMiss miss, const QString& target_path) {
    const QString lock_path = target_path + QStringLiteral(".lock");
    switch (miss) {
    case LockMiss::InTime:
        return SourceText(QStringLiteral("{1}: kilit zamanında alınamadı"), {plain(target_path)});
    case LockMiss::Permission:
        return SourceText(QStringLiteral("{1}: izin verilmedi (klasöre yazılamıyor)"), {plain(lock_path)});
    case LockMiss::NotMade:
        break;
    }
    return SourceText(QStringLiteral("{1}: kilit dosyası oluşturulamadı"), {plain(lock_path)});
}

}  // namespace

FileLock::FileLock(const QString& target_path, int timeout_ms, Hold hold) {
    QDeadlineTimer deadline(std::max(0, timeout_ms));
    if (hold == Hold::Long) {
        // Only its holder's life keeps a long lock: a left-behind file is
        // no holder, whatever it names. Tried at the steady interval.
        held_ = std::make_unique<HeldLockFile>();
        for (;;) {
            switch (held_->take(target_path + QStringLiteral(".lock"))) {
            case HeldLockFile::Outcome::Taken:
            case HeldLockFile::Outcome::NoLocks:
                locked_ = true;
                return;
            case HeldLockFile::Outcome::Refused:
                error_ = lock_miss_text(LockMiss::Permission, target_path);
                return;
            case HeldLockFile::Outcome::NotMade:
                error_ = lock_miss_text(LockMiss::NotMade, target_path);
                return;
            case HeldLockFile::Outcome::Blocked:
                error_ = HeldLockFile::blocked_line(target_path + QStringLiteral(".lock"));
                return;
            case HeldLockFile::Outcome::Held:
                break;
            }
            const qint64 left = deadline.remainingTime();
            if (left <= 0) {
                error_ = lock_miss_text(LockMiss::InTime, target_path);
                busy_ = true;
                return;
            }
            QThread::msleep(std::min<qint64>(RETRY_MS, left));
        }
    }
    lock_ = std::make_unique<QLockFile>(target_path + QStringLiteral(".lock"));
    // A short holder never holds for seconds, so a lock file that old was
    // left behind, whoever it names, and one without a readable holder (a
    // process killed between creating and writing it) is taken over once
    // it is that old. Qt frees a left-behind file only when no live holder
    // keeps its native lock on it.
    lock_->setStaleLockTime(SHORT_STALE_MS);
    // Tried at a steady interval: QLockFile's own wait doubles its pauses,
    // so another process saving without pause could win every try. Even a
    // steady try loses to a holder that takes the lock again the moment it
    // lets go, so a waiter that missed claims the next turn with a second
    // lock file and the others leave the lock to it: the lock passes in the
    // order the waits began and no save waits longer than one other hold.
    // The turn file is a short lock of its own, so a waiter that died frees
    // it at once and one on another host after SHORT_STALE_MS.
    const QString turn_path = target_path + QStringLiteral(".lock.turn");
    QLockFile turn(turn_path);
    turn.setStaleLockTime(SHORT_STALE_MS);
    bool my_turn = false;
    bool timed_out = false;
    for (;;) {
        // A call that does not wait (timeout 0) has no turn to keep.
        if (my_turn || timeout_ms <= 0 || !QFileInfo::exists(turn_path)) {
            locked_ = lock_->tryLock(0);
            if (locked_) break;
            if (lock_->error() != QLockFile::LockFailedError) break;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        if (!my_turn) my_turn = turn.tryLock(0);
        QThread::msleep(std::min<qint64>(RETRY_MS, left));
    }
    if (my_turn) turn.unlock();
    if (locked_) return;
    switch (timed_out ? QLockFile::LockFailedError : lock_->error()) {
    case QLockFile::LockFailedError:
        error_ = lock_miss_text(LockMiss::InTime, target_path);
        busy_ = true;
        break;
    case QLockFile::PermissionError:
        error_ = lock_miss_text(LockMiss::Permission, target_path);
        break;
    default:
        error_ = lock_miss_text(LockMiss::NotMade, target_path);
        break;
    }
}

FileLock::~FileLock() {
    if (locked_ && lock_) lock_->unlock();
}

bool merge_json_members(const QString& path, const boost::json::object& members, SourceText* error) {
    auto fail = [error](const SourceText& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return fail(SourceText(QStringLiteral("Dosya yolu boş")));
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    if (!QDir().mkpath(info.absolutePath()))
        return fail(folder_not_made(info.absolutePath()));
    FileLock lock(file);
    if (!lock.locked()) return fail(lock.error());

    boost::json::object obj;
    if (info.exists()) {
        auto parsed = json::read_file(QFile::encodeName(file).toStdString());
        // A file we cannot make sense of keeps the settings it may hold.
        if (!parsed) return fail(SourceText(QStringLiteral("{1}: okunamadı"), {plain(file)}));
        if (parsed->is_object()) {
            obj = std::move(parsed->get_object());
        } else if (!json::is_empty(*parsed)) {
            return fail(SourceText(QStringLiteral("{1}: bir nesne değil"), {plain(file)}));
        }
    }
    for (const auto& m : members) obj[m.key()] = m.value();
    QString why;
    if (write_json_atomic(file, obj, &why)) return true;
    return fail(as_given(why));
}

}  // namespace orvex
