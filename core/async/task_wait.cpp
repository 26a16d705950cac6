/*
 * Ends waits through Qt timers and connections that hang off one context object: arm() creates it,
 * timer callbacks pass through guard() to on_poll() or on_deadline(), and complete() deletes it
 * before resuming the task.
 */
#include "core/async/task_wait.h"

#include <QTimer>
#include <climits>

namespace orvex {

namespace {

// QTimer takes an int here, so 30 days (2,592,000,000 ms) is cut to 2,147,483,647, and -5 becomes
// 0.
int clamp_ms(std::chrono::milliseconds d) {
    if (d.count() <= 0) return 0;
    if (d.count() >= INT_MAX) return INT_MAX;
    return int(d.count());
}

}  // namespace

namespace detail {

Wait::~Wait() = default;  // context_ takes the timers and connections with it

void Wait::arm(std::chrono::milliseconds timeout, std::chrono::milliseconds poll) {
    context_ = std::make_unique<QObject>();
    if (timeout >= timeout.zero()) start_deadline(timeout);
    if (poll > poll.zero()) {
        poll_ = new QTimer(context_.get());
        QObject::connect(poll_, &QTimer::timeout, context_.get(), [this] { guard([this] { on_poll(); }); });
        poll_->start(clamp_ms(poll));
    }
}

void Wait::start_deadline(std::chrono::milliseconds timeout) {
    if (!deadline_) {
        deadline_ = new QTimer(context_.get());
        deadline_->setSingleShot(true);
        QObject::connect(deadline_, &QTimer::timeout, context_.get(), [this] { guard([this] { on_deadline(); }); });
    }
    // Starting a running timer restarts it, which lets watch_sender() cut a remaining 5 s to 0.
    deadline_->start(clamp_ms(timeout));
}

void Wait::watch_sender(const QObject* sender) {
    QObject::connect(sender, &QObject::destroyed, context_.get(), [this] {
        // Not from inside the sender's destructor: end on the next loop turn.
        if (poll_) poll_->stop();
        start_deadline(std::chrono::milliseconds(0));
    });
}

void Wait::complete() noexcept {
    // Emptying frame_ first turns a second call into a no-op.
    const auto frame = std::exchange(frame_, {});
    if (!frame) return;
    deadline_ = poll_ = nullptr;
    context_.reset();
    root_->resume(frame);
}

}  // namespace detail

void Until::on_poll() {
    if (!pred_()) return;
    met_ = true;
    complete();
}

void Until::on_deadline() {
    // Catches a change since the last poll: with polls at 50 and 100 ms and a 120 ms time-out, a
    // predicate true from 110 ms still yields true.
    met_ = pred_();
    complete();
}

}  // namespace orvex
