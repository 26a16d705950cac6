#include "ui/message_box.h"

#include "core/i18n/i18n.h"

namespace orvex {

namespace {

using ShowFn = MsgBox::Button (*)(QWidget*, const QString&, const QString&, MsgBox::Buttons, MsgBox::Button);

MsgBox::Button show(ShowFn fn, QWidget* parent, const QString& title, const QString& text, MsgBox::Buttons buttons,
                    MsgBox::Button default_button) {
    return fn(parent, MsgBox::shown_text(title), MsgBox::shown_text(text), buttons, default_button);
}

}  // namespace

QString MsgBox::shown_text(const QString& s) { return _msgbox_hooked() ? orvex::tr(s) : s; }

MsgBox::Button MsgBox::information(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                   Button default_button) {
    return show(&QMessageBox::information, parent, title, text, buttons, default_button);
}

MsgBox::Button MsgBox::warning(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                               Button default_button) {
    return show(&QMessageBox::warning, parent, title, text, buttons, default_button);
}

MsgBox::Button MsgBox::critical(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                Button default_button) {
    return show(&QMessageBox::critical, parent, title, text, buttons, default_button);
}

MsgBox::Button MsgBox::question(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                Button default_button) {
    return show(&QMessageBox::question, parent, title, text, buttons, default_button);
}

}  // namespace orvex
