#pragma once

// Puts `text` into the focused-or-not widget `w` as a person would: typed
// key by key, or pasted whole from the clipboard (Ctrl+V).

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace orvex::test {

inline void type_or_paste(QWidget* w, const QString& text, bool paste) {
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(w, text);
    }
}

}  // namespace orvex::test
