#pragma once

// The other programs of a lock's table: this test program run again as a
// live holder (it takes the lock, starts a second thread and waits for its
// input to close), a live unrelated program, one that has ended, and the
// files a lock left behind would hold, naming each of them.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvex::test {

// The child's side, once it holds its lock: a second thread, running for
// this object's life; says "<pid> <thread id>" once it runs.
class SecondThread {
public:
    SecondThread();
    ~SecondThread();
    SecondThread(const SecondThread&) = delete;
    SecondThread& operator=(const SecondThread&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    long tid_ = 0;
    bool done_ = false;
    std::thread thread_;
};

// A second thread, until the child's input closes.
void hold_until_input_closes();

// The test's side: this program run again with `gtest_filter` (the child's
// test) and `env` added, until it said its ids.
class LockHolderChild {
public:
    LockHolderChild(const QString& gtest_filter, const QProcessEnvironment& env);
    ~LockHolderChild();
    bool started() const { return tid_ != 0; }
    qint64 pid() const { return pid_; }
    qint64 thread_id() const { return tid_; }
    // Closes its input and waits for its end; true when it ended well.
    bool end();
    // Ends it with SIGKILL, by its pid.
    void kill();
    // Sends it SIGTERM, by its pid, and waits for its end; true when it
    // ended well.
    bool terminate();
    QString output();

private:
    QProcess process_;
    qint64 pid_ = 0;
    qint64 tid_ = 0;
};

// A lock file's content as a holder (or an earlier version) writes it.
QByteArray lock_text(qint64 pid, const QString& app);

struct LeftLock {
    const char* what;
    QByteArray content;
};

// The files a lock may find, none of them held by a live process: one left
// by an ended process, one naming a thread of the live `holder`, one naming
// an unrelated live program (as ours and as itself), one naming the holder
// itself (as a lock it does not hold), unreadable and empty ones. Starts
// the unrelated program and an ended one; the unrelated one is killed, by
// its pid, with this object.
class LeftLocks {
public:
    explicit LeftLocks(const LockHolderChild& holder);
    ~LeftLocks();
    const std::vector<LeftLock>& cases() const { return cases_; }

private:
    QProcess unrelated_;
    std::vector<LeftLock> cases_;
};

// What else may stand at a lock's path, none of it held: links (symbolic,
// dangling, hard) to a file of the user's, a FIFO, folders and a sparse
// file of SPARSE_BYTES naming nobody. `make` puts it at a lock's path
// (its folder exists); a lock then is taken, or refused where a folder
// holds a file of the user's (`taken` false).
struct OddLock {
    const char* what;
    std::function<void(const QString& path)> make;
    bool taken;
};

class OddLocks {
public:
    // The user's files are made in `user_dir`.
    explicit OddLocks(const QString& user_dir);
    OddLocks(const OddLocks&) = delete;
    OddLocks& operator=(const OddLocks&) = delete;
    const std::vector<OddLock>& cases() const { return cases_; }
    // Every file of the user's made since the last look holds what it
    // held, under its one name, and nothing was made where the dangling
    // link pointed. Called once a case.
    bool untouched();

private:
    QString dir_;
    std::vector<std::pair<QString, QByteArray>> files_;
    std::vector<OddLock> cases_;
};

// A lock file's path names a regular file of one name.
bool a_lock_file(const QString& path);

constexpr long long SPARSE_BYTES = 3LL << 30;
// Makes the file at `path` (one a live holder keeps, say) a sparse file of
// SPARSE_BYTES whose first line is all of it; costs no disk.
bool make_huge(const QString& path);
// The process's peak resident memory so far, in MiB.
long peak_rss_mib();

}  // namespace orvex::test
