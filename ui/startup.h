#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

namespace orvex {

class OrvexMainWindow;

// What the bot program's start-up calls on its neighbours. The defaults
// are the real ones; tests replace single members.
struct StartupDeps {
    // Creates the application object; may return null when one exists already.
    std::function<std::unique_ptr<QApplication>(int& argc, char** argv)> make_app;
    std::function<QString(const QString& config_path)> load_saved_language;
    std::function<QString(const QString& lang)> set_language_code;
    std::function<bool(const QString& relaunch_target, const QString& lang)> update_check;
    std::function<std::unique_ptr<OrvexMainWindow>()> make_window;
    std::function<int(QApplication& app)> exec;
    // Where start-up's own log lines go (default: standard output, "[ORVEX] "
    // before each line, until the log console takes them).
    std::function<void(const QString& line)> log;
    // Ends the process with the event loop's code once the window has
    // finished (`finish_before_exit`), without taking the window, the
    // application and the heap apart. Used only when `make_app` made the
    // application object; otherwise (or empty) bot_main returns the code
    // and everything is destroyed in order.
    std::function<void(int code)> end_process;
};

StartupDeps default_startup_deps();

// The bot program's entry: crash log, error handler, application object,
// icon, dark style, language, the report of an incomplete update (once),
// update check, main window, event loop.
// Returns the process exit code (0 after handing over to the updater, the
// event loop's value after a normal run, 1 after an error escaped).
int bot_main(int argc, char** argv, StartupDeps deps = default_startup_deps());

// The window icon: ui/icons/orvex_icon.ico, else .png, in the user
// directory (the first that exists is the only one tried), else the same
// names in the asset store.
QIcon load_window_icon();

// True when the manager started this process (it always passes the
// telemetry file).
bool started_by_manager();
// True when the window starts out of sight (ORVEX_START_MINIMIZED=1: in the
// tray, minimised, or unmapped for the manager's headless bots).
bool started_out_of_sight();

// The program started again after an update: the first argument when it
// ends with ".exe" (any case), else this executable.
QString relaunch_target(int argc, char** argv);

}  // namespace orvex
