#include "ui/main_window.h"

#include <QLabel>

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "ui/window_translator.h"

namespace orvex {

OrvexMainWindow::OrvexMainWindow() {
    setWindowTitle(QStringLiteral("ORVEX"));
    auto* label = new QLabel(QStringLiteral("ORVEX"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1100, 720);
}

void OrvexMainWindow::_apply_language_mode(const QString& lang, bool persist) {
    language_ = set_language_code(lang);
    // The settings page's language picker is set here, with its signals
    // blocked, once that page exists.
    apply_language(this, language_);
    refresh_status_bar();
    if (persist) save_settings();
}

void OrvexMainWindow::refresh_status_bar() {}

bool OrvexMainWindow::save_settings() {
    // Until the settings page writes the whole file, keep at least the
    // language choice; a failed save is ignored by the callers.
    try {
        save_language_choice(get_user_data_path("account_config.json"), language_);
        return true;
    } catch (const OrvexError&) {
        return false;
    }
}

void OrvexMainWindow::_apply_manager_launch_env() {}

}  // namespace orvex
