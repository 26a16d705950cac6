#pragma once

// TaskScope: the owner of running tasks. A session object (a bot session,
// the manager's launcher, a dialog) holds one as a member and spawns its
// routines on it; when the scope ends — the session is destroyed, or calls
// cancel_all() — every task still running is cancelled: its frames are
// destroyed where they stand and no resumption ever reaches them again.
//
//     class Session {
//         ...
//         TaskScope tasks_;   // declared LAST: destroyed first, while the
//                             // members its tasks use are still alive
//     };
//
// All of it runs on one thread, the one the scope was made on (the
// interface thread): spawn there; tasks resume there (waits on objects of
// other threads are delivered through queued connections). A spawn from
// another thread is refused in every build: the task is destroyed unstarted
// and its name goes to the scope's wrong-thread handler.
//
// A spawned task starts at once and runs until its first suspension; then
// each resumption comes from a Qt event (timer, signal) of that thread.
// Exceptions never reach the event loop: one that leaves a spawned task is
// handed to the scope's error handler (by default the process-wide one, see
// set_default_task_error_handler), with the name given at spawn.

#include <QString>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "core/async/task.h"

class QThread;

namespace orvex {

using TaskErrorHandler = std::function<void(const QString& task_name, std::exception_ptr error)>;
using TaskWrongThreadHandler = std::function<void(const QString& task_name)>;

// Handler for failed tasks of scopes without one of their own. Until set
// (start-up routes it to the crash log), failures are written to the Qt log
// with qCritical. An empty handler restores that.
void set_default_task_error_handler(TaskErrorHandler handler);

// A weak reference to a spawned task; outliving the task (or its scope) is
// fine.
class TaskHandle {
public:
    TaskHandle() = default;
    // True while the task has neither finished nor been cancelled.
    bool is_active() const noexcept;
    // Cancels the task (its scope's other tasks go on). Called from inside
    // the task itself, the task is destroyed at its next suspension and
    // must not touch what the cancellation frees until then.
    void cancel() noexcept;

private:
    friend class TaskScope;
    explicit TaskHandle(std::weak_ptr<detail::TaskRoot> root) : root_(std::move(root)) {}
    std::weak_ptr<detail::TaskRoot> root_;
};

class TaskScope {
public:
    TaskScope();
    ~TaskScope();  // cancels every task still running
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Starts `task` on this scope (it runs until its first suspension before
    // spawn returns). A scope that is being destroyed drops the task
    // unstarted; so does a call from another thread than the scope's, which
    // is reported to the wrong-thread handler (called on that thread).
    template <class T>
    TaskHandle spawn(Task<T> task, QString name = {}) {
        auto frame = task.release();
        if (!frame) return {};
        return start(frame, &frame.promise(), std::move(name));
    }

    // Cancels every task running now; the scope stays usable.
    void cancel_all() noexcept;
    // Tasks spawned here that have neither finished nor been cancelled.
    int active_count() const noexcept { return int(roots_.size()); }
    // Receives the exceptions that leave this scope's tasks.
    void set_error_handler(TaskErrorHandler handler) { on_error_ = std::move(handler); }
    // Receives the name of each task refused for its thread; unset: the Qt
    // log (qCritical). Set it before the scope is used from other threads.
    void set_wrong_thread_handler(TaskWrongThreadHandler handler) { on_wrong_thread_ = std::move(handler); }
    // Whether the caller runs on the scope's thread (any thread).
    bool on_own_thread() const noexcept;

private:
    friend class detail::TaskRoot;
    TaskHandle start(std::coroutine_handle<> frame, detail::PromiseBase* promise, QString name);
    void forget(const detail::TaskRoot* root) noexcept;

    std::vector<std::shared_ptr<detail::TaskRoot>> roots_;
    TaskErrorHandler on_error_;
    TaskWrongThreadHandler on_wrong_thread_;
    QThread* thread_;
    bool closing_ = false;
};

namespace detail {

// One spawned task: its outermost frame and the state that decides whether
// a resumption may still run. Every resumption of any frame of the task
// goes through resume(), so cancellation is checked in one place.
class TaskRoot : public std::enable_shared_from_this<TaskRoot> {
public:
    TaskRoot(TaskScope* scope, std::coroutine_handle<> frame, PromiseBase* promise, QString name) noexcept;
    ~TaskRoot();
    TaskRoot(const TaskRoot&) = delete;
    TaskRoot& operator=(const TaskRoot&) = delete;

    // Resumes `at` (a frame of this task); dropped when the task is
    // cancelled, finished or already running. Never throws.
    void resume(std::coroutine_handle<> at) noexcept;
    void cancel() noexcept;
    bool cancelled() const noexcept { return cancelled_; }
    bool active() const noexcept { return frame_ && !cancelled_; }

private:
    friend class orvex::TaskScope;
    void finish() noexcept;
    void destroy_frame() noexcept;

    TaskScope* scope_;  // null once the scope has let go of this task
    std::coroutine_handle<> frame_;
    PromiseBase* promise_;
    QString name_;
    bool running_ = false;
    bool cancelled_ = false;
};

}  // namespace detail

}  // namespace orvex
