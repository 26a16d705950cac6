/*
 * Runs small coroutines inside a TaskScope and checks when they resume, what they yield and how
 * they end. A typical test spawns a coroutine that waits on a timer, a predicate, a Probe signal
 * or a pool job, turns the event loop with spin_until or spin_for, then compares the lines left in
 * Session::log with the expected ones. Failures arrive through the scope's error handler in
 * Session::errors, and FrameGuard shows whether cancelled frames were destroyed. The coroutines
 * hold raw pointers to the Session and Probe, so the order in which a test destroys these matters.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QThreadPool>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/async/task.h"
#include "core/async/task_scope.h"
#include "core/async/task_wait.h"
#include "tests/test_support.h"

using namespace std::chrono_literals;

namespace orvex {
namespace {

// A message source standing in for the dispatcher.
class Probe : public QObject {
    Q_OBJECT
public:
    // Counts the connections to message, changed and pair. The value signal is not in the sum, so
    // a zero says nothing about waits on that one.
    int listeners() const {
        return receivers(SIGNAL(message(QString, int))) + receivers(SIGNAL(changed())) +
               receivers(SIGNAL(pair(int, QString)));
    }
Q_SIGNALS:
    void message(const QString& type, int value);
    void value(int v);
    void changed();
    void pair(int a, const QString& b);
};

// What a session holds: state its routines touch, and its scope, last.
struct Session {
    std::vector<std::string> log;
    int frames_alive = 0;
    std::vector<std::string> errors;
    // Members are destroyed in reverse order, so the scope goes first and the destructors of its
    // frames can still write to log, frames_alive and errors.
    TaskScope tasks;
    Session() {
        // The exception has to be rethrown to reach its text. An entry reads "name: text", for
        // example "sync: at once".
        tasks.set_error_handler([this](const QString& name, std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                errors.push_back(name.toStdString() + ": " + ex.what());
            }
        });
    }
};

// Counts live frames: a cancelled task must run its locals' destructors.
struct FrameGuard {
    explicit FrameGuard(Session* s) : s_(s) { ++s_->frames_alive; }
    ~FrameGuard() { --s_->frames_alive; }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    Session* s_;
};

bool spin_until(const std::function<bool()>& pred) { return test::wait_until(pred, 10000); }
// Lets the event loop run a while (for "nothing more happens" checks).
void spin_for(int ms) {
    // The timer becomes inactive when it fires, which ends the wait. The extra 10000 ms are an
    // upper bound that leaves the timer to decide the length.
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    test::wait_until([&] { return !t.isActive(); }, ms + 10000);
}

// The name is taken by value so that it is copied into the coroutine frame. A reference to the
// caller's temporary would dangle after the first suspension.
Task<> log_after(Session* s, std::chrono::milliseconds d, std::string name) {
    s->log.push_back(name + " start");
    co_await delay(d);
    s->log.push_back(name);
}

TEST(Task, SpawnRunsToFirstSuspensionThenDelaysResumeInTimeOrder) {
    Session s;
    s.tasks.spawn(log_after(&s, 80ms, "slow"));
    s.tasks.spawn(log_after(&s, 5ms, "fast"));
    // A delay of zero still suspends, so this task logs its second line on a later turn of the
    // loop, after all three start lines.
    s.tasks.spawn(log_after(&s, 0ms, "next turn"));
    EXPECT_EQ(s.log, (std::vector<std::string>{"slow start", "fast start", "next turn start"}));
    EXPECT_EQ(s.tasks.active_count(), 3);
    ASSERT_TRUE(spin_until([&] { return s.tasks.active_count() == 0; }));
    EXPECT_EQ(s.log, (std::vector<std::string>{"slow start", "fast start", "next turn start", "next turn", "fast",
                                               "slow"}));
}

Task<int> add_later(Session* s, int a, int b) {
    FrameGuard g(s);
    co_await delay(1ms);
    co_return a + b;
}
Task<int> add_now(int a, int b) { co_return a + b; }
Task<std::unique_ptr<int>> boxed(int v) {
    co_await delay(0ms);
    co_return std::make_unique<int>(v);
}
Task<int> failing_child() {
    co_await delay(0ms);
    throw std::runtime_error("child broke");
}
Task<int> sum_of_children(Session* s) {
    // The values run through three kinds of child: 1 + 2 = 3 after a delay, 3 + 10 = 13 without
    // suspending, then 13 in a unique_ptr, which shows that a move-only result can be yielded.
    const int a = co_await add_later(s, 1, 2);
    const int b = co_await add_now(a, 10);
    auto box = co_await boxed(b);
    co_return *box;
}
Task<> nested_parent(Session* s) {
    s->log.push_back("sum " + std::to_string(co_await sum_of_children(s)));
    try {
        // The child throws after it has suspended, and the exception comes out of this co_await,
        // where an ordinary catch sees it.
        co_await failing_child();
    } catch (const std::exception& e) {
        s->log.push_back(std::string("caught ") + e.what());
    }
    // Many children that finish without suspending: symmetric transfer
    // keeps the stack flat.
    int total = 0;
    // The sum of 0 to 19999 is 19999 * 20000 / 2 = 199990000, so a lost or repeated child would
    // change the total.
    for (int i = 0; i < 20000; ++i) total += co_await add_now(i, 0);
    s->log.push_back("total " + std::to_string(total));
    // A default-constructed Task has no coroutine behind it. Awaiting it throws, and as nothing
    // here catches that, the exception ends the parent and reaches the scope's error handler.
    Task<int> empty;
    co_await std::move(empty);  // a programming error, reported
}

TEST(Task, NestedTasksYieldValuesAndExceptions) {
    Session s;
    s.tasks.spawn(nested_parent(&s), "parent");
    ASSERT_TRUE(spin_until([&] { return s.tasks.active_count() == 0; }));
    EXPECT_EQ(s.log, (std::vector<std::string>{"sum 13", "caught child broke", "total 199990000"}));
    EXPECT_EQ(s.errors, (std::vector<std::string>{"parent: awaited an empty task"}));
    EXPECT_EQ(s.frames_alive, 0);
}

Task<> throw_after(std::chrono::milliseconds d, bool before_suspending) {
    // Thrown while spawn is still on the call stack, which is why the test finds the error
    // recorded as soon as spawn returns.
    if (before_suspending) throw std::runtime_error("at once");
    co_await delay(d);
    throw std::runtime_error("later");
}

TEST(Task, ExceptionsGoToTheHandlerNeverTheEventLoop) {
    Session s;
    s.tasks.spawn(throw_after(1ms, true), "sync");  // spawn itself does not throw
    EXPECT_EQ(s.errors, (std::vector<std::string>{"sync: at once"}));
    s.tasks.spawn(throw_after(1ms, false), "async");
    ASSERT_TRUE(spin_until([&] { return s.errors.size() == 2; }));
    EXPECT_EQ(s.errors.back(), "async: later");

    // Without a scope handler the process-wide one receives it; a handler
    // that throws is contained as well.
    QStringList seen;
    // The handler is process-wide and captures seen by reference, so it has to be removed before
    // seen goes out of scope.
    set_default_task_error_handler([&](const QString& name, std::exception_ptr) {
        seen.push_back(name);
        throw std::runtime_error("handler broke too");
    });
    {
        TaskScope plain;
        plain.spawn(throw_after(1ms, false), "default");
        ASSERT_TRUE(spin_until([&] { return plain.active_count() == 0; }));
    }
    set_default_task_error_handler({});
    EXPECT_EQ(seen, QStringList{"default"});
}

Task<> wait_polled(Session* s, const bool* flag, std::chrono::milliseconds timeout,
                   std::chrono::milliseconds poll, std::string name) {
    // The flag is passed as a pointer and read again at each check, so a change made by the test
    // after the spawn is noticed.
    const bool ok = co_await until([flag] { return *flag; }, timeout, poll);
    s->log.push_back(name + (ok ? " met" : " timed out"));
}

TEST(Task, UntilPolledMeetsTimesOutAndChecksOnceMoreAtTheDeadline) {
    Session s;
    bool yes = true, no = false, later = false, at_deadline = false;
    s.tasks.spawn(wait_polled(&s, &yes, 10s, 5ms, "already"));
    EXPECT_EQ(s.log, (std::vector<std::string>{"already met"})) << "no suspension when it already holds";

    s.tasks.spawn(wait_polled(&s, &later, 10s, 2ms, "later"));
    s.tasks.spawn(wait_polled(&s, &no, 20ms, 2ms, "never"));
    // Polled once an hour: only the final check at the deadline sees it.
    s.tasks.spawn(wait_polled(&s, &at_deadline, 30ms, 1h, "deadline"));
    // The flags change on a turn of the loop, after the waits have made their first check. The
    // "later" task finds its flag at one of its 2 ms polls, the "deadline" task at its last check
    // after 30 ms.
    QTimer::singleShot(0, [&] { later = at_deadline = true; });
    ASSERT_TRUE(spin_until([&] { return s.tasks.active_count() == 0; }));
    // The order in which the three suspended tasks finish depends on timer precision, so the lines
    // after the first are sorted before the comparison.
    std::sort(s.log.begin() + 1, s.log.end());
    EXPECT_EQ(s.log, (std::vector<std::string>{"already met", "deadline met", "later met", "never timed out"}));
}

Task<> wait_signalled(Session* s, Probe* p, const int* level, int want, std::chrono::milliseconds timeout) {
    const bool ok = co_await until(p, &Probe::changed, [level, want] { return *level >= want; }, timeout);
    s->log.push_back((ok ? "reached " : "gave up at ") + std::to_string(*level));
}

TEST(Task, UntilSignalledRechecksOnEachEmissionAndResumesInsideIt) {
    Session s;
    Probe p;
    int level = 0;
    s.tasks.spawn(wait_signalled(&s, &p, &level, 3, 10s));
    // At levels 1 and 2 the predicate fails and the task stays suspended. At 3 it holds and the
    // task logs before Q_EMIT returns; the loop then leaves level at 4, so a later resumption
    // would have logged "reached 4".
    for (level = 1; level <= 3; ++level) {
        Q_EMIT p.changed();
        if (level < 3) {
            EXPECT_TRUE(s.log.empty());
        }
    }
    EXPECT_EQ(s.log, (std::vector<std::string>{"reached 3"})) << "resumed within the emission";
    EXPECT_EQ(p.listeners(), 0);

    level = 0;
    s.tasks.spawn(wait_signalled(&s, &p, &level, 3, 20ms));
    // The emission makes the task check again with level 0, which is short of 3, so the wait goes
    // on until its 20 ms have passed.
    Q_EMIT p.changed();
    ASSERT_TRUE(spin_until([&] { return s.tasks.active_count() == 0; }));
    EXPECT_EQ(s.log.back(), "gave up at 0");
    EXPECT_EQ(p.listeners(), 0);
}

Task<> wait_message(Session* s, Probe* p, std::chrono::milliseconds timeout, QString wanted) {
    // An empty filter accepts the first message whatever its type. The lambda copies wanted, so it
    // does not depend on this frame's variable.
    NextSignal<decltype(&Probe::message)>::Filter filter;
    if (!wanted.isEmpty())
        filter = [wanted](const QString& type, const int&) { return type == wanted; };
    const auto m = co_await next_signal(p, &Probe::message, timeout, filter);
    if (m)
        s->log.push_back(std::get<0>(*m).toStdString() + "=" + std::to_string(std::get<1>(*m)));
    else
        s->log.push_back("no message");
}

TEST(Task, NextSignalYieldsTheFirstMatchingMessageOrNothingAtTheTimeOut) {
    Session s;
    Probe p;
    s.tasks.spawn(wait_message(&s, &p, 10s, "gold"));
    Q_EMIT p.message("hp", 5);
    EXPECT_TRUE(s.log.empty());
    Q_EMIT p.message("gold", 120);
    Q_EMIT p.message("gold", 130);  // the wait is over: not seen
    EXPECT_EQ(s.log, (std::vector<std::string>{"gold=120"}));

    s.tasks.spawn(wait_message(&s, &p, 20ms, ""));
    ASSERT_TRUE(spin_until([&] { return s.tasks.active_count() == 0; }));
    EXPECT_EQ(s.log.back(), "no message");
    EXPECT_EQ(p.listeners(), 0);
}

Task<> wait_shapes(Session* s, Probe* p) {
    // The result depends on the signal's arguments: one gives an optional of the plain value, none
    // an optional empty tuple, and two an optional tuple.
    const std::optional<int> v = co_await next_signal(p, &Probe::value, 10s);
    const std::optional<std::tuple<>> c = co_await next_signal(p, &Probe::changed, 10s);
    const auto two = co_await next_signal(p, &Probe::pair, 10s);
    s->log.push_back(std::to_string(v.value_or(-1)) + (c ? " changed " : " - ") + std::to_string(std::get<0>(*two)) +
                     std::get<1>(*two).toStdString());
}

TEST(Task, NextSignalValueShapes) {
    Session s;
    Probe p;
    s.tasks.spawn(wait_shapes(&s, &p));
    // Each emission runs the task on to its next wait before Q_EMIT returns. Without that, the
    // signal on the following line would be emitted with nobody listening and the task would stay
    // suspended.
    Q_EMIT p.value(7);
    Q_EMIT p.changed();
    Q_EMIT p.pair(1, "x");
    EXPECT_EQ(s.log, (std::vector<std::string>{"7 changed 1x"}));
}

TEST(Task, DestroyedSenderEndsTheWaitOnTheNextLoopTurn) {
    Session s;
    auto p = std::make_unique<Probe>();
    int level = 0;
    s.tasks.spawn(wait_message(&s, p.get(), WAIT_FOREVER, ""));
    s.tasks.spawn(wait_signalled(&s, p.get(), &level, 1, WAIT_FOREVER));
    // Both waits have no time limit, so the sender's end is what finishes them. They report it as
    // they do a timeout: an empty optional for next_signal and false for until.
    p.reset();
    EXPECT_TRUE(s.log.empty()) << "not resumed inside the sender's destructor";
    ASSERT_TRUE(spin_until([&] { return s.tasks.active_count() == 0; }));
    EXPECT_EQ(s.log, (std::vector<std::string>{"no message", "gave up at 0"}));
}

Task<> message_on_thread(Session* s, Probe* p, QThread* expected) {
    const auto m = co_await next_signal(p, &Probe::message, 10s);
    s->log.push_back(m && QThread::currentThread() == expected ? "on owner thread" : "wrong");
}

TEST(Task, SignalsFromAnotherThreadResumeOnTheOwnerThread) {
    Session s;
    QThread worker;
    Probe p;
    p.moveToThread(&worker);
    worker.start();
    s.tasks.spawn(message_on_thread(&s, &p, QThread::currentThread()));
    // The queued call runs in the thread the probe was moved to, so the signal is really emitted
    // on the worker while the task belongs to the test's thread.
    QMetaObject::invokeMethod(&p, [&p] { Q_EMIT p.message("from worker", 1); }, Qt::QueuedConnection);
    ASSERT_TRUE(spin_until([&] { return !s.log.empty(); }));
    EXPECT_EQ(s.log, (std::vector<std::string>{"on owner thread"}));
    // The thread must have finished before p and worker are destroyed at the end of the test;
    // destroying a running QThread is fatal.
    worker.quit();
    worker.wait();
}

// Parks on a different kind of wait for each value of kind, so one test can go through all of
// them. The last line is reached only if the wait ends normally, which makes an empty log the
// proof that nothing resumed.
Task<> guarded_wait(Session* s, Probe* p, int kind) {
    FrameGuard g(s);
    switch (kind) {
        case 0:
            co_await delay(1h);
            break;
        case 1:
            co_await next_signal(p, &Probe::message, WAIT_FOREVER);
            break;
        case 2:
            co_await until(p, &Probe::changed, [] { return false; }, WAIT_FOREVER);
            break;
        case 3:
            co_await until([] { return false; }, 1h, 1ms);
            break;
        default:
            co_await add_later(s, 1, 1);  // nested: cancelled inside the child
            co_await delay(1h);
            break;
    }
    s->log.push_back("resumed " + std::to_string(kind));
}

TEST(Task, CancellingMidWaitDestroysTheFrameAndItsTimersAndConnections) {
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        Session s;
        Probe p;
        TaskHandle h = s.tasks.spawn(guarded_wait(&s, &p, kind));
        EXPECT_TRUE(h.is_active());
        // Kind 4 has two live frames here, the parent and the child waiting in add_later; the
        // other kinds have one.
        EXPECT_GE(s.frames_alive, 1);
        h.cancel();
        EXPECT_FALSE(h.is_active());
        EXPECT_EQ(s.frames_alive, 0) << "locals destroyed at once";
        EXPECT_EQ(s.tasks.active_count(), 0);
        EXPECT_EQ(p.listeners(), 0) << "connections dropped";
        // Emitting after the cancellation would reach any connection left behind, and the
        // following 20 ms give a leftover 1 ms poll or delay the time to fire.
        Q_EMIT p.message("late", 1);
        Q_EMIT p.changed();
        spin_for(20);
        EXPECT_TRUE(s.log.empty());
        h.cancel();  // twice is harmless
    }
}

Task<> spawner_in_destructor(Session* s, std::vector<std::string>* out) {
    struct SpawnOnExit {
        Session* s;
        std::vector<std::string>* out;
        // Runs when the suspended frame is destroyed, which happens while the scope itself is
        // being torn down. The result goes to out, which lies outside the session and can still be
        // read afterwards.
        ~SpawnOnExit() {
            TaskHandle late = s->tasks.spawn(log_after(s, 0ms, "late"));
            out->push_back(late.is_active() ? "late spawn ran" : "late spawn dropped");
        }
    } exit_hook{s, out};
    co_await delay(1h);
}

TEST(Task, OwnerDestroyedWhileTasksAreSuspended) {
    auto p = std::make_unique<Probe>();
    auto s = std::make_unique<Session>();
    std::vector<TaskHandle> handles;
    for (int kind = 0; kind <= 4; ++kind) handles.push_back(s->tasks.spawn(guarded_wait(s.get(), p.get(), kind)));
    // Kinds 0 to 3 have one guard each and kind 4 has two, 4 + 2 = 6, while active_count sees five
    // because a nested child is not a task of the scope.
    EXPECT_EQ(s->frames_alive, 6);  // the nested child has its own frame
    EXPECT_EQ(s->tasks.active_count(), 5);
    std::vector<std::string> outside;
    s->tasks.spawn(spawner_in_destructor(s.get(), &outside));
    s.reset();
    // A task spawned by a frame's destructor while the scope ends is dropped.
    EXPECT_EQ(outside, (std::vector<std::string>{"late spawn dropped"}));
    EXPECT_EQ(p->listeners(), 0);
    Q_EMIT p->message("after", 1);
    Q_EMIT p->changed();
    spin_for(20);  // any resumption now would touch freed memory (ASan)
    for (const auto& h : handles) EXPECT_FALSE(h.is_active());
}

Task<> end_session_then_wait(std::unique_ptr<Session>* owner, Probe* p, bool* after) {
    co_await next_signal(p, &Probe::changed, WAIT_FOREVER);
    // This destroys the scope while one of its own frames is executing, so the frame has to
    // survive until it next suspends. The pointers used here refer to objects of the test, not to
    // members of the session.
    owner->reset();  // the session ends from inside its own task
    // The session is gone: only the suspension below may follow, and it
    // must not resume.
    co_await delay(0ms);
    *after = true;
}

Task<> second_listener(Session* s, Probe* p, bool* resumed) {
    co_await next_signal(p, &Probe::changed, WAIT_FOREVER);
    *resumed = true;
    s->log.push_back("second");
}

TEST(Task, SessionEndedFromInsideATaskStopsEveryTaskOfIt) {
    Probe p;
    auto owner = std::make_unique<Session>();
    bool after = false, second = false;
    // Both wait for the same emission; the first one ends the session, so
    // the second must not be resumed by the rest of that emission.
    owner->tasks.spawn(end_session_then_wait(&owner, &p, &after));
    // The order of the two spawns matters: Qt calls receivers in the order they were connected, so
    // the task that ends the session runs first. The other way round, this one would resume before
    // the session ended.
    owner->tasks.spawn(second_listener(owner.get(), &p, &second));
    Q_EMIT p.changed();
    EXPECT_EQ(owner, nullptr);
    EXPECT_FALSE(second);
    spin_for(20);
    EXPECT_FALSE(after);
    EXPECT_EQ(p.listeners(), 0);
}

Task<int> child_ending_session(std::unique_ptr<Session>* owner) {
    owner->reset();  // inside a nested task, before it ever suspended
    co_await delay(0ms);
    co_return 1;
}
Task<> parent_of_ending_child(std::unique_ptr<Session>* owner, bool* after) {
    co_await child_ending_session(owner);
    *after = true;
}

TEST(Task, SessionEndedFromANestedTaskStopsTheWholeChain) {
    auto owner = std::make_unique<Session>();
    bool after = false;
    // Nothing suspends before the reset, so the session and its scope are destroyed while this
    // spawn call is still running. It must return without relying on the scope, and owner is
    // already null on the next line.
    owner->tasks.spawn(parent_of_ending_child(&owner, &after));
    EXPECT_EQ(owner, nullptr);
    spin_for(20);
    EXPECT_FALSE(after);
}

Task<> cancel_self(Session* s, TaskHandle* self) {
    FrameGuard g(s);
    co_await delay(0ms);
    // Cancelling a running task cannot destroy its frame at once. The code goes on to the next
    // co_await, where the whole frame goes, and add_later never gets to construct its guard.
    self->cancel();
    s->log.push_back("still running until the next suspension");
    co_await add_later(s, 1, 2);  // not started: the chain is cancelled
    s->log.push_back("never");
}

TEST(Task, TaskCancellingItselfStopsAtItsNextSuspension) {
    Session s;
    TaskHandle self;
    // The handle is assigned when spawn returns, and the task uses it through a pointer. Its zero
    // delay makes sure that the assignment has happened before cancel is called.
    self = s.tasks.spawn(cancel_self(&s, &self));
    ASSERT_TRUE(spin_until([&] { return !self.is_active(); }));
    EXPECT_EQ(s.log, (std::vector<std::string>{"still running until the next suspension"}));
    EXPECT_EQ(s.frames_alive, 0);
    EXPECT_EQ(s.tasks.active_count(), 0);
}

Task<> counting_loop(Session* s) {
    // The loop has no way out of its own, so the task ends only by being cancelled or by the end
    // of its scope.
    for (;;) {
        co_await delay(1ms);
        s->log.push_back("tick");
    }
}

TEST(Task, CancelAllLeavesTheScopeUsableAndHandlesOutliveIt) {
    TaskHandle outlived;
    {
        Session s;
        s.tasks.spawn(counting_loop(&s));
        outlived = s.tasks.spawn(counting_loop(&s));
        ASSERT_TRUE(spin_until([&] { return s.log.size() >= 4; }));
        s.tasks.cancel_all();
        EXPECT_EQ(s.tasks.active_count(), 0);
        // The count is taken after cancel_all. Two surviving loops with a 1 ms delay would raise
        // it during the next 20 ms.
        const size_t ticks = s.log.size();
        spin_for(20);
        EXPECT_EQ(s.log.size(), ticks);

        s.tasks.spawn(log_after(&s, 1ms, "fresh"));
        ASSERT_TRUE(spin_until([&] { return s.log.back() == "fresh"; }));
        outlived = s.tasks.spawn(counting_loop(&s));
        EXPECT_TRUE(outlived.is_active());
    }
    EXPECT_FALSE(outlived.is_active());
    // The scope is gone by now, so the handle must neither report an active task nor touch the
    // scope when it is cancelled.
    outlived.cancel();
}

TEST(Task, PredicateAndFilterExceptionsAreRethrownInTheTask) {
    Session s;
    Probe p;
    // The lambda has no captures and gets its pointer as an argument. The closure is a temporary
    // that ends with this statement, so captures would dangle once the task is suspended, while
    // parameters are kept in the frame.
    s.tasks.spawn([](Probe* probe) -> Task<> {
        co_await until([] { return false; }, 1h, 1ms);  // never met, cancelled with the scope
        co_await next_signal(probe, &Probe::value, 1h);
    }(&p));
    s.tasks.spawn(
        [](Session* ss) -> Task<> {
            int polls = 0;
            try {
                // The counter lives in the coroutine frame, so the reference stays good across
                // polls. Polls one and two return false; the third throws, and the exception
                // appears at the co_await instead of in the event loop.
                co_await until([&polls] {
                    if (++polls == 3) throw std::runtime_error("predicate broke");
                    return false;
                }, 10s, 1ms);
            } catch (const std::exception& e) {
                ss->log.push_back(e.what());
            }
        }(&s),
        "predicate");
    s.tasks.spawn(
        [](Probe* probe) -> Task<> {
            co_await next_signal(probe, &Probe::value, 10s, [](const int&) -> bool { throw std::runtime_error("filter broke"); });
        }(&p),
        "filter");
    // The filter throws during this emission. The exception must not leave Q_EMIT; it is rethrown
    // in the waiting task, which does not catch it, so the scope's handler records it under
    // "filter".
    Q_EMIT p.value(1);
    // One task is meant to remain: the first, whose condition is never met. The count therefore
    // stops at 1 and not at 0.
    ASSERT_TRUE(spin_until([&] { return s.tasks.active_count() == 1; }));
    EXPECT_EQ(s.log, (std::vector<std::string>{"predicate broke"}));
    EXPECT_EQ(s.errors, (std::vector<std::string>{"filter: filter broke"}));
}

// Leaves a log line and a live guard as soon as its body runs, so a refused spawn can be told from
// one that started.
Task<> mark_started(Session* s) {
    FrameGuard guard(s);
    s->log.push_back("started");
    co_await delay(1h);
}

// Checked in every build, not only where asserts are on: a spawn from
// another thread starts nothing, touches nothing of the scope and is
// reported with the task's name; the scope's own thread goes on as before.
TEST(Task, ASpawnFromAnotherThreadIsRefusedAndReported) {
    Session s;
    std::vector<QString> refused;
    QThread* refused_on = nullptr;
    // The handler is called on the thread that tried to spawn, not on the scope's own, so whatever
    // it touches must allow for that.
    s.tasks.set_wrong_thread_handler([&](const QString& name) {
        refused.push_back(name);
        refused_on = QThread::currentThread();
    });
    EXPECT_TRUE(s.tasks.on_own_thread());
    bool worker_saw_own_thread = true;
    QThread* worker_thread = nullptr;
    std::thread worker([&] {
        worker_thread = QThread::currentThread();
        worker_saw_own_thread = s.tasks.on_own_thread();
        const TaskHandle h = s.tasks.spawn(mark_started(&s), "from a worker");
        EXPECT_FALSE(h.is_active());
    });
    // The join orders the worker's writes before the reads below, which is why the plain variables
    // need no lock.
    worker.join();
    EXPECT_FALSE(worker_saw_own_thread);
    EXPECT_EQ(refused, std::vector<QString>{QStringLiteral("from a worker")});
    EXPECT_EQ(refused_on, worker_thread);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(s.frames_alive, 0);
    EXPECT_EQ(s.tasks.active_count(), 0);

    s.tasks.spawn(mark_started(&s), "here");
    EXPECT_EQ(s.log, std::vector<std::string>{"started"});
    EXPECT_EQ(s.tasks.active_count(), 1);
}


// ---- Work on a thread pool ------------------------------------------------------------------

Task<> use_workers(Session* s, QThreadPool* pool, std::thread::id* ran_on, QThread** resumed_on) {
    FrameGuard g(s);
    // The job runs on a pool thread and therefore gets the address to write to, not access to the
    // frame's other state.
    auto answer = on_worker(*pool, [ran_on] {
        *ran_on = std::this_thread::get_id();
        return 42;
    });
    const int v = co_await answer;
    *resumed_on = QThread::currentThread();
    s->log.push_back("value " + std::to_string(v));
    // The exception is carried from the pool thread back to the co_await, so the task handles it
    // as if it had been thrown locally.
    auto failing = on_worker(*pool, []() -> int { throw std::runtime_error("worker failed"); });
    try {
        co_await failing;
    } catch (const std::exception& e) {
        s->log.push_back(e.what());
    }
    auto owning = on_worker(*pool, [p = std::make_unique<int>(7)] { (void)*p; });  // a move-only job
    co_await owning;
    s->log.push_back("done");
}

TEST(Task, OnWorkerRunsOnThePoolAndResumesOnTheTasksThread) {
    Session s;
    QThreadPool pool;
    std::thread::id ran_on;
    QThread* resumed_on = nullptr;
    s.tasks.spawn(use_workers(&s, &pool, &ran_on, &resumed_on), "workers");
    // Resuming needs a turn of this thread's event loop, so the log stays empty here even if the
    // job has already finished.
    EXPECT_TRUE(s.log.empty());  // suspended until the worker reports
    // The third line is the last thing the coroutine does before it returns, so by the time the
    // loop checks again the guard is gone as well.
    ASSERT_TRUE(spin_until([&] { return s.log.size() == 3; }));
    EXPECT_EQ(s.log, (std::vector<std::string>{"value 42", "worker failed", "done"}));
    EXPECT_NE(ran_on, std::this_thread::get_id());
    EXPECT_EQ(resumed_on, QThread::currentThread());
    EXPECT_EQ(s.frames_alive, 0);
}

Task<> await_long_work(Session* s, QThreadPool* pool, std::atomic<int>* phase) {
    FrameGuard g(s);
    // A job that takes a stop_token has to look at it itself. Phase 1 means that it is running,
    // phase 2 that it saw the request and left its loop.
    auto work = on_worker(*pool, [phase](std::stop_token stop) {
        *phase = 1;
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        *phase = 2;
        return 5;
    });
    const int v = co_await work;
    s->log.push_back("resumed with " + std::to_string(v));
}

Task<> await_quick_work(Session* s, QThreadPool* pool, std::atomic<bool>* ran) {
    FrameGuard g(s);
    auto work = on_worker(*pool, [ran] { *ran = true; });
    co_await work;
    s->log.push_back("resumed");
}

TEST(Task, ACancelledTaskStopsItsWorkAndNeverResumes) {
    Session s;
    QThreadPool pool;
    std::atomic<int> phase{0};
    s.tasks.spawn(await_long_work(&s, &pool, &phase), "long");
    // Waits until the job is really running, so the cancellation hits work in progress and not an
    // entry still in the queue.
    ASSERT_TRUE(spin_until([&] { return phase == 1; }));
    s.tasks.cancel_all();  // the frame goes, the work is told to stop
    EXPECT_EQ(s.frames_alive, 0);
    // The job can outlive the frame that started it and writes to phase, so the test waits for it.
    // If cancelling did not request a stop, this call would never return.
    pool.waitForDone();
    EXPECT_EQ(phase, 2);
    // The result was posted before the cancellation was handled: dropped.
    std::atomic<bool> ran{false};
    s.tasks.spawn(await_quick_work(&s, &pool, &ran), "quick");
    // Waits for the job without turning the event loop, so its result is ready while the task is
    // still suspended. The cancellation then comes before the delivery, and spin_for gives a late
    // resumption the chance to show.
    pool.waitForDone();
    ASSERT_TRUE(ran);
    s.tasks.cancel_all();
    spin_for(50);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(s.frames_alive, 0);
}

}  // namespace
}  // namespace orvex

#include "task_test.moc"
