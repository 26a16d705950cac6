#pragma once

// The dialog in which a profile is added or edited: name, account,
// password, character and the four launch switches. Only an accepted
// dialog's get_profile is read; the dialog changes nothing itself.

#include <QDialog>
#include <QString>
#include <functional>

#include "manager/bot_profile.h"

class QCheckBox;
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
};

inline constexpr const char* PROFILE_DIALOG_WARNING = "Profil adı ve VavUVO hesap adı zorunludur.";

}  // namespace orvex
