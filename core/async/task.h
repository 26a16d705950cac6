#pragma once

// Task<T>: the coroutine type of every multi-step routine (storage walks,
// the town supply loop, return to town, ...). A task runs on the Qt event
// loop of the interface thread, between its awaits; see task_scope.h for
// how tasks are started and cancelled and task_wait.h for what they await.
//
//     Task<int> count_items(Session* s);           // a step that yields a value
//     Task<> walk_storage(Session* s) {
//         co_await delay(250ms);                   // QTimer, the loop keeps running
//         if (!co_await until([s] { return s->storage_open(); }, 5s)) co_return;
//         const int n = co_await count_items(s);   // nested task, same cancellation
//         ...
//     }
//     session.tasks.spawn(walk_storage(&session), "storage walk");
//
// Tasks are lazy: nothing runs until the task is spawned on a TaskScope or
// awaited by another task. A task object owns its coroutine frame: dropping
// a task destroys it, and cancelling a spawned task destroys its whole chain
// of frames where they stand, running the destructors of their locals (and
// so of the awaiters, which stop their timers and connections) — a cancelled
// task never runs another line.
//
// Rules for writing tasks:
//  - take arguments by value or as pointers to objects that outlive the
//    task's scope (the session that owns the scope); never references to
//    temporaries, and never write a task as a capturing lambda (the captures
//    die with the lambda object, before the task has finished);
//  - an exception that leaves a spawned task goes to its scope's error
//    handler; one that leaves a nested task is rethrown in the awaiting task.

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace orvex {

template <class T = void>
class Task;
class TaskScope;

namespace detail {

class TaskRoot;
// True once the spawned task `root` belongs to has been cancelled.
bool root_cancelled(const TaskRoot* root) noexcept;

// What every task's promise holds, whatever its result type.
struct PromiseBase {
    TaskRoot* root = nullptr;               // the spawned task this frame runs for
    std::coroutine_handle<> continuation;   // the awaiting task; empty for a spawned task
    std::exception_ptr error;
    bool starting = false;                  // being run by the awaiting task's co_await
    bool finished_at_start = false;         // ... and finished before suspending

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
            PromiseBase& p = self.promise();
            // Finished without ever suspending: back to the co_await that
            // started it, which goes on without suspending (a loop over
            // such tasks keeps a flat stack).
            if (p.starting) {
                p.finished_at_start = true;
                return std::noop_coroutine();
            }
            // Finished later, from the event loop: hand over to the task
            // that awaits it, unless the chain has been cancelled meanwhile.
            if (p.continuation && !root_cancelled(p.root)) return p.continuation;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct TaskPromise : PromiseBase {
    std::optional<T> value;

    Task<T> get_return_object() noexcept;
    template <class U = T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() const {
        if (error) std::rethrow_exception(error);
    }
};

// Every awaitable of task_wait.h and Task itself may only be awaited inside
// a Task coroutine, whose promise knows the spawned task it runs for.
template <class P>
constexpr bool is_task_promise = std::is_base_of_v<PromiseBase, P>;

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "a task yields values, not references");

public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() noexcept = default;
    Task(Task&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            frame_ = std::exchange(other.frame_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // False for a default-constructed or moved-from task.
    bool valid() const noexcept { return bool(frame_); }

    // `co_await some_task()` starts the nested task at once and resumes the
    // awaiting task with its value (or its exception) when it finishes.
    class Awaiter {
    public:
        explicit Awaiter(Handle child) noexcept : child_(child) {}
        Awaiter(Awaiter&& o) noexcept : child_(std::exchange(o.child_, {})) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter() {
            if (child_) child_.destroy();
        }

        bool await_ready() const noexcept { return !child_; }
        // Runs the child up to its first suspension; false (go on at once)
        // when it finished in that run.
        template <class P>
        bool await_suspend(std::coroutine_handle<P> parent) noexcept {
            static_assert(detail::is_task_promise<P>, "tasks can only be awaited inside a Task coroutine");
            promise_type& p = child_.promise();
            p.root = parent.promise().root;
            p.continuation = parent;
            if (detail::root_cancelled(p.root)) return true;  // destroyed where it stands
            p.starting = true;
            child_.resume();
            p.starting = false;
            return !p.finished_at_start || detail::root_cancelled(p.root);
        }
        T await_resume() {
            if (!child_) throw std::logic_error("awaited an empty task");
            return child_.promise().take();
        }

    private:
        Handle child_;
    };
    Awaiter operator co_await() && noexcept { return Awaiter(std::exchange(frame_, {})); }

private:
    friend promise_type;
    friend class TaskScope;
    explicit Task(Handle h) noexcept : frame_(h) {}
    Handle release() noexcept { return std::exchange(frame_, {}); }
    void reset() noexcept {
        if (frame_) std::exchange(frame_, {}).destroy();
    }

    Handle frame_;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace orvex
