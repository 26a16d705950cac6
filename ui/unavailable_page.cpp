#include "ui/unavailable_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvex {

UnavailablePage::UnavailablePage(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    auto* head = new QLabel(title, this);
    head->setObjectName(QStringLiteral("lbl_unavailable_title"));
    head->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto* note = new QLabel(QStringLiteral("Bu sayfa henüz hazır değil."), this);
    note->setObjectName(QStringLiteral("lbl_unavailable_note"));
    lay->addWidget(head);
    lay->addWidget(note);
    lay->addStretch(1);
}

}  // namespace orvex
