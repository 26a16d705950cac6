/*
 * Replaces the installed program with a staged release through a script that outlives the process.
 * A plan is built from the running program, checked, and acted on by writing the script and
 * starting it detached; the POSIX text is fixed and takes the paths as arguments, while the
 * Windows text has them quoted in. The script's result comes back only through a list of failed
 * paths in the data folder, which a later start picks up and reports once.
 */
#include "core/updater/restart_script.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvex {

namespace {

[[noreturn]] void fail(const SourceText& text) { throw OrvexError(text); }

// Kept byte for byte: the script never sees a path except through "$1".."$6".
constexpr const char* RESTART_SCRIPT_SH = R"SH(#!/bin/sh
# ORVEX restart script: installs a staged release and starts the program
# again. Every path arrives as an argument; nothing is written into this text.
#   $1 id of the program process   $2 its executable
#   $3 release folder              $4 program folder
#   $5 update stage to remove      $6 program to start again
pid=$1
exe=$2
src=$3
app=$4
stage=$5
target=$6
case $pid in ''|*[!0-9]*) pid=0 ;; esac

# Give the program 2 s to end; then end it, but only while that id still
# runs our program (an id reused by another process is left alone).
n=0
while [ "$n" -lt 2 ] && [ "$pid" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do
  sleep 1
  n=$((n + 1))
done
if [ "$pid" -gt 0 ] && [ "/proc/$pid/exe" -ef "$exe" ]; then
  kill -9 "$pid" 2>/dev/null
  sleep 1
fi

# Failed copies are counted and their paths listed; a failed install keeps
# the stage (the next update check offers the release again) and leaves the
# list for the program, which reports it once at its next start.
failed=0
list=$app/data/_update_failed.txt
mkdir -p -- "$app/data" 2>/dev/null
: > "$list.part" 2>/dev/null
note_failed() {
  failed=$((failed + 1))
  printf '%s\n' "$1" >> "$list.part" 2>/dev/null
}

# One file: copied beside its target, then renamed over it (permission
# bits kept); three retries, one second apart.
copy_file() {
  if [ -d "$2" ]; then
    note_failed "$2"
    return 1
  fi
  tries=0
  until cp -p -- "$1" "$2.orvex-new" 2>/dev/null && mv -f -- "$2.orvex-new" "$2" 2>/dev/null; do
    rm -f -- "$2.orvex-new" 2>/dev/null
    tries=$((tries + 1))
    if [ "$tries" -gt 3 ]; then
      note_failed "$2"
      return 1
    fi
    sleep 1
  done
  return 0
}

# A whole tree, skipping every folder named data or _update_stage and any
# symbolic link; nothing in the program folder is deleted. A folder that
# cannot be made (a file stands in its place) fails as a whole.
copy_tree() {
  for entry in "$1"/* "$1"/.[!.]* "$1"/..?*; do
    [ -L "$entry" ] && continue
    [ -e "$entry" ] || continue
    name=${entry##*/}
    if [ -d "$entry" ]; then
      case $name in data|_update_stage) continue ;; esac
      [ -d "$2/$name" ] || mkdir -p -- "$2/$name" 2>/dev/null
      if [ ! -d "$2/$name" ]; then
        note_failed "$2/$name/"
        continue
      fi
      copy_tree "$entry" "$2/$name"
    else
      copy_file "$entry" "$2/$name"
    fi
  done
}

copy_tree "$src" "$app"
if [ -f "$src/data/assets.pack" ] && [ ! -L "$src/data/assets.pack" ]; then
  mkdir -p -- "$app/data" 2>/dev/null
  copy_file "$src/data/assets.pack" "$app/data/assets.pack"
fi
if [ "$failed" -eq 0 ]; then
  rm -f -- "$list.part" "$list" 2>/dev/null
  rm -rf -- "$stage" 2>/dev/null
else
  mv -f -- "$list.part" "$list" 2>/dev/null
fi
"$target" </dev/null >/dev/null 2>&1 &
rm -f -- "$0" 2>/dev/null
exit 0
)SH";

// `what` names the path's role in the plan ("program klasörü").
QString checked_path(const SourceText& what, const QString& path) {
    // A relative path would depend on the script's working directory, and a NUL would cut the path
    // short where it is passed as a C string.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(u'\0')))
        fail(SourceText(QStringLiteral("yeniden başlatma betiği: tam bir yol değil: {1}"), {what}));
    return path;
}

void check_plan(const RestartPlan& p) {
    // The shell script treats an id of 0 as "none" and skips both the wait and the kill, so it
    // would copy over a program that is still running.
    if (p.pid <= 0) fail(SourceText(QStringLiteral("yeniden başlatma betiği: süreç kimliği yok")));
    checked_path(SourceText(QStringLiteral("program dosyası")), p.program_path);
    checked_path(SourceText(QStringLiteral("sürüm klasörü")), p.source_dir);
    checked_path(SourceText(QStringLiteral("program klasörü")), p.app_dir);
    checked_path(SourceText(QStringLiteral("güncelleme klasörü")), p.stage_root);
    checked_path(SourceText(QStringLiteral("betik dosyası")), p.script_path);
    checked_path(SourceText(QStringLiteral("yeniden başlatılacak program")), p.relaunch_target);
}

// Inside double quotes cmd takes spaces and "&" literally. A quote in the path would end the
// quoting early and a line break would split the command, so both are refused.
QString cmd_quoted(const QString& path) {
    if (path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        fail(SourceText(QStringLiteral("yeniden başlatma betiği: bu yol bir komut betiğine yazılamaz: {1}"),
                        {plain(path)}));
    QString p = path;
    // cmd expands %NAME% even inside quotes, and in a script file "%%" stands for one percent
    // sign: C:\50%off is written as "C:\50%%off" and read back as C:\50%off.
    p.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + p + QLatin1Char('"');
}

}  // namespace

// cmd.exe decides by the extension how to run a file, so the Windows name needs its ".bat"; sh is
// handed the file by path and ignores the ending.
QString restart_script_name() {
#ifdef _WIN32
    return QStringLiteral("_apply_update.bat");
#else
    return QStringLiteral("_apply_update.sh");
#endif
}

// Points to static text that the caller must not free. A file that cannot be copied is tried four
// times in all: the script's counter reaches 4 after the fourth failure and ends the loop, after
// three pauses of one second.
const char* restart_script_text() { return RESTART_SCRIPT_SH; }

// The order of the lines matters. The data folder is made before robocopy runs, because its log is
// written there. /LOG starts that list afresh, and the separate copy of assets.pack, needed
// because /XD skips data, appends to it. The robocopy line fills its three paths in one `arg`
// call, so a "%1" or "%2" inside one path is not replaced by another.
QString windows_restart_script(const RestartPlan& p) {
    const QString src = cmd_quoted(p.source_dir);
    const QString app = cmd_quoted(p.app_dir);
    // Joined first and quoted afterwards, so that the closing quote ends the whole path: C:\App
    // gives "C:\App\data\assets.pack".
    const QString pack_src = cmd_quoted(p.source_dir + QStringLiteral("\\data\\assets.pack"));
    const QString app_data = cmd_quoted(p.app_dir + QStringLiteral("\\data"));
    const QString pack_dst = cmd_quoted(p.app_dir + QStringLiteral("\\data\\assets.pack"));
    const QString list = cmd_quoted(p.app_dir + QStringLiteral("\\data\\") + QString::fromLatin1(UPDATE_FAILED_LIST));
    // robocopy's log, without file, folder, header and summary lines, holds
    // only what failed; exit codes of 8 and above mean some copy failed.
    const QStringList lines = {
        QStringLiteral("@echo off"),
        QStringLiteral("chcp 65001 >nul"),
        QStringLiteral("timeout /t 2 /nobreak >nul"),
        QStringLiteral("taskkill /PID %1 /F >nul 2>&1").arg(p.pid),
        QStringLiteral("timeout /t 1 /nobreak >nul"),
        QStringLiteral("if not exist %1 mkdir %1").arg(app_data),
        QStringLiteral("set \"orvex_failed=0\""),
        QStringLiteral("robocopy %1 %2 /E /IS /IT /XD data _update_stage /R:3 /W:1 /NP /NFL /NDL /NJH /NJS /LOG:%3 >nul")
            .arg(src, app, list),
        QStringLiteral("if errorlevel 8 set \"orvex_failed=1\""),
        QStringLiteral("if exist %1 (").arg(pack_src),
        QStringLiteral("    copy /Y %1 %2 >nul || (set \"orvex_failed=1\" & echo %2>>%3)").arg(pack_src, pack_dst, list),
        QStringLiteral(")"),
        QStringLiteral("if \"%orvex_failed%\"==\"0\" ("),
        QStringLiteral("    del %1 >nul 2>&1").arg(list),
        QStringLiteral("    rmdir /S /Q %1 >nul 2>&1").arg(cmd_quoted(p.stage_root)),
        QStringLiteral(")"),
        QStringLiteral("start \"\" %1").arg(cmd_quoted(p.relaunch_target)),
        QStringLiteral("del \"%~f0\" >nul 2>&1"),
    };
    // The join puts line ends only between the lines, so the last one gets its own.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void start_restart_script(const RestartPlan& plan) {
    // Comes before any write, so a refused plan leaves no script behind and starts nothing.
    check_plan(plan);
    QString error;
#ifdef _WIN32
    // UTF-8 matches the code page 65001 that the script selects before its first path; under
    // another code page, paths with non-ASCII letters would be misread.
    const QByteArray text = windows_restart_script(plan).toUtf8();
#else
    const QByteArray text(RESTART_SCRIPT_SH);
#endif
    if (!write_file_atomic(plan.script_path, text, &error))
        fail(SourceText(QStringLiteral("yeniden başlatma betiği yazılamadı: {1}"), {plain(error)}));
#ifdef _WIN32
    // cmd.exe /c "<script>", no console window, no handles inherited.
    std::wstring cmdline = L"cmd.exe /c \"" + QDir::toNativeSeparators(plan.script_path).toStdWString() + L"\"";
    STARTUPINFOW si{};
    // Windows uses this size to tell which form of the structure it was given, so it must be set
    // before the call.
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer
    // and not a literal.
    if (!CreateProcessW(nullptr, cmdline.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                        &pi))
        fail(SourceText(QStringLiteral("yeniden başlatma betiği başlatılamadı (hata {1})"),
                        {plain(QString::number(GetLastError()))}));
    // Closing the handles gives up this process's references only; the script keeps running.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
#else
    // startDetached runs the script in a session of its own (no controlling
    // terminal) and reports whether it really started.
    QProcess p;
    // Run through sh, the script file needs no execute permission.
    p.setProgram(QStringLiteral("/bin/sh"));
    // sh takes the first entry as the script, which becomes "$0" and lets the script delete
    // itself; the six after it become "$1" to "$6". Their order must match the assignments at the
    // top of the script, as a swap would go unnoticed here.
    p.setArguments({plan.script_path, QString::number(plan.pid), plan.program_path, plan.source_dir, plan.app_dir,
                    plan.stage_root, plan.relaunch_target});
    // With all three channels on the null device, the script does not depend on a terminal or pipe
    // that may vanish with this program.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // Success means that the script was started, not that the release was installed; copy failures
    // show up later, in the list.
    if (!p.startDetached())
        fail(SourceText(QStringLiteral("yeniden başlatma betiği başlatılamadı: {1}"), {plain(p.errorString())}));
#endif
}

void launch_updater_script_and_exit(const QString& source_dir, const QString& relaunch_target) {
    RestartPlan plan;
    plan.pid = QCoreApplication::applicationPid();
    // The script compares this with /proc/<pid>/exe by file identity, so a path that leads to the
    // same file through a link still matches.
    plan.program_path = executable_path();
    // A relative folder is resolved here, against this process's working directory; `check_plan`
    // would refuse it as it stands.
    plan.source_dir = QFileInfo(source_dir).absoluteFilePath();
    plan.app_dir = get_user_dir();
    // The same folder that `DownloadWorker` fills. The script deletes it whole after a clean
    // install, so nothing that must survive belongs in it.
    plan.stage_root = get_user_data_path(QStringLiteral("_update_stage"));
    // Lies beside the stage and not in it, so removing the stage does not take the running script
    // away.
    plan.script_path = get_user_data_path(restart_script_name());
    plan.relaunch_target = QFileInfo(relaunch_target).absoluteFilePath();
    start_restart_script(plan);
}

QString take_incomplete_update_report(const QString& data_dir) {
    const QDir dir(data_dir);
    const QString list = dir.filePath(QString::fromLatin1(UPDATE_FAILED_LIST));
    // A folder of this name does not count as a report.
    if (!QFileInfo(list).isFile()) return {};
    const QString seen = dir.filePath(QString::fromLatin1(UPDATE_FAILED_SEEN));
    // QFile::rename does not replace an existing file, so an older report has to go first.
    QFile::remove(seen);
    QFile::rename(list, seen);  // when that fails the line simply comes again next start
    return QStringLiteral("[-] Güncelleme eksik kuruldu; kopyalanamayan dosyalar: data/") +
           QString::fromLatin1(UPDATE_FAILED_LIST);
}

}  // namespace orvex
