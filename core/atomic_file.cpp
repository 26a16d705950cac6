#include "core/atomic_file.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QRandomGenerator>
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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex {

namespace {

// Fills a temporary file beside `path` through `fill` and renames it over
// `path`; a fill that fails leaves the old file as it was.
bool write_atomic(const QString& path, const std::function<bool(QFileDevice&)>& fill, QString* error) {
#if defined(Q_OS_UNIX)
    const auto fail = [error](int err) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    // A save writes at its own name: a symbolic link standing there (made
    // by someone else, or dangling) would have the save resolve it and
    // write over what it points at. The link goes and the save makes a
    // plain file; what it pointed at stays as it was. A hard link needs
    // nothing: the rename below gives the name a new file of its own.
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    const bool found = ::lstat(native.constData(), &st) == 0;
    if (found && S_ISLNK(st.st_mode) && ::unlink(native.constData()) != 0) return fail(errno);
    // The file that replaces a regular one keeps its permissions; a new
    // one takes the process's default.
    const bool keep_mode = found && S_ISREG(st.st_mode);
    QString temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = save_temporary_name(path);
        fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    keep_mode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd < 0) return fail(EEXIST);
    const QByteArray temp_native = QFile::encodeName(temp);
    if (keep_mode) ::fchmod(fd, st.st_mode & 07777);
    QFile f;
    if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(temp_native.constData());
        return fail(EBADF);
    }
    // Flushed to the disk before the rename: after a crash the name holds
    // the old file or the whole new one.
    const bool filled = fill(f) && f.flush();
    const int sync_err = filled && ::fsync(fd) != 0 ? errno : 0;
    if (!filled || sync_err != 0) {
        if (error) *error = sync_err != 0 ? QString::fromLocal8Bit(std::strerror(sync_err)) : f.errorString();
        f.close();
        ::unlink(temp_native.constData());
        return false;
    }
    f.close();
    if (::rename(temp_native.constData(), native.constData()) != 0) {
        const int err = errno;
        ::unlink(temp_native.constData());
        return fail(err);
    }
    return true;
#else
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
#endif
}

}  // namespace

bool write_file_atomic(const QString& path, const QByteArray& data, QString* error) {
    return write_atomic(path, [&data](QFileDevice& f) { return f.write(data) == data.size(); }, error);
}

bool write_json_atomic(const QString& path, const boost::json::value& v, QString* error) {
    // Written as the text grows: a large file is never whole in memory.
    return write_atomic(path, [&v](QFileDevice& f) {
        const auto put = [&f](std::string_view piece) { return f.write(piece.data(), qint64(piece.size())) == qint64(piece.size()); };
        return json::write_pretty(v, put) && put("\n");
    }, error);
}

namespace {

constexpr QStringView SAVE_MARK = u".orvex-save-";
constexpr qsizetype SAVE_LETTERS = 6;

// The six letters of a save's temporary name: Latin letters of both cases.
bool save_letters(QStringView letters) {
    return letters.size() == SAVE_LETTERS && std::all_of(letters.begin(), letters.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
           });
}

}  // namespace

QString save_temporary_name(const QString& target) {
    QString name = target + SAVE_MARK.toString();
    for (qsizetype i = 0; i < SAVE_LETTERS; ++i) {
        const quint32 v = QRandomGenerator::global()->bounded(52u);
        name += QChar(char16_t(v < 26 ? u'A' + v : u'a' + (v - 26)));
    }
    return name;
}

std::optional<QStringView> save_target(QStringView name) {
    const qsizetype mark = name.size() - SAVE_LETTERS - SAVE_MARK.size();
    if (mark <= 0 || name.sliced(mark, SAVE_MARK.size()) != SAVE_MARK || !save_letters(name.sliced(name.size() - SAVE_LETTERS)))
        return std::nullopt;
    return name.first(mark);
}

int remove_left_saves(const QString& folder, const QStringList& suffixes) {
    int removed = 0;
    const QDir dir(folder);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const std::optional<QStringView> target = save_target(name);
        if (!target) continue;
        if (std::none_of(suffixes.begin(), suffixes.end(), [&](const QString& s) { return target->endsWith(s); })) continue;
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

namespace {

// The line of a lock not taken for `outcome` (none when taken).
SourceText miss_line(HeldLockFile::Outcome outcome, const QString& target_path) {
    switch (outcome) {
    case HeldLockFile::Outcome::Taken:
    case HeldLockFile::Outcome::NoLocks:
        return {};
    case HeldLockFile::Outcome::Held:
        return lock_miss_text(LockMiss::InTime, target_path);
    case HeldLockFile::Outcome::Refused:
        return lock_miss_text(LockMiss::Permission, target_path);
    case HeldLockFile::Outcome::NotMade:
        break;
    case HeldLockFile::Outcome::Blocked:
        return HeldLockFile::blocked_line(target_path + QStringLiteral(".lock"));
    }
    return lock_miss_text(LockMiss::NotMade, target_path);
}

// Held now, or on a folder that keeps no such locks (nothing could keep
// another holder off there).
bool holds(HeldLockFile::Outcome outcome) {
    return outcome == HeldLockFile::Outcome::Taken || outcome == HeldLockFile::Outcome::NoLocks;
}

}  // namespace

FileLock::FileLock(const QString& target_path, int timeout_ms, Hold hold) : held_(std::make_unique<HeldLockFile>()) {
    // Both holds keep the kernel's lock on the open file (`HeldLockFile`):
    // only a live holder, of this process or another, keeps it, so a file
    // left behind blocks nobody, whatever it names, and a FIFO or a link
    // standing at the path is never opened. Tried at a steady interval.
    QDeadlineTimer deadline(std::max(0, timeout_ms));
    const QString lock_path = target_path + QStringLiteral(".lock");
    if (hold == Hold::Long) {
        for (;;) {
            const HeldLockFile::Outcome got = held_->take(lock_path);
            if (got != HeldLockFile::Outcome::Held || deadline.remainingTime() <= 0) {
                locked_ = holds(got);
                busy_ = got == HeldLockFile::Outcome::Held;
                error_ = miss_line(got, target_path);
                return;
            }
            QThread::msleep(std::min<qint64>(RETRY_MS, deadline.remainingTime()));
        }
    }
    // Even a steady try loses to a holder that takes the lock again the
    // moment it lets go, so a waiter that missed claims the next turn with
    // a second lock file and the others leave the lock to it: the lock
    // passes in the order the waits began and no save waits longer than
    // one other hold. The turn is a kernel lock too: a waiter that died
    // frees it at once, and the file it leaves is taken by the next waiter,
    // which removes it when done. A turn that cannot be taken by anyone (a
    // folder holding something or a file the user may not open at its
    // path) is no turn: the waiters then try the lock itself at the same
    // steady interval, as without turns.
    const QString turn_path = target_path + QStringLiteral(".lock.turn");
    HeldLockFile turn;
    bool my_turn = false;
    bool no_turns = false;
    HeldLockFile::Outcome got = HeldLockFile::Outcome::Held;
    for (;;) {
        // A call that does not wait (timeout 0) has no turn to keep.
        if (my_turn || no_turns || timeout_ms <= 0 || !QFileInfo::exists(turn_path)) {
            got = held_->take(lock_path);
            if (got != HeldLockFile::Outcome::Held) break;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            got = HeldLockFile::Outcome::Held;
            break;
        }
        if (!my_turn && !no_turns) {
            const HeldLockFile::Outcome turn_got = turn.take(turn_path);
            my_turn = holds(turn_got);
            no_turns = !my_turn && turn_got != HeldLockFile::Outcome::Held;
        }
        QThread::msleep(std::min<qint64>(RETRY_MS, left));
    }
    turn.release();
    locked_ = holds(got);
    busy_ = got == HeldLockFile::Outcome::Held;
    error_ = miss_line(got, target_path);
}

FileLock::~FileLock() = default;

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
