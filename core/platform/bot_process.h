#pragma once

// One bot child process of the manager over QProcess, with the platform's
// child set-up: on POSIX the child leads a process group of its own and (on
// Linux) receives SIGTERM when the manager dies; on Windows it has no
// console, a process group of its own and joins the manager's kill-on-close
// job. The close request is the bot's own close path (SIGTERM on POSIX,
// WM_CLOSE to its windows on Windows); bring-to-front is SIGUSR1 on POSIX.
//
// Interface thread: start it there (the parent-death signal is tied to the
// forking thread). Nothing here waits for the child. Never destroy one
// whose child still runs: the destructor then kills it and waits.
//
// The methods are virtual so tests can supervise a fake child.

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <memory>
#include <optional>

#include "core/log_file.h"

class QProcess;
class QTimer;

namespace orvex {

class BotProcess : public QObject {
    Q_OBJECT
public:
    struct StartSpec {
        QString program;           // started with no arguments
        QString working_dir;
        QProcessEnvironment env;
        QString log_path;          // standard output and error appended here
        // The log's cap: a log that reached it at the start moves to
        // "<log>.1". While the child runs, it keeps its log itself (told
        // the path and the cap in LOG_FILE_ENV and LOG_CAP_ENV; see
        // `keep_own_log`), losing no line; a child that does not is held
        // here to twice the cap (checked every LOG_CHECK_MS), its tail
        // moved to "<log>.1".
        qint64 log_cap = log_file::DEFAULT_CAP;
    };
    static constexpr int LOG_CHECK_MS = 2000;
    static constexpr const char* LOG_FILE_ENV = "ORVEX_LOG_FILE";
    static constexpr const char* LOG_CAP_ENV = "ORVEX_LOG_CAP";

    // The child's side: when this process was started with a log (the
    // variables above), its output keeps that log within its cap itself,
    // checked every LOG_CHECK_MS on `owner`'s thread while `owner` lives
    // (`log_file::rotate_own_output`). Nothing otherwise.
    static void keep_own_log(QObject* owner);

    // How the child ended.
    struct ExitFacts {
        int code = 0;              // the exit code, or the signal number
        bool by_signal = false;    // ended by a signal (QProcess::CrashExit)
    };

    explicit BotProcess(QObject* parent = nullptr);
    ~BotProcess() override;

    // Starts the child; returns once it runs. False with the reason
    // (QProcess::errorString()) when it could not be started.
    virtual bool start(const StartSpec& spec, QString* error);

    // The child's process id; 0 before a start.
    virtual qint64 pid() const;

    // True while the child runs as far as the event loop has seen; never
    // waits.
    virtual bool running() const;

    // The facts of the end, once the child has ended.
    virtual std::optional<ExitFacts> exit_facts() const;

    // Asks the bot to close through its own close path.
    virtual void request_close();

    // Ends the child at once.
    virtual void kill();

    // Shows, restores and raises the bot's window. Errors are swallowed.
    virtual void bring_to_front();

Q_SIGNALS:
    // The child has ended; exit_facts() holds the facts.
    void finished();

private:
    // Follows a log its child moved, and trims one past `trim_past` bytes
    // to the cap.
    void check_log(qint64 trim_past);
    void close_log();

    std::unique_ptr<QProcess> proc_;
    std::optional<ExitFacts> exit_;
    int log_fd_ = -1;  // the child's output, held to keep it within its cap
    QString log_path_;
    qint64 log_cap_ = 0;
    QTimer* log_timer_ = nullptr;
};

}  // namespace orvex
