#pragma once

// The auto caravan's phase machine: the run state and the one-second step
// that carries trade goods from Donwhang's specialty trader to Hotan's and
// brings the character back for the next trip. Widget-free: the machine
// reads what the job tab's widgets say at this tick (`CaravanOptions`) and
// acts only through a `CaravanPort` (the client's requests, the window's
// hooks, the status line and the log), so every phase runs headless over a
// recording port and a scripted record.
//
// One clock: every stamp here (`_caravan_step_ts`, `_walk_sell_start_ts`,
// `_trade_ch_switch_ts`, the phase entry and the purchase stamps) and
// every "now" compared with a record field is the client's automation
// clock, handed in as `now`; a wall-clock step neither ends nor freezes a
// wait or a bound.
//
// Every phase has a bound (`phase_bound_s`); a phase that does not reach
// its next within it ends the run with "İptal: Kervan adımı <PHASE> <n> sn
// içinde ilerlemedi.". A purchase waits for its answer before the next
// one is computed (at most one outstanding). A request the send gate
// refuses does not arm the phase's pacing: it is tried again next tick.
// A throw inside a step is reported once through the port and stops the
// run with "İptal: Kervan adımı <PHASE> hata verdi.".
//
// Interface thread only; nothing here blocks or waits for a reply.

#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

#include "core/client/steering_claim.h"
#include "core/i18n/source_text.h"

namespace orvex {

class EntityTable;
struct CharacterStats;

enum class CaravanPhase {
    IDLE,
    PRE_FLIGHT,
    RESUPPLY,
    CHECK_SUIT,
    SUMMON_PET,
    MOUNT_PET,
    WALK_BUY_NPC,
    OPEN_SHOP,
    BUY_GOODS,
    WALK_SELL_NPC,
    DELIVER_GOODS,
    DISMISS_PET,
    TELEPORT_DONWHANG,
    RECOVER_DROP,
};

// The upper-case name ("WALK_SELL_NPC").
QString caravan_phase_name(CaravanPhase p);
// The phase of a name; none for an unknown one.
std::optional<CaravanPhase> caravan_phase_of(const QString& name);

// What the tick reads of the job tab's widgets at this tick.
struct CaravanOptions {
    // The route combo's current pair; (Donwhang, Hotan) when it holds none.
    QString from_city = QStringLiteral("Donwhang");
    QString to_city = QStringLiteral("Hotan");
    // `cmb_trade_good`'s item data; empty: the start city's first good.
    QString good_id;
    int quantity = 1;               // `spn_trade_qty` (1..10)
    bool safe_1star = false;        // `chk_safe_1star`: buy one
    bool repeat = true;             // `chk_auto_caravan`: another trip after a delivery
    bool suit = true;               // `chk_job_suit`: wear the suit when it is off
    bool recover = true;            // `chk_auto_recover_drop`
    bool resupply = true;           // `chk_auto_resupply`
    QString strategy = QStringLiteral("tank");  // `cmb_thief_strategy`: "tank" or "defend"
};

// Every action the machine takes. The job tab implements it over the
// client and its `JobHooks`; tests record it. A request answers whether
// its frame went out (`requests_reach_server()` asked right before the
// call, the same answer on the interface thread); a window operation
// answers whether the window offers it.
class CaravanPort {
public:
    virtual ~CaravanPort() = default;

    // ---- Connection --------------------------------------------------------
    // Frames posted now reach the server.
    virtual bool requests_reach_server() const = 0;
    // The client is live for the run: requests reach the server and the
    // window's hooks are there.
    virtual bool client_live() const = 0;

    // ---- Channels (the window's hooks) ---------------------------------------
    virtual qint64 current_channel() const = 0;  // 0 when nothing names one
    virtual qint64 trader_channel() const = 0;   // 2 when nothing better is known
    // Selects (or adds) the channel in the window's chooser and starts the
    // window's switch; false when it could not (or the hook is missing).
    virtual bool switch_to_channel(qint64 channel) = 0;
    // The window's switch is under way (false without the hook).
    virtual bool channel_switch_active() const = 0;

    // ---- Window movement and the bot (false: the window lacks it) ------------
    virtual bool is_bot_running() const = 0;
    virtual bool stop_bot() = 0;
    virtual bool navigate_to(double x, double z) = 0;
    virtual bool nav_stop() = 0;

    // ---- Client requests (true: the frame went out) ----------------------------
    virtual bool move_to(double x, double z) = 0;
    virtual bool teleport_to_preset(const QString& preset) = 0;
    virtual bool trade_transport(const QString& op) = 0;
    virtual bool buy_supply_item(const QString& npc_id, const QString& item_id, qint64 qty) = 0;
    virtual bool trade_pick(const QString& drop_id) = 0;
    virtual bool set_job_mode(bool active) = 0;
    virtual bool trade_open_shop(const QString& npc_id) = 0;
    virtual bool trade_buy(const QString& good_id, qint64 qty) = 0;
    virtual bool trade_walk(const QString& op) = 0;
    virtual bool trade_deliver(const QString& npc_id) = 0;
    virtual bool activate_berserk() = 0;

    // ---- The client's live state, read in place ------------------------------
    virtual const EntityTable* entities() const = 0;                // null without a client
    virtual const boost::json::object* trade_shop_data() const = 0;  // null without a client
    // Total large pet recovery kits (`find_pet_hp_pot(true)`) and pet
    // pills (`find_abnormal_pill()`) in the bag.
    virtual qint64 pet_kits_held() const = 0;
    virtual qint64 pet_pills_held() const = 0;
    // Automation-clock stamps of the last "trade.result" and the last
    // refusal ("err"); 0 when none came.
    virtual double last_trade_result_ts() const = 0;
    virtual double last_refusal_ts() const = 0;
    // The key of that refusal ("err.trade.cargo_full"); empty when none.
    virtual QString last_refusal_key() const = 0;

    // ---- The character's claim (core/client/steering_claim.h) -------------------
    // The claim for a run: empty while another owner holds it, which
    // `steering_owner` then names.
    virtual SteeringToken claim_steering() = 0;
    virtual std::optional<SteeringOwner> steering_owner() = 0;

    // ---- The page --------------------------------------------------------------
    // The caravan status line, whole ("Durum: <b ...>...</b>", rich text).
    virtual void set_status_line(const SourceText& rich) = 0;
    // One log line (the client's log; nothing without a client).
    virtual void log(const SourceText& line) = 0;
    // A user's start refused: the log line, and the window's status bar.
    virtual void start_refused(const SourceText& line) = 0;
    // After a counted delivery: the statistics banner.
    virtual void refresh_banner(const CharacterStats& st) = 0;
    // The run ended (every stop, whatever its cause): the page shows its
    // stopped look. The status line and the log were written already.
    virtual void run_stopped(const SourceText& reason) = 0;
    // Reported once per session by the client (`ws.report_fault`).
    virtual void report_fault(const QString& key, const SourceText& text) = 0;
};

// The run state; fields as the rest of the page knows them.
struct CaravanRunState {
    bool _auto_caravan_running = false;
    CaravanPhase phase = CaravanPhase::IDLE;
    double _caravan_step_ts = 0.0;   // last timed step of the phase; 0 on entry
    bool _caravan_nav_sent = false;  // the phase sent its walk request
    QString _caravan_from_city = QStringLiteral("Donwhang");
    QString _caravan_to_city = QStringLiteral("Hotan");
    int _caravan_trips_done = 0;     // deliveries since the program started
    double _caravan_start_ts = 0.0;  // first start since the program started; 0 never
    int _caravan_effective_qty = 1;
    bool _resupply_done = false;
    double _walk_sell_start_ts = 0.0;  // entry into WALK_SELL_NPC; 0 not walking
    bool _switching_to_trade_ch = false;
    double _trade_ch_switch_ts = 0.0;
    int trade_ch_switches = 0;       // switches started in this run (at most 3)
    // Why the last run stopped; shown beside the idle status until the
    // next start clears it.
    SourceText last_stop_reason;

    // Within the current phase.
    double phase_entered_ts = 0.0;
    int purchases_sent = 0;                  // BUY_GOODS, RESUPPLY
    std::optional<double> purchase_sent_ts;  // an outstanding purchase since then
    int purchase_cargo_count = 0;            // the counts it was sent against
    qint64 purchase_kits = 0;
    qint64 purchase_pills = 0;
    bool qty_fitted = false;                 // BUY_GOODS fitted the quantity
    bool delivery_sent = false;              // DELIVER_GOODS sent "trade.deliver"
    double walk_progress_best = 0.0;         // WALK_SELL_NPC's progress rule
    double walk_dist_best = 0.0;
    qint64 walk_hold_hp = 0;
    double walk_progress_ts = 0.0;

    // Within the current trip.
    int pet_guard_returns = 0;
    QString pick_drop_id;  // RECOVER_DROP: the drop picked last, and how often
    int pick_count = 0;
    QSet<QString> forgotten_drops;
};

class CaravanMachine {
public:
    // Bounds and radii of the phases.
    static constexpr double SWITCH_WAIT_S = 25.0;
    static constexpr double SWITCH_RETRY_S = 15.0;
    static constexpr int MAX_SWITCHES = 3;
    static constexpr double PURCHASE_ANSWER_S = 10.0;
    static constexpr int MAX_PURCHASES = 3;
    static constexpr int MAX_PET_GUARD_RETURNS = 5;
    static constexpr int MAX_PICKS_PER_DROP = 5;
    static constexpr double WALK_PROGRESS_DIST_M = 5.0;

    explicit CaravanMachine(CaravanPort& port) : port_(port) {}

    // The bound of a phase in seconds; none for IDLE, PRE_FLIGHT and
    // OPEN_SHOP (BUY_GOODS counts purchases, WALK_SELL_NPC time without
    // progress).
    static std::optional<double> phase_bound_s(CaravanPhase p);

    // A run begins: takes the character's claim, stops the bot (or else the
    // character's walk), takes the route and the quantity, stamps the first
    // start, enters PRE_FLIGHT and logs "Başlatıldı! ...". The caller has
    // already decided that a start is allowed (connection, user flags) and
    // shows the running look. While another owner holds the claim the start
    // is refused: one line naming it, the status line, `run_stopped`, and
    // nothing sent (false).
    bool start(const CaravanOptions& opt, double now);
    // A start the page refused before the run (a quantity not taken, no
    // trader's job): the status line says why and keeps saying it beside
    // the idle status, as a run's last stop does; one log line and the
    // status bar. Nothing is sent.
    void refuse_start(const SourceText& why);
    // Every end of a run: state to IDLE, the character's walk stopped, a
    // running server walk paused (`st` may be null), the reason shown and
    // logged, then `run_stopped`.
    void stop(const SourceText& reason, const CharacterStats* st);
    // Back to a fresh machine (counters included); nothing is sent.
    void reset();
    // Another character: the trips and the first start of the banner are
    // counted afresh; a run under way is left to its own end.
    void count_afresh() {
        s_._caravan_trips_done = 0;
        s_._caravan_start_ts = 0.0;
    }

    // One tick of a run; does nothing while no run is on. Writes the
    // record's `trade_walk_phase` and `trade_walk_progress` where a phase
    // clears them.
    void step(CharacterStats& st, const CaravanOptions& opt, double now);

    // The phase switch: resets the phase's pacing and counters, stamps
    // the walk start on WALK_SELL_NPC, shows "Durum: " + status.
    void set_phase(CaravanPhase p, const SourceText& status_html, double now);

    // The end of a connection releases every claim, the channel switch's
    // own drop too: a run still on takes the claim back once she is in the
    // world again. False, the run stopped with the owner's line, when
    // another owner took it in between.
    bool keep_claim(const CharacterStats& st);

    bool running() const { return s_._auto_caravan_running; }
    CaravanPhase phase() const { return s_.phase; }
    QString phase_name() const { return caravan_phase_name(s_.phase); }
    const CaravanRunState& state() const { return s_; }
    // Tests script the state; the page writes nothing here directly.
    CaravanRunState& state() { return s_; }

private:
    // A throw inside a step: reported once, the run stopped with its reason.
    void fail(CaravanPhase at, const QString& what, const CharacterStats& st);

    CaravanPort& port_;
    CaravanRunState s_;
    // Held from the start to the stop.
    SteeringToken wheel_;
};

}  // namespace orvex
