#pragma once

// The wheel over a page: a value field (spin box, combo box, slider, dial,
// a scroll bar no scroll area owns) takes the wheel only while it holds a
// keyboard focus the user gave it (a click, Tab or Backtab, its shortcut,
// a key typed in it), never the one a dialog gives its first field on
// opening or code's setFocus; without that focus the wheel goes on to what holds the field, so the
// page's scroll area scrolls and no setting changes by a turn meant for the
// page. One filter on the application object, which both programs' start-ups
// install before their first window. Interface thread only.

class QApplication;
class QObject;
class QWidget;

namespace orvex {

// Installs the guard on `app` once (a later call returns the one there) and
// gives the value fields that exist already the focus a click gives. The
// guard is a child of `app`; deleting it takes it off.
QObject* install_wheel_guard(QApplication* app);

// The guard installed on `app`, or null.
QObject* wheel_guard_of(const QApplication* app);

// Whether `w` is a value field the wheel leaves alone while it has no focus.
bool is_wheel_guarded_field(const QWidget* w);

}  // namespace orvex
