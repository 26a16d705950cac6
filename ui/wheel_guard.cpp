#include "ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace orvex {

namespace {

constexpr const char* GUARD_NAME = "orvex_wheel_guard";
// Set on a field while the focus it holds is one the user gave it.
constexpr const char* USER_FOCUS_PROP = "_orvex_user_focus";

// A scroll bar of a scroll area (a table's, a text's, the page's own) is
// how that area scrolls: it keeps the wheel.
bool scrolls_an_area(const QScrollBar* bar) {
    for (const QWidget* p = bar->parentWidget(); p; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p))
            return area->verticalScrollBar() == bar || area->horizontalScrollBar() == bar;
    return false;
}

// Qt gives a field whose policy holds the wheel's focus the focus on the
// turn itself, before any filter sees it; the click's policy leaves it to
// a click or Tab.
void focus_by_click(QWidget* w) {
    if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

// The guarded field `w` is or lies in (a spin box's line edit, a combo
// box's), or null.
QWidget* guarded_field_at(QWidget* w) {
    for (int depth = 0; w && depth < 3; ++depth, w = w->parentWidget()) {
        if (is_wheel_guarded_field(w)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

bool user_gave_focus(Qt::FocusReason why) {
    return why == Qt::MouseFocusReason || why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
           why == Qt::ShortcutFocusReason;
}

// The focus leaves `field` for another widget of its window, or is taken
// off it; not for a pop-up (its own list), a menu bar or another window,
// from which it comes back to the field. Qt names the widget that takes
// the focus before the field hears it leave.
bool focus_moved_away(const QWidget* field, Qt::FocusReason why) {
    if (const QWidget* now = QApplication::focusWidget()) return now != field && now->window() == field->window();
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason;
}

void mark_user_focus(QWidget* field, bool on) {
    if (field->property(USER_FOCUS_PROP).toBool() != on) field->setProperty(USER_FOCUS_PROP, on ? QVariant(true) : QVariant());
}

// The wheel is the field's once the user gave it the focus: a click in
// it, Tab or Backtab onto it, its shortcut, or a key typed in it. The
// focus a dialog or window gives its first field when it opens, or that
// code gives with setFocus, is none of those: a turn over such a field
// goes on to the page as over any field without focus.
class WheelGuard : public QObject {
public:
    explicit WheelGuard(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(GUARD_NAME)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::FocusIn && type != QEvent::FocusOut &&
            type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
            return false;
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
            // A press reaches the field's own line edit; a key, the field.
            if (QWidget* field = guarded_field_at(w); field && (type == QEvent::MouseButtonPress || field->hasFocus()))
                mark_user_focus(field, true);
            return false;
        }
        if (!is_wheel_guarded_field(w)) return false;
        switch (type) {
            case QEvent::Polish: focus_by_click(w); return false;
            case QEvent::FocusIn:
                // Qt also sends a dialog's focus widget a Tab-like focus-in
                // when the dialog is shown, before the field holds the
                // focus: only a focus the field holds counts.
                if (user_gave_focus(static_cast<QFocusEvent*>(event)->reason()) && w->hasFocus()) mark_user_focus(w, true);
                return false;
            case QEvent::FocusOut:
                if (focus_moved_away(w, static_cast<QFocusEvent*>(event)->reason())) mark_user_focus(w, false);
                return false;
            default: break;
        }
        if (w->hasFocus() && w->property(USER_FOCUS_PROP).toBool()) return false;
        // Unhandled: the application hands a turn of the wheel on to the
        // field's parents, up to the scroll area that holds it.
        event->ignore();
        return true;
    }
};

}  // namespace

bool is_wheel_guarded_field(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)) return true;
    if (const auto* bar = qobject_cast<const QScrollBar*>(w)) return !scrolls_an_area(bar);
    return qobject_cast<const QAbstractSlider*>(w) != nullptr;
}

QObject* wheel_guard_of(const QApplication* app) {
    return app ? app->findChild<QObject*>(QLatin1String(GUARD_NAME), Qt::FindDirectChildrenOnly) : nullptr;
}

QObject* install_wheel_guard(QApplication* app) {
    if (!app) return nullptr;
    if (QObject* there = wheel_guard_of(app)) return there;
    auto* guard = new WheelGuard(app);
    app->installEventFilter(guard);
    // Fields polished before the guard was there.
    for (QWidget* w : QApplication::allWidgets())
        if (is_wheel_guarded_field(w)) focus_by_click(w);
    return guard;
}

}  // namespace orvex
