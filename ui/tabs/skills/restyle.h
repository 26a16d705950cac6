#pragma once

// Sets a widget's style sheet only when it changes: setting one restyles
// the widget and its children even when the text is the same.

#include <QString>
#include <QWidget>

namespace orvex::skills {

inline void restyle(QWidget* w, const QString& sheet) {
    if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

}  // namespace orvex::skills
