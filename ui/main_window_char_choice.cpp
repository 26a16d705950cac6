// The character choice of the window: the selection dialog after a login,
// the login page's create button with the wizard, and the lists fetched
// again after a creation.
//
// Thread: interface thread. The dialogs run modally from a queued handler
// or a button slot. The list requests run on the window's pool inside
// tasks of the window's scope (cancelled by the close path); the busy
// cursor shows while one runs, and the rest of each hand-off continues on
// the interface thread when the worker reports.

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/char_choice_rules.h"
#include "core/text.h"
#include "ui/dialogs/char_create_dialog.h"
#include "ui/dialogs/char_select_dialog.h"
#include "ui/login_page.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Runs `dialog` modally on the window's pool and reads its result. On the
// heap and watched: the modal run spins the event loop, and the close path
// rejects the dialog or its parent may take it down meanwhile.
template <class Outcome, class Dialog, class Read>
Outcome run_modal(OrvexMainWindow& w, Dialog* dialog, Read read) {
    QPointer<Dialog> dlg = dialog;
    dlg->set_worker_pool(&w.worker_pool());
    translate_new(dlg);  // built now: its texts in the window's language before it shows
    const int result = dlg->exec();
    Outcome out;
    if (!dlg) return out;
    out.accepted = result == QDialog::Accepted;
    read(*dlg, out);
    delete dlg.data();
    return out;
}

}  // namespace

CharSelectOutcome run_character_select_dialog(OrvexMainWindow& w, const bj::array& chars) {
    return run_modal<CharSelectOutcome>(w, new CharacterSelectDialog(w.api, chars, &w),
                                        [](CharacterSelectDialog& d, CharSelectOutcome& out) {
                                            out.characters = d.characters;
                                            out.selected = d.selected_character;
                                        });
}

CharCreateOutcome run_character_create_dialog(OrvexMainWindow& w, int existing_count) {
    return run_modal<CharCreateOutcome>(w, new CharacterCreateDialog(w.api, existing_count, &w),
                                        [](CharacterCreateDialog& d, CharCreateOutcome& out) {
                                            out.created = d.created_character;
                                        });
}

void OrvexMainWindow::_open_char_select_dialog(const bj::array& chars) {
    if (!select_dialog_factory) return;
    const CharSelectOutcome res = select_dialog_factory(*this, chars);
    if (closing_) return;
    const std::optional<bj::object> chosen = res.accepted ? res.selected : std::nullopt;
    const QString name = chosen ? session::chosen_name(bj::value(*chosen)) : QString();
    // Characters created inside the dialog reach the box even when it was
    // then cancelled.
    _refresh_characters_combo(res.characters, name);
    if (!chosen) {
        _append_log(QString::fromUtf8(session::SELECTION_CANCELLED_LINE));
        return;
    }
    _append_log(SourceText(QString::fromUtf8(session::CHOSEN_ENTER_PREFIX) + QStringLiteral("{1}"), {plain(text::plain_line(name))}));
    if (session::has_character_id(*chosen)) {
        enter_and_remember(*chosen, name);
        return;
    }
    // A creation whose reply carried no id: the account's list names it.
    tasks_.spawn(enter_by_name_task(name), QStringLiteral("chosen character look-up"));
}

void OrvexMainWindow::_action_open_char_create() {
    if (!api || api->token().isEmpty()) {
        MsgBox::warning(this, QString::fromUtf8(session::NOT_LOGGED_IN_TITLE),
                        QString::fromUtf8(session::NOT_LOGGED_IN_TEXT));
        return;
    }
    if (session::account_full(characters_data.size())) {
        MsgBox::information(this, QString::fromUtf8(session::ACCOUNT_FULL_TITLE), session::account_full_text());
        return;
    }
    if (!create_dialog_factory) return;
    const CharCreateOutcome res = create_dialog_factory(*this, int(characters_data.size()));
    if (closing_ || !res.accepted || !res.created || res.created->empty()) return;
    tasks_.spawn(after_creation_task(*res.created), QStringLiteral("character list after a creation"));
}

Task<std::optional<bj::array>> OrvexMainWindow::fetch_characters_task() {
    std::shared_ptr<net::VavUvoApiClient> client = api;
    if (!client) co_return std::nullopt;
    // Released however the task ends, cancellation by the close path included.
    struct BusyRelease {
        OrvexMainWindow* w;
        ~BusyRelease() { w->end_busy(); }
    };
    auto job = on_worker(worker_pool_, [client]() -> std::optional<bj::array> {
        try {
            return client->get_characters();
        } catch (...) {
            // A failed refresh is replaced by the local list; not reported.
            return std::nullopt;
        }
    });
    begin_busy();
    const BusyRelease release{this};
    co_return co_await job;
}

Task<> OrvexMainWindow::after_creation_task(bj::object created) {
    const std::optional<bj::array> fresh = co_await fetch_characters_task();
    const session::AfterCreation next = session::after_creation(fresh, characters_data, created);
    _refresh_characters_combo(next.list, next.name);
    _append_log(next.line);
    if (ws->state.load() == BotState::DISCONNECTED) {
        enter_and_remember(next.enter, next.name);
        co_return;
    }
    // A connection exists or is being made: the character only joins the
    // list. The box runs outside this task's step (its own event loop).
    const SourceText text = session::created_while_connected_text(next.name);
    QTimer::singleShot(0, this, [this, text] {
        MsgBox::plain(QMessageBox::Information, this, QString::fromUtf8(session::CREATED_TITLE), text);
    });
}

Task<> OrvexMainWindow::enter_by_name_task(QString name) {
    const std::optional<bj::array> fresh = co_await fetch_characters_task();
    if (fresh && !fresh->empty()) _refresh_characters_combo(*fresh, name);
    const std::optional<bj::object> match = fresh ? session::find_by_name(*fresh, name) : std::nullopt;
    if (!match) {
        _append_log(session::unmatched_choice_line(name));
        co_return;
    }
    enter_and_remember(*match, name);
}

void OrvexMainWindow::enter_and_remember(const bj::object& rec, const QString& name) {
    _enter_character_world(rec);
    if (name.isEmpty()) return;
    auto* page = qobject_cast<LoginPage*>(page_login);
    if (page && page->txt_auto_char) page->txt_auto_char->setText(name);
    if (page && page->chk_auto_char) page->chk_auto_char->setChecked(true);
    // The next login enters this character without the dialog.
    _save_account();
}

}  // namespace orvex
