#pragma once

#include <QMainWindow>
#include <QString>

namespace orvex {

// The bot program's main window. For now a plain shell; the pages, the
// bridge and the session flow are added around it.
class OrvexMainWindow : public QMainWindow {
    Q_OBJECT
public:
    OrvexMainWindow();

    // Makes `lang` current (set_language_code), remembers the resulting
    // code as the window's language, translates the whole window
    // (apply_language), refreshes the status bar and, when `persist`,
    // saves the settings (a failed save is ignored). Start-up passes
    // `persist` false.
    void _apply_language_mode(const QString& lang, bool persist = true);
    // Takes over the launch settings the manager passes in the environment.
    void _apply_manager_launch_env();

    QString language() const { return language_; }

    // Writes the settings file; false when that failed.
    bool save_settings();

private:
    // Re-texts the status bar's run-time texts in the current language.
    void refresh_status_bar();

    QString language_ = QStringLiteral("tr");
};

}  // namespace orvex
