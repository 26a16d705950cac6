#include "core/platform/bot_process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <limits>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif
#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace orvex {

#if defined(Q_OS_WIN)
namespace {

// One job per manager: closing its last handle (the manager's end, however
// it ends) ends every bot in it.
HANDLE manager_job() {
    static HANDLE job = [] {
        HANDLE j = CreateJobObjectW(nullptr, nullptr);
        if (j) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
            info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(j, JobObjectExtendedLimitInformation, &info, sizeof(info));
        }
        return j;
    }();
    return job;
}

struct WindowWalk {
    DWORD pid;
};

BOOL CALLBACK walk_window(HWND hwnd, LPARAM lp) {
    auto* w = reinterpret_cast<WindowWalk*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != w->pid || GetWindowTextLengthW(hwnd) <= 0) return TRUE;
    ShowWindow(hwnd, SW_SHOW);
    ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
    return FALSE;
}

}  // namespace
#endif

BotProcess::BotProcess(QObject* parent) : QObject(parent) {}

BotProcess::~BotProcess() {
    if (proc_) proc_->disconnect(this);  // no `finished` from a half-destroyed object
    if (proc_ && proc_->state() != QProcess::NotRunning) {
        proc_->kill();
        proc_->waitForFinished(2000);
    }
    close_log();
}

void BotProcess::check_log(qint64 trim_past) {
#if defined(Q_OS_UNIX)
    if (log_fd_ < 0) return;
    // A bot keeps its log itself (`keep_own_log`): once it moved it, the
    // log watched is the one at the path now. A log removed with its folder
    // (the data folder deleted under the manager) is made again there; the
    // bot's output follows it.
    if (!log_file::names(log_fd_, log_path_)) {
        QDir().mkpath(QFileInfo(log_path_).absolutePath());
        const int now_there = log_file::open_append(log_path_, std::numeric_limits<qint64>::max());
        if (now_there < 0) return;
        ::close(log_fd_);
        log_fd_ = now_there;
    }
    // A child that does not keep its log (or fell a whole cap behind) is
    // held to its cap here; what it writes during the copy may be lost.
    struct stat st {};
    if (::fstat(log_fd_, &st) == 0 && qint64(st.st_size) > trim_past) log_file::trim(log_fd_, log_path_, log_cap_);
#else
    (void)trim_past;
#endif
}

void BotProcess::close_log() {
#if defined(Q_OS_UNIX)
    if (log_fd_ >= 0) {
        // The child has ended: nothing is written meanwhile.
        check_log(log_cap_);
        ::close(log_fd_);
    }
#endif
    log_fd_ = -1;
    if (log_timer_) log_timer_->stop();
}

bool BotProcess::start(const StartSpec& spec, QString* error) {
    if (proc_) {
        if (error) *error = QStringLiteral("process already started");
        return false;
    }
    proc_ = std::make_unique<QProcess>();
    QProcess& p = *proc_;
    p.setProgram(spec.program);
    p.setArguments({});
    p.setWorkingDirectory(spec.working_dir);
    // The bot keeps its own log within the cap (`keep_own_log`).
    QProcessEnvironment env = spec.env;
    env.insert(QString::fromLatin1(LOG_FILE_ENV), spec.log_path);
    env.insert(QString::fromLatin1(LOG_CAP_ENV), QString::number(spec.log_cap));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
#if defined(Q_OS_UNIX)
    // The log is opened here, never through a link, and kept: the child
    // writes its output into it, and its size is watched.
    const int log = log_file::open_append(spec.log_path, spec.log_cap);
    if (log < 0) {
        if (error) *error = spec.log_path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    log_fd_ = log;
    log_path_ = spec.log_path;
    log_cap_ = spec.log_cap;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const pid_t manager = getpid();
    p.setChildProcessModifier([manager, log] {
        // Only async-signal-safe calls here: this runs between fork and exec.
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::setpgid(0, 0);
#if defined(Q_OS_LINUX)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The manager died between the fork and the call above.
        if (::getppid() != manager) ::_exit(127);
#else
        (void)manager;
#endif
    });
#elif defined(Q_OS_WIN)
    p.setStandardOutputFile(spec.log_path, QIODevice::Append);
    p.setStandardErrorFile(spec.log_path, QIODevice::Append);
    p.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
    });
#endif
    connect(&p, &QProcess::finished, this, [this](int code, QProcess::ExitStatus st) {
        exit_ = ExitFacts{code, st == QProcess::CrashExit};
        close_log();
        Q_EMIT finished();
    });
    p.start(QIODevice::NotOpen);
    if (!p.waitForStarted(-1)) {
        if (error) *error = p.errorString();
        close_log();
        return false;
    }
#if defined(Q_OS_UNIX)
    log_timer_ = new QTimer(this);
    connect(log_timer_, &QTimer::timeout, this, [this] { check_log(2 * log_cap_); });
    log_timer_->start(LOG_CHECK_MS);
#endif
#if defined(Q_OS_WIN)
    if (HANDLE job = manager_job()) {
        if (HANDLE h = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(p.processId()))) {
            AssignProcessToJobObject(job, h);
            CloseHandle(h);
        }
    }
#endif
    return true;
}

void BotProcess::keep_own_log(QObject* owner) {
#if defined(Q_OS_UNIX)
    const QString path = qEnvironmentVariable(LOG_FILE_ENV);
    bool ok = false;
    const qint64 cap = qEnvironmentVariable(LOG_CAP_ENV).toLongLong(&ok);
    if (path.isEmpty() || !ok || cap <= 0) return;
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [path, cap] { log_file::rotate_own_output(path, cap); });
    timer->start(LOG_CHECK_MS);
#else
    (void)owner;
#endif
}

qint64 BotProcess::pid() const { return proc_ ? proc_->processId() : 0; }

bool BotProcess::running() const { return proc_ && proc_->state() != QProcess::NotRunning; }

std::optional<BotProcess::ExitFacts> BotProcess::exit_facts() const { return exit_; }

void BotProcess::request_close() {
    // SIGTERM on POSIX (the bot's close path, with its logout, also during
    // its start-up); WM_CLOSE to every top-level window on Windows.
    if (running()) proc_->terminate();
}

void BotProcess::kill() {
    if (running()) proc_->kill();
}

void BotProcess::bring_to_front() {
    if (!running()) return;
#if defined(Q_OS_WIN)
    WindowWalk w{DWORD(proc_->processId())};
    EnumWindows(walk_window, reinterpret_cast<LPARAM>(&w));
#elif defined(Q_OS_UNIX)
    const qint64 id = proc_->processId();
    if (id > 0) ::kill(pid_t(id), SIGUSR1);
#endif
}

}  // namespace orvex
