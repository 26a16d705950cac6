#pragma once

// Timers of settings::DelayedSave driven by a fake clock (milliseconds):
// `advance` moves the clock and fires the timer that has come due.

#include <functional>
#include <memory>
#include <optional>

#include "core/settings/delayed_save.h"

namespace orvex::test {

struct FakeSaveTimers {
    struct Timer : settings::DelayedSave::Timer {
        FakeSaveTimers* owner = nullptr;
        std::function<void()> fire;
        std::optional<int> due;
        ~Timer() override {
            if (owner && owner->timer == this) owner->timer = nullptr;
        }
        void start(int ms) override { due = owner->now + ms; }
        void stop() override { due.reset(); }
    };
    int now = 0;
    Timer* timer = nullptr;  // the last one made

    settings::DelayedSave::TimerFactory factory() {
        return [this](std::function<void()> fire) {
            auto t = std::make_unique<Timer>();
            t->owner = this;
            t->fire = std::move(fire);
            timer = t.get();
            return t;
        };
    }
    void advance(int ms) {
        now += ms;
        if (timer && timer->due && *timer->due <= now) {
            timer->due.reset();
            timer->fire();
        }
    }
};

}  // namespace orvex::test
