#pragma once

#include <QMessageBox>
#include <QString>

#include "core/i18n/source_text.h"

namespace orvex {

// The four standard message boxes of the program. Same call shapes and
// results as the QMessageBox static functions; title and text are kept
// texts (a name inside is a plain argument, shown as given). Once the
// message-box translation is installed (install_dynamic_i18n_hooks, done
// by the first whole-window translation of the bot program) they are shown
// rendered in the language current at that moment; before that, and in
// the manager (whose texts come translated from its own table), filled as
// passed. The buttons are always named in the current language ("Evet",
// "Hayır", "Tamam", ...), never in Qt's own English. Every message box of
// the system goes through these. Interface thread only.
//
// Enter presses the default button. Where a box is given none, its
// harmless answer is the default (No, else Cancel: see `harmless`): a
// question answers No to a pressed Enter unless its caller names another
// default, which only the user's own confirmation of what she typed does.
class MsgBox {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    static Button information(QWidget* parent, const SourceText& title, const SourceText& text,
                              Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);
    static Button warning(QWidget* parent, const SourceText& title, const SourceText& text,
                          Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);
    static Button critical(QWidget* parent, const SourceText& title, const SourceText& text,
                           Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);
    static Button question(QWidget* parent, const SourceText& title, const SourceText& text,
                           Buttons buttons = Buttons(QMessageBox::Yes | QMessageBox::No),
                           Button default_button = QMessageBox::NoButton);

    // A box whose text is never read as markup, for texts that carry names
    // from a file or from the server (translated like the others).
    static Button plain(QMessageBox::Icon icon, QWidget* parent, const SourceText& title, const SourceText& text,
                        Buttons buttons = QMessageBox::Ok, Button default_button = QMessageBox::NoButton);

    // The answer Enter gives on a box with `buttons` and no default named:
    // No, else Cancel, else none (a box of Ok alone answers Ok).
    static Button harmless(Buttons buttons);

    // What a box shows for `s`: its render once the translation is
    // installed, else its Turkish form.
    static QString shown_text(const SourceText& s);

    // The Turkish source of a standard button's name ("Evet" for Yes);
    // empty for a button the program never shows.
    static QString button_source(Button button);

    // Names the standard buttons of `box` in the current language; for a
    // box built elsewhere (a dialog's own QMessageBox).
    static void name_buttons(QMessageBox& box);
};

}  // namespace orvex
