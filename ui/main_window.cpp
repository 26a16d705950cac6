#include "ui/main_window.h"

#include <QLabel>

namespace orvex {

OrvexMainWindow::OrvexMainWindow() {
    setWindowTitle(QStringLiteral("ORVEX"));
    auto* label = new QLabel(QStringLiteral("ORVEX"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1100, 720);
}

void OrvexMainWindow::_apply_language_mode(const QString& lang, bool persist) {
    Q_UNUSED(persist);
    language_ = lang;
}

void OrvexMainWindow::_apply_manager_launch_env() {}

}  // namespace orvex
