#pragma once

// The login page (page 0 of the main window): the game account form, the
// session options, the character box with its enter and create buttons,
// and four live tiles. It only builds widgets and forwards presses; the
// window reads and writes the widgets by their names and runs the session
// flow. Interface thread only.

#include <QString>
#include <QWidget>
#include <utility>

#include "core/session/login_rules.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvex {

class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    // The two lines the page logs once it is built (the window's log takes
    // them; they wait there until the log console exists).
    static QStringList start_lines();

    // The style of a tile value in `colour` ("#RRGGBB").
    static QString tile_value_style(const QString& colour);

    // Refills the character box: one entry per record, the record as item
    // data (none for the hint entry), the chosen entry selected; no change
    // signal fires.
    void show_characters(const session::CharacterCombo& combo);
    // The record of the current entry, if it carries one.
    std::optional<boost::json::object> current_character() const;

    // The create button works once the character dialogs exist; until then
    // it is disabled and says so.
    void set_creation_available(bool available);

    QComboBox* cmb_server = nullptr;
    QPushButton* btn_clientless_login = nullptr;
    QLineEdit* txt_username = nullptr;
    QLineEdit* txt_password = nullptr;
    QCheckBox* chk_remember = nullptr;
    QCheckBox* chk_auto_start_bot = nullptr;
    QCheckBox* chk_auto_char = nullptr;
    QLineEdit* txt_auto_char = nullptr;
    QComboBox* cmb_characters = nullptr;
    QPushButton* btn_enter_char = nullptr;
    QPushButton* btn_create_char = nullptr;
    QCheckBox* chk_reconnect = nullptr;
    QLabel* lbl_login_state = nullptr;
    QLabel* lbl_login_activity = nullptr;
    QLabel* lbl_login_hp_mp = nullptr;
    QLabel* lbl_login_pos = nullptr;

Q_SIGNALS:
    // The login button, or Enter in the password field (one slot, one
    // in-flight guard in the window).
    void login_requested();
    void enter_requested();
    void create_requested();

private:
    std::pair<QFrame*, QLabel*> make_stat_tile(const QString& title, const QString& init_val, const QString& init_col);
};

}  // namespace orvex
