/*
 * Runs the export, import and deletion of a character's profile from the user's side. Each action
 * first asks for the active character's name, then puts a file dialog or a question to the user,
 * and only then calls the settings actions, whose outcome goes to the log and a message box. An
 * empty name, a cancelled dialog or a refusal ends the action before anything is changed. The
 * dialogs are replaceable callbacks, so the flow itself does not depend on real windows.
 */
#include "ui/profile_action_flow.h"

#include <QFileDialog>

#include "core/i18n/joined_text.h"
#include "ui/message_box.h"

namespace orvex {

using settings::ActionOutcome;

namespace {

const QString JSON_FILTER = QStringLiteral("JSON Dosyası (*.json)");

}  // namespace

// The callbacks keep the parent as a raw pointer, so it must outlive them.
ProfileDialogs ProfileDialogs::standard(QWidget* parent) {
    ProfileDialogs d;
    // The caption is rendered at each opening, not when the callback is made. Qt returns an empty
    // string when the user cancels, which the flow takes as a stop.
    d.save_file_name = [parent](const SourceText& caption, const QString& proposed) {
        return QFileDialog::getSaveFileName(parent, render(caption), proposed, JSON_FILTER);
    };
    d.open_file_name = [parent](const SourceText& caption) {
        return QFileDialog::getOpenFileName(parent, render(caption), QString(), JSON_FILTER);
    };
    // Only an explicit Yes gives true; any other result counts as a refusal.
    d.confirm = [parent](const SourceText& title, const SourceText& text) {
        return MsgBox::plain(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
    };
    d.show_box = [parent](ActionOutcome::Box box, const SourceText& title, const SourceText& text) {
        // Any kind other than critical or warning is shown as information.
        const auto icon = box == ActionOutcome::Box::critical  ? QMessageBox::Critical
                          : box == ActionOutcome::Box::warning ? QMessageBox::Warning
                                                               : QMessageBox::Information;
        MsgBox::plain(icon, parent, title, text);
    };
    return d;
}

// active_name is a callback, not a name, so each action asks for the character of that moment.
ProfileActionFlow::ProfileActionFlow(QWidget* parent, settings::ProfileActions& actions,
                                     std::function<QString()> active_name, settings::LogSink log)
    : dialogs(ProfileDialogs::standard(parent)),
      actions_(actions),
      active_name_(std::move(active_name)),
      log_(std::move(log)) {}

void ProfileActionFlow::warn_no_profile() {
    if (dialogs.show_box)
        dialogs.show_box(ActionOutcome::Box::warning, QStringLiteral("Karakter Profili Yok"),
                         QStringLiteral("Henüz karakter profili yok. Önce bir karakterle oyuna gir."));
}

// A missing callback and an empty answer are treated alike. The warning has been shown by the time
// an empty name is returned, so callers just leave.
QString ProfileActionFlow::require_active_char_profile() {
    const QString name = active_name_ ? active_name_() : QString();
    if (name.isEmpty()) warn_no_profile();
    return name;
}

// The log line is written before the box is shown. An empty line is not logged, and the box
// appears regardless.
void ProfileActionFlow::report(const ActionOutcome& o) {
    if (!o.log_line.is_empty() && log_) log_(o.log_line);
    if (dialogs.show_box) dialogs.show_box(o.box, o.title, o.text);
}

void ProfileActionFlow::export_profile() {
    const QString name = require_active_char_profile();
    if (name.isEmpty()) return;
    // The name fetched before the dialog is used for the caption, the proposed file name and the
    // export itself, so all three agree.
    const QString path = dialogs.save_file_name(SourceText(QStringLiteral("'{1}' Yapılandırmasını Dışa Aktar"), {plain(name)}),
                                                settings::export_file_name(name));
    if (path.isEmpty()) return;
    report(actions_.export_profile(name, path));
}

void ProfileActionFlow::import_profile() {
    const QString name = require_active_char_profile();
    if (name.isEmpty()) return;
    const QString path = dialogs.open_file_name(SourceText(QStringLiteral("'{1}' İçin Yapılandırma İçe Aktar"), {plain(name)}));
    if (path.isEmpty()) return;
    // The character may have changed while the dialog was open: the import
    // must not land on another character.
    const QString now = active_name_ ? active_name_() : QString();
    // Stops on another character's name and also on an empty one, when no character is active any
    // more. The chosen file has not been passed on by then.
    if (now != name) {
        warn_no_profile();
        return;
    }
    report(actions_.import_profile(name, path));
}

void ProfileActionFlow::delete_profile() {
    const QString name = require_active_char_profile();
    if (name.isEmpty()) return;
    // Two separate texts joined by a blank line, each with its own name argument.
    const SourceText text =
        joined({SourceText(QStringLiteral("'{1}' karakterine ait kayıtlı bot yapılandırması silinsin mi?"), {plain(name)}),
                SourceText(QStringLiteral("Bu işlem data/profiles/{1}.json dosyasını ve kayıtlı profil yedeğini kaldırır."),
                           {plain(name)})},
               QStringLiteral("\n\n"));
    // The deletion applies to the name shown in the question.
    if (!dialogs.confirm(SourceText(QStringLiteral("Yapılandırmayı Sil")), text)) return;
    report(actions_.delete_profile(name));
}

}  // namespace orvex
