// The files that grew without end or stayed behind: a save killed while its
// temporary file existed, crash.log and a bot's manager log. Each is
// bounded at the next start (and a log while it is written), and nothing
// of the user's beside them is touched.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>
#include <functional>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/crash_log.h"
#include "core/log_file.h"
#include "core/platform/bot_process.h"
#include "core/platform/fatal_signals.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

using test::read_all;
using test::write_all;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// What a save of `target` killed while its temporary file existed leaves:
// its temporary file, named as the save names it.
QString killed_save(const QString& target) {
    const QString left = save_temporary_name(target);
    write_all(left, "{\"half\": ");
    return left;
}

void age(const QString& path, int seconds) {
    struct timeval old[2] {};
    ::gettimeofday(&old[0], nullptr);
    old[0].tv_sec -= seconds;
    old[1] = old[0];
    ::lutimes(native(path).constData(), old);
}

QString script(const QString& path, const QByteArray& body) {
    write_all(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A bot that is the shell script `body` in `home`, its log `log` of 4 KiB.
BotProcess::StartSpec script_bot(const test::ScopedUserDir& home, const QByteArray& body, const QString& log) {
    BotProcess::StartSpec s;
    s.program = script(home.file("bot.sh"), body);
    s.working_dir = home.path();
    s.env = QProcessEnvironment::systemEnvironment();
    s.log_path = log;
    s.log_cap = 4096;
    return s;
}

struct LeftFile {
    const char* what;
    std::function<void(const test::ScopedUserDir&)> check;
};

TEST(LeftFiles, EachIsBoundedOrRemovedAtTheNextStart) {
    const LeftFile cases[] = {
        {"a save killed while its temporary file existed",
         [](const test::ScopedUserDir& home) {
             const QString config = get_user_data_path("account_config.json");
             write_all(config, "{}\n");
             const QString left = killed_save(config);
             ASSERT_FALSE(left.isEmpty());
             ASSERT_TRUE(QFileInfo(left).fileName().startsWith("account_config.json."));
             age(left, 2 * LEFT_SAVE_AGE_S);
             QDir().mkpath(get_user_data_path("profiles"));
             const QString profile_left = killed_save(get_user_data_path("profiles/Ayla.json"));
             age(profile_left, 2 * LEFT_SAVE_AGE_S);
             // One a live save may still write, and what is the user's.
             const QString fresh = killed_save(config);
             const QString copy = config + ".backup";
             write_all(copy, "the user's copy\n");
             age(copy, 2 * LEFT_SAVE_AGE_S);
             const QString mixed = get_user_data_path("profiles/Ayla.json.MyCopy");
             write_all(mixed, "the user's copy\n");
             age(mixed, 2 * LEFT_SAVE_AGE_S);
             write_all(home.file("mine.txt"), "the user's own\n");
             const QString link = config + ".orvex-save-AbCdEf";
             ASSERT_EQ(::symlink(native(home.file("mine.txt")).constData(), native(link).constData()), 0);
             age(link, 2 * LEFT_SAVE_AGE_S);
             const QString hard = config + ".orvex-save-GhIjKl";
             ASSERT_EQ(::link(native(home.file("mine.txt")).constData(), native(hard).constData()), 0);
             age(hard, 2 * LEFT_SAVE_AGE_S);

             for (int start = 0; start < 3; ++start) remove_left_saves_of_the_data_folder();
             EXPECT_FALSE(QFileInfo::exists(left));
             EXPECT_FALSE(QFileInfo::exists(profile_left));
             EXPECT_TRUE(QFileInfo::exists(fresh));
             EXPECT_EQ(read_all(copy), "the user's copy\n");
             EXPECT_EQ(read_all(mixed), "the user's copy\n");
             EXPECT_TRUE(QFileInfo(link).isSymLink());
             EXPECT_TRUE(QFileInfo::exists(hard));
             EXPECT_EQ(read_all(home.file("mine.txt")), "the user's own\n");
             EXPECT_EQ(read_all(config), "{}\n");
         }},
        {"crash.log",
         [](const test::ScopedUserDir& home) {
             // Full from earlier runs: moved aside at the start, and a fault
             // adds at most one bounded dump.
             const QByteArray earlier(log_file::DEFAULT_CAP - 1000, 'e');
             write_all(home.file("crash.log"), earlier);
             GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this folder
             EXPECT_EXIT(
                 {
                     setup_crash_log();
                     std::raise(SIGSEGV);
                 },
                 ::testing::KilledBySignal(SIGSEGV), "");
             EXPECT_EQ(read_all(home.file("crash.log.1")), earlier);
             const QByteArray dump = read_all(home.file("crash.log"));
             EXPECT_TRUE(dump.contains("Fatal error: Segmentation fault"));
             EXPECT_LE(dump.size(), platform::FATAL_DUMP_BYTES);
             // The records of unhandled errors move it on too (their copies
             // on standard error go nowhere here).
             const int err = ::dup(STDERR_FILENO);
             const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
             ::dup2(null, STDERR_FILENO);
             for (int i = 0; i < 12; ++i)
                 exception_hook(describe_exception(std::runtime_error(std::string(100000, char('a' + i)))));
             ::dup2(err, STDERR_FILENO);
             ::close(err);
             ::close(null);
             EXPECT_LE(QFileInfo(home.file("crash.log")).size(), log_file::DEFAULT_CAP);
             EXPECT_LE(QFileInfo(home.file("crash.log.1")).size(), log_file::DEFAULT_CAP);
             EXPECT_TRUE(read_all(home.file("crash.log")).contains(QByteArray(100000, 'l')));
         }},
        {"a bot's manager log",
         [](const test::ScopedUserDir& home) {
             const QString log = home.file("manager_logs/bot.log");
             write_all(log, QByteArray(5000, 'o') + "\n");
             const BotProcess::StartSpec s = script_bot(
                 home,
                 "i=0; while [ $i -lt 400 ]; do echo \"line $i of the bot's output, forty bytes\"; i=$((i+1)); done\n"
                 "echo last; exec sleep 30\n",
                 log);
             BotProcess p;
             QString error;
             ASSERT_TRUE(p.start(s, &error)) << error.toStdString();
             // Full at the start: moved aside before the child wrote.
             EXPECT_TRUE(read_all(log + ".1").startsWith(QByteArray(5000, 'o')));
             // Past its cap while it runs: its tail moves aside, and the
             // child goes on writing into the log.
             EXPECT_TRUE(test::wait_until([&] { return read_all(log + ".1").endsWith("last\n"); }, 3 * BotProcess::LOG_CHECK_MS + 5000));
             // Its last 4 KiB from the first whole line on.
             EXPECT_LE(QFileInfo(log + ".1").size(), 4096);
             EXPECT_GT(QFileInfo(log + ".1").size(), 4096 - 64);
             EXPECT_TRUE(read_all(log + ".1").startsWith("line ")) << read_all(log + ".1").left(64).toStdString();
             EXPECT_LE(QFileInfo(log).size(), 4096);
             p.kill();
             EXPECT_TRUE(test::wait_until([&] { return !p.running(); }));
         }},
    };
    for (const LeftFile& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScopedUserDir home;
        c.check(home);
    }
}

// Only the names the saves give their temporary files are taken for one:
// six letters after the save's mark, the target before it.
TEST(LeftFiles, OnlyASavesOwnTemporaryNameIsTakenForOne) {
    struct Name {
        const char* name;
        const char* target;  // null: no save's
    };
    const Name names[] = {
        {"Ayla.json.orvex-save-AbCdEf", "Ayla.json"},
        {"Ayla.json.orvex-save-abcdef", "Ayla.json"},
        {"Ayla.json.orvex-save-ABCDEF", "Ayla.json"},
        {"account_config.json.orvex-save-QwErTy", "account_config.json"},
        {"Ayla.json.MyCopy", nullptr},
        {"Ayla.json.AbCdEf", nullptr},
        {"Ayla.json.backup", nullptr},
        {"Ayla.json.BACKUP", nullptr},
        {"Ayla.json.orvex-save-AbCdE", nullptr},
        {"Ayla.json.orvex-save-AbCdEfG", nullptr},
        {"Ayla.json.orvex-save-AbC1Ef", nullptr},
        {"Ayla.json.orvex-save-AbCdÉf", nullptr},
        {"Ayla.json.orvex-save-AbCdEf.txt", nullptr},
        {".orvex-save-AbCdEf", nullptr},
        {"Ayla.json", nullptr},
    };
    for (const Name& n : names) {
        const QString name = QString::fromUtf8(n.name);
        const std::optional<QStringView> target = save_target(name);
        EXPECT_EQ(target.has_value(), n.target != nullptr) << n.name;
        if (target && n.target) EXPECT_EQ(target->toString(), QString::fromUtf8(n.target)) << n.name;
    }
    // What a save names its temporary file is that form.
    for (int i = 0; i < 200; ++i) {
        const QString made = save_temporary_name(QStringLiteral("/data/profiles/Ayla.json"));
        const QString name = QFileInfo(made).fileName();
        const std::optional<QStringView> target = save_target(name);
        ASSERT_TRUE(target) << made.toStdString();
        EXPECT_EQ(target->toString(), QStringLiteral("Ayla.json"));
    }
    // The sweep of a folder goes by that form: the user's own names stay.
    const test::ScopedUserDir home;
    for (const Name& n : names) {
        write_all(home.file(QString::fromUtf8(n.name)), "x");
        age(home.file(QString::fromUtf8(n.name)), 2 * LEFT_SAVE_AGE_S);
    }
    EXPECT_EQ(remove_left_saves(home.path(), {QStringLiteral(".json")}), 4);
    for (const Name& n : names)
        EXPECT_EQ(QFileInfo::exists(home.file(QString::fromUtf8(n.name))), n.target == nullptr) << n.name;
}

// The writer's own rotation loses no line: what its threads write while the
// log moves lands in the older log or in the new one, every line whole and
// in order (the copy-and-empty trim lost those written between the two).
TEST(LeftFiles, AWriterKeepingItsOwnLogLosesNoLine) {
    const test::ScopedUserDir home;
    const QString log = home.file("manager_logs/bot.log");
    ASSERT_TRUE(QDir().mkpath(home.file("manager_logs")));
    const int fd = log_file::open_append(log, log_file::DEFAULT_CAP);
    ASSERT_GE(fd, 0);
    std::fflush(stdout);
    const int saved_out = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    constexpr qint64 CAP = 16384;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([w, &stop] {
            for (int i = 0; !stop; ++i) {
                const QByteArray line = QByteArray("writer ") + QByteArray::number(w) + " line " + QByteArray::number(i) + "\n";
                if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size()) return;
            }
        });
    int moved = 0;
    for (int round = 0; round < 60; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (log_file::rotate_own_output(log, CAP)) ++moved;
    }
    stop = true;
    for (std::thread& t : writers) t.join();
    // The next call keeps the older log within its cap.
    for (int round = 0; round < 5 && log_file::rotate_own_output(log, CAP); ++round) {
    }
    ::dup2(saved_out, STDOUT_FILENO);
    ::close(saved_out);
    EXPECT_GE(moved, 10);
    // The older log keeps its last CAP bytes: from its first whole line on,
    // each writer's lines follow one another without a gap.
    QByteArray older = read_all(log + ".1");
    EXPECT_LE(older.size(), CAP);
    older = older.mid(older.indexOf('\n') + 1);
    const QList<QByteArray> lines = (older + read_all(log)).split('\n');
    int next[2] = {-1, -1};
    int gaps = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> words = line.split(' ');
        ASSERT_EQ(words.size(), 4) << line.toStdString();
        const int w = words[1].toInt();
        const int i = words[3].toInt();
        if (next[w] >= 0 && i != next[w]) ++gaps;
        next[w] = i + 1;
    }
    EXPECT_EQ(gaps, 0);
}

// Standard output pointed at `path` for the object's life (the child's
// log as the manager hands it over).
class OutputInto {
public:
    explicit OutputInto(const QString& path) {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int fd = log_file::open_append(path, log_file::DEFAULT_CAP);
        ok_ = saved_ >= 0 && fd >= 0 && ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
        if (fd >= 0) ::close(fd);
    }
    ~OutputInto() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    bool ok() const { return ok_; }
    static void write(const QByteArray& bytes) {
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size()));
    }

private:
    int saved_ = -1;
    bool ok_ = false;
};

// The older log starts at a line: the last bytes it keeps are cut at the
// first line that starts in them (a line longer than all of them stays as
// it is), by the writer's own rotation and the manager's trim alike.
TEST(LeftFiles, TheOlderLogStartsAtALine) {
    constexpr qint64 CAP = 16;
    const struct {
        const char* what;
        QByteArray log;
        QByteArray older;
    } cases[] = {
        {"the cut inside a line", "aaaa\nbbbbbbbbbbb\ncccc\n", "cccc\n"},
        {"the cut at a line's start", "aaaa\nbbbbbbbb\ncccccc\n", "bbbbbbbb\ncccccc\n"},
        {"the last line without its break", "aaaa\nbbbbbbbbbbbbb\ncccc", "cccc"},
        {"one line longer than the cap", "aaaa\n" + QByteArray(30, 'b') + "\n", QByteArray(15, 'b') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScopedUserDir home;
        const QString log = home.file("bot.log");
        // The manager's trim of a child that does not keep its log.
        write_all(log, c.log);
        const int fd = ::open(native(log).constData(), O_RDWR | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(log_file::trim(fd, log, CAP));
        ::close(fd);
        EXPECT_EQ(read_all(log + ".1"), c.older);
        EXPECT_EQ(read_all(log), QByteArray());
        // The bot's own rotation: moved at one check, cut at the next.
        ASSERT_TRUE(QFile::remove(log + ".1"));
        bool moved = false;
        {
            const OutputInto out(log);
            ASSERT_TRUE(out.ok());
            OutputInto::write(c.log);
            moved = log_file::rotate_own_output(log, CAP);
            log_file::rotate_own_output(log, CAP);
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(read_all(log + ".1"), c.older);
    }
}

// A bot's log removed with its folder (the data folder deleted under the
// manager while the bots write on): the manager makes the folder and the
// log again at its next check, and the bot's output follows into it at its
// own, so what it writes after lands in the log again.
TEST(LeftFiles, ALogRemovedWithItsFolderIsMadeAgainAndFollowed) {
    const test::ScopedUserDir home;
    const QString dir = home.file("data/manager_logs");
    const QString log = dir + "/bot.log";
    ASSERT_TRUE(QDir().mkpath(dir));
    {
        SCOPED_TRACE("the bot's side");
        {
            const OutputInto out(log);
            ASSERT_TRUE(out.ok());
            OutputInto::write("before\n");
            ASSERT_TRUE(QDir(home.file("data")).removeRecursively());
            OutputInto::write("into the removed file\n");
            EXPECT_FALSE(log_file::rotate_own_output(log, log_file::DEFAULT_CAP));
            OutputInto::write("after\n");
        }
        EXPECT_EQ(read_all(log), "after\n");
    }
    {
        SCOPED_TRACE("the manager's side");
        ASSERT_TRUE(QDir().mkpath(dir));
        const BotProcess::StartSpec s = script_bot(home, "while :; do echo tick; sleep 0.05; done\n", log);
        BotProcess p;
        QString error;
        ASSERT_TRUE(p.start(s, &error)) << error.toStdString();
        ASSERT_TRUE(test::wait_until([&] { return QFileInfo(log).size() > 0; }, 10000));
        ASSERT_TRUE(QDir(home.file("data")).removeRecursively());
        // A margin: the manager's check runs every 2 s.
        EXPECT_TRUE(test::wait_until([&] { return QFileInfo(log).isFile(); }, 10000));
        p.request_close();
        EXPECT_TRUE(test::wait_until([&] { return !p.running(); }, 10000));
    }
}

// A bot is told its log and its cap.
TEST(LeftFiles, ABotIsToldItsLogAndItsCap) {
    const test::ScopedUserDir home;
    const BotProcess::StartSpec s = script_bot(home, "echo \"$ORVEX_LOG_FILE $ORVEX_LOG_CAP\"\n", home.file("bot.log"));
    BotProcess p;
    QString error;
    ASSERT_TRUE(p.start(s, &error)) << error.toStdString();
    EXPECT_TRUE(test::wait_until([&] { return !p.running(); }));
    EXPECT_EQ(read_all(s.log_path), (s.log_path + " 4096\n").toUtf8());
}

// A log is never written through what stands at its path: a link's target
// keeps its text, and a folder holding something is left alone.
TEST(LeftFiles, ALogIsNeverWrittenThroughALink) {
    const test::ScopedUserDir home;
    write_all(home.file("mine.txt"), "the user's own\n");
    const QString sym = home.file("sym.log");
    const QString hard = home.file("hard.log");
    const QString fifo = home.file("fifo.log");
    ASSERT_EQ(::symlink(native(home.file("mine.txt")).constData(), native(sym).constData()), 0);
    ASSERT_EQ(::link(native(home.file("mine.txt")).constData(), native(hard).constData()), 0);
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
    for (const QString& path : {sym, hard, fifo}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(log_file::append(path, "entry\n"));
        EXPECT_EQ(read_all(path), "entry\n");
        EXPECT_FALSE(QFileInfo(path).isSymLink());
    }
    EXPECT_EQ(read_all(home.file("mine.txt")), "the user's own\n");
    write_all(home.file("folder.log/inside.txt"), "kept\n");
    EXPECT_FALSE(log_file::append(home.file("folder.log"), "entry\n"));
    EXPECT_EQ(read_all(home.file("folder.log/inside.txt")), "kept\n");
}

}  // namespace
}  // namespace orvex
