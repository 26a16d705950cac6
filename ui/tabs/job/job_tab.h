#pragma once

// The job page ("⚖️ Meslek"): the character's job, the job suit with its
// cast bar, the job registration and change dialog, the trade pet
// ("Trade Camel") with its care, and the auto caravan's route controls.
// Built once by the window and kept for the life of the process, so its
// caravan and resume flags outlive connections.
//
// Two repeating timers start in the constructor: the job tick (1 s, pet
// care, the pending suit removal) and the cast-bar tick (100 ms); both do
// nothing without a record or a running client. Every time stamp of the
// page and every "now" compared with a record field is the client's
// automation clock `ws.now()`, the clock the record's own stamps use.
// `_last_stats` is the client's live record (never a copy), so the page's
// writes (an overdue cast) reach `ws.stats`.
//
// Files: job_tab.cpp (frame, contracts, job tick and pet care),
// job_tab_layout.cpp (the widget tree), job_display.cpp (update_stats),
// job_suit_controls.cpp (suit and pet buttons, the cast bar),
// job_settings.cpp (the "job" section), caravan_control.cpp (the caravan's
// start, stop and tick), job_caravan_port.h (the machine's actions over the
// client and the hooks); widget-free: caravan_machine.h (the run and its
// phases), job_texts.h, caravan_tables.h, trade_lookups.h, trade_channel.h,
// job_settings_record.h. Interface thread only.

#include <QHash>
#include <QString>
#include <QWidget>
#include <boost/json/array.hpp>
#include <memory>
#include <optional>

#include "bot/engine_inputs.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/job/caravan_machine.h"
#include "ui/tabs/job/job_hooks.h"
#include "ui/tabs/job/job_texts.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace orvex {

class JobCaravanPort;
class NumberBox;
class VavUvoWsClient;
struct CharacterStats;

class JobTab : public QWidget,
               public settings::SectionPage,
               public StatsView,
               public CaravanView,
               public JobInputs,
               public CharacterChange {
    Q_OBJECT
public:
    using Hooks = JobHooks;

    static constexpr int JOB_TICK_MS = 1000;
    static constexpr int CAST_TICK_MS = 100;
    static constexpr double REMOVE_SUIT_BOUND_S = 20.0;
    static constexpr double REMOVE_SUIT_STEP_S = 1.8;
    static constexpr double CAST_GRACE_MS = 3000.0;
    static constexpr double PILL_SPACING_S = 1.5;
    static constexpr int PILLS_PER_STATUS = 3;
    static constexpr double SUPPLY_LINES_S = 1.0;

    // `icons_dir` holds "chevron_down.svg" (the combo arrow); empty: the
    // program's own ui/icons.
    explicit JobTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr,
                    const QString& icons_dir = {});
    ~JobTab() override;

    VavUvoWsClient* ws() const { return ws_; }
    Hooks& hooks() { return hooks_; }

    // ---- Page contracts ----------------------------------------------------
    void update_stats(const CharacterStats& st) override;
    // Another character: the banner counts its trips from here (its trade
    // is its own record's), and a stop the user gave the last one's run is
    // not its own.
    void start_for_another_character() override;
    bool _auto_caravan_running() const override { return caravan_.running(); }
    bool _switching_to_trade_ch() const override { return caravan_.state()._switching_to_trade_ch; }
    void set_auto_resumed_this_conn(bool on) override { _auto_resumed_this_conn = on; }
    void set_user_stopped_caravan(bool on) override { _user_stopped_caravan = on; }
    void _stop_auto_caravan(const SourceText& why = QStringLiteral("Durduruldu.")) override;

    // ---- The auto caravan (caravan_control.cpp) -------------------------------
    // The run button: a running run stops as the user's stop; otherwise a
    // run starts, unless requests cannot reach the server, a quantity is
    // not taken or the character has no trader's job (then only the status
    // line and one log line say so, and nothing is sent). The job tick's
    // resume calls it too.
    void _on_toggle_auto_caravan();
    // One step of the run (the job tick, once a second while it runs).
    void _tick_auto_caravan(CharacterStats& st, double now);
    // What the widgets say at this tick.
    CaravanOptions caravan_options() const;
    // The run's state and phases; read here, changed only by the machine.
    const CaravanMachine& caravan() const { return caravan_; }
    // Tests script a run's state.
    CaravanMachine& caravan() { return caravan_; }
    // Shows the run button's running or stopped look (both looks keep their
    // dark form for the theme's switches).
    void show_caravan_button(bool running);

    // ---- The record the page works on: `_last_stats`, else the client's ----
    CharacterStats* current_stats() const;
    // The automation clock; 0 without a client.
    double now() const;

    // ---- Suit and pet (job_suit_controls.cpp) -------------------------------
    void _on_wear_job_suit();
    void _on_remove_job_suit();
    void _on_cancel_job_cast();
    void _tick_pending_remove_suit(CharacterStats& st, double now);
    void _on_toggle_summon_pet();
    void _on_toggle_ride_mount();
    void _refresh_suit_buttons();
    void _on_cast_bar_tick();
    // Starts the cast bar's timer while the record holds a cast, stops it
    // otherwise.
    void _pace_cast_timer();
    void _step_cast_bar();

    // ---- The job dialog (job_change_dialog.cpp) ------------------------------
    void _on_change_or_register_job_dialog();

    // ---- Ticks and display -------------------------------------------------
    void _on_job_tick();
    // The lock banner and the status line; the kit and pill lines (a walk
    // over the bag) at most once a second on the automation clock, as the
    // statistics delivery may come many times a second.
    void _refresh_pet_lock_and_pots(const CharacterStats& st);
    QString _detect_current_city_name(const CharacterStats& st) const;
    void _refresh_caravan_stats_banner(const CharacterStats& st);
    void _update_caravan_eta(const CharacterStats& st, double now);

    // ---- Channels and the gate (trade_channel.h over the hooks) ---------------
    qint64 _get_current_channel() const;
    qint64 _get_trade_channel() const;
    bool _is_caravan_pet_unlocked(const CharacterStats* st) const;

    // ---- Route and goods ---------------------------------------------------
    void _on_caravan_dir_changed();
    void _update_trade_cost_preview();
    void _on_safe_1star_toggled(bool checked);
    std::optional<std::pair<qint64, qint64>> _get_live_good_prices(const QString& good_id) const;
    // The route pair of the combo's current item, else (Donwhang, Hotan).
    std::pair<QString, QString> route_pair() const;

    // How many times the cost preview ran (the build runs it once).
    int cost_preview_runs() const { return cost_preview_runs_; }
    // The arrow rule for the combo boxes, naming the image of `icons_dir` as
    // read now (ui/loose_icon.h); empty when the image is not there.
    static QString down_arrow_rule(const QString& icons_dir);

    // ---- State (names as the rest of the program knows them; the run's own
    // state is the machine's, `caravan().state()`) ----------------------------
    bool _job_active = false;
    bool _has_job = false;
    CharacterStats* _last_stats = nullptr;
    bool _pending_remove_suit = false;
    bool _pending_remove_suit_abandon = false;
    double _pending_remove_suit_step_ts = 0.0;
    double _pending_remove_suit_started_ts = 0.0;
    bool _user_stopped_caravan = false;
    bool _auto_resumed_this_conn = false;
    double _last_abnormal_ts = 0.0;
    QTimer* _job_timer = nullptr;
    QTimer* _cast_timer = nullptr;

    // ---- Widgets (object names as below) -----------------------------------
    QLabel* lbl_suit_badge = nullptr;
    QPushButton* btn_job_wear = nullptr;
    QPushButton* btn_job_remove = nullptr;
    QPushButton* btn_job_change = nullptr;
    QLabel* lbl_job_type_val = nullptr;
    QLabel* lbl_job_alias = nullptr;
    QLabel* lbl_job_level = nullptr;
    QWidget* suit_cast_row_widget = nullptr;
    QProgressBar* bar_suit_cast = nullptr;
    QPushButton* btn_cancel_cast = nullptr;
    QLabel* lbl_caravan_eta = nullptr;
    QLabel* lbl_caravan_route = nullptr;
    QComboBox* cmb_caravan_route = nullptr;
    QComboBox* cmb_trade_good = nullptr;
    NumberBox* spn_trade_qty = nullptr;
    QCheckBox* chk_safe_1star = nullptr;
    QLabel* lbl_trade_cost = nullptr;
    QLabel* lbl_caravan_stats = nullptr;
    QComboBox* cmb_thief_strategy = nullptr;
    QCheckBox* chk_auto_caravan = nullptr;
    QCheckBox* chk_job_suit = nullptr;
    QCheckBox* chk_auto_recover_drop = nullptr;
    QCheckBox* chk_auto_resupply = nullptr;
    QPushButton* btn_auto_caravan = nullptr;
    QFrame* gb_pet = nullptr;
    QLabel* lbl_pet_bag_summary = nullptr;
    QLabel* lbl_pet_lock_banner = nullptr;
    QWidget* pet_body_widget = nullptr;
    QLabel* lbl_mount_status = nullptr;
    QProgressBar* bar_pet_hp = nullptr;
    QPushButton* btn_pet_summon_toggle = nullptr;
    QPushButton* btn_mount_ride_toggle = nullptr;
    QCheckBox* chk_auto_pet_hp = nullptr;
    QSpinBox* spn_pet_hp_pct = nullptr;
    QLabel* lbl_pet_hp_pot_info = nullptr;
    QCheckBox* chk_auto_abnormal = nullptr;
    QLabel* lbl_abnormal_pot_info = nullptr;
    QLabel* lbl_abnormal_status = nullptr;
    QTableWidget* tbl_pet_bag = nullptr;

    // Cargo table items made since construction (an unchanged cargo makes
    // none).
    int cargo_items_made() const { return cargo_items_made_; }

protected:
    void showEvent(QShowEvent* e) override;
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    friend class JobCaravanPort;
    // A delivery came while the page was out of sight in the window: it
    // draws the record when it is shown again.
    bool display_stale_ = false;

    void _init_ui(const QString& icons_dir);
    void log(const QString& line) const;
    bool can_send() const;
    // Writes only a changed text, look or value (the refreshes run on every
    // statistics delivery and ten times a second).
    static void set_sheet(QWidget* w, const QString& sheet);
    // The widget's own enabled state (an ancestor may disable it too).
    static void set_enabled(QWidget* w, bool on);
    void set_bar(QProgressBar* bar, int value, const SourceText& format);
    void refresh_cargo_table(const CharacterStats& st);
    void user_edit();
    // What the job tick's resume looks for: goods aboard, a server walk
    // under way or paused, or (with the drop box on) dropped goods within
    // 60 m that have not expired.
    bool caravan_to_resume(const CharacterStats& st, double now) const;

    VavUvoWsClient* ws_;
    Hooks hooks_;
    // The port before the machine that holds it.
    std::unique_ptr<JobCaravanPort> caravan_port_;
    CaravanMachine caravan_;
    int cost_preview_runs_ = 0;
    // The pet's statuses the last pills were given for, and how many went out.
    boost::json::array pill_statuses_;
    int pills_for_statuses_ = 0;
    int cargo_items_made_ = 0;
    // When the kit and pill lines last walked the bag; none before the first.
    std::optional<double> supplies_read_ts_;
};

}  // namespace orvex
