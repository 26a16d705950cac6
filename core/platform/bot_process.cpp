#include "core/platform/bot_process.h"

#include <QProcess>

#if defined(Q_OS_UNIX)
#include <csignal>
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
    p.setProcessEnvironment(spec.env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(spec.log_path, QIODevice::Append);
    p.setStandardErrorFile(spec.log_path, QIODevice::Append);
#if defined(Q_OS_UNIX)
    const pid_t manager = getpid();
    p.setChildProcessModifier([manager] {
        // Only async-signal-safe calls here: this runs between fork and exec.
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
    p.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
    });
#endif
    connect(&p, &QProcess::finished, this, [this](int code, QProcess::ExitStatus st) {
        exit_ = ExitFacts{code, st == QProcess::CrashExit};
        Q_EMIT finished();
    });
    p.start(QIODevice::NotOpen);
    if (!p.waitForStarted(-1)) {
        if (error) *error = p.errorString();
        return false;
    }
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
