#pragma once

// What Enter presses in a dialog. Qt presses a dialog's default button on
// Enter and, where none is named, makes the first button in the focus
// chain that may be default it; a focused button that may be default takes
// Enter itself. So a dialog names its answer to Enter: the confirm of what
// was typed or chosen, or, in a question, the harmless answer; a button
// that only fills a field (a quick amount) or acts beside the answer (a
// reset, a creation in one click) never takes Enter, not even with the
// focus (Space and a click still press it). Interface thread only.

class QPushButton;

namespace orvex {

// Enter in the dialog of `answer` presses `answer`. Call once the button
// is inside its dialog (a button without one yet would lose the mark to
// Qt's own choice when the dialog shows).
void press_on_enter(QPushButton* answer);

// Enter never presses `button`.
void never_on_enter(QPushButton* button);

}  // namespace orvex
