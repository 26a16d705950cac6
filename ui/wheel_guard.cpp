#include "ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace orvex {

namespace {

constexpr const char* GUARD_NAME = "orvex_wheel_guard";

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

class WheelGuard : public QObject {
public:
    explicit WheelGuard(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(GUARD_NAME)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish) return false;
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!is_wheel_guarded_field(w)) return false;
        if (type == QEvent::Polish) {
            focus_by_click(w);
            return false;
        }
        if (w->hasFocus()) return false;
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
