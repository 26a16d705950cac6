#pragma once

// What a termination request (SIGTERM, SIGINT, SIGHUP: the close the
// manager, the system or a terminal asks for) does with the menus, boxes and
// dialogs a program has open: their own loops would hold the close, so they
// are closed first. Before a window routes the requests itself (start-up:
// a box that a folder at the manager's lock or a second manager opens, the
// update question, a failed start's box), a request closes what is open
// and ends the start. Interface thread only.

#include <memory>

class QObject;

namespace orvex {

// Closes the open menus and rejects every open modal box and dialog,
// innermost first.
void reject_open_modals();

// Rejects what is open (`reject_open_modals`) and, while `owner` lives,
// every modal box or dialog as it shows: none waits once a close was asked
// (a window's, whose close may already be under way with a box of its
// own open). Asked again, it rejects what is open.
void reject_modals_from_now_on(QObject* owner);

// A start-up's termination handler, from its making until a window routes
// the requests (`set_termination_handler`) or the object goes: a request
// rejects what is open (`reject_open_modals`) and every modal box or
// dialog shown after it, and is remembered, so the start ends at its next
// step.
class StartupTermination {
public:
    StartupTermination();
    ~StartupTermination();
    StartupTermination(const StartupTermination&) = delete;
    StartupTermination& operator=(const StartupTermination&) = delete;
    // Its handler again, once the window that routed the requests is gone
    // (a failed start's box follows).
    void arm();
    // A close was asked since the object was made.
    bool requested() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orvex
