#pragma once

// What a Task awaits besides other tasks:
//
//   co_await delay(250ms);                            // a QTimer; delay(0ms) = next loop turn
//   bool ok = co_await until(pred, 5s);               // pred polled (every 50 ms by default)
//   bool ok = co_await until(obj, &Obj::changed, pred, 5s);   // pred re-checked on each emission
//   std::optional<Msg> m = co_await next_signal(hub, &Hub::message, 3s, filter);
//   Route r = co_await on_worker(pool, [copies](std::stop_token stop) { return work(copies, stop); });
//
// `until` checks its predicate at once (no suspension when it already holds)
// and one last time at the time-out; it yields whether the predicate held.
// `next_signal` yields the arguments of the first emission that passes the
// filter (called with the signal's arguments; one argument: its value; several: a std::tuple; none:
// std::tuple<>), or nullopt at the time-out or when the sender is destroyed
// (then on the next loop turn). A negative time-out (WAIT_FOREVER) waits
// until the task is cancelled. A predicate or filter that throws ends the
// wait and the exception is rethrown in the task. Predicates and filters
// only look: they must not cancel tasks or end the scope.
//
// Each awaiter owns its timers and connections; destroying it (the task
// resumed, or was cancelled) stops them, so nothing fires into a freed task.
// A waiting task resumes inside the emission that ended the wait (for
// signals of objects on another thread, inside the queued delivery), so it
// can set up its next wait before the next message is dispatched.

#include <QMetaObject>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/async/task.h"
#include "core/async/task_scope.h"

class QTimer;

namespace orvex {

inline constexpr std::chrono::milliseconds WAIT_FOREVER{-1};
inline constexpr std::chrono::milliseconds DEFAULT_POLL{50};

namespace detail {

// The common part of every wait: binding to the suspended task, a deadline
// timer, a poll timer, a context object that carries the connections, and
// the one way back into the task. Timers and connections hang off the
// context object, so dropping it stops all of them at once.
class Wait {
public:
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

protected:
    Wait() = default;
    virtual ~Wait();

    // Binds to the suspending frame. False when its task is already
    // cancelled: nothing is armed, and the task is destroyed where it stands.
    template <class P>
    bool attach(std::coroutine_handle<P> h) noexcept {
        static_assert(is_task_promise<P>, "only a Task coroutine can await this");
        root_ = h.promise().root;
        frame_ = h;
        return !root_cancelled(root_);
    }
    // Starts the deadline (timeout >= 0) and the poll timer (poll > 0).
    void arm(std::chrono::milliseconds timeout, std::chrono::milliseconds poll = std::chrono::milliseconds(0));
    // Ends the wait on the next loop turn once `sender` is destroyed.
    void watch_sender(const QObject* sender);
    // The receiver context of this wait's connections.
    QObject* context() const noexcept { return context_.get(); }
    // Stops every timer and connection and resumes the task. Must be the
    // last thing a callback does: the awaiter may be gone when it returns.
    void complete() noexcept;
    // Runs `f` (a callback from Qt); an exception ends the wait and is
    // rethrown in the task by rethrow_if_failed().
    template <class F>
    void guard(F&& f) noexcept {
        try {
            std::forward<F>(f)();
        } catch (...) {
            error_ = std::current_exception();
            complete();
        }
    }
    void rethrow_if_failed() const {
        if (error_) std::rethrow_exception(error_);
    }

    virtual void on_poll() {}
    virtual void on_deadline() { complete(); }

private:
    void start_deadline(std::chrono::milliseconds timeout);

    TaskRoot* root_ = nullptr;
    std::coroutine_handle<> frame_;
    std::unique_ptr<QObject> context_;
    QTimer* deadline_ = nullptr;  // children of context_
    QTimer* poll_ = nullptr;
    std::exception_ptr error_;
};

// Argument types of a signal given as a member-function pointer.
template <class Signal>
struct SignalArgs;
template <class C, class... A>
struct SignalArgs<void (C::*)(A...)> {
    using Object = C;
    using Tuple = std::tuple<std::decay_t<A>...>;
    using Filter = std::function<bool(const std::decay_t<A>&...)>;
    static constexpr std::size_t count = sizeof...(A);
};
template <class Signal, bool single = SignalArgs<Signal>::count == 1>
struct SignalValue {
    using type = typename SignalArgs<Signal>::Tuple;
};
template <class Signal>
struct SignalValue<Signal, true> {
    using type = std::tuple_element_t<0, typename SignalArgs<Signal>::Tuple>;
};

}  // namespace detail

// co_await delay(d): resumes after `d` (a negative `d` counts as 0).
class Delay : public detail::Wait {
public:
    explicit Delay(std::chrono::milliseconds d) noexcept : delay_(d) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        if (attach(h)) arm(delay_ < delay_.zero() ? delay_.zero() : delay_);
    }
    void await_resume() const noexcept {}

private:
    std::chrono::milliseconds delay_;
};

inline Delay delay(std::chrono::milliseconds d) noexcept { return Delay(d); }

// co_await until(...): see the top of this file.
class Until : public detail::Wait {
public:
    Until(std::function<bool()> pred, std::chrono::milliseconds timeout, std::chrono::milliseconds poll)
        : pred_(std::move(pred)), timeout_(timeout), poll_(poll) {}
    bool await_ready() {
        met_ = pred_();
        return met_;
    }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        if (attach(h)) arm(timeout_, poll_);
    }
    bool await_resume() const {
        rethrow_if_failed();
        return met_;
    }

protected:
    void on_poll() override;
    void on_deadline() override;

private:
    std::function<bool()> pred_;
    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds poll_;
    bool met_ = false;
};

// until() with the predicate re-checked on each emission of a signal
// (and, with `poll` > 0, on a timer as well).
template <class Signal>
class UntilSignalled : public Until {
    using Object = typename detail::SignalArgs<Signal>::Object;

public:
    UntilSignalled(const Object* sender, Signal signal, std::function<bool()> pred,
                   std::chrono::milliseconds timeout, std::chrono::milliseconds poll)
        : Until(std::move(pred), timeout, poll), sender_(sender), signal_(signal) {}
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Until::await_suspend(h);
        if (!context()) return;  // cancelled: nothing armed
        watch_sender(sender_);
        QObject::connect(sender_, signal_, context(), [this] { guard([this] { on_poll(); }); });
    }

private:
    const Object* sender_;
    Signal signal_;
};

inline Until until(std::function<bool()> pred, std::chrono::milliseconds timeout,
                   std::chrono::milliseconds poll = DEFAULT_POLL) {
    return Until(std::move(pred), timeout, poll);
}

template <class Sender, class Signal>
UntilSignalled<Signal> until(const Sender* sender, Signal signal, std::function<bool()> pred,
                             std::chrono::milliseconds timeout,
                             std::chrono::milliseconds poll = std::chrono::milliseconds(0)) {
    return UntilSignalled<Signal>(sender, signal, std::move(pred), timeout, poll);
}

// co_await next_signal(...): see the top of this file.
template <class Signal>
class NextSignal : public detail::Wait {
    using Object = typename detail::SignalArgs<Signal>::Object;

public:
    using Value = typename detail::SignalValue<Signal>::type;
    // Sees the arguments of each emission; only an accepted one is copied.
    using Filter = typename detail::SignalArgs<Signal>::Filter;

    NextSignal(const Object* sender, Signal signal, std::chrono::milliseconds timeout, Filter filter)
        : sender_(sender), signal_(signal), timeout_(timeout), filter_(std::move(filter)) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        if (!attach(h)) return;
        arm(timeout_);
        watch_sender(sender_);
        connect_signal(std::type_identity<typename detail::SignalArgs<Signal>::Tuple>{});
    }
    std::optional<Value> await_resume() {
        rethrow_if_failed();
        return std::move(value_);
    }

private:
    template <class... A>
    void connect_signal(std::type_identity<std::tuple<A...>>) {
        QObject::connect(sender_, signal_, context(), [this](const A&... args) {
            guard([&] {
                if (filter_ && !filter_(args...)) return;
                value_.emplace(args...);
                complete();
            });
        });
    }

    const Object* sender_;
    Signal signal_;
    std::chrono::milliseconds timeout_;
    Filter filter_;
    std::optional<Value> value_;
};

template <class Sender, class Signal>
NextSignal<Signal> next_signal(const Sender* sender, Signal signal, std::chrono::milliseconds timeout,
                               typename NextSignal<Signal>::Filter filter = {}) {
    return NextSignal<Signal>(sender, signal, timeout, std::move(filter));
}

namespace detail {

// A pool job owning a move-only callable (QThreadPool's std::function
// overload needs a copyable one).
template <class F>
class CallableRunnable final : public QRunnable {
public:
    explicit CallableRunnable(F f) : f_(std::move(f)) {}
    void run() override { f_(); }

private:
    F f_;
};
template <class F>
QRunnable* make_runnable(F&& f) {
    return new CallableRunnable<std::decay_t<F>>(std::forward<F>(f));
}

}  // namespace detail

// co_await on_worker(pool, fn): runs `fn` on a thread of `pool` and resumes
// the task on its own thread with what `fn` returned, or rethrows there what
// `fn` threw. `fn` may take a std::stop_token: it is stopped when the task
// is cancelled, so long work can end early. A cancelled task never resumes;
// the result of work still running then is dropped on the worker. `fn` runs
// on another thread: give it copies (and immutable shared data), never
// references into the task's frame or to interface-thread state.
template <class F>
class OnWorker : public detail::Wait {
    static constexpr bool takes_stop = std::is_invocable_v<F&, std::stop_token>;
    using Raw = std::conditional_t<takes_stop, std::invoke_result<F&, std::stop_token>, std::invoke_result<F&>>;

public:
    using Value = typename Raw::type;

    OnWorker(QThreadPool& pool, F fn) : pool_(&pool), fn_(std::move(fn)), shared_(std::make_shared<Shared>()) {}
    ~OnWorker() override {
        // The context object (the only way back into the task) goes with the
        // base class, right after this; the worker must not post to it.
        std::lock_guard<std::mutex> lk(shared_->m);
        shared_->target = nullptr;
        shared_->stop.request_stop();
    }

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        if (!attach(h)) return;
        arm(WAIT_FOREVER);
        shared_->target = context();
        pool_->start(detail::make_runnable([shared = shared_, fn = std::move(fn_), self = this]() mutable {
            try {
                if constexpr (std::is_void_v<Value>) {
                    call(fn, shared->stop.get_token());
                } else {
                    shared->value.emplace(call(fn, shared->stop.get_token()));
                }
            } catch (...) {
                shared->error = std::current_exception();
            }
            std::lock_guard<std::mutex> lk(shared->m);
            // Runs only while the context object lives, that is while the
            // awaiter (self) does.
            if (shared->target) QMetaObject::invokeMethod(shared->target, [self] { self->complete(); }, Qt::QueuedConnection);
        }));
    }
    Value await_resume() {
        std::lock_guard<std::mutex> lk(shared_->m);
        if (shared_->error) std::rethrow_exception(shared_->error);
        if constexpr (!std::is_void_v<Value>) return std::move(*shared_->value);
    }

private:
    using Stored = std::conditional_t<std::is_void_v<Value>, bool, Value>;
    struct Shared {
        std::mutex m;
        QObject* target = nullptr;
        std::stop_source stop;
        std::optional<Stored> value;
        std::exception_ptr error;
    };
    static decltype(auto) call(F& fn, std::stop_token stop) {
        if constexpr (takes_stop)
            return fn(std::move(stop));
        else
            return fn();
    }

    QThreadPool* pool_;
    F fn_;
    std::shared_ptr<Shared> shared_;
};

template <class F>
OnWorker<std::decay_t<F>> on_worker(QThreadPool& pool, F&& fn) {
    return OnWorker<std::decay_t<F>>(pool, std::forward<F>(fn));
}

}  // namespace orvex
