#pragma once

// The manager's main window: header, the card list with its action row,
// footer, tray icon and the 1000 ms watchdog. It owns the profile store and
// the bot supervisor and is their only user; every handler, dialog and the
// tray run on the interface thread. The one worker is the settings
// dialog's manual update check.

#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <boost/json/object.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/async/task.h"
#include "core/async/task_scope.h"
#include "core/kept_files.h"
#include "core/platform/held_lock_file.h"
#include "core/updater/update_check.h"
#include "manager/bot_profile.h"
#include "manager/bot_supervisor.h"
#include "manager/card_values.h"
#include "manager/profile_store.h"

class QDialog;
class QFrame;
class QMenu;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace orvex {

namespace manager {
class CharacterCard;
}

// What tests replace; the defaults are the real ones.
struct ManagerWindowOptions {
    SupervisorOptions supervisor;
    // Empty: get_user_data_path of "manager_profiles.dat", "account_config.json".
    QString profiles_path;
    QString cfg_path;
    // Whether a system tray is there now (default QSystemTrayIcon's answer).
    std::function<bool()> tray_available;
    // The profile dialog's outcome: the profile of an accepted dialog, or
    // nothing (default: the real ProfileDialog, modal).
    // `all` is the window's list (the dialog's note on a shared account).
    std::function<std::optional<BotProfile>(QWidget* parent, const QString& lang, const BotProfile* edit,
                                            const std::vector<BotProfile>& all)>
        profile_dialog;
    // The Yes/No questions (default: MsgBox::question).
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& title, const QString& text)> ask;
    // The information, warning and critical boxes (default: MsgBox).
    std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)> tell;
    // The manual update check, run on the window's worker (default:
    // check_for_update()).
    std::function<UpdateCheckResult()> check_update;
    // Offers an update; true when it was started (default: UpdateDialog).
    std::function<bool(const UpdateInfo& info, const QString& relaunch_target, const QString& lang, QWidget* parent)>
        run_update;
    // Stores the language (default: save_language_choice); false when not stored.
    std::function<bool(const QString& cfg_path, const QString& lang)> save_language;
    // The status log's time of day, "%H:%M:%S" (default: local time).
    std::function<QString()> time_of_day;
    // Ends the event loop with a code (default: QCoreApplication::exit).
    std::function<void(int code)> quit;
    // What an update started from the settings restarts (default: this
    // executable).
    QString relaunch_target;
};

class OrvexManagerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit OrvexManagerWindow(const QString& lang = QStringLiteral("tr"), const QIcon& app_icon = {},
                                ManagerWindowOptions options = {});
    ~OrvexManagerWindow() override;

    QString _s(const QString& k) const;

    // ---- fields (construction order) ----
    QString lang;
    QIcon _app_icon;
    QString profiles_path;
    QString cfg_path;
    QString tele_dir;
    std::optional<QString> selected_uid;
    // The status log, at most 300 lines, oldest first: each line's time of
    // day ("[HH:mm:ss] ") and the line kept as key and values.
    struct EventLogLine {
        QString stamp;
        ManagerLine line;
    };
    std::vector<EventLogLine> _event_logs;
    static constexpr int EVENT_LOG_MAX = 300;
    // The log as shown in the current language.
    QStringList _shown_event_logs() const;
    QSystemTrayIcon* tray = nullptr;
    QTimer* _watchdog = nullptr;

    std::vector<BotProfile>& profiles() { return store_.profiles(); }
    ProfileStore& store() { return store_; }
    BotSupervisor& supervisor() { return *supervisor_; }
    // The cards in profile order.
    const std::vector<std::pair<QString, manager::CharacterCard*>>& cards() const { return cards_; }
    manager::CharacterCard* card(const QString& uid) const;

    // ---- layout (manager_window_layout.cpp) ----
    QLabel* ico_lbl = nullptr;
    QLabel* lbl_app_title = nullptr;
    QLabel* lbl_app_sub = nullptr;
    QPushButton* btn_notifs = nullptr;
    QPushButton* btn_settings = nullptr;
    QPushButton* btn_exit = nullptr;
    QLabel* lbl_sec_multi = nullptr;
    QPushButton* btn_add = nullptr;
    QPushButton* btn_remove = nullptr;
    QPushButton* btn_start_all = nullptr;
    QPushButton* btn_stop_all = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* groups_host = nullptr;
    QVBoxLayout* groups_layout = nullptr;
    QLabel* lbl_footer_status = nullptr;
    QLabel* lbl_footer_slots = nullptr;
    void _build_ui();
    // The header picture: the loose manager icon, else the pack's, else the
    // pack's bot icon (an undecodable loose file goes straight to the last).
    static QPixmap header_icon();

    // ---- profiles (manager_window_profiles.cpp) ----
    void _load_profiles();
    // What the window also holds in memory of its files: the profiles and
    // the language it stored. One gone from under it (removed, or with the
    // data folder) is written back at the watchdog's next tick, the folder's
    // lock held again first, and the status line says so; a failed write
    // is tried again after a doubling wait (`KeptFiles`).
    void _keep_held_files();
    void _write_back_held_files();
    // Writes the list; a failure is told (status line, one box per streak)
    // and the change stays in memory.
    bool _save_profiles();
    BotProfile* _find_profile(const QString& uid);
    void _add_profile();
    void _edit_profile(const QString& uid);
    void _remove_selected();
    void _remove_profile(const QString& uid);

    // ---- bots (manager_window_bots.cpp) ----
    void _start_bot(const QString& uid);
    void _stop_bot(const QString& uid);
    void _toggle_bot(const QString& uid);
    void _start_all();
    void _stop_all();
    void _tick_watchdog();
    void _bring_bot_to_front(const QString& uid);
    // A close from a signal or the tray: open dialogs, boxes and menus are
    // rejected first; `ask` false closes without the question.
    void request_close(bool ask);
    // Routes the termination signals here (close without asking).
    void route_termination_requests();
    // The data folder's one-manager lock, held by the start at `path`: the
    // watchdog keeps it while the window runs, so a lock file removed or
    // replaced under this manager is taken again at once and a second
    // manager started then is refused. One another manager took in
    // between is told in the status line; this manager goes on with its
    // bots (a close would stop them; their profile locks keep the two off
    // each other's characters) and holds the folder again once that one
    // ends. `lock` outlives the window.
    void keep_folder_lock(HeldLockFile* lock, const QString& path);
    bool closing() const { return closing_; }

    // ---- cards (manager_window_cards.cpp) ----
    QString _tele_path(const QString& uid) const;
    boost::json::object _read_telemetry(const QString& uid);
    // `rec` of `uid` as the card and the statistics dialog show it: with the
    // death count last known of its character where it leaves the count
    // out, less the statistics reset's baseline while that holds (dropped
    // otherwise).
    boost::json::object _shown_record(const QString& uid, const boost::json::object& rec);
    // An edit gave the profile `before` another character (`after`): what is
    // shown of the old one goes (its record on file, its death count, the
    // statistics baseline) and the card shows the new one's name with
    // unknown figures until its bot writes. A bot still playing the old
    // character keeps its record while it runs; the record goes once that
    // run has ended.
    void _forget_old_character(const BotProfile& before, const BotProfile& after);
    // The record of a run that played a character the profile no longer
    // names goes once that run has ended (at each refresh).
    void _drop_ended_old_character_record(const QString& uid);
    // Removes the profile's record file and has the reader read it afresh.
    void _drop_record_file(const QString& uid);
    void _refresh_cards();
    void _rebuild_groups();
    void _select_card(const QString& uid);
    void _on_headless_toggled(const QString& uid, bool checked);

    // ---- status (manager_window_status.cpp) ----
    void _apply_texts();
    // A status line: into the log and the footer (shown again in another
    // language when the texts are applied). A bare text is shown as given.
    void _set_status(const ManagerLine& line);
    void _set_status(const QString& msg) { _set_status(ManagerLine::as_given(msg)); }
    int _running_count() const;
    void _update_slot_badges();

    // ---- tray (manager_window_tray.cpp) ----
    void _setup_tray();
    void _on_tray_activated(QSystemTrayIcon::ActivationReason reason);
    void _restore_from_tray();
    QMenu* tray_menu() const { return tray_menu_; }

    // ---- dialogs (manager_window_dialogs.cpp) ----
    void _open_settings_dialog();
    void _open_notifications_dialog();
    void _open_stats_dialog(const QString& uid);
    void _reset_profile_stats(const QString& uid);
    // The settings dialog's update check button (null while it is closed).
    QPushButton* settings_check_button() const { return check_button_; }

    // A step of construction, in order (tests read it).
    std::vector<QString> construction_steps;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Every dialog, box and menu of the window gets the window's sheet in
    // front of its own, as it would inherit it.
    void childEvent(QChildEvent* event) override;

private:
    HeldLockFile* folder_lock_ = nullptr;
    QString folder_lock_path_;
    bool folder_lock_lost_ = false;  // another manager took it
    void _tick_folder_lock();
    // True when nothing is left to stop and the close is accepted now.
    bool begin_shutdown(int exit_code);
    // The update from the settings: stop every bot, then end with 0.
    void shutdown_for_update();
    void finish_shutdown();
    void tell(QMessageBox::Icon icon, const QString& text, QWidget* parent = nullptr);
    void apply_demo_profiles();
    Task<void> manual_check_task(QPointer<QDialog> dlg);

    ManagerWindowOptions opt_;
    ProfileStore store_;
    std::unique_ptr<BotSupervisor> supervisor_;
    std::vector<std::pair<QString, manager::CharacterCard*>> cards_;
    QMenu* tray_menu_ = nullptr;
    QPushButton* check_button_ = nullptr;
    bool save_failing_ = false;
    KeptFiles kept_files_;
    // The language was found stored at the start or stored since.
    bool language_stored_ = false;
    // Why the last write-back of the profiles failed.
    ManagerLine write_back_error_;
    bool closing_ = false;
    bool close_accepted_ = false;
    bool ask_on_close_ = true;
    int exit_code_ = 0;
    // Per card: what its last full refresh was given.
    struct CardSeen {
        quint64 version = 0;
        bool running = false, queued = false, restarting = false, unresponsive = false, this_run = false;
        bool starting = false;
        QString lang;
        bool valid = false;
        QString tele_path;  // kept: the path is the same at every refresh
    };
    std::vector<CardSeen> seen_;
    // The statistics reset's baselines by profile uid (in memory only).
    std::map<QString, StatsBaseline> stats_baselines_;
    // The death count last read of each profile's character, by uid.
    std::map<QString, std::optional<KnownDeaths>> known_deaths_;
    // The running bot (process id) of a profile edited to another
    // character while it ran: its records are the old character's.
    std::map<QString, qint64> old_character_runs_;

    QThreadPool worker_pool_;
    TaskScope tasks_;  // last: its tasks end before the members they use
};

}  // namespace orvex
