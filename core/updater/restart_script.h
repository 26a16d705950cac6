#pragma once

#include <QString>

namespace orvex {

// Everything the restart script needs. All paths are absolute; they reach
// the script as arguments only, never as part of its text.
struct RestartPlan {
    qint64 pid = 0;            // the program process to replace
    QString program_path;      // its executable: killed only while it still runs this file
    QString source_dir;        // the new release (source root inside the stage)
    QString app_dir;           // the program folder to install into
    QString stage_root;        // removed after installing
    QString script_path;       // where the script is written (deletes itself)
    QString relaunch_target;   // started again once the files are in place
};

// File name of the restart script in the data folder.
QString restart_script_name();

// In the data folder of the installation: the list of paths an install
// could not write (one a line), and the same list once start-up reported it.
inline constexpr const char* UPDATE_FAILED_LIST = "_update_failed.txt";
inline constexpr const char* UPDATE_FAILED_SEEN = "_update_failed.seen.txt";

// The fixed text of the restart script (POSIX sh). Arguments: pid, program
// path, source dir, app dir, stage root, relaunch target. It waits up to
// 2 s for the process to end, kills it only while /proc/<pid>/exe is still
// the program, copies the release over the app dir (skipping every folder
// named "data" or "_update_stage", keeping permission bits, 3 retries a
// file) and installs data/assets.pack when the release has one. When every
// copy succeeded it removes the stage (and a list left by an earlier failed
// install); when any failed (a folder standing where the release has a
// file, a file where it has a folder, a file that cannot be written) it
// keeps the stage and writes data/_update_failed.txt listing the paths it
// could not write. Either way it starts the relaunch target and deletes
// itself.
const char* restart_script_text();

// The Windows command-script form, with the paths written into it: "%" is
// doubled; a path holding a double quote or a line break is refused
// (OrvexError). Pure text, so it is checked on every platform.
QString windows_restart_script(const RestartPlan& plan);

// Writes the script to `plan.script_path` (replacing a file there) and
// starts it in a session of its own, detached, without a console and with
// its standard channels on the null device. Returns only once the script
// process really started; throws OrvexError otherwise.
void start_restart_script(const RestartPlan& plan);

// The restart for the running program: the plan for this process (its id
// and executable, `get_user_dir`, the stage and script in the data folder)
// handed to `start_restart_script`. Neither waits for the script nor ends
// the process: the caller ends it right after this returns.
void launch_updater_script_and_exit(const QString& source_dir, const QString& relaunch_target);

// Start-up's check for an incomplete install: when `data_dir` holds the
// list a failed install left, renames it to UPDATE_FAILED_SEEN (replacing
// an older one), so it is reported once, and returns the line to log;
// otherwise an empty text. Nothing here stops the program.
QString take_incomplete_update_report(const QString& data_dir);

}  // namespace orvex
