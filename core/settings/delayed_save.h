#pragma once

// The account save that follows the tabs' edits: each request (re)arms one
// timer, so a burst of edits saves once, `delay_ms` after the last of them.
// `flush` runs a pending save at once (the window's close). The timer is a
// seam: tests give one driven by a fake clock. Interface thread only.

#include <functional>
#include <memory>

namespace orvex::settings {

class DelayedSave {
public:
    // A restartable one-shot that calls what it was made with.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual void start(int ms) = 0;  // restarts when running
        virtual void stop() = 0;
    };
    using TimerFactory = std::function<std::unique_ptr<Timer>(std::function<void()> fire)>;

    // Empty factory: a Qt single-shot timer.
    DelayedSave(std::function<void()> save, int delay_ms, const TimerFactory& factory = {});
    ~DelayedSave();

    void request();
    bool pending() const { return pending_; }
    // A pending save, now.
    void flush();
    int delay_ms() const { return delay_ms_; }

private:
    void fire();

    std::function<void()> save_;
    int delay_ms_;
    std::unique_ptr<Timer> timer_;
    bool pending_ = false;
};

}  // namespace orvex::settings
