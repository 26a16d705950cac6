#include "core/kept_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace orvex {

void KeptFiles::keep(const QString& name, Paths paths, WriteBack write_back) {
    Entry e;
    e.name = name;
    e.paths = std::move(paths);
    e.write_back = std::move(write_back);
    update(e, false);
    entries_.push_back(std::move(e));
}

KeptFiles::Seen KeptFiles::look_at(const QString& path) {
    Seen s;
    s.path = path;
    const QString folder = QFileInfo(path).absolutePath();
#if defined(Q_OS_LINUX) && defined(STATX_BTIME)
    struct statx st {};
    // Never through a link: what stands at the path itself.
    s.there = ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &st) == 0;
    // A folder made anew may get the inode number of the one removed: its
    // birth time tells them apart where the file system keeps one.
    s.folder_there = ::statx(AT_FDCWD, QFile::encodeName(folder).constData(), 0, STATX_TYPE | STATX_INO | STATX_BTIME,
                             &st) == 0 &&
                     S_ISDIR(st.stx_mode);
    if (s.folder_there) {
        s.folder_dev = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
        s.folder_ino = quint64(st.stx_ino);
        if (st.stx_mask & STATX_BTIME) s.folder_born = {qint64(st.stx_btime.tv_sec), qint64(st.stx_btime.tv_nsec)};
    }
#elif defined(Q_OS_UNIX)
    struct stat st {};
    // Never through a link: what stands at the path itself.
    s.there = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    s.folder_there = ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (s.folder_there) {
        s.folder_dev = quint64(st.st_dev);
        s.folder_ino = quint64(st.st_ino);
    }
#else
    s.there = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    s.folder_there = QFileInfo(folder).isDir();
#endif
    return s;
}

void KeptFiles::update(Entry& e, bool report) {
    const QStringList paths = e.paths ? e.paths() : QStringList();
    std::vector<Seen> now;
    now.reserve(std::size_t(paths.size()));
    for (const QString& path : paths) {
        Seen s = look_at(path);
        // A path the entry did not name at the last look (another
        // character's profile now) starts from what stands there.
        const auto before = std::find_if(e.seen.begin(), e.seen.end(), [&](const Seen& b) { return b.path == path; });
        if (report && before != e.seen.end() && before->there) {
            // Its folder removed, or made anew (a file there now is another
            // program's, written since).
            const bool folder_went = !s.folder_there || s.folder_dev != before->folder_dev ||
                                     s.folder_ino != before->folder_ino || s.folder_born != before->folder_born;
            if (!s.there || folder_went) {
                e.due = true;
                if (!e.lost.contains(path)) e.lost << path;
                const QString folder = QFileInfo(path).absolutePath();
                if (folder_went && !e.lost_folders.contains(folder)) e.lost_folders << folder;
            }
        }
        now.push_back(std::move(s));
    }
    e.seen = std::move(now);
}

bool KeptFiles::look() {
    bool any = false;
    for (Entry& e : entries_) {
        // A due entry keeps what it saw before its loss until it is written.
        if (!e.due) update(e, true);
        any = any || e.due;
    }
    return any;
}

std::vector<KeptFiles::Done> KeptFiles::write_back(double now_s) {
    std::vector<Done> out;
    for (Entry& e : entries_) {
        if (!e.due) continue;
        if (!e.retry_known) {
            e.next_try_s = now_s;
            e.retry_known = true;
        }
        if (now_s < e.next_try_s) continue;
        Done d;
        d.name = e.name;
        d.paths = e.lost;
        d.folders = e.lost_folders;
        d.written = e.write_back && e.write_back();
        if (d.written) {
            e.due = false;
            e.retry_known = false;
            e.wait_s = FIRST_RETRY_S;
            e.lost.clear();
            e.lost_folders.clear();
            // What was written is what stands now: no loss of its own.
            update(e, false);
        } else {
            d.retry_in_s = e.wait_s;
            e.next_try_s = now_s + e.wait_s;
            e.wait_s = std::min(LAST_RETRY_S, 2 * e.wait_s);
        }
        out.push_back(std::move(d));
    }
    return out;
}

KeptFiles::Told KeptFiles::told(const std::vector<Done>& done) {
    Told t;
    for (const Done& d : done) {
        for (const QString& path : d.paths) (d.written ? t.written : t.failed) << QDir::toNativeSeparators(path);
        if (d.written) t.folders << d.folders;
        else t.retry_in_s = std::max(t.retry_in_s, d.retry_in_s);
    }
    return t;
}

void KeptFiles::take_as_seen() {
    for (Entry& e : entries_) update(e, false);
}

}  // namespace orvex
