#pragma once

// The dialog in which a profile is added or edited: name, account,
// password, character and the four launch switches. Only an accepted
// dialog's get_profile is read; the dialog changes nothing itself.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "manager/bot_profile.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace orvex {

class ProfileDialog : public QDialog {
    Q_OBJECT
public:
    // `profile` null: a new profile.
    explicit ProfileDialog(const QString& lang, const BotProfile* profile = nullptr, QWidget* parent = nullptr);

    QString _s(const QString& k) const;
    // OK: a name or account of blanks only is refused with the warning and
    // the dialog stays open; otherwise accepted.
    void _validate();
    // The profile of the fields: names trimmed, the password as typed, the
    // edited profile's uid or a new one.
    BotProfile get_profile() const;

    // The manager's profiles, for the note under the account field: the
    // other profiles (not the edited one) on the account typed. Saving a
    // second profile on an account is allowed; only one can be in the game.
    void set_profiles(const std::vector<BotProfile>& all);
    void _update_shared_note();

    // Shows the warning (default: a warning box with the dialog as parent).
    std::function<void(QWidget* parent, const QString& text)> warn;

    QString lang;
    QString _orig_uid;
    QLineEdit* txt_name = nullptr;
    QLineEdit* txt_user = nullptr;
    QLineEdit* txt_pass = nullptr;
    QLineEdit* txt_char = nullptr;
    QCheckBox* chk_login = nullptr;
    QCheckBox* chk_start = nullptr;
    QCheckBox* chk_restart = nullptr;
    QCheckBox* chk_headless = nullptr;
    QLabel* lbl_shared = nullptr;  // hidden while no other profile shares the account
    std::vector<BotProfile> others_;

private:
    void fit_height();
};

// Names the OK and Cancel buttons of a dialog's button row in `lang` (the
// program's words for them, as its boxes use), not in Qt's English.
void name_dialog_buttons(QDialogButtonBox* box, const QString& lang);

}  // namespace orvex
