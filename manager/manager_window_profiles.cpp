// The window's profile list: the store's glue, adding, editing and
// removing profiles.

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/i18n/i18n.h"
#include "core/text.h"
#include "manager/demo_profiles.h"
#include "manager/manager_texts.h"
#include "manager/manager_window.h"

namespace orvex {

// Loads, changes and saves the list of profiles, and puts its files back when they go missing.
// Adding, editing and removing share one path: ask, check that the window is not closing, change
// the store, save, rebuild the cards, then set the status line. Whether the file exists is asked
// before loading, and demo profiles are considered only when it does not. A failed save does not
// undo the change in memory.
void OrvexManagerWindow::_load_profiles() {
    const bool had_file = QFileInfo::exists(profiles_path);
    store_.load();
    if (!had_file) apply_demo_profiles();
}

// Registers two files, each with a callback that lists its paths and one that writes it again. The
// callbacks read the members when they run, so they write the current profiles and language. They
// can return only success or failure, so the reason is left in write_back_error_ for
// _write_back_held_files.
void OrvexManagerWindow::_keep_held_files() {
    kept_files_.keep(
        QStringLiteral("profiles"), [this] { return QStringList{profiles_path}; },
        [this] {
            ManagerLine error;
            if (store_.save(&error)) return true;
            write_back_error_ = error;
            return false;
        });
    // Of the shared settings file only the language is the manager's (the
    // bots write the rest back themselves).
    language_stored_ = !load_saved_language(cfg_path).isEmpty();
    // The list is empty while no language is stored, so the settings file is not held for the
    // manager's sake. Once the settings dialog has saved one, the flag turns true and the path
    // appears.
    kept_files_.keep(
        QStringLiteral("language"), [this] { return language_stored_ ? QStringList{cfg_path} : QStringList(); },
        [this] {
            if (opt_.save_language(cfg_path, lang)) return true;
            write_back_error_ = ManagerLine(QStringLiteral("why_lang_not_stored"));
            return false;
        });
}

void OrvexManagerWindow::_write_back_held_files() {
    const QString data_dir = QFileInfo(profiles_path).absolutePath();
    const KeptFiles::Told t = KeptFiles::told(kept_files_.write_back(supervisor_->now()));
    // Failures and successes are reported independently; if a pass has both, the line about
    // written files is set last.
    if (!t.failed.isEmpty())
        _set_status(ManagerLine(QStringLiteral("st_write_back_failed"),
                                {{"files", t.failed.join(QStringLiteral(", "))}, {"n", QString::number(qint64(t.retry_in_s))}})
                        .with("e", write_back_error_));
    if (t.written.isEmpty()) return;
    // If the data folder itself is among the folders, one line naming it replaces the list of
    // files.
    if (t.folders.contains(data_dir))
        _set_status(ManagerLine(QStringLiteral("st_data_folder_written_back"), {{"dir", QDir::toNativeSeparators(data_dir)}}));
    else
        _set_status(ManagerLine(QStringLiteral("st_files_written_back"), {{"files", t.written.join(QStringLiteral(", "))}}));
}

// An unset request does nothing, a set one without a usable count is reported with its raw text,
// and a count of 3 appends three profiles.
void OrvexManagerWindow::apply_demo_profiles() {
    const DemoProfilesRequest req = demo_profiles_request();
    if (!req.set) return;
    if (!req.count) {
        _set_status(ManagerLine(QStringLiteral("st_demo_ignored"), {{"v", req.raw}}));
        return;
    }
    for (BotProfile& p : make_demo_profiles(*req.count)) store_.profiles().push_back(std::move(p));
    // Saving creates the file, so the next start finds it and does not add the demo profiles
    // again.
    _save_profiles();
    _set_status(ManagerLine(QStringLiteral("st_demo_added"), {{"n", QString::number(*req.count)}}));
}

// Every failure sets the status line, but the box opens only on the first of a streak: for fail,
// fail, success, fail it opens at the first and the fourth save.
bool OrvexManagerWindow::_save_profiles() {
    ManagerLine error;
    if (store_.save(&error)) {
        save_failing_ = false;
        return true;
    }
    _set_status(ManagerLine(QStringLiteral("st_save_failed")).with("e", error));
    // One box per streak of failures; the change stays in memory.
    if (!save_failing_) {
        // Set before the box opens, so a save that fails while it is up does not open another.
        save_failing_ = true;
        tell(QMessageBox::Critical, _s(QStringLiteral("save_failed")));
    }
    return false;
}

// Null for an unknown uid. Callers copy what they need before opening a dialog, since the list may
// change under the pointer meanwhile.
BotProfile* OrvexManagerWindow::_find_profile(const QString& uid) { return store_.find(uid); }

void OrvexManagerWindow::_add_profile() {
    std::optional<BotProfile> p = opt_.profile_dialog(this, lang, nullptr, store_.profiles());
    if (!p || closing_) return;
    // Must come before the uid is read, as the selection and the card are found by it.
    p->ensure_identity();
    const QString uid = p->uid, name = p->name;
    store_.profiles().push_back(std::move(*p));
    // Set before the rebuild, which then marks the new card as selected.
    selected_uid = uid;
    _save_profiles();
    _rebuild_groups();
    _set_status(ManagerLine(QStringLiteral("st_added"), {{"name", name}}));
}

void OrvexManagerWindow::_edit_profile(const QString& uid) {
    const BotProfile* found = _find_profile(uid);
    if (!found) return;
    const BotProfile before = *found;
    std::optional<BotProfile> p = opt_.profile_dialog(this, lang, &before, store_.profiles());
    if (!p || closing_) return;
    // The list may have changed while the dialog was open.
    auto& list = store_.profiles();
    // Searches for a profile equal to the copy in full, not just by uid: if it was removed or
    // altered meanwhile, the edit is dropped rather than written over the newer state.
    auto it = std::find(list.begin(), list.end(), before);
    if (it == list.end()) return;
    // Telemetry, selection and process are all keyed by the uid, so an edit never changes it.
    p->uid = before.uid;
    const QString name = p->name;
    *it = std::move(*p);
    // Runs before the rebuild, whose refresh would otherwise still show a stopped bot's old
    // record.
    _forget_old_character(before, *it);
    _save_profiles();
    _rebuild_groups();
    _set_status(ManagerLine(QStringLiteral("st_updated"), {{"name", name}}));
}

void OrvexManagerWindow::_remove_selected() {
    if (!selected_uid || selected_uid->isEmpty()) return;
    _remove_profile(*selected_uid);
}

void OrvexManagerWindow::_remove_profile(const QString& uid) {
    const BotProfile* p = _find_profile(uid);
    if (!p) return;
    const QString name = p->name;
    const QString q = fill_placeholders(_s(QStringLiteral("confirm_del")), {{"name", cut_shown(name)}});
    if (opt_.ask(this, QStringLiteral("ORVEX Manager"), q) != QMessageBox::Yes) return;
    // Looked up again because the list may have changed while the question was open.
    if (!_find_profile(uid) || closing_) return;
    // The bot is stopped while its profile and the supervisor's entry still exist; both are
    // dropped after that.
    _stop_bot(uid);
    std::erase_if(store_.profiles(), [&](const BotProfile& x) { return x.uid == uid; });
    supervisor_->forget(uid);
    known_deaths_.erase(uid);
    old_character_runs_.erase(uid);
    // When called from _remove_selected, uid refers to the string inside selected_uid, so it must
    // not be used after this reset.
    if (selected_uid == uid) selected_uid.reset();
    _save_profiles();
    _rebuild_groups();
    _set_status(ManagerLine(QStringLiteral("st_removed"), {{"name", name}}));
}

}  // namespace orvex
