#pragma once

// Holds a widget's painting for a scope (many changes, one paint after) and
// gives back what it had. A widget whose updates were off only because its
// parent's were (a stack turns its own off while it switches pages, a
// minimised window its own) follows that parent again afterwards; turning
// updates back "as they were" with setUpdatesEnabled(false) would instead
// keep the widget from painting for good once the parent's come back on.
// Interface thread only.

#include <QWidget>

namespace orvex {

class UpdatesHeld {
public:
    explicit UpdatesHeld(QWidget* w) : w_(w), off_of_its_own_(w->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        w_->setUpdatesEnabled(false);
    }
    ~UpdatesHeld() {
        if (!off_of_its_own_) w_->setUpdatesEnabled(true);
    }
    UpdatesHeld(const UpdatesHeld&) = delete;
    UpdatesHeld& operator=(const UpdatesHeld&) = delete;

private:
    QWidget* w_;
    bool off_of_its_own_;
};

}  // namespace orvex
