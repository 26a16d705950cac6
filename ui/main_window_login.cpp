// The game login of the window: the login page of row 0, the login button
// with its worker, the character box and the decision that follows a
// successful login, and the manager's launch settings.
//
// Thread: interface thread, except the worker body, which runs on the
// window's pool with copies of the trimmed texts and the shared REST
// client. It logs through the bridge's log_signal and posts its outcome
// back; `_login_in_flight` and `_in_auto_reconnect` are only touched here.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/session/char_choice_rules.h"
#include "core/session/char_record.h"
#include "core/session/launch_env.h"
#include "core/session/login_request.h"
#include "core/session/login_rules.h"
#include "core/session/login_worker.h"
#include "ui/bridge_signals.h"
#include "ui/launch_settings.h"
#include "ui/login_page.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/window_translator.h"
#include "ui/page_registry.h"

namespace orvex {

void OrvexMainWindow::begin_busy() {
    if (busy_workers_++ == 0) QApplication::setOverrideCursor(Qt::BusyCursor);
}

void OrvexMainWindow::end_busy() {
    if (busy_workers_ <= 0) return;
    if (--busy_workers_ == 0) QApplication::restoreOverrideCursor();
}

QWidget* OrvexMainWindow::_create_login_page() {
    auto* page = new LoginPage(page_parent(*this));
    lbl_login_activity = page->lbl_login_activity;
    lbl_login_hp_mp = page->lbl_login_hp_mp;
    lbl_login_pos = page->lbl_login_pos;
    connect(page, &LoginPage::login_requested, this, [this] { _action_login_by_hand(); });
    connect(page, &LoginPage::enter_requested, this, [this] { _action_enter_selected_char(); });
    connect(page, &LoginPage::create_requested, this, [this] { _action_open_char_create(); });
    page->set_creation_available(true);
    // The page's two start lines wait in the log until the console exists.
    for (const QString& line : LoginPage::start_lines()) _append_log(line);
    return page;
}

void OrvexMainWindow::_action_login_by_hand() {
    end_reconnect_cycle();
    _action_login();
}

void OrvexMainWindow::_action_login() {
    auto* page = qobject_cast<LoginPage*>(page_login);
    if (!page || !page->txt_username || !page->txt_password) return;
    // A login by hand ends a failed channel switch's hand-over to the
    // reconnect: from here on the user's own stops count again.
    if (!_in_auto_reconnect) _switch_reconnect_handover = false;
    session::LoginRequestHooks hooks;
    hooks.warn_blank_fields = [this] {
        MsgBox::warning(this, QString::fromUtf8(session::BLANK_FIELDS_TITLE),
                        QString::fromUtf8(session::BLANK_FIELDS_TEXT));
    };
    // A failed save is logged by the save itself and never blocks the login.
    // The stored password is replaced only once a login with the new one
    // succeeded; the other fields are saved as they are.
    hooks.save_account = [this, page] {
        const QString typed = page->txt_password->text().trimmed();
        if (!stored_password_.isEmpty() && typed != stored_password_)
            kept_password_ = stored_password_;
        else
            kept_password_.reset();
        _save_account();
    };
    hooks.log = [this](const SourceText& line) { _append_log(line); };
    hooks.start_worker = [this](const QString& user, const QString& password) {
        std::shared_ptr<net::VavUvoApiClient> client = api;
        BridgeSignals* bridge = signals.get();
        worker_pool_.start([this, client, bridge, user, password] {
            session::LoginOutcome outcome =
                session::run_login(client, user, password, [bridge](const SourceText& line) { bridge->log_signal(line); });
            // The window outlives the pool's threads (the pool is waited for
            // before the window goes); the posted call is dropped once the
            // window is gone.
            QMetaObject::invokeMethod(
                this,
                [this, outcome = std::move(outcome)] {
                    end_busy();
                    session::finish_login(_login_in_flight, outcome, _in_auto_reconnect.load(),
                                          [this](const QString& reason) { signals->reconnect_retry_signal(reason); });
                    if (closing_) return;
                    if (outcome.kind == session::LoginOutcome::Kind::SignedIn) {
                        if (kept_password_) {
                            kept_password_.reset();
                            _save_account();
                        }
                        signals->auth_success_signal(outcome.characters, outcome.channels);
                    }
                    else
                        show_login_failure(outcome.failure_line());
                },
                Qt::QueuedConnection);
        });
        // After the start: its end is posted, so it runs after this line.
        begin_busy();
    };
    try {
        session::request_login(_login_in_flight, page->txt_username->text(), page->txt_password->text(), hooks);
    } catch (const std::exception& e) {
        // The flag is already clear again; the login did not start.
        _append_log(SourceText(QStringLiteral("[-] Giriş Hatası: {1}"), {error_text(e, &session::loggable_error)}));
    }
}

void OrvexMainWindow::show_login_failure(const SourceText& reason) {
    // A cancelled login gives no reason: the window is closing.
    if (reason.is_empty()) return;
    login_failure_ = reason;
    // Plain text: the reason carries the server's words.
    if (lbl_st_state) {
        lbl_st_state->setTextFormat(Qt::PlainText);
        set_source_text(lbl_st_state, SourceText(QStringLiteral("   Durum: {1}"), {reason}));
        const QString sheet = QStringLiteral("color: #EF4444; font-weight: bold;");
        if (lbl_st_state->styleSheet() != sheet) lbl_st_state->setStyleSheet(sheet);
    }
    QLabel* tile = login_state_label();
    if (!tile) return;
    tile->setTextFormat(Qt::PlainText);
    set_source_text(tile, reason);
    tile->setStyleSheet(QStringLiteral(
        "color: #EF4444; font-size: 13px; font-weight: 700; border: none; background: transparent;"));
}

void OrvexMainWindow::_refresh_characters_combo(const boost::json::array& chars, const QString& select_name) {
    characters_data = session::object_records(chars);
    if (auto* page = qobject_cast<LoginPage*>(page_login))
        page->show_characters(session::character_combo(characters_data, select_name));
}

void OrvexMainWindow::_on_auth_success(const boost::json::array& chars, const boost::json::array& channels) {
    _populate_channels(channels);
    _append_log(session::login_lists_line(qsizetype(chars.size()), qsizetype(channels.size())));
    _refresh_characters_combo(chars);
    const QString launch_char = qEnvironmentVariable("ORVEX_AUTO_CHAR").trimmed();
    launch_char_absent_ = !launch_char.isEmpty() && !session::find_by_name(characters_data, launch_char);
    _update_auth_window_title();

    auto* page = qobject_cast<LoginPage*>(page_login);
    session::AuthSuccessInput in;
    in.characters = characters_data;
    in.auto_char_ticked = page && page->chk_auto_char && page->chk_auto_char->isChecked();
    in.auto_char_text = page && page->txt_auto_char ? page->txt_auto_char->text() : QString();
    in.in_reconnect = _in_auto_reconnect.load();
    in.last_entered_name = _last_entered_char_name;
    session::AuthSuccessPlan plan = session::plan_auth_success(in);

    for (const SourceText& line : plan.lines) _append_log(line);

    const bool enter = plan.enter_index && *plan.enter_index < int(characters_data.size());
    // A reconnect with no character to enter ends here; left marked, the
    // next login by hand would be taken for a reconnect.
    if (in.in_reconnect && !enter) {
        end_reconnect_cycle();
        _append_log(QStringLiteral(
            "[!] Yeniden bağlanmada girilecek karakter bulunamadı; otomatik yeniden bağlanma durduruldu."));
    }
    if (enter) {
        if (page && page->cmb_characters) {
            const QSignalBlocker block(page->cmb_characters);
            page->cmb_characters->setCurrentIndex(*plan.enter_index);
        }
        const boost::json::object rec = characters_data[std::size_t(*plan.enter_index)].as_object();
        _enter_character_world(rec);
        return;
    }
    // This handler runs from the bridge's queued report, never inside a
    // dispatch, so the modal dialog may open here.
    if (plan.open_dialog && !closing_) _open_char_select_dialog(characters_data);
}

void OrvexMainWindow::_apply_manager_launch_env() {
    auto* page = qobject_cast<LoginPage*>(page_login);
    if (!page) return;
    const session::LaunchPlan plan = session::plan_launch(session::read_launch_env());
    if (!plan.note.isEmpty()) _append_log(plan.note);
    launch_given_ = launch_given(plan);
    apply_launch_settings(*page, plan, this, [this] { _action_login(); });
}

}  // namespace orvex
