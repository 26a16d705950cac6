#pragma once

// The wheel guard the programs' start-ups install (ui/wheel_guard.h), on
// the test's application while it lives; one there already is left be.

#include <QApplication>
#include <QPointer>

#include "ui/wheel_guard.h"

namespace orvex::test {

class ScopedWheelGuard {
public:
    ScopedWheelGuard() : ours_(!wheel_guard_of(qApp)), guard_(install_wheel_guard(qApp)) {}
    ~ScopedWheelGuard() {
        if (ours_) delete guard_.data();
    }
    ScopedWheelGuard(const ScopedWheelGuard&) = delete;
    ScopedWheelGuard& operator=(const ScopedWheelGuard&) = delete;

private:
    bool ours_;
    QPointer<QObject> guard_;
};

}  // namespace orvex::test
