#pragma once

// The events panel ("🏆 Etkinlikler"): twelve sub-pages over the server's
// event schedule and world uniques (event_schedule.h), the options the
// engine hands to the event AI at every tick (`get_event_ai_config`), the
// automatic-registration switches, the event commands and a history of
// what happened.
//
// The 53 keys' values, the status lines, the damage board and the history
// are kept in the tab's fields from the start; each sub-page is a view of
// them built at its first show (ui/page_sight.h), its widgets writing the
// fields as they are edited. Until then a sub-page's widgets below are null.
//
// Everything runs on the interface thread. Server times are on the wall
// clock; pacing is on the automation clock. A request that writes a
// history line first asks the send gate (`requests_reach_server`). Owns the
// "events" settings section: 53 keys, read key by key (unknown keys kept).

#include <QString>
#include <QWidget>
#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <utility>

#include "bot/engine_inputs.h"
#include "core/i18n/source_text.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/log_console.h"
#include "ui/tabs/events/event_schedule.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace orvex {

class KeptLinesView;

class VavUvoWsClient;

class EventsTab : public QWidget,
                  public EventsInputs,
                  public settings::SectionPage,
                  public EventsView,
                  public TabEnterHook,
                  public WorldEntryHook,
                  public CharacterChange {
    Q_OBJECT
public:
    // The window's and the client's operations; an empty member falls back
    // to the client (the window's ones do nothing).
    struct Hooks {
        std::function<double()> now;    // the automation clock
        std::function<double()> wall;   // epoch seconds
        std::function<bool()> running;  // the client was started and runs
        std::function<bool()> gate;     // requests reach the server
        std::function<bool()> is_bot_running;
        std::function<void()> request_event_list, request_unique_status, leave_event, join_guild_boss,
            cancel_pvp_cape_bar;
        std::function<void(const QString&)> go_unique, enter_event, choose_solo_room;
        std::function<void(const QString&, bool)> register_event;  // wire id, cancel
        std::function<void(bool, const QString&)> set_pvp_cape;    // on, colour
        std::function<void()> beep;
        // The character's STR and INT; none: no statistics.
        std::function<std::optional<std::pair<int, int>>()> str_int;
        // The character's name (the damage board's own row).
        std::function<QString()> own_name;
    };

    explicit EventsTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);
    ~EventsTab() override;

    void set_ws_client(VavUvoWsClient* client) { ws = client; }
    VavUvoWsClient* ws = nullptr;

    // ---- Page contracts -----------------------------------------------------------------
    void update_unique_timers(const boost::json::object& timers) override;
    void update_unique_damage(const boost::json::object& data) override;
    void on_event_packet(const QString& pkt_type, const boost::json::value& data) override;
    void on_enter_tab() override;
    void on_world_entered() override;
    // Another character: its automatic registrations get their attempts,
    // a room choice still pending is not its own, and its PvP cape is
    // unknown until the server tells it.
    void start_for_another_character() override;

    // ---- Engine inputs ------------------------------------------------------------------
    EventAIConfig get_event_ai_config() const override;

    // ---- Actions ------------------------------------------------------------------------
    void _on_subtab_changed(int idx);
    void _action_refresh_events();
    void _action_refresh_uniques();
    void _action_leave_event();
    void _action_event_button(const QString& ev_id);
    void _action_enter_hideout(const QString& hideout_id);
    void _action_pvp_on();
    void _action_pvp_off();
    void _action_pvp_cancel();
    void _on_countdown_tick();
    void _render_events_table();
    void _update_event_countdown_cells();
    void _render_uniques_table();
    void _update_unique_countdown_cells();
    // `name`: the unique as shown in the history line (its server name,
    // or a word of ours when none is known).
    void _action_go_unique(const QString& send_id, const SourceText& name = {});
    void _action_go_selected_unique();
    // One history line at the machine's time, kept so that a language
    // switch shows it again.
    void _append_history(const SourceText& msg);
    bool _should_auto_register(const QString& ev_id) const;
    void _maybe_auto_register(const QString& ev_id);
    QString _resolve_solo_room() const;
    void _beep_if(bool enabled);

    // Builds the sub-pages not yet built now (each waits for its first show;
    // tests that look into them ask for it).
    void build_pages();

    const events::Schedule& schedule() const { return sched_; }
    const events::AutoRegister& auto_register() const { return auto_reg_; }
    // The room answer waiting for its timer; empty when none.
    const QString& pending_room() const { return pending_room_; }
    static constexpr int ROOM_DELAY_MS = 1200;
    int beeps = 0;  // for tests

    static constexpr int TICK_MS = 1000;
    static constexpr double ENTER_REFRESH_GAP_S = 10.0;
    static constexpr int HISTORY_LINES = 5000;

    // ---- Widgets (null until their sub-page is built) -----------------------------------
    QTabWidget* tabs = nullptr;
    QTimer* _tick_timer = nullptr;
    // overview
    QLabel* lbl_event_live_state = nullptr;
    QCheckBox* chk_event_ai_master = nullptr;
    QCheckBox* chk_event_sound = nullptr;
    QTableWidget* table_events = nullptr;
    QLabel* lbl_events_cut = nullptr;  // "… N more not shown" under the overview
    // CTF
    QCheckBox *chk_auto_ctf = nullptr, *chk_auto_ctf_arena = nullptr, *chk_ctf_take_flag = nullptr,
              *chk_ctf_carry_home = nullptr, *chk_ctf_focus_carrier = nullptr, *chk_ctf_kill_players = nullptr,
              *chk_ctf_kill_mobs = nullptr, *chk_ctf_gate_buff = nullptr, *chk_ctf_auto_revive = nullptr;
    // Battle Arena
    QCheckBox *chk_auto_arena = nullptr, *chk_auto_arena_random = nullptr, *chk_auto_arena_1v1 = nullptr,
              *chk_arena_capture_bases = nullptr, *chk_arena_focus_low_hp = nullptr,
              *chk_arena_respect_base = nullptr, *chk_arena_gate_buff = nullptr, *chk_arena_auto_revive = nullptr;
    // Defend Tower
    QCheckBox* chk_auto_tdefend = nullptr;
    QComboBox* cmb_tdefend_role = nullptr;
    QCheckBox *chk_tdefend_kill_players = nullptr, *chk_tdefend_auto_revive = nullptr;
    // Survival
    QCheckBox *chk_auto_survival = nullptr, *chk_auto_guild_survival = nullptr;
    QSpinBox* spn_surv_radius = nullptr;
    QCheckBox *chk_surv_ignore_guild = nullptr, *chk_surv_focus_low_hp = nullptr, *chk_surv_auto_revive = nullptr;
    // Styria Clash
    QCheckBox *chk_auto_styria = nullptr, *chk_styria_boxes = nullptr, *chk_styria_pvp = nullptr,
              *chk_styria_auto_revive = nullptr;
    // Solo Unique
    QCheckBox* chk_auto_solo_unique = nullptr;
    QComboBox* cmb_solo_room = nullptr;
    QCheckBox *chk_solo_focus_boss = nullptr, *chk_solo_kill_adds = nullptr, *chk_solo_prebuff = nullptr;
    // Guild Boss
    QCheckBox *chk_auto_guild_boss = nullptr, *chk_gboss_focus_boss = nullptr, *chk_gboss_prebuff = nullptr,
              *chk_gboss_auto_revive = nullptr;
    // Job & Hideout
    QCheckBox *chk_auto_zealot = nullptr, *chk_auto_kalia = nullptr, *chk_hideout_focus_boss = nullptr,
              *chk_hideout_pvp_job = nullptr, *chk_hideout_kill_mobs = nullptr;
    // World Uniques
    QCheckBox *chk_u_focus_boss = nullptr, *chk_u_sound = nullptr, *chk_u_log = nullptr;
    QTableWidget* table_uniques = nullptr;
    QLabel* lbl_uniques_cut = nullptr;
    QLabel* lbl_unique_dmg_status = nullptr;
    QTableWidget* table_unique_damage = nullptr;
    // PvP Mode
    QComboBox* cmb_pvp_colour = nullptr;
    QLabel* lbl_pvp_state = nullptr;
    QCheckBox *chk_pvp_auto_fight = nullptr, *chk_pvp_auto_revive = nullptr;
    // History
    QPlainTextEdit* txt_event_log = nullptr;
    KeptLinesView* history_view = nullptr;

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    // Entries the last list and unique report left out past the row cap.
    qint64 events_cut_ = 0;
    qint64 uniques_cut_ = 0;
    void _init_ui();
    QWidget* _create_overview_page();
    QWidget* _create_ctf_page();
    QWidget* _create_arena_page();
    QWidget* _create_tdefend_page();
    QWidget* _create_survival_page();
    QWidget* _create_styria_page();
    QWidget* _create_solo_unique_page();
    QWidget* _create_guild_boss_page();
    QWidget* _create_hideout_page();
    QWidget* _create_uniques_page();
    QWidget* _create_pvp_mode_page();
    QWidget* _create_history_page();
    // After a sub-page's build: its widgets show their fields and write
    // them at each change (an edit: the save notification), its labels show
    // what was kept for them.
    void bind_page(QWidget* page);
    // Key `i`'s field into its widget, when built.
    void show_key(std::size_t i);
    bool is_on(QCheckBox* EventsTab::*box) const;
    QString picked(QComboBox* EventsTab::*combo) const;
    void put_live_state(const SourceText& text);
    void draw_damage();

    double now() const;
    double wall() const;
    bool running() const;
    bool gate() const;

    void send_room(const QString& room);
    void set_damage_waiting();
    bool any_auto_box() const;

    Hooks hooks_;
    // The settings keys' values by key: the switches, the combos' item
    // data, the survival radius.
    static constexpr std::size_t KEY_COUNT = 53;
    std::array<bool, KEY_COUNT> on_{};
    std::array<QString, KEY_COUNT> picked_{};
    int surv_radius_ = 0;
    // What the labels and the damage table show, built or not.
    SourceText live_state_;
    std::optional<SourceText> pvp_state_;
    std::optional<events::DamageBoard> board_;
    // The history's lines until its sub-page is built.
    LogConsoleLines early_history_{HISTORY_LINES};
    std::vector<QWidget*> pages_;
    events::Schedule sched_;
    events::AutoRegister auto_reg_;
    QTimer* room_timer_ = nullptr;
    QString pending_room_;
    bool bot_seen_running_ = false;
    bool entered_once_ = false;
    double last_enter_refresh_ = 0.0;
};

}  // namespace orvex
