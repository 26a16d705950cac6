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

    // Makes `lang` current, translates the window and (when `persist`)
    // saves the settings.
    void _apply_language_mode(const QString& lang, bool persist = true);
    // Takes over the launch settings the manager passes in the environment.
    void _apply_manager_launch_env();

    QString language() const { return language_; }

private:
    QString language_ = QStringLiteral("tr");
};

}  // namespace orvex
