#pragma once

// The settings page's export, import and delete of the active character's
// profile: the guard, the dialogs and the boxes around ProfileActions. The
// dialogs and boxes sit in one replaceable member, so tests drive the
// actions without anything on screen. Interface thread only.

#include <QString>
#include <functional>

#include "core/settings/profile_actions.h"

class QWidget;

namespace orvex {

struct ProfileDialogs {
    // An empty answer means cancelled. Every caption and question names
    // the character as a plain argument.
    std::function<QString(const SourceText& caption, const QString& proposed_name)> save_file_name;
    std::function<QString(const SourceText& caption)> open_file_name;
    // True only for Yes (No is the default button).
    std::function<bool(const SourceText& title, const SourceText& text)> confirm;
    // Every text is shown as plain text: it may carry a character's name.
    std::function<void(settings::ActionOutcome::Box box, const SourceText& title, const SourceText& text)> show_box;

    // The Qt file dialogs ("JSON Dosyası (*.json)") and MsgBox boxes.
    static ProfileDialogs standard(QWidget* parent);
};

class ProfileActionFlow {
public:
    ProfileActionFlow(QWidget* parent, settings::ProfileActions& actions, std::function<QString()> active_name,
                      settings::LogSink log);

    // The active name, or the "Karakter Profili Yok" warning and the empty text.
    QString require_active_char_profile();
    void export_profile();
    void import_profile();
    void delete_profile();

    ProfileDialogs dialogs;

private:
    void report(const settings::ActionOutcome& o);
    void warn_no_profile();

    settings::ProfileActions& actions_;
    std::function<QString()> active_name_;
    settings::LogSink log_;
};

}  // namespace orvex
