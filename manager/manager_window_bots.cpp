// The window's forwards to the supervisor, and the close: bots running are
// stopped all at once and the window closes when the last has ended.

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "core/platform/termination_signals.h"
#include "manager/manager_texts.h"
#include "manager/manager_window.h"
#include "ui/modal_close.h"

namespace orvex {

void OrvexManagerWindow::_start_bot(const QString& uid) { supervisor_->start_bot(uid); }
void OrvexManagerWindow::_stop_bot(const QString& uid) { supervisor_->stop_bot(uid); }

void OrvexManagerWindow::_toggle_bot(const QString& uid) {
    // A queued launch or a pending restart is cancelled: the run button
    // reads stop in those states, and so does the menu.
    if (closing_) return;
    const bool was_queued = supervisor_->is_queued(uid);
    supervisor_->toggle_bot(uid);
    // A cancelled queue place has no entry the supervisor refreshes for.
    if (was_queued) _refresh_cards();
}

void OrvexManagerWindow::_start_all() {
    if (closing_) return;
    supervisor_->start_all();
}

void OrvexManagerWindow::_stop_all() { supervisor_->stop_all(); }

void OrvexManagerWindow::_tick_watchdog() {
    if (closing_) return;
    // A file the window holds gone from under it (with the data folder,
    // say): the folder made again and held before anything is written,
    // and nothing written while another manager holds the folder.
    const bool lost = kept_files_.look();
    if (lost) QDir().mkpath(QFileInfo(profiles_path).absolutePath());
    _tick_folder_lock();
    if (lost && !folder_lock_lost_) _write_back_held_files();
    supervisor_->tick();
}

void OrvexManagerWindow::keep_folder_lock(HeldLockFile* lock, const QString& path) {
    folder_lock_ = lock;
    folder_lock_path_ = path;
    folder_lock_lost_ = false;
}

void OrvexManagerWindow::_tick_folder_lock() {
    if (!folder_lock_) return;
    if (folder_lock_lost_) {
        // Held again once the other manager has ended.
        if (folder_lock_->take(folder_lock_path_) != HeldLockFile::Outcome::Taken) return;
        folder_lock_lost_ = false;
        _set_status(ManagerLine(QStringLiteral("status_folder_lock_back")));
        return;
    }
    // A stat of the open file and of the path while it stands.
    if (!folder_lock_->locked() || folder_lock_->keep() != HeldLockFile::Outcome::Held) return;
    folder_lock_lost_ = true;
    const qint64 pid = HeldLockFile::holder_of(folder_lock_path_).pid;
    _set_status(ManagerLine(QStringLiteral("status_folder_lock_taken"),
                            {{"pid", pid > 0 ? QString::number(pid) : QStringLiteral("?")}}));
}

void OrvexManagerWindow::_bring_bot_to_front(const QString& uid) { supervisor_->bring_to_front(uid); }

void OrvexManagerWindow::request_close(bool ask) {
    if (closing_) return;
    reject_open_modals();
    // The close runs once the rejected loops have returned.
    QPointer<OrvexManagerWindow> self(this);
    QTimer::singleShot(0, this, [self, ask] {
        if (!self || self->closing_) return;
        self->ask_on_close_ = ask;
        self->close();
        self->ask_on_close_ = true;
    });
}

void OrvexManagerWindow::route_termination_requests() {
    QPointer<OrvexManagerWindow> self(this);
    set_termination_handler([self](TerminationRequest r) {
        if (!self) return;
        if (r == TerminationRequest::Close)
            self->request_close(false);
        else
            self->_restore_from_tray();
    });
}

void OrvexManagerWindow::closeEvent(QCloseEvent* event) {
    if (close_accepted_) {
        event->accept();
        return;
    }
    event->ignore();
    if (closing_) return;  // a second request while closing
    const int n = _running_count();
    if (n > 0 && ask_on_close_) {
        const QString q = fill_placeholders(_s(QStringLiteral("confirm_exit")), {{"n", QString::number(n)}});
        if (opt_.ask(this, QStringLiteral("ORVEX Manager"), q) != QMessageBox::Yes) return;
        if (closing_ || close_accepted_) return;
    }
    // Nothing left to wait for: this very event closes the window (a
    // close from inside closeEvent would be refused by Qt).
    if (begin_shutdown(0)) event->accept();
}

bool OrvexManagerWindow::begin_shutdown(int exit_code) {
    closing_ = true;
    exit_code_ = exit_code;
    _watchdog->stop();
    // Every close request goes out at once; the supervisor kills what has
    // not ended within its bound and says all_stopped when the last is gone.
    supervisor_->stop_all();
    if (supervisor_->busy_stopping()) return false;
    close_accepted_ = true;
    if (tray) tray->hide();
    opt_.quit(exit_code_);
    return true;
}

void OrvexManagerWindow::finish_shutdown() {
    if (close_accepted_) return;
    close_accepted_ = true;
    if (tray) tray->hide();
    close();
    // A window hidden in the tray may not end the loop by itself.
    opt_.quit(exit_code_);
}

void OrvexManagerWindow::shutdown_for_update() {
    if (closing_) return;
    reject_open_modals();
    if (!begin_shutdown(0)) return;  // finish_shutdown follows all_stopped
    close();
}

}  // namespace orvex
