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

MsgBox::Button MsgBox::plain(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                             Buttons buttons, Button default_button) {
    QMessageBox box(icon, shown_text(title), shown_text(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
    const int r = box.exec();
    // Closing the box without a button (Escape on a Yes/No box) counts as
    // the escape button's answer, as with the static functions.
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : Button(r);
}

}  // namespace orvex
