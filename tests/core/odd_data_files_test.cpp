// What stands at a path of the data folder is never waited on nor read
// whole: a FIFO, a folder, a socket, a sparse file of gigabytes and a link
// put there by someone else, at every path the program reads. Each read
// ends within a moment, refused (damaged, nothing read), and the memory
// stays where it was; a link is followed only where the file is not the
// program's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/assets/asset_pack.h"
#include "core/atomic_file.h"
#include "core/json/json_read.h"
#include "core/json/scratch_storage.h"
#include "core/log_file.h"
#include "core/platform/held_lock_file.h"
#include "core/platform/regular_file.h"
#include "core/settings/settings_files.h"
#include "core/settings/settings_scratch.h"
#include "core/telemetry/manager_telemetry_reader.h"
#include "core/updater/update_stage.h"
#include "tests/fifo_release.h"
#include "tests/lock_holder_child.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::read_all;
using test::write_all;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

const QByteArray USERS_TEXT = "{\"the user's\": 1}";

// An odd thing at a path, made in `dir` (the user's own file it may point
// at lies there too).
struct OddFile {
    const char* what;
    std::function<void(const QString& path, const QString& dir)> make;
    bool link;    // a symbolic link to the user's file: read where links are followed
    bool folder;  // stays where it is when set aside
    bool giant;   // of SPARSE_BYTES: read (streamed) where the bound is larger
};

// A listening socket's name stays on the disk once its descriptor closes.
void make_socket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = native(path);
    ASSERT_LT(size_t(name.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << path.toStdString();
    ::close(fd);
}

const std::vector<OddFile>& odd_files() {
    static const std::vector<OddFile> files = {
        {"a FIFO", [](const QString& p, const QString&) { ASSERT_EQ(::mkfifo(native(p).constData(), 0600), 0); }, false, false, false},
        {"a folder", [](const QString& p, const QString&) { ASSERT_TRUE(QDir().mkpath(p + "/inside")); }, false, true, false},
        {"a socket", [](const QString& p, const QString&) { make_socket(p); }, false, false, false},
        {"a sparse file of 3 GiB",
         [](const QString& p, const QString&) {
             write_all(p, QByteArray());
             ASSERT_TRUE(test::make_huge(p));
         },
         false, false, true},
        {"a symbolic link to a file of the user's",
         [](const QString& p, const QString& dir) {
             write_all(dir + "/users.json", USERS_TEXT);
             ASSERT_EQ(::symlink(native(dir + "/users.json").constData(), native(p).constData()), 0);
         },
         true, false, false},
    };
    return files;
}

// A read path: reads what stands at `path` and says whether it read it.
struct ReadPath {
    const char* what;
    const char* name;  // the file's name in the data folder
    bool follows_links;
    std::function<bool(const QString& path)> read;
    // Streams a file of up to a download's size (a sparse giant is read
    // there, in bounded memory: not a case of this table).
    bool streams_giants = false;
};

const std::vector<ReadPath>& read_paths() {
    static const std::vector<ReadPath> paths = {
        {"a settings file", "account_config.json", false,
         [](const QString& p) {
             QStringList said;
             const settings::JsonFileRead r =
                 settings::read_json_file(p, bj::kind::object, [&](const SourceText& line) { said << line.turkish(); });
             // Damaged, and the line names the path.
             EXPECT_TRUE(r.ok() || (r.damaged() && said.size() == 1 && said.value(0).contains(p))) << said.join('\n').toStdString();
             return r.ok();
         }},
        {"a settings file in the scratch storage", "account_config.json", false,
         [](const QString& p) {
             json::ScratchStorage scratch;
             const settings::JsonFileRead r = settings::read_json_file(p, bj::kind::object, {}, scratch);
             EXPECT_TRUE(r.ok() || r.damaged());
             return r.ok();
         }},
        {"the saved language, a merge's read", "account_config.json", false,
         [](const QString& p) { return json::read_file(native(p).toStdString()).has_value(); }},
        {"a merge of settings", "account_config.json", false,
         [](const QString& p) {
             SourceText why;
             const bool merged = merge_json_members(p, bj::object{{"theme", "dark"}}, &why);
             EXPECT_TRUE(merged || why.turkish().contains(p)) << why.turkish().toStdString();
             return merged;
         }},
        {"the manager's telemetry", "bot.json", false,
         [](const QString& p) { return !ManagerTelemetryReader().read(p).values.empty(); }},
        {"a lock's holder", "account_config.json.lock", false,
         [](const QString& p) { return HeldLockFile::holder_of(p).pid != 0; }},
        {"an update archive's digest", "update.zip", false,
         [](const QString& p) {
             try {
                 return !file_sha256_hex(p).isEmpty();
             } catch (const std::exception&) {
                 return false;
             }
         },
         true},
        {"a loose asset", "loose.json", true,
         [](const QString& p) {
             const AssetPack pack(QString(), QFileInfo(p).absolutePath());
             return pack.read_bytes(QFileInfo(p).fileName()).has_value();
         }},
        {"the reader itself", "any.json", false,
         [](const QString& p) { return read_regular_file(p, DATA_FILE_MAX_BYTES).read(); }},
    };
    return paths;
}

TEST(OddDataFiles, EveryReadPathRefusesThemAtOnceAndReadsNothingOfThem) {
    const long rss_before = test::peak_rss_mib();
    for (const ReadPath& r : read_paths()) {
        for (const OddFile& odd : odd_files()) {
            if (odd.giant && r.streams_giants) continue;
            SCOPED_TRACE(std::string(r.what) + ", " + odd.what);
            const test::ScopedUserDir home;
            const QString path = home.file(QString::fromLatin1(r.name));
            odd.make(path, home.path());
            const test::FifoRelease release(path);
            QElapsedTimer t;
            t.start();
            const bool read = r.read(path);
            // A margin: a few ms when quiet; a reader waiting on the FIFO is let go after 3 s.
            EXPECT_LT(test::timed_figure("read", t.elapsed()), 2500);
            EXPECT_EQ(read, odd.link && r.follows_links);
            // The user's file a link points at keeps its text.
            if (odd.link) EXPECT_EQ(read_all(home.file("users.json")), USERS_TEXT);
        }
    }
    // Nothing of a sparse giant was held.
    EXPECT_LT(test::peak_rss_mib() - rss_before, 128);
}

// A damaged settings file is set aside before the file is written anew: a
// regular one is copied, anything else moved aside by its name, nothing of
// it read; a folder stays and refuses.
TEST(OddDataFiles, SettingAsideMovesThemByTheirNameAndLeavesAFolder) {
    for (const OddFile& odd : odd_files()) {
        SCOPED_TRACE(odd.what);
        const test::ScopedUserDir home;
        const QString path = home.file("account_config.json");
        odd.make(path, home.path());
        const test::FifoRelease release(path);
        struct stat before {};
        ASSERT_EQ(::lstat(native(path).constData(), &before), 0);
        QElapsedTimer t;
        t.start();
        QString tried;
        const std::optional<QString> aside = settings::copy_damaged_aside(path, &tried);
        EXPECT_LT(test::timed_figure("set aside", t.elapsed()), 2500);
        if (odd.folder) {
            EXPECT_FALSE(aside);
            EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
            EXPECT_TRUE(tried.startsWith(path + ".bad-"));
            continue;
        }
        ASSERT_TRUE(aside);
        struct stat moved {};
        ASSERT_EQ(::lstat(native(*aside).constData(), &moved), 0);
        EXPECT_EQ(moved.st_ino, before.st_ino);
        EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        if (odd.link) EXPECT_EQ(read_all(home.file("users.json")), USERS_TEXT);
    }
}

// The short settings lock stands on the kernel's lock too: whatever stands
// at its path is never opened to wait on, and a folder holding something
// refuses it with its line.
TEST(OddDataFiles, TheShortSettingsLockTakesEveryOddPathOrRefusesAFolder) {
    const test::ScopedUserDir home;
    test::OddLocks odd(home.path());
    for (size_t i = 0; i < odd.cases().size(); ++i) {
        const test::OddLock& c = odd.cases()[i];
        SCOPED_TRACE(c.what);
        const QString target = home.file(QStringLiteral("settings%1.json").arg(i));
        c.make(target + ".lock");
        const long rss_before = test::peak_rss_mib();
        QElapsedTimer t;
        t.start();
        {
            FileLock lock(target, 200);
            EXPECT_LT(test::timed_figure("lock", t.elapsed()), 2500);
            EXPECT_EQ(lock.locked(), c.taken);
            EXPECT_TRUE(odd.untouched());
            if (c.taken) {
                EXPECT_TRUE(test::a_lock_file(target + ".lock"));
            } else {
                EXPECT_EQ(render(lock.error(), "en"),
                          target + ".lock: a folder stands where the lock file belongs; the lock was not taken");
                EXPECT_FALSE(lock.busy());
            }
        }
        EXPECT_LT(test::peak_rss_mib() - rss_before, 64);
        if (c.taken) EXPECT_FALSE(QFileInfo::exists(target + ".lock"));  // let go with its file
    }
}

// A turn nobody can take (a folder holding a file of the user's, a file
// the user may not open) is no turn: a free lock is taken at once, a held
// one as soon as its holder lets it go, never after the whole wait as busy;
// what stands at the turn's path stays as it was.
TEST(OddDataFiles, ATurnNobodyCanTakeIsNoTurn) {
    const test::ScopedUserDir home;
    const struct {
        const char* what;
        std::function<void(const QString& path)> make;
        bool refused_to_root;  // root opens any file: the case holds for other users only
    } turns[] = {
        {"a folder holding a file", [](const QString& p) { write_all(p + "/inside.txt", "kept\n"); }, false},
        {"a file its user may not open",
         [](const QString& p) {
             write_all(p, "x");
             ASSERT_EQ(::chmod(native(p).constData(), 0), 0);
         },
         true},
    };
    int n = 0;
    for (const auto& turn : turns) {
        if (turn.refused_to_root && ::geteuid() == 0) continue;
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(turn.what) + (held ? ", the lock held for 300 ms" : ", the lock free"));
            const QString target = home.file(QStringLiteral("turn%1.json").arg(++n));
            turn.make(target + ".lock.turn");
            HeldLockFile holder;
            if (held) ASSERT_EQ(holder.take(target + ".lock"), HeldLockFile::Outcome::Taken);
            std::thread release([&] {
                if (!held) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                holder.release();
            });
            QElapsedTimer t;
            t.start();
            {
                const FileLock lock(target);
                // A margin: a few ms past the hold when quiet; the fault waits its 3 s and fails.
                EXPECT_LT(test::timed_figure("lock", t.elapsed()), 2000);
                EXPECT_TRUE(lock.locked()) << render(lock.error(), "en").toStdString();
            }
            release.join();
            if (!turn.refused_to_root) EXPECT_EQ(read_all(target + ".lock.turn/inside.txt"), "kept\n");
        }
    }
}

// A folder at "crash.log.1" keeps the cap all the same: the log starts again
// where it is, and the folder keeps what it holds.
TEST(OddDataFiles, AFolderAtTheOlderLogsNameKeepsTheCap) {
    const test::ScopedUserDir home;
    const QString log = home.file("crash.log");
    write_all(log + ".1/inside.txt", "kept\n");
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(log_file::append(log, QByteArray(1000, 'x') + "\n", 4096));
    EXPECT_LE(QFileInfo(log).size(), 4096);
    EXPECT_EQ(read_all(log + ".1/inside.txt"), "kept\n");
    // An empty folder there goes, and the log moves there as usual.
    ASSERT_TRUE(QFile::remove(log + ".1/inside.txt"));
    const QByteArray before = read_all(log);
    ASSERT_TRUE(log_file::append(log, QByteArray(4096, 'y'), 4096));
    EXPECT_EQ(read_all(log + ".1"), before);
}

}  // namespace
}  // namespace orvex
