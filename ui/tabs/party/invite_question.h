#pragma once

// The question a party invitation asks when the rules leave it to the
// user: a window-modal-free box naming the inviter, with a countdown and
// Yes/No. It decides nothing itself: the party page keeps the time, the
// connection the invitation came on and the answer (party_answers_page.cpp).
// Interface thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvex {

class InviteQuestion : public QDialog {
    Q_OBJECT
public:
    InviteQuestion(const QString& inviter, double seconds_left, QWidget* parent = nullptr);

    // The countdown line: whole seconds left, rounded up.
    void show_left(double seconds);

    QLabel* lbl_question = nullptr;
    QLabel* lbl_left = nullptr;
    QPushButton* btn_yes = nullptr;
    QPushButton* btn_no = nullptr;

Q_SIGNALS:
    // The user's answer; closing the box with its title bar or Escape is No.
    void answered(bool yes);
};

}  // namespace orvex
