#pragma once

// A label or push button whose Turkish text is kept as its translation
// source and shown in the window's language (the item widgets and the
// inventory page build all their fixed texts this way).

#include <QLabel>
#include <QPushButton>

#include "ui/window_translator.h"

namespace orvex::inventory {

inline QLabel* source_label(const QString& source, QWidget* parent) {
    auto* l = new QLabel(parent);
    set_source_text(l, source);
    return l;
}

inline QPushButton* source_button(const QString& source, QWidget* parent) {
    auto* b = new QPushButton(parent);
    set_source_text(b, source);
    return b;
}

}  // namespace orvex::inventory
