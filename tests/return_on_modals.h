#pragma once

// Presses Return on each modal window that opens, as a person would: in
// the dialog's spin box after typing an amount there (when one is queued),
// else in the window's focused field, else on the window. The amount is
// typed as the dialog opened, with no Ctrl+A first, into the field it
// focused: a box that did not open selected gets the keys in front of its
// default, and a dialog that focused another field is named "(amount not
// focused)". A window that
// Return left open is named "(still open)" and closed with Escape's
// answer, so a test never hangs on it. `first`, when given, acts on the
// first window in place of Return (a click that opens the next window),
// from a pass of the event loop of its own.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace orvex::test {

class ReturnOnModals {
public:
    explicit ReturnOnModals(std::deque<QString> typed = {}, std::function<void(QWidget*)> first = {})
        : typed_(std::move(typed)), first_(std::move(first)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    // Each window met: a box by its title, a dialog by its class.
    QStringList seen;
    // The boxes' texts, in order.
    QStringList texts;

private:
    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (w == pressed_) {
            seen << QStringLiteral("(still open)");
            pressed_ = nullptr;
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen << box->windowTitle();
            texts << box->text();
        } else {
            seen << QString::fromLatin1(w->metaObject()->className());
        }
        if (first_) {
            QTimer::singleShot(0, w, [w, fn = std::move(first_)] { fn(w); });
            first_ = nullptr;
            return;
        }
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        if (!typed_.empty()) {
            // The keys go where the dialog put the focus once it is the
            // active window, as a window manager makes it: a dialog that
            // opens on anything but its amount is named.
            QApplication::setActiveWindow(w);
            auto* spn = qobject_cast<QSpinBox*>(w->focusWidget());
            if (!spn) {
                seen << QStringLiteral("(amount not focused)");
                spn = w->findChild<QSpinBox*>();
            }
            if (spn) {
                QTest::keyClicks(spn, typed_.front());
                target = spn;
            }
            typed_.pop_front();
        }
        pressed_ = w;
        QTest::keyClick(target, Qt::Key_Return);
    }
    std::deque<QString> typed_;
    std::function<void(QWidget*)> first_;
    QPointer<QWidget> pressed_;
    QTimer timer_;
};

}  // namespace orvex::test
