#include "tests/lock_holder_child.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "tests/test_support.h"

namespace orvex::test {

SecondThread::SecondThread()
    : thread_([this] {
          std::unique_lock lk(m_);
          tid_ = long(::syscall(SYS_gettid));
          cv_.notify_all();
          cv_.wait(lk, [this] { return done_; });
      }) {
    {
        std::unique_lock lk(m_);
        cv_.wait(lk, [this] { return tid_ != 0; });
    }
    std::printf("%lld %ld\n", static_cast<long long>(QCoreApplication::applicationPid()), tid_);
    std::fflush(stdout);
}

SecondThread::~SecondThread() {
    {
        std::lock_guard lk(m_);
        done_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void hold_until_input_closes() {
    const SecondThread other;
    while (std::fgetc(stdin) != EOF) {
    }
}

LockHolderChild::LockHolderChild(const QString& gtest_filter, const QProcessEnvironment& env) {
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(env);
    all.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process_.setProcessEnvironment(all);
    process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtest_filter});
    if (!process_.waitForStarted(10000)) return;
    wait_until(
        [&] {
            while (process_.canReadLine()) {
                const QList<QByteArray> ids = process_.readLine().trimmed().split(' ');
                if (ids.size() == 2 && ids[0].toLongLong() == process_.processId()) {
                    pid_ = ids[0].toLongLong();
                    tid_ = ids[1].toLongLong();
                }
            }
            return tid_ != 0 || process_.state() == QProcess::NotRunning;
        },
        60000);
}

LockHolderChild::~LockHolderChild() {
    if (process_.state() != QProcess::NotRunning) kill();
}

bool LockHolderChild::end() {
    process_.closeWriteChannel();
    return process_.waitForFinished(30000) && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void LockHolderChild::kill() {
    if (process_.processId() > 0) ::kill(pid_t(process_.processId()), SIGKILL);
    process_.waitForFinished(10000);
}

bool LockHolderChild::terminate() {
    if (process_.processId() > 0) ::kill(pid_t(process_.processId()), SIGTERM);
    return process_.waitForFinished(30000) && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString LockHolderChild::output() {
    return QString::fromLocal8Bit(process_.readAllStandardOutput() + process_.readAllStandardError());
}

QByteArray lock_text(qint64 pid, const QString& app) {
    return QByteArray::number(pid) + '\n' + app.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

LeftLocks::LeftLocks(const LockHolderChild& holder) {
    unrelated_.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    unrelated_.waitForStarted(10000);
    // Its id taken while it runs (QProcess says 0 once a process ended).
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    if (ended > 0) ::waitpid(ended, nullptr, 0);
    // Each names the program whose process the pid is, as a holder would.
    const QString us = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    cases_ = {
        {"left by an ended process", lock_text(ended, us)},
        {"naming a thread of a live holder", lock_text(holder.thread_id(), us)},
        {"naming an unrelated live pid", lock_text(unrelated_.processId(), us)},
        {"naming an unrelated live pid as itself", lock_text(unrelated_.processId(), QStringLiteral("sleep"))},
        {"naming a live process of ours that does not hold it", lock_text(holder.pid(), us)},
        {"unreadable", QByteArray("\x01garbage")},
        {"empty (killed while writing it)", QByteArray("")},
    };
}

LeftLocks::~LeftLocks() {
    if (unrelated_.processId() > 0) ::kill(pid_t(unrelated_.processId()), SIGKILL);
    unrelated_.waitForFinished(10000);
}

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

OddLocks::OddLocks(const QString& user_dir) : dir_(user_dir) {
    // A file of the user's, made afresh for each case that reaches one.
    const auto user_file = [this](const char* name) {
        const QString path = QDir(dir_).filePath(QString::fromLatin1(name));
        const QByteArray text = QByteArray("the user's own ") + name + "\n";
        write_all(path, text);
        files_.emplace_back(path, text);
        return path;
    };
    cases_ = {
        {"a symbolic link to a file of the user's",
         [user_file](const QString& path) { ::symlink(native(user_file("linked.txt")).constData(), native(path).constData()); },
         true},
        {"a dangling symbolic link",
         [this](const QString& path) {
             ::symlink(native(QDir(dir_).filePath("never_made.txt")).constData(), native(path).constData());
         },
         true},
        {"a hard link to a file of the user's",
         [user_file](const QString& path) { ::link(native(user_file("hard.txt")).constData(), native(path).constData()); },
         true},
        {"a FIFO", [](const QString& path) { ::mkfifo(native(path).constData(), 0600); }, true},
        {"an empty folder", [](const QString& path) { QDir().mkpath(path); }, true},
        {"a folder holding a file of the user's",
         [this](const QString& path) {
             QDir().mkpath(path);
             const QString inner = QDir(path).filePath("inside.txt");
             write_all(inner, "kept\n");
             files_.emplace_back(inner, "kept\n");
         },
         false},
        {"a sparse file of 3 GiB naming nobody",
         [](const QString& path) {
             write_all(path, QByteArray());
             make_huge(path);
         },
         true},
    };
}

bool OddLocks::untouched() {
    const auto files = std::exchange(files_, {});
    for (const auto& [path, text] : files) {
        struct stat st {};
        if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
        if (read_all(path) != text) return false;
    }
    return !QFileInfo::exists(QDir(dir_).filePath("never_made.txt"));
}

bool a_lock_file(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

bool make_huge(const QString& path) {
    const int fd = ::open(native(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::ftruncate(fd, 0) == 0 && ::ftruncate(fd, off_t(SPARSE_BYTES)) == 0 &&
                    ::pwrite(fd, "\n", 1, off_t(SPARSE_BYTES - 1)) == 1;
    ::close(fd);
    return ok;
}

long peak_rss_mib() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

}  // namespace orvex::test
