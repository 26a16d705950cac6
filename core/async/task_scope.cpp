/*
 * Starts, resumes, cancels and destroys spawned coroutine tasks on their scope's thread. start()
 * wraps the outermost frame in a shared TaskRoot, lists it in roots_ and runs it to its first
 * suspension; later resumptions enter through TaskRoot::resume(), which destroys the frame once it
 * is done or was cancelled during the run. The scope's list holds the lasting reference and
 * handles hold weak ones, so resume() and cancel() keep a reference of their own while forget()
 * drops the listed one.
 */
#include "core/async/task_scope.h"

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <mutex>
#include <utility>

namespace orvex {

namespace {

std::mutex& default_handler_mutex() {
    static std::mutex m;
    return m;
}

TaskErrorHandler& default_handler_slot() {
    static TaskErrorHandler h;
    return h;
}

QString describe(const std::exception_ptr& error) {
    // Rethrowing is how the type behind an exception_ptr is recovered; whatever does not derive
    // from std::exception has no text to show.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void report(const TaskErrorHandler& own, const QString& name, const std::exception_ptr& error) noexcept {
    try {
        TaskErrorHandler handler = own;
        if (!handler) {
            // The lock covers only the copy, so a handler can itself call
            // set_default_task_error_handler without deadlocking on this mutex.
            std::lock_guard<std::mutex> lk(default_handler_mutex());
            handler = default_handler_slot();
        }
        if (handler) {
            handler(name, error);
            return;
        }
        qCritical("task \"%s\" failed: %s", qUtf8Printable(name), qUtf8Printable(describe(error)));
    } catch (...) {
        qCritical("task \"%s\" failed, and so did its error handler", qUtf8Printable(name));
    }
}

}  // namespace

void set_default_task_error_handler(TaskErrorHandler handler) {
    std::lock_guard<std::mutex> lk(default_handler_mutex());
    default_handler_slot() = std::move(handler);
}

// --- TaskHandle ---------------------------------------------------------

bool TaskHandle::is_active() const noexcept {
    const auto root = root_.lock();
    return root && root->active();
}

void TaskHandle::cancel() noexcept {
    if (const auto root = root_.lock()) root->cancel();
}

// --- TaskScope ----------------------------------------------------------

TaskScope::TaskScope() : thread_(QThread::currentThread()) {}

TaskScope::~TaskScope() {
    // Destructors run by cancel_all() may spawn on this scope; with closing_ set, start() destroys
    // those frames instead of running them.
    closing_ = true;
    cancel_all();
}

bool TaskScope::on_own_thread() const noexcept { return QThread::currentThread() == thread_; }

TaskHandle TaskScope::start(std::coroutine_handle<> frame, detail::PromiseBase* promise, QString name) {
    if (!on_own_thread()) {
        // Checked in every build: a task started here would run on the
        // wrong thread and race the state it works on. Nothing of the scope
        // is touched.
        frame.destroy();
        try {
            if (on_wrong_thread_)
                on_wrong_thread_(name);
            else
                qCritical("task \"%s\" spawned off its scope's thread; not started", qUtf8Printable(name));
        } catch (...) {
            qCritical("task \"%s\" spawned off its scope's thread; not started", qUtf8Printable(name));
        }
        return {};
    }
    if (closing_) {
        frame.destroy();
        return {};
    }
    auto root = std::make_shared<detail::TaskRoot>(this, frame, promise, std::move(name));
    // Set before the first resume: nested tasks and waits copy root from the promise, and a null
    // root counts as cancelled.
    promise->root = root.get();
    roots_.push_back(root);
    TaskHandle handle(root);
    root->resume(frame);
    return handle;
}

void TaskScope::cancel_all() noexcept {
    // Taken out first: a frame's destructors may spawn or cancel meanwhile.
    auto roots = std::exchange(roots_, {});
    // Cleared in every root before the first cancel(), so none of them calls forget(), and a task
    // that is running now does not reach back into the scope when it ends later.
    for (auto& r : roots) r->scope_ = nullptr;
    for (auto& r : roots) r->cancel();
}

void TaskScope::forget(const detail::TaskRoot* root) noexcept {
    const auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    if (it != roots_.end()) roots_.erase(it);
}

// --- TaskRoot -----------------------------------------------------------

namespace detail {

bool root_cancelled(const TaskRoot* root) noexcept { return !root || root->cancelled(); }

TaskRoot::TaskRoot(TaskScope* scope, std::coroutine_handle<> frame, PromiseBase* promise, QString name) noexcept
    : scope_(scope), frame_(frame), promise_(promise), name_(std::move(name)) {}

TaskRoot::~TaskRoot() { destroy_frame(); }

void TaskRoot::resume(std::coroutine_handle<> at) noexcept {
    if (!frame_ || cancelled_ || running_) return;
    const auto keep = shared_from_this();  // the scope may let go while the task runs
    running_ = true;
    at.resume();
    running_ = false;
    // Tests the outermost frame, not `at`: a nested task that ends passes control to its awaiting
    // frame within the same at.resume().
    if (frame_.done())
        finish();
    else if (cancelled_)
        destroy_frame();
}

void TaskRoot::cancel() noexcept {
    if (!frame_ || cancelled_) return;
    const auto keep = shared_from_this();
    cancelled_ = true;
    if (TaskScope* scope = std::exchange(scope_, nullptr)) scope->forget(this);
    // A running task is destroyed by resume() when it next suspends.
    if (!running_) destroy_frame();
}

void TaskRoot::finish() noexcept {
    // The exception is held by the promise inside the frame, so it is copied out before
    // destroy_frame() frees both.
    const std::exception_ptr error = promise_ ? promise_->error : nullptr;
    destroy_frame();
    TaskScope* scope = std::exchange(scope_, nullptr);
    TaskErrorHandler handler = scope ? scope->on_error_ : TaskErrorHandler();
    if (scope) scope->forget(this);
    if (error) report(handler, name_, error);
}

void TaskRoot::destroy_frame() noexcept {
    promise_ = nullptr;
    // frame_ is emptied before destroy(), so a local's destructor that calls cancel() on this task
    // finds no frame and returns.
    if (auto frame = std::exchange(frame_, {})) frame.destroy();
}

}  // namespace detail

}  // namespace orvex
