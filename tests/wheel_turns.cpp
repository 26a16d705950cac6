/*
 * Sends mouse wheel turns to widgets and reports which value fields react to them. Both
 * turn_over_first_field and WheelWalk::over_fields read field_value, call turn_wheel and read the
 * value again. The first repeats this on one dialog field after each way of giving it focus; the
 * second visits many fields once, without focus, and expects the surrounding scroll area to move
 * instead. Nothing is asserted here: findings come back as strings and counters for the caller to
 * judge.
 */
#include "tests/wheel_turns.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>

namespace orvex::test {

namespace {

// Handling one event can post others, so a single round may leave work pending. The fixed number
// of rounds keeps a steady stream of events from holding the test forever.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The field's name, or its nearest named holder's and its class.
QString name_of(const QWidget* w) {
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) return QStringLiteral("#%1 (%2)").arg(w->objectName(), cls);
    // An unnamed field is told apart by its nearest named ancestor: a spin box inside "prices"
    // becomes "#prices > QSpinBox".
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) return QStringLiteral("#%1 > %2").arg(p->objectName(), cls);
    return cls;
}

// Where two texts differ: the differing middle of each, a little around it.
QString difference(const QString& a, const QString& b) {
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    // The common end may not reach into the common start. For "aa" and "aaa" the head is already
    // 2, so the tail stays 0 and no character is counted twice.
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    // Keeps up to 40 characters before the difference and 10 after it. For two texts of 100
    // characters that differ only at index 60, this shows indexes 20 to 70.
    const qsizetype from = std::max<qsizetype>(0, head - 40);
    return QStringLiteral("...%1... -> ...%2...")
        .arg(a.mid(from, a.size() - tail - from + 10), b.mid(from, b.size() - tail - from + 10));
}

// The nearest scroll area decides. A separate scroll bar placed inside an area's content is
// neither of that area's two bars and so counts as a value field.
bool owned_by_an_area(const QScrollBar* bar) {
    for (const QWidget* p = bar->parentWidget(); p; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p))
            return area->verticalScrollBar() == bar || area->horizontalScrollBar() == bar;
    return false;
}

bool is_value_field(const QWidget* w) {
    if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)) return true;
    // Must come before the slider test, because QScrollBar is itself a QAbstractSlider and an
    // area's own bars would pass as fields.
    if (const auto* bar = qobject_cast<const QScrollBar*>(w)) return !owned_by_an_area(bar);
    return qobject_cast<const QAbstractSlider*>(w) != nullptr;
}

// The scroll areas around `w`, innermost first, up to its window.
QList<QAbstractScrollArea*> areas_around(QWidget* w) {
    QList<QAbstractScrollArea*> out;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) out << area;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->window())) out << area;
    return out;
}

// The field counts as inside itself, and a null widget is inside nothing, so the result of childAt
// can be passed in directly.
bool inside(const QWidget* w, const QWidget* field) {
    for (; w; w = w->parentWidget())
        if (w == field) return true;
    return false;
}

}  // namespace

void turn_wheel(QWidget* over, QPoint at, int notches) {
    QWidget* top = over->window();
    QWindow* window = top->windowHandle();
    const QPoint local = over->mapTo(top, at);
    QWheelEvent ev(local, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // Events built in code are not marked spontaneous, and QEvent offers no public setter, hence
    // the QtTest helper. It has to run before delivery.
    QSpontaneKeyEvent::setSpontaneous(&ev);
    // As the window system's event comes: to the window, which finds the
    // widget under the point.
    if (window) qApp->notify(window, &ev);
    else qApp->notify(top->childAt(local) ? top->childAt(local) : top, &ev);
    settle();
}

QList<QWidget*> shown_value_fields(QWidget* root) {
    QList<QWidget*> out;
    QList<QWidget*> all{root};
    all << root->findChildren<QWidget*>();
    // isVisible stays true for a field scrolled out of its area; the visible region is what shows
    // that some of it can be seen.
    for (QWidget* w : all)
        if (is_value_field(w) && w->isVisible() && !w->visibleRegion().isEmpty()) out << w;
    return out;
}

QString field_value(const QWidget* field) {
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) return spin->text();
    // The index is included so that a move between two items with the same text still counts as a
    // change.
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return QStringLiteral("%1 %2").arg(combo->currentIndex()).arg(combo->currentText());
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(field)) return QString::number(slider->value());
    return {};
}

QWidget* activate_as_opened(QWidget* dialog) {
    settle();
    QApplication::setActiveWindow(dialog);
    if (!QTest::qWaitForWindowActive(dialog)) return nullptr;
    settle();
    return QApplication::focusWidget();
}

FirstFieldTurns turn_over_first_field(QWidget* dialog, int notches) {
    FirstFieldTurns out;
    QWidget* field = activate_as_opened(dialog);
    // Leaves moved and taken empty, just like a field that never reacted, so callers have to read
    // field to tell the two apart.
    if (!field || !is_value_field(field)) {
        out.field = field ? name_of(field) + QStringLiteral(" (no value field)") : QStringLiteral("(no focus)");
        return out;
    }
    out.field = name_of(field);
    const QPoint centre = field->rect().center();
    // The centre of a spin box or an editable combo box is usually its inner line edit, and that
    // is where a real click lands.
    QWidget* inner = field->childAt(centre) ? field->childAt(centre) : field;
    const auto turn = [&](const QString& how, bool by_user) {
        const QString before = field_value(field);
        turn_wheel(field, centre, notches);
        const QString after = field_value(field);
        // Turning back is only for a field that moved. One that refused the turn, perhaps at its
        // limit, could be moved by the reverse turn.
        if (after == before) return;
        (by_user ? out.taken : out.moved) << QStringLiteral("%1: %2 -> %3").arg(how, before, after);
        // Back to where it was for the next way.
        turn_wheel(field, centre, -notches);
    };
    turn(QStringLiteral("opened"), false);
    field->setFocus();
    turn(QStringLiteral("setFocus"), false);
    QTest::mouseClick(inner, Qt::LeftButton, Qt::NoModifier, inner->rect().center());
    settle();
    // A combo box's list opened by the click, closed as Escape closes it.
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    settle();
    turn(QStringLiteral("click"), true);
    // Away and back: another window's focus and code's keep nothing.
    QTest::keyClick(field, Qt::Key_Tab);
    settle();
    QWidget* next = QApplication::focusWidget();
    // With no other widget to tab to, the steps that need a second focus holder are skipped.
    if (next && next != field) {
        field->setFocus();
        turn(QStringLiteral("setFocus after Tab"), false);
        next->setFocus();
        QTest::keyClick(next, Qt::Key_Backtab);
        settle();
        turn(QStringLiteral("Backtab"), true);
        // Code takes the focus away and gives it back, so the key press below is tested without
        // the focus that Backtab gave.
        next->setFocus();
        field->setFocus();
    }
    // Shift is a key press that edits nothing, so any change of value comes from the wheel.
    QTest::keyClick(field, Qt::Key_Shift);
    settle();
    turn(QStringLiteral("a key"), true);
    return out;
}

void WheelWalk::over_fields(QWidget* root, const QString& where) {
    // The list is built once, before any turn. Fields that scrolling brings into view later are
    // met by the next call, and done keeps that call from repeating the earlier ones.
    for (QWidget* field : shown_value_fields(root)) {
        if (done.contains(field)) continue;
        done.insert(field);
        const QString at = where + QStringLiteral(": ") + name_of(field);
        // The field in sight in every scroll area around it.
        const QList<QAbstractScrollArea*> areas = areas_around(field);
        for (QAbstractScrollArea* a : areas)
            if (auto* sa = qobject_cast<QScrollArea*>(a); sa && sa->widget() && inside(field, sa->widget()))
                sa->ensureWidgetVisible(field, 0, 0);
        settle();
        const QRect seen = field->visibleRegion().boundingRect();
        if (seen.isEmpty()) {
            unreachable << at + QStringLiteral(" (out of sight)");
            continue;
        }
        // The centre of the visible part, since the field's own centre may be clipped by a scroll
        // area.
        const QPoint point = seen.center();
        QWidget* top = field->window();
        if (!inside(top->childAt(field->mapTo(top, point)), field)) {
            unreachable << at + QStringLiteral(" (covered)");
            continue;
        }
        if (field->hasFocus()) field->clearFocus();
        // The innermost area that can move, and which way.
        QScrollBar* bar = nullptr;
        for (QAbstractScrollArea* a : areas)
            if (a->verticalScrollBar()->maximum() > a->verticalScrollBar()->minimum()) {
                bar = a->verticalScrollBar();
                break;
            }
        // Turns down unless the bar is already at its end. In a range of 0 to 200, a value of 150
        // gets -1 and 200 gets 1, so the area always has room to move.
        const int notches = bar && bar->value() >= bar->maximum() ? 1 : -1;
        const int bar_was = bar ? bar->value() : 0;
        const QString value = field_value(field);
        const QString before = state ? state() : QString();
        turn_wheel(field, point, notches);
        ++turned;
        if (field_value(field) != value)
            failures << at + QStringLiteral(": the value went from '%1' to '%2'").arg(value, field_value(field));
        if (field->hasFocus()) failures << at + QStringLiteral(": the wheel gave it the focus");
        if (state && state() != before)
            failures << at + QStringLiteral(": the turn changed what it must not: ") + difference(before, state());
        if (bar) {
            if (bar->value() == bar_was) failures << at + QStringLiteral(": the scroll area around it did not move");
            else ++scrolled;
        }
    }
}

}  // namespace orvex::test
