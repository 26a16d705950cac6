#include "ui/message_box.h"

#include <QAbstractButton>
#include <array>
#include <utility>

#include "core/i18n/i18n.h"
#include "core/outside_words.h"
#include "ui/outside_tip.h"

namespace orvex {

namespace {

// The buttons the program's boxes use, with the Turkish names they show.
constexpr std::array<std::pair<QMessageBox::StandardButton, const char*>, 5> BUTTON_SOURCES{{
    {QMessageBox::Yes, "Evet"},
    {QMessageBox::No, "Hayır"},
    {QMessageBox::Ok, "Tamam"},
    {QMessageBox::Cancel, "İptal"},
    {QMessageBox::Save, "Kaydet"},
}};

// As the QMessageBox static functions: the box with its buttons, the
// default one marked, shown modal. `plain_text` also keeps markup out.
MsgBox::Button show(QMessageBox::Icon icon, QWidget* parent, const SourceText& title, const SourceText& text,
                    MsgBox::Buttons buttons, MsgBox::Button default_button, bool plain_text) {
    // A box for outside words shows each of them as one plain line of a
    // bounded length, whoever built it (a name may hold a line separator,
    // a direction override or 100 kB); a value cut shows whole in the
    // box's tool tip.
    const SourceText shown_title = plain_text ? mended(title, &dialog_line) : title;
    const SourceText shown_body = plain_text ? mended(text, &dialog_line) : text;
    QMessageBox box(icon, MsgBox::shown_text(shown_title), MsgBox::shown_text(shown_body), buttons, parent);
    if (plain_text) {
        box.setTextFormat(Qt::PlainText);
        if (const SourceText whole = mended(text, &tip_line); whole != shown_body)
            box.setToolTip(plain_tip(MsgBox::shown_text(whole)));
    }
    MsgBox::name_buttons(box);
    if (const MsgBox::Button d = default_button != QMessageBox::NoButton ? default_button : MsgBox::harmless(buttons);
        d != QMessageBox::NoButton)
        box.setDefaultButton(d);
    const int r = box.exec();
    if (plain_text) {
        // Closing the box without a button (Escape on a Yes/No box) counts
        // as the escape button's answer, as with the static functions.
        return box.clickedButton() ? box.standardButton(box.clickedButton()) : MsgBox::Button(r);
    }
    if (r == -1) return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

}  // namespace

QString MsgBox::shown_text(const SourceText& s) { return _msgbox_hooked() ? render(s) : s.turkish(); }

MsgBox::Button MsgBox::harmless(Buttons buttons) {
    for (const Button b : {QMessageBox::No, QMessageBox::Cancel})
        if (buttons.testFlag(b)) return b;
    return QMessageBox::NoButton;
}

QString MsgBox::button_source(Button button) {
    for (const auto& [b, name] : BUTTON_SOURCES)
        if (b == button) return QString::fromUtf8(name);
    return {};
}

void MsgBox::name_buttons(QMessageBox& box) {
    for (const auto& [b, name] : BUTTON_SOURCES)
        if (QAbstractButton* button = box.button(b)) button->setText(render(SourceText(QString::fromUtf8(name))));
}

MsgBox::Button MsgBox::information(QWidget* parent, const SourceText& title, const SourceText& text, Buttons buttons,
                                   Button default_button) {
    return show(QMessageBox::Information, parent, title, text, buttons, default_button, false);
}

MsgBox::Button MsgBox::warning(QWidget* parent, const SourceText& title, const SourceText& text, Buttons buttons,
                               Button default_button) {
    return show(QMessageBox::Warning, parent, title, text, buttons, default_button, false);
}

MsgBox::Button MsgBox::critical(QWidget* parent, const SourceText& title, const SourceText& text, Buttons buttons,
                                Button default_button) {
    return show(QMessageBox::Critical, parent, title, text, buttons, default_button, false);
}

MsgBox::Button MsgBox::question(QWidget* parent, const SourceText& title, const SourceText& text, Buttons buttons,
                                Button default_button) {
    return show(QMessageBox::Question, parent, title, text, buttons, default_button, false);
}

MsgBox::Button MsgBox::plain(QMessageBox::Icon icon, QWidget* parent, const SourceText& title, const SourceText& text,
                             Buttons buttons, Button default_button) {
    return show(icon, parent, title, text, buttons, default_button, true);
}

}  // namespace orvex
