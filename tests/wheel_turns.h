#pragma once

// The mouse wheel as a person turns it over a window, for the walks of
// both programs: a turn goes to the window under the pointer as the window
// system delivers it (spontaneous), so the application hands it from the
// widget under the point up through its parents until one takes it. The
// walk turns it over each value field shown that has no focus and reports
// what the turn changed. Interface thread only.

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace orvex::test {

// One notch (120) of the wheel at `at` (in `over`'s coordinates): up for a
// positive `notches`, down for a negative one.
void turn_wheel(QWidget* over, QPoint at, int notches);

// The value fields shown below `root` (and `root` itself): spin boxes,
// combo boxes, sliders and dials, and scroll bars that are no scroll area's
// own.
QList<QWidget*> shown_value_fields(QWidget* root);

// What a field shows as its value: a spin box's text, a combo box's index
// and text, a slider's position.
QString field_value(const QWidget* field);

// Makes `dialog` (shown) the active window, as the window system does for
// the dialog a person opens, so the dialog's first field holds the focus
// the dialog gives it on screen (a window that is not active gives no
// field the focus). The widget holding the focus then, or null.
QWidget* activate_as_opened(QWidget* dialog);

// The first field of a dialog opened (activate_as_opened) and the wheel
// turned `notches` over it as it got its focus, then after each way the
// user or code gives a field the focus: "how: before -> after" for each
// turn that changed the value, empty when none did; `taken` gets the ways
// after which the field took the wheel. The ways, in turn: opened, code's
// setFocus, a click in it, Tab away and Backtab onto it, a key typed in it.
struct FirstFieldTurns {
    QString field;          // the class and name of the field the dialog focused
    QStringList moved;      // the turns that changed the value without the user's focus
    QStringList taken;      // the ways of the user's focus after which the turn moved it
};
FirstFieldTurns turn_over_first_field(QWidget* dialog, int notches);

struct WheelWalk {
    // What a turn must leave as it was besides the field (the stored
    // settings, the character's points, the requests sent), as one text;
    // unset: nothing besides.
    std::function<QString()> state;
    // The fields already turned over (each once, where first shown).
    QSet<const QWidget*> done;
    // "where: #field (Class): what changed", one line each.
    QStringList failures;
    int turned = 0;    // fields the wheel was turned over
    int scrolled = 0;  // of which a scroll area around them could move, and did
    QStringList unreachable;  // fields shown but covered where the pointer would rest

    // Turns the wheel once over each value field shown below `root` that
    // has not been turned over yet, the focus taken off it first: its
    // value, the focus and `state` stay as they were, and the innermost
    // scroll area around it that can move (brought to show the field, then
    // turned towards where it can go) moves.
    void over_fields(QWidget* root, const QString& where);
};

}  // namespace orvex::test
