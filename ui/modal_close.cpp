/*
 * Ends open menus and modal dialogs so that a requested close can go on. A Close request runs the
 * handler arm() installs, which sets the flag in the shared State, then calls
 * reject_modals_from_now_on. That puts one application-wide filter per owner in place before
 * rejecting what is already open. The filter is the owner's child, so it goes with the owner.
 */
#include "ui/modal_close.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include "core/platform/termination_signals.h"

namespace orvex {

void reject_open_modals() {
    // Menus first (a card's, a table's or the tray's), then modal boxes and
    // dialogs, innermost first.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        // A popup that refuses to close stays the active one; without this check the loop would
        // spin forever.
        if (QApplication::activePopupWidget() == popup) break;
    }
    // Bounded, since a dialog may ignore reject() or open another in answer to it.
    for (int guard = 0; guard < 32; ++guard) {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) break;
        dlg->reject();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dlg = qobject_cast<QDialog*>(w);
        if (dlg && dlg->isVisible() && dlg->isModal()) dlg->reject();
    }
}

namespace {

// Rejects each modal box or dialog as it shows: none waits once the start
// is to end.
class RejectShownModals final : public QObject {
public:
    explicit RejectShownModals(QObject* parent = nullptr) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show arrives before exec() enters its loop, so the reject is queued to run inside that
        // loop and end it.
        if (event->type() == QEvent::Show)
            if (auto* dlg = qobject_cast<QDialog*>(watched); dlg && dlg->isModal())
                QMetaObject::invokeMethod(dlg, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

void reject_modals_from_now_on(QObject* owner) {
    bool watching = false;
    for (QObject* child : owner->children()) watching = watching || dynamic_cast<RejectShownModals*>(child);
    if (!watching && qApp) qApp->installEventFilter(new RejectShownModals(owner));
    reject_open_modals();
}

struct StartupTermination::State {
    bool requested = false;
    QObject watch;  // the filter's owner, once asked
};

StartupTermination::StartupTermination() : state_(std::make_shared<State>()) { arm(); }

StartupTermination::~StartupTermination() { set_termination_handler({}); }

bool StartupTermination::requested() const { return state_->requested; }

void StartupTermination::arm() {
    // The handler holds its own reference to the State, not to this object.
    set_termination_handler([state = state_](TerminationRequest r) {
        if (r != TerminationRequest::Close) return;
        state->requested = true;
        reject_modals_from_now_on(&state->watch);
    });
}

}  // namespace orvex
