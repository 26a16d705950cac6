#pragma once

// The bot program's main window: the one long-lived object that owns the
// REST client, the game client, the event bridge, the timers, the page
// stack with every tab page and the engine.
//
// Thread: everything here runs on the interface thread: construction, the
// three timers, every bridge handler, the tray and the menus. Workers never
// touch a widget; they report through the bridge's signals.
//
// Definitions are split by concern: main_window.cpp (construction, close
// path), main_window_bridge.cpp (relays and wiring), main_window_pages.cpp
// (pages, sidebar, navigation, engine inputs), main_window_menu.cpp (menu,
// theme, language, title, launch settings, the account save),
// main_window_tray.cpp, main_window_status.cpp (status bar, ticks,
// telemetry), main_window_bot.cpp (bot controls and engine event handlers),
// log_console.cpp (the log console), main_window_channels.cpp (the
// channel list, its combo and the status bar's channel label),
// main_window_login.cpp, main_window_world_entry.cpp and
// main_window_char_choice.cpp (login, world entry, character dialogs).

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include <QThreadPool>

#include "core/async/task_scope.h"
#include "core/client/chat_lines.h"
#include "core/client/steering_claim.h"
#include "core/kept_files.h"
#include "core/nav/nav_mesh.h"
#include "core/net/ws_session_options.h"
#include "core/settings/account_store.h"
#include "core/settings/delayed_save.h"
#include "core/settings/profile_lock.h"
#include "core/session/channel_rules.h"
#include "core/world/character_stats.h"
#include "core/world/entity_table.h"
#include "core/telemetry/manager_telemetry.h"
#include "core/world/death_record.h"
#include "ui/bridge_wiring.h"
#include "ui/current_activity.h"
#include "ui/log_console.h"
#include "ui/page_contracts.h"
#include "ui/session_kill_count.h"
#include "ui/tab_hooks.h"
#include "ui/teleport_walk.h"
#include "ui/user_walk.h"

class QAbstractButton;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTimer;

namespace orvex {

class BotEngine;
class BridgeSignals;
class MapPage;
class PartyHudSource;
class TacticalMapWidget;
class WindowWalkControl;
class SettingsController;
class TrainingArea;
namespace net {
class VavUvoApiClient;
}
class VavUvoWsClient;
struct PageRow;
class OrvexMainWindow;

// What a character selection dialog held when its modal run ended: the
// list it shows (with characters created inside it) and, when accepted,
// the record chosen.
struct CharSelectOutcome {
    bool accepted = false;
    boost::json::array characters;
    std::optional<boost::json::object> selected;
};
// What the creation wizard held when its modal run ended.
struct CharCreateOutcome {
    bool accepted = false;
    std::optional<boost::json::object> created;
};
// Run one dialog modally over the window and hand back its result (tests
// replace them with scripted results).
using CharSelectDialogFactory = std::function<CharSelectOutcome(OrvexMainWindow&, const boost::json::array&)>;
using CharCreateDialogFactory = std::function<CharCreateOutcome(OrvexMainWindow&, int existing_count)>;
// The real dialogs, on the window's worker pool.
CharSelectOutcome run_character_select_dialog(OrvexMainWindow& w, const boost::json::array& chars);
CharCreateOutcome run_character_create_dialog(OrvexMainWindow& w, int existing_count);

// Seams for tests; the program uses the defaults.
struct MainWindowOptions {
    std::optional<net::WsSessionOptions> ws_options;  // clocks of the game client
    std::function<bool()> tray_available;             // empty: ask the desktop
    // Where a notice's tray message goes (its title and text, in the
    // language shown); empty: the tray icon's balloon, when there is one.
    std::function<void(const QString& title, const QString& text)> tray_message;
    // Each wait of the client's stop on close; the whole close stays
    // within 1.5 s even when the server ignores the logout.
    double close_stop_timeout_s = 0.3;
    // How long the close waits for the answer a page's run asked for as
    // it ended (an alchemy piece worn again): with the worker join and the
    // client's stop the close stays within the manager's 2.5 s before it
    // kills a bot; a piece not shown worn by then waits in the profile.
    int close_run_end_ms = 500;
    // Closing ends the application's event loop (tests of several windows
    // turn it off).
    bool end_loop_on_close = true;
    // Page factories by attribute name, in place of the registry's (tests
    // build fake pages this way).
    std::map<std::string, std::function<QWidget*(OrvexMainWindow&)>> page_factories;
    // Hosted page factories by "host.attribute" ("page_char.friends_tab"),
    // in place of the hosted rows' (ui/page_registry.h).
    std::map<std::string, std::function<QWidget*(OrvexMainWindow&, QWidget*)>> hosted_page_factories;
    // The construction's last step fetches the channel list (tests without
    // a server turn it off).
    bool refresh_channels_at_start = true;
    // The timer of the save that follows the tabs' edits (tests drive it
    // by a fake clock); empty: a Qt timer.
    settings::DelayedSave::TimerFactory edit_save_timer;
};

class OrvexMainWindow : public QMainWindow,
                        public TeleportWalkStep,
                        public PreWalkBuffStep,
                        public MapPartyPanelStep {
    Q_OBJECT
public:
    explicit OrvexMainWindow(MainWindowOptions options = {});
    ~OrvexMainWindow() override;

    // ---- Owned objects ------------------------------------------------------
    std::shared_ptr<net::VavUvoApiClient> api;  // shared with the window's workers
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BridgeSignals> signals;
    // Settings sections, account store, death log and the settings page;
    // made right after the clients, before the pages.
    std::unique_ptr<SettingsController> settings_ctl;
    // The one training area (ui/training_area.h): made right after the
    // settings controller, before the pages; the engine, the training tab
    // and the other pages read and move it.
    std::unique_ptr<TrainingArea> training_area;

    bool is_bot_running = false;
    boost::json::array characters_data;
    boost::json::array channels_data;
    QString selected_char_id;
    QTimer* _deferred_walk_timer = nullptr;  // 250 ms, runs while a walk waits for buffs
    QTimer* timer = nullptr;          // status tick, 1000 ms
    QTimer* _motion_timer = nullptr;  // motion tick, 50 ms, runs while something moves
    BotEngine* bot_engine = nullptr;
    bool _login_in_flight = false;
    // The world entry's number: a newer entry or a channel switch moves it
    // on, and a worker whose number is gone gives up. Shared with the
    // world-entry workers, which read it from their threads.
    std::shared_ptr<std::atomic<int>> _enter_seq = std::make_shared<std::atomic<int>>(0);

    // Tray (null without a system tray).
    QSystemTrayIcon* _main_tray_icon = nullptr;
    QSystemTrayIcon* _death_tray_icon = nullptr;

    // Menu, theme and language.
    QActionGroup* _theme_action_group = nullptr;
    QAction* act_theme_dark = nullptr;
    QAction* act_theme_light = nullptr;
    QAction* act_file_exit = nullptr;
    QAction* act_tray_exit = nullptr;
    QString _current_theme;  // empty = dark
    std::optional<QString> _current_language;

    // Pages: null while a page is the placeholder.
    QStackedWidget* stacked_pages = nullptr;
    QWidget* page_login = nullptr;
    QWidget* page_char = nullptr;
    QWidget* page_inv = nullptr;
    QWidget* page_skills = nullptr;
    QWidget* page_protect = nullptr;
    QWidget* page_party = nullptr;
    QWidget* page_training = nullptr;
    QWidget* page_map = nullptr;
    QWidget* page_loot = nullptr;
    QWidget* page_events = nullptr;
    QWidget* page_quests = nullptr;
    QWidget* page_alchemy = nullptr;
    QWidget* page_pets = nullptr;
    QWidget* page_chat = nullptr;
    QWidget* page_follow = nullptr;
    QWidget* page_shop = nullptr;
    QWidget* page_item_logs = nullptr;
    QWidget* page_settings = nullptr;
    QWidget* page_job = nullptr;
    QWidget* page_rankings = nullptr;
    QWidget* page_commerce = nullptr;
    QObject* page_taxi = nullptr;  // the party page's taxi page (`PartyView::taxi_tab`)
    QWidget* radar_widget = nullptr;  // the tactical map, once the map page exists

    // Sidebar.
    QPushButton* btn_bot_start = nullptr;
    QPushButton* btn_bot_stop = nullptr;
    QPushButton* btn_save_cfg = nullptr;
    QButtonGroup* nav_group = nullptr;

    // Login page tiles (built by the login page).
    QLabel* lbl_login_activity = nullptr;
    QLabel* lbl_login_hp_mp = nullptr;
    QLabel* lbl_login_pos = nullptr;

    // Settings page: the log sub-tab.
    QTabWidget* settings_subtabs = nullptr;
    QComboBox* cmb_language = nullptr;
    QCheckBox* chk_show_logs = nullptr;
    QPushButton* btn_log_copy = nullptr;
    QPushButton* btn_log_clear = nullptr;
    QLabel* lbl_logs_hidden = nullptr;
    QPlainTextEdit* log_console = nullptr;
    // The console's lines, kept from the start (also while no console
    // exists) for a language switch to show them again.
    LogConsoleLines console_lines_{LOG_CONSOLE_MAX_BLOCKS};

    // Status bar.
    QStatusBar* status_bar = nullptr;
    QLabel* lbl_st_hp_mp = nullptr;
    QLabel* lbl_st_pos = nullptr;
    QLabel* lbl_st_zone = nullptr;
    QLabel* lbl_st_channel = nullptr;
    QLabel* lbl_st_state = nullptr;
    QLabel* lbl_st_activity = nullptr;
    // The status bar's notice (hidden until the first one).
    QLabel* lbl_st_notice = nullptr;

    // ---- Notices (main_window_status.cpp) --------------------------------
    // One non-modal notice per event the user must know of (the account
    // taken over elsewhere, a server outage with its next attempt, the data
    // folder gone): the status bar's notice label, and a tray balloon when
    // the window is hidden. The same kind while it is up only rewrites the
    // label; never a box (a server event opens none).
    struct NoticeRaised {
        QString kind;
        bool to_tray = false;  // the window was hidden: the tray was asked
    };
    void show_notice(const QString& kind, const SourceText& text);
    // Takes the notice of `kind` down (another kind stays).
    void clear_notice(const QString& kind);
    QString notice_kind() const { return notice_kind_; }
    // Every notice raised, in order (one per event).
    const std::vector<NoticeRaised>& notices_raised() const { return notices_raised_; }
    // The data folder and the files the window holds, read each status
    // tick: a file of its settings, its character's profile or the death
    // counts gone from under it (removed, or its folder deleted, perhaps
    // made anew by another program since) is written back, the profile's
    // lock held again first, and the notice says so. A loss with nothing
    // held raises the notice once per loss; made anew (by a save, a log,
    // another program), that notice goes. While the folder stands the
    // played profile's lock is kept (`retake_profile_lock`).
    void _check_data_folder();
    // Keeps the played character's profile lock: taken again at once when
    // its file was removed or replaced (`HeldLockFile::keep`: a stat of the
    // open file and of the path while it stands); another program holding
    // it by now refuses this window as at the world entry.
    void retake_profile_lock();
    std::optional<std::pair<QString, QString>> _last_act_key;

    static constexpr int LOG_CONSOLE_MAX_BLOCKS = 4000;
    // The close path waits this long at most for the workers, counted from
    // the cancellation.
    static constexpr int WORKER_JOIN_MS = 500;
    // The sidebar's width bounds: its width follows its widest translated
    // item within them.
    static constexpr int SIDEBAR_MIN_WIDTH = 165;
    static constexpr int SIDEBAR_MAX_WIDTH = 260;
    // How long the status bar says why Start Bot started nothing.
    static constexpr int START_REFUSED_SHOWN_MS = 10000;

    // ---- Construction steps ---------------------------------------------------
    void _update_auth_window_title();
    void _setup_main_tray();
    void _init_menu_bar();
    // The menu's and the tray's "Çıkış" (Ctrl+Q): while the bot runs it
    // asks first, No on Enter; else the window closes at once.
    void quit_asked();
    void _init_ui();
    QWidget* _create_left_sidebar();
    void _init_status_bar();

    // ---- Menu, theme, language --------------------------------------------------
    void _apply_theme_mode(const QString& mode, bool persist = true);
    void _set_theme_dark();
    void _set_theme_light();
    void _apply_language_mode(const QString& lang, bool persist = true);
    // ---- Settings, account, death log -------------------------------------------
    // The account file (login options, theme, language) and the active
    // character's profile; false when the account file was not written.
    bool _save_account();
    // The save that follows the tabs' edits: 1 s after the last change
    // notification of a section page; a pending one runs on close.
    static constexpr int EDIT_SAVE_DELAY_MS = 1000;
    settings::DelayedSave* edit_save() const { return edit_save_.get(); }
    // What a tab built by a registry row's factory gets of the window.
    TabHooks tab_hooks();
    // ---- Character page (ui/tabs/character) ----
    // A hosted row's factory bound to this window, called by the host with
    // the parent; empty while the row (and the options) have none.
    std::function<QWidget*(QWidget*)> hosted_page_factory(const char* host, const char* attribute);
    // ---- End of character page ----
    // Fills the login widgets from the account file; a light theme is put
    // on from a 0 ms timer without writing the file back.
    void _load_saved_account();
    void _load_saved_settings();
    void _load_character_profile(const QString& name);
    Q_INVOKABLE void _apply_protection_settings();
    Q_INVOKABLE void _update_profile_card_status();
    Q_INVOKABLE void _on_player_death(const orvex::DeathRecord& rec);
    // The settings page at index 17; its log sub-tab is the window's console.
    QWidget* _create_settings_page();
    // Every death of the folder's log; death_count(name): those of one
    // character (what the manager's card shows).
    std::size_t death_count() const;
    std::size_t death_count(const QString& char_name) const;
    // Takes over the launch settings the manager passes in the environment.
    void _apply_manager_launch_env();
    QString language() const;

    // ---- Pages and navigation ---------------------------------------------------
    void _on_nav_clicked(int page_idx, QAbstractButton* btn);
    QWidget** page_field(const char* attribute);
    // The pages built, in page order (the shell calls a contract on every
    // page that offers it).
    std::vector<QWidget*> built_pages();

    // ---- Tray ---------------------------------------------------------------------
    void _restore_from_tray();
    void _on_main_tray_activated(QSystemTrayIcon::ActivationReason reason);
    bool tray_available() const;
    // The close path's request from outside (termination signal): rejects
    // open modal dialogs, then closes; repeated while closing: ignored.
    void request_close_from_signal();
    bool closing() const { return closing_; }
    // Routes the termination layer's requests to this window: a close
    // request takes the close path, a raise request brings it back.
    void route_termination_requests();

    // ---- Status and ticks ---------------------------------------------------------
    void _tick_motions();
    void _tick_status_bar();
    Activity _compute_current_activity() const;
    ActivityFacts activity_facts() const;
    // The give-up line of the last walk back from town while it holds
    // (stopped in town, or hunting short of the area); empty: none.
    SourceText walk_back_line() const;
    void _write_manager_telemetry(const QString& act_txt);
    // The close path's last record: offline, stopped, no activity.
    void _write_final_manager_telemetry();
    ManagerTelemetry manager_telemetry_record(const QString& act_txt) const;
    const ManagerTelemetryWriter& telemetry_writer() const { return telemetry_writer_; }
    // Steps of the ticks as callables (tests replace one to see that a
    // failing step skips only itself).
    std::function<void()> status_step_hook;

    // ---- Bot controls ---------------------------------------------------------------
    // Starts nothing while the character is not in the world (a box and a
    // line say so).
    void _action_start_bot();
    void _action_stop_bot();
    // The window's running state follows the engine's: a start sets it, a
    // stop the engine made itself clears it (a channel switch keeps it).
    void _on_engine_running_changed(bool active);
    void _action_save_settings();

    // ---- Log console ----------------------------------------------------------------
    Q_INVOKABLE void _append_log(const orvex::SourceText& text);
    // The console shows its kept lines again in the current language.
    void _show_log_lines_again();
    void _copy_all_logs();
    void _clear_logs();

    // ---- Bridge handlers of the window ------------------------------------------
    Q_INVOKABLE void _on_kill_counted();
    Q_INVOKABLE void _on_drop_logged(const QString& name, const orvex::SourceText& item_type,
                                     const orvex::SourceText& rarity, const orvex::SourceText& picker);
    Q_INVOKABLE void _guild_chat_filter(const orvex::ChatLineIn& line);

    // Deliveries of the coalesced snapshots so far (tests, benchmarks).
    int stats_deliveries() const { return stats_deliveries_; }
    int entities_deliveries() const { return entities_deliveries_; }

    // ---- Session flow: login and world entry ---------------------------------
    // (main_window_login.cpp, main_window_world_entry.cpp). Interface thread;
    // the blocking REST calls run on `worker_pool()` with copies of what
    // they need and post their results back.
    QString _last_entered_char_name;
    // The launch character (ORVEX_AUTO_CHAR) is on no list of the account
    // logged in: the title no longer names it.
    bool launch_char_absent_ = false;
    // The login button, Enter in the password field, the launch settings and
    // the reconnect (which calls it by name). One login at a time.
    Q_INVOKABLE void _action_login();
    // The login button and Enter: a login by hand, which first ends any
    // reconnect cycle, so it is never taken for an automatic one.
    void _action_login_by_hand();
    // The login worker's lists: stores and shows them, then enters the
    // automatic character or leaves the choice to the user.
    Q_INVOKABLE void _on_auth_success(const boost::json::array& chars, const boost::json::array& channels);
    // Refills the login page's character box from `chars` (stored as
    // `characters_data`), selecting the last entry named `select_name`.
    void _refresh_characters_combo(const boost::json::array& chars, const QString& select_name = {});
    // Prepares the live record, chooses the channel and starts the
    // world-entry worker for `rec`.
    void _enter_character_world(const boost::json::object& rec);
    // Another program plays `name` from this data folder: said (a box
    // unless the manager started us or the window is out of sight). A
    // window that plays another character keeps it; a start on `name`, or
    // the played profile's own lock lost, closes the window.
    void refuse_held_profile(const QString& name, const settings::ProfileLock::Holder& holder);
    const settings::ProfileLock& profile_lock() const { return profile_lock_; }
    // "Karaktere Gir": enters the record of the character box's entry.
    Q_INVOKABLE void _action_enter_selected_char();

    // ---- Session flow: character choice (main_window_char_choice.cpp) ---------
    // The two dialogs; each runs modally from a queued handler or a button
    // slot, never inside a dispatch.
    CharSelectDialogFactory select_dialog_factory = run_character_select_dialog;
    CharCreateDialogFactory create_dialog_factory = run_character_create_dialog;
    // The selection after a login without an automatic character (also for
    // an empty account). A chosen record without an id (a creation whose
    // reply carried none) is looked up by name in a fresh list first.
    void _open_char_select_dialog(const boost::json::array& chars);
    // "✨ Karakter Oluştur": the wizard, then the list fetched again on a
    // worker; the new character is entered when no connection exists.
    Q_INVOKABLE void _action_open_char_create();
    // The login page of row 0, wired to the login and enter slots.
    QWidget* _create_login_page();
    // Workers of the session flow still running (the busy cursor shows
    // while it is above 0).
    int session_workers_running() const { return busy_workers_; }

    // ---- Session flow: channels ----------------------------------------------
    // The map page's channel combo; null until that page exists. Its item
    // data is always an integer channel id.
    QComboBox* cmb_map_channel = nullptr;
    // Takes a non-empty channel list as `channels_data` and rebuilds the
    // combo. The combo keeps the user's pick; the status label shows the
    // channel the client entered (`api->current_channel()`).
    Q_INVOKABLE void _populate_channels(const boost::json::array& channels);
    // The caravan channel's id (2 when the list names none).
    Q_INVOKABLE int _get_trader_channel_id() const;
    // "Trader / Kervan", "Activity", "Mob", the channel's name or "Şehir".
    Q_INVOKABLE QString _get_channel_role_label(qint64 channel_id) const;
    // Fetches the channel list on a worker and hands it to the fill; one
    // refresh at a time (a request while one runs starts nothing).
    Q_INVOKABLE void _action_refresh_channels();
    // Records `channel_id` as the entered channel: the REST client's
    // current channel, the status label and the combo's selection.
    Q_INVOKABLE void _update_channel_display(qint64 channel_id);
    // Moves the character to the channel picked in the combo: a task on the
    // window's scope that logs out, takes a ticket for the target and
    // enters again. One switch at a time; a later world entry supersedes it.
    Q_INVOKABLE void _action_change_channel();
    // Picks `channel_id` in the combo and switches. True while a switch is
    // under way after the call; false for no channel, the entered channel
    // while the client runs, or a switch the window refused.
    Q_INVOKABLE bool switch_to_channel(qint64 channel_id);
    // From the acceptance of a switch to its end: the disconnection
    // reaction leaves the bot's flag alone and decides no reconnect.
    bool _channel_switch_active = false;
    // A failed switch handed over to the reconnect: its own logout does not
    // count as a manual stop until the next world entry or a login by hand.
    bool _switch_reconnect_handover = false;
    // Waits of the switch (tests shorten them): for the new connection to
    // reach the world or end, and before the engine starts again.
    std::chrono::milliseconds switch_entry_timeout{30000};
    std::chrono::milliseconds switch_restart_delay{1000};

    // ---- Session flow: live status (main_window_status.cpp) -------------------
    // Receivers of the bridge's state, statistics, entity and zone reports.
    // Statistics and entities come coalesced, once per loop turn, as the
    // client's live records; state and zone reports one call each. Labels
    // are written only when their text changes.
    Q_INVOKABLE void _update_state_label(const QString& state_str);
    Q_INVOKABLE void _update_stats_ui(const orvex::CharacterStats& st);
    Q_INVOKABLE void _update_entities_ui(const orvex::EntityTable& ents);
    Q_INVOKABLE void _on_zone_changed(const QString& zone_name);

    // ---- Session flow: automatic reconnect and start (main_window_reconnect.cpp)
    // A = attempts since a connection last stayed in the world, P = an attempt waits
    // for its timer, R = the login running or next is an automatic one
    // (read by the login worker, hence atomic), S = the automatic start
    // was triggered on this connection.
    int _reconnect_attempt = 0;
    // When this connection first reported the world (`ws->now()`); empty:
    // not in the world. A stay of `count_reset_in_world_s` resets A.
    std::optional<double> _in_world_since;
    bool _reconnect_pending = false;
    std::atomic<bool> _in_auto_reconnect{false};
    bool _auto_started_bot_once = false;
    // The bot ran when the connection dropped: the automatic reconnect's
    // world entry starts it again, however it was started (a stop by hand
    // meanwhile clears it). `resume_start_due_`: that start waits for the
    // automatic start's timer.
    bool _resume_bot_after_reconnect = false;
    bool resume_start_due_ = false;
    // A world entry ended the running session (number `session`) itself: a
    // relogin, or the entry of another character. The bot's and the
    // caravan's stops then say so, not that the connection dropped; kept
    // until a newer session is in the world.
    struct EntryEnd {
        std::uint64_t session = 0;
        bool another_character = false;
    };
    std::optional<EntryEnd> entry_end_;
    // The lines of a stop at the end of a session, as it ended.
    SourceText bot_stopped_at_session_end_line() const;
    SourceText caravan_stopped_at_session_end_reason() const;
    // The waits of the reconnect and of the automatic start (tests shorten them).
    ReconnectTimings reconnect_timings;
    Q_INVOKABLE void _schedule_auto_reconnect(const QString& reason);
    // The same with a reason that carries its own figures.
    void schedule_auto_reconnect_for(const SourceText& reason);
    void _attempt_auto_reconnect();
    // Ends the reconnect cycle: no wait runs, the next login is no automatic
    // one and the attempts count from 1 again.
    void end_reconnect_cycle();
    void _try_auto_start_bot_on_login();
    // Resets A when the connection has stayed in the world long enough.
    void _settle_reconnect_count();
    // The login page's check boxes and account fields; null without that page.
    QCheckBox* reconnect_box() const;
    QCheckBox* auto_start_box() const;
    bool login_fields_filled() const;
    // The option is ticked (else the automatic mark is cleared), the client
    // is stopped and not by hand, and both login fields are filled.
    bool reconnect_allowed();
    // The timers of the reconnect and of the automatic start (owned by the
    // window, single-shot).
    QTimer* reconnect_timer() const { return reconnect_timer_; }
    QTimer* auto_start_timer() const { return auto_start_timer_; }


    // ==== Map page and navigation ==============================================
    // (ui/main_window_map.cpp: the page, the party feed and the death log's
    // focus; ui/main_window_navigation.cpp: walking to a point, the walks
    // held for a teleport or for buffs, stop and return to town.)
    // Every walk to a point goes through `_action_navigate_to`; its plan runs
    // as one task on the window's scope (a newer request cancels the older
    // plan). Interface thread only.

    // The rest of a walk after a requested teleport hop; given up 60 s after
    // the request (status tick).
    std::optional<PendingTeleportWalk> _pending_teleport_walk;
    // A walk after the hop that waits for the pre-walk buffs.
    std::optional<DeferredWalk> _deferred_walk_after_buff;
    // Where the town supply loop leads back to after a town return, and
    // whether it walks back and restarts the bot (written by the engine
    // through the walk control; the protection tab's town loop reads and
    // clears them).
    std::optional<GroundPoint> _saved_spot_before_town;
    bool _returned_from_spot = false;
    bool _resume_bot_after_town = false;

    // Row 7's factory: the map page, `radar_widget` and `cmb_map_channel`.
    QWidget* _create_map_page();
    MapPage* map_page() const;
    TacticalMapWidget* map_widget() const;
    // The map's training centre (absent only before the map page exists).
    std::optional<GroundPoint> training_center() const;
    // The inventory page's item records (null while row 2 has built no
    // page that offers them). The pages that read them look them up through
    // this when they need them, so the order the pages are built in does
    // not matter.
    const InventoryRecordsView* inventory_records() const;

    void _action_navigate_to(double target_x, double target_z);
    // A click on the map: the map walk takes the character's claim and
    // walks there; while another owner holds the claim the click is
    // refused with one line naming it and nothing is sent. A click during
    // the map's own walk re-aims it.
    void _action_map_walk(double target_x, double target_z);
    // A walk the user asked for from another page ("🧭 Görev Slotuna Git"):
    // it takes the map walk's claim as a click would. Refused while another
    // owner steers or the window closes, not sent again while the same
    // walk runs, never planned to a point no zone holds; each with one line
    // in the log and on the status bar, handed back for the page.
    UserWalk _action_user_walk(double target_x, double target_z);
    // The map walk's claim goes once nothing of its route is left (none on
    // the map, no plan, hop or held walk): the status tick's step.
    void end_finished_map_walk();
    bool map_walk_under_way() const { return map_walk_claim_.held(); }
    // The zone report named another zone: every walk planned in the old one
    // ends (the NPC walks, the shop walks, the plan, hop and held walk
    // unless they lead into the reported zone, the engine's target and walk
    // step, the map walk).
    void end_walks_of_old_zone(const QString& key, bool arrival_walk);
    void _on_teleport_arrived_walk() override;
    void _on_waypoint_reached(double next_x, double next_z);
    void _tick_deferred_walk_after_buff();
    void _on_pre_walk_buff_tick() override;
    void _action_nav_stop();
    void _action_return_town();
    void _update_map_party_panel() override;
    // Ends the navigation under way: the pending teleport walk, the walk
    // held for buffs (its timer stopped) and a plan in flight.
    void drop_navigation();
    // A plan of `_action_navigate_to` or of the arrival is in flight.
    bool navigation_planning() const { return nav_task_.is_active(); }
    // The status tick's step: a pending teleport walk older than 60 s is
    // given up, with one line.
    void give_up_stale_teleport_walk();

    // The planner (tests and benchmarks replace it); empty members use the
    // navigation store.
    struct NavigationPlanner {
        std::function<Task<SmartRoute>(NavPoint start, NavPoint end, std::optional<double> py, bool allow_teleport)>
            plan_smart_route;
        std::function<Task<NavRoute>(NavPoint start, NavPoint end, std::optional<double> py)> find_path;
    };
    NavigationPlanner nav_planner;
    // The engine's pre-walk buff questions (tests replace them); empty: the
    // engine's own.
    std::function<bool()> buff_before_walk_enabled;
    std::function<bool()> pre_walk_buff_step;
    // The party tab as the party panel's source; null while the party tab
    // offers none.
    PartyHudSource* party_hud_source() const;
    // ==== End of map page and navigation =======================================

    // The window's own tasks (channel switch and refresh, zone change): the
    // close path cancels them before `ws` goes. Interface thread only.
    TaskScope& task_scope() { return tasks_; }
    // Threads for the blocking calls of those tasks and of the dialogs; the
    // close path waits for the calls still running.
    QThreadPool& worker_pool() { return worker_pool_; }
    // What the destructor does before it takes anything apart: the close
    // path (once), then the join of every worker. After it nothing of the
    // window writes a file any more, so the process may end without the
    // teardown (bot_main).
    void finish_before_exit();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void create_settings_controller();
    // Plugs every built page that implements settings::SectionPage into its
    // section of the registry, in one walk over the sections.
    void plug_section_pages();
    // The character in play (settings::active_char_name), or empty.
    QString active_character() const;
    std::unique_ptr<settings::DelayedSave> edit_save_;
    void wire_window_bridge();
    void wire_page_bridge();
    void set_client_relays();
    QObject* bridge_target(const BridgeRow& row) const;
    void post_stats_delivery();
    void post_entities_delivery();
    void deliver_stats();
    void deliver_entities();
    // Binds every page's contracts; a built page that lacks one its registry
    // row requires is logged here, once.
    void bind_page_contracts();
    void attach_engine();
    void run_close_path();
    // The close path's first end: the pages' own runs end as their Stop
    // does (CloseHook), the event loop runs while one waits for its
    // answer (at most `close_run_end_ms`), and what they changed is saved.
    void end_page_runs_for_close();
    // The status bar's channel label for `cid`, written only when it changes.
    void show_channel_label(qint64 cid);
    // The busy cursor for a worker of the session flow (balanced pairs).
    void begin_busy();
    void end_busy();
    int busy_workers_ = 0;
    // The window's one cancellation token, stopped by the close path: the
    // REST client's calls end at once (silently) and the session workers
    // give up between their calls.
    std::stop_source session_cancel_;
    QLabel* login_state_label() const;
    // The login page's status tile and the status bar's state name why the
    // login failed, with the server's reason (kept as a source for the
    // language switch); the next state report replaces it.
    void show_login_failure(const SourceText& reason);
    // The status bar's state and the login page's status tile built from
    // the last state reported (and a login failure shown since).
    void render_state_labels();
    QString shown_state_;
    SourceText login_failure_;
    QString notice_kind_;
    std::vector<NoticeRaised> notices_raised_;
    bool data_folder_seen_ = true;
    // What the window also holds in memory of its files (`_check_data_folder`).
    KeptFiles kept_files_;
    void keep_held_files();
    void write_back_held_files(const QString& data_dir);
    // The password the account file holds, and the one the saves keep
    // writing while a login with another password has not succeeded.
    QString stored_password_;
    // The login values the launch variables gave (kept out of every save).
    settings::LaunchGiven launch_given_;
    std::optional<QString> kept_password_;
    // What the statistics receiver last showed, with the values it was built
    // from: an unchanged report builds no text. The ticks, the zone report
    // and the language switch write these labels too, so a label whose text
    // is no longer the one kept here is built and written again.
    template <class K>
    struct ShownText {
        std::optional<K> key;
        QString text;
        bool unchanged(const K& k, const QString& now) const { return key && *key == k && now == text; }
        void remember(const K& k, const QString& now) {
            key = k;
            text = now;
        }
    };
    struct StatusShown {
        ShownText<std::array<qint64, 4>> hp_mp;  // by the four vitals
        ShownText<std::pair<double, double>> pos;
        ShownText<QString> zone;   // by the zone key
        ShownText<QString> title;  // by the character's name
    };
    StatusShown status_shown_;
    Task<> load_zone_task(QString key, QString zone_name);
    TaskHandle nav_task_;
    std::unique_ptr<WindowWalkControl> walk_control_;
    bool deferred_error_logged_ = false;
    // The zone a teleport's arrival planned its walk in, and when: that
    // zone's report, which may come after the walk is on the map, keeps it.
    QString arrival_zone_;
    double arrival_zone_at_ = 0.0;
    // The zone of the last report (normalised key); empty before the first.
    QString reported_zone_key_;
    // Held while a walk the user clicked on the map (or asked for from a
    // page) is under way, and where it leads.
    SteeringToken map_walk_claim_;
    std::optional<GroundPoint> map_walk_target_;
    // The map walk's claim, taken unless held already; while another owner
    // holds it, the line `refused` ("{1}" the owner), on the log and the
    // status bar.
    std::optional<SourceText> take_map_walk_claim(const QString& refused);
    // A line on the log and, for a while, on the status bar.
    void log_and_show(const SourceText& line);
    Task<> navigate_task(double tx, double tz, NavPoint start, std::optional<double> py, bool allow_teleport);
    Task<> arrival_walk_task(PendingTeleportWalk walk, double cur_x, double cur_z, std::optional<double> cur_y);
    void start_walk(const std::vector<GroundPoint>& path, GroundPoint destination);
    void clear_route();  // the map's route, with a repaint
    // Makes `key` the store's current zone after building it on the
    // workers (newest wins); with `map_zone` the map shows that zone then.
    void make_zone_current(const QString& key, const QString& map_zone = {});
    bool run_buff_step_guarded();

    // The reactions that follow the state labels: in the world, and after
    // a disconnection (run twice for a kick: once while the socket is open,
    // once at its end).
    void _on_in_world_reported();
    void _on_disconnect_reported();
    QTimer* reconnect_timer_ = nullptr;
    QTimer* auto_start_timer_ = nullptr;
    bool permanent_end_logged_ = false;
    TaskHandle zone_task_;
    Task<> refresh_channels_task();
    // The account's character list fetched on a worker with the busy
    // cursor; nothing when the request fails or gives no list.
    Task<std::optional<boost::json::array>> fetch_characters_task();
    Task<> after_creation_task(boost::json::object created);
    Task<> enter_by_name_task(QString name);
    // Enters `rec` and, with a name, makes it the automatic character.
    void enter_and_remember(const boost::json::object& rec, const QString& name);
    Task<> channel_switch_task(int cur_ch, QString char_id, int target, int seq);
    // The end of a failed switch to `target`: the bot's flag and engine
    // agree again, a caravan run switching to the trader channel ends, and
    // with the reconnect ticked the reconnect takes over.
    void end_failed_switch(bool was_running, bool permanent, int target);
    TaskHandle switch_task_;
    TaskHandle refresh_task_;
    void show_position();  // the status bar's position label
    // The flag and the start and stop buttons' running colours.
    void show_bot_running(bool running);
    // Sets the sidebar's width from its items in the current language.
    void fit_sidebar_width();

    MainWindowOptions options_;
    BridgeHandlers bridge_handlers_;
    bool stats_pending_ = false;
    bool entities_pending_ = false;
    int stats_deliveries_ = 0;
    int entities_deliveries_ = 0;
    bool closing_ = false;
    bool closed_ = false;
    ManagerTelemetryWriter telemetry_writer_;
    // The played character's profile, one program at a time.
    settings::ProfileLock profile_lock_;
    // Who held the profile this window was refused (its last record says so).
    std::optional<settings::ProfileLock::Holder> profile_held_by_;
    // The character has been in the world in this run: the manager's
    // records carry its figures from then on.
    bool world_figures_known_ = false;

    // The pages' contracts (ui/page_contracts.h), bound once with
    // dynamic_cast when the pages are registered; null: the page is absent
    // or does not offer it.
    struct PageContracts {
        TabEnterHook* party_enter = nullptr;
        TabLeaveHook* party_leave = nullptr;
        InventoryView* inv = nullptr;
        RankingsView* rankings = nullptr;
        TabEnterHook* commerce_enter = nullptr;
        TabEnterHook* events_enter = nullptr;
        PositionView* char_position = nullptr;
        KillRecorder* char_kills = nullptr;
        DropLogView* logs = nullptr;
        CaravanView* job_caravan = nullptr;
        ZoneWalks* shop_walks = nullptr;
        AlchemyModeView* alchemy_mode = nullptr;
        LureView* lure = nullptr;
        CommerceFlags* commerce_flags = nullptr;
        FollowSwitches* follow = nullptr;
        EngineLink* follow_engine = nullptr;
        ChannelSwitcherLink* follow_channels = nullptr;
        PartyView* party = nullptr;
        TaxiView* taxi = nullptr;
        GuildView* guild = nullptr;
        QObject* guild_page = nullptr;  // the guild page as the bridge's target
        StatsView* radar_stats = nullptr;
        EntitiesView* radar_entities = nullptr;
        MapZoneView* radar_zone = nullptr;
        TrainingAreaSync* training_sync = nullptr;
        // Receivers of the live status (pages that implement them).
        StatsView* char_stats = nullptr;
        StatsView* job_stats = nullptr;
        StatsView* skills_stats = nullptr;
        StatsView* training_stats = nullptr;
        EntitiesView* training_entities = nullptr;
        WalkBackView* training_walk_back = nullptr;
        InventoryCard* inv_card = nullptr;
        // The window's own steps that land with the map page (the window
        // derives from their contracts then).
        TeleportWalkStep* teleport_walk = nullptr;
        MapPartyPanelStep* map_party_panel = nullptr;
    };
    PageContracts pages_;
    // The kill count the shell keeps while no item log page offers one.
    SessionKillCount session_kills_;

    // Declared last: the scope goes first (its tasks use everything above),
    // then the pool, which waits for the calls still running.
    QThreadPool worker_pool_;
    TaskScope tasks_;
};

}  // namespace orvex
