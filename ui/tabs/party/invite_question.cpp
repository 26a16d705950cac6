/*
 * Builds the invitation box and reports the user's choice through the answered signal. The buttons
 * only emit it and do not close the box, so the owner has to close it and call show_left as time
 * passes. Running out of time answers nothing here.
 */
#include "ui/tabs/party/invite_question.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/i18n/units.h"
#include "core/outside_words.h"
#include "core/text.h"
#include "ui/outside_tip.h"
#include "ui/window_translator.h"

namespace orvex {

InviteQuestion::InviteQuestion(const QString& inviter, double seconds_left, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("invite_question"));
    setModal(false);
    // Modeless, so the other windows stay usable while the question is open.
    setWindowModality(Qt::NonModal);
    set_source_text(this, SourceText(QStringLiteral("Parti Daveti")));
    auto* lay = new QVBoxLayout(this);
    lbl_question = new QLabel(this);
    lbl_question->setObjectName(QStringLiteral("lbl_question"));
    // The inviter's name is the server's text: never read as markup.
    lbl_question->setTextFormat(Qt::PlainText);
    lbl_question->setWordWrap(true);
    // One plain line of a bounded length (a direction override, a line
    // separator or 100 kB cannot turn, split or widen the question); a name
    // cut shows whole in the tool tip.
    set_source_text(lbl_question, SourceText(QStringLiteral("{1} sizi partiye davet etti. Katılmak istiyor musunuz?"),
                                             {plain(text::shown_line(inviter))}));
    if (text::cut_when_shown(inviter))
        set_source_text(lbl_question, plain_tip_text(tip_line(inviter)), TextRole::ToolTip);
    lbl_left = new QLabel(this);
    lbl_left->setObjectName(QStringLiteral("lbl_left"));
    lbl_left->setTextFormat(Qt::PlainText);
    lay->addWidget(lbl_question);
    lay->addWidget(lbl_left);
    auto* row = new QHBoxLayout;
    btn_yes = new QPushButton(this);
    btn_yes->setObjectName(QStringLiteral("btn_yes"));
    set_source_text(btn_yes, SourceText(QStringLiteral("Evet")));
    btn_no = new QPushButton(this);
    btn_no->setObjectName(QStringLiteral("btn_no"));
    set_source_text(btn_no, SourceText(QStringLiteral("Hayır")));
    // Enter presses No unless the focus has moved to Yes, so a stray key does not join a party.
    btn_no->setDefault(true);
    row->addStretch(1);
    row->addWidget(btn_yes);
    row->addWidget(btn_no);
    lay->addLayout(row);
    connect(btn_yes, &QPushButton::clicked, this, [this] { Q_EMIT answered(true); });
    connect(btn_no, &QPushButton::clicked, this, [this] { Q_EMIT answered(false); });
    // Escape and the title bar's close end in reject(). A reject() called from code reports No as
    // well, even after a button was pressed.
    connect(this, &QDialog::rejected, this, [this] { Q_EMIT answered(false); });
    // Comes last because show_left writes into lbl_left, which must exist by then.
    show_left(seconds_left);
}

void InviteQuestion::show_left(double seconds) {
    // Rounding up keeps the line from showing 0 while time is left: 4.2 shows 5 and 0.3 shows 1.
    // Negative, infinite and NaN values show 0.
    const double whole = std::isfinite(seconds) ? std::max(0.0, std::ceil(seconds)) : 0.0;
    set_source_text(lbl_left, SourceText(QStringLiteral("{1} içinde yanıtlanmazsa reddedilecek."),
                                         {units::seconds(whole)}));
}

}  // namespace orvex
