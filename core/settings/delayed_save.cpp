/*
 * Folds a burst of save requests into one call of the save callback: a request marks a save as
 * pending and restarts the timer, and both the timer's expiry and a flush end in the same step,
 * which runs the callback only while that mark is set.
 */
#include "core/settings/delayed_save.h"

#include <QTimer>

namespace orvex::settings {

namespace {

class QtTimer : public DelayedSave::Timer {
public:
    explicit QtTimer(std::function<void()> fire) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [f = std::move(fire)] { f(); });
    }
    void start(int ms) override { timer_.start(ms); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace

DelayedSave::DelayedSave(std::function<void()> save, int delay_ms, const TimerFactory& factory)
    : save_(std::move(save)), delay_ms_(delay_ms) {
    auto fire = [this] { this->fire(); };
    timer_ = factory ? factory(fire) : std::make_unique<QtTimer>(fire);
}

DelayedSave::~DelayedSave() = default;

void DelayedSave::request() {
    pending_ = true;
    timer_->start(delay_ms_);
}

void DelayedSave::flush() {
    if (!pending_) return;
    timer_->stop();
    fire();
}

void DelayedSave::fire() {
    if (!pending_) return;
    // Cleared before the call, so a request made from inside the callback stays pending.
    pending_ = false;
    if (save_) save_();
}

}  // namespace orvex::settings
