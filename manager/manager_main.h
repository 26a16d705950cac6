#pragma once

// The manager program's start-up: application object, icon, language,
// one manager per data folder, update check, window, event loop.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

namespace orvex {

class OrvexManagerWindow;

// What start-up calls on its neighbours; tests replace single members.
struct ManagerStartupDeps {
    // May return null when an application object exists already.
    std::function<std::unique_ptr<QApplication>(int& argc, char** argv)> make_app;
    std::function<QString(const QString& config_path)> load_saved_language;
    std::function<QString(const QString& lang)> set_language_code;
    std::function<bool(const QString& relaunch_target, const QString& lang)> update_check;
    std::function<std::unique_ptr<OrvexManagerWindow>(const QString& lang, const QIcon& icon)> make_window;
    std::function<int(QApplication& app)> exec;
    // The boxes of start-up ("ORVEX Manager" and a text).
    std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)> show_box;
};

ManagerStartupDeps default_manager_startup_deps();

// ui/icons/orvex_manager_icon.ico, else .png, in the user folder (the
// first that exists is taken, whatever it holds), else the manager's and
// then the bot's icon from the asset pack.
QIcon load_manager_icon();

// The lock that keeps a second manager off this data folder.
QString manager_lock_path();

// Returns the process exit code: 0 after an update check that ends the
// program or when another manager holds the folder, 1 when start-up
// failed (a data folder that cannot be made), else the event loop's.
int manager_main(int argc, char** argv, ManagerStartupDeps deps = default_manager_startup_deps());

}  // namespace orvex
