#pragma once

#include <QMessageBox>
#include <QString>

namespace orvex {

// The four standard message boxes of the program. Same call shapes and
// results as the QMessageBox static functions; once the message-box
// translation is installed (install_dynamic_i18n_hooks, done by the first
// whole-window translation of the bot program) title and text are shown
// through tr in the language current at that moment; before that, and in
// the manager, exactly as passed. Every message box of the system goes
// through these.
class MsgBox {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    static Button information(QWidget* parent, const QString& title, const QString& text,
                              Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);
    static Button warning(QWidget* parent, const QString& title, const QString& text,
                          Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);
    static Button critical(QWidget* parent, const QString& title, const QString& text,
                           Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);
    static Button question(QWidget* parent, const QString& title, const QString& text,
                           Buttons buttons = Buttons(QMessageBox::Yes | QMessageBox::No),
                           Button default_button = QMessageBox::NoButton);

    // A box whose text is never read as markup, for texts that carry names
    // from a file or from the server (translated like the others).
    static Button plain(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                        Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);

    // What a box shows for `s`: tr(s) once the translation is installed.
    static QString shown_text(const QString& s);
};

}  // namespace orvex
