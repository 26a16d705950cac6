#pragma once

// The automation engine: one object per process that plays the character
// from the client's live state and the tab pages' settings. A repeating
// 80 ms timer runs one tick, a fixed order of steps (`TickSteps`), each a
// timestamp state machine that compares its own stamps with the tick's
// `now` and returns; nothing waits, sleeps or runs a nested event loop.
//
// Thread: the interface thread owns the engine. The constructor, `start`,
// `stop`, `attach_ui`, every tick and every signal emission run there;
// `start` and `stop` called from another thread are refused and logged.
// The engine reads the client's state in place and sends only through the
// client's request operations. It never sees a widget: the pages come in as
// `EngineInputs`.
//
// Definitions are split by concern: bot_engine.cpp (life cycle, tick, target
// loss reports), bot_engine_protection.cpp, bot_engine_targeting.cpp
// (combat step, target loss, target choice), bot_engine_combat.cpp (attack,
// closing in, rotation), bot_engine_hold.cpp (the hunt's give-up rules for a
// held target, the own position), bot_engine_debuffs.cpp, bot_engine_skills.cpp
// (skill look-ups), bot_engine_walk.cpp, and the buff step over
// bot_engine_buffs.cpp (frame, imbue, emergency heals, self buffs),
// bot_engine_swaps.cpp (shield and weapon swaps, weapon returns),
// bot_engine_buff_events.cpp, bot_engine_prewalk.cpp and
// bot_engine_party_buffs.cpp. What it keeps of the character it plays is
// its base `EngineCharacterState` (bot/engine_character_state.h).

#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "bot/engine_character_state.h"
#include "bot/engine_inputs.h"
#include "bot/follow_hooks.h"
#include "bot/event_ai.h"
#include "bot/tick_error_log.h"
#include "core/client/town_supply_state.h"
#include "core/client/steering_claim.h"
#include "core/i18n/source_text.h"

class QTimer;

namespace orvex {

class VavUvoWsClient;
struct CharacterStats;

// The steps of one tick that are callables, in tick order. An empty entry
// is skipped; a skipped test that could end the tick answers "no". The
// constructor fills the entries the engine builds itself; the steps of
// buffs, looting, town return, death, resurrection, quest spots and the
// event AI's cape revive fill theirs. Tests replace entries to see the
// order, the arguments and the early ends.
struct TickSteps {
    // Step 4½: the event AI's PvP-cape revive, just before the death test;
    // its result does not end the tick.
    std::function<bool(double now, const EventAIConfig& cfg)> _tick_pvp_cape_revive;
    // Step 5: called on every tick while the character is dead.
    std::function<void(double now)> _handle_character_death;
    // Step 7.
    std::function<void(double now, const CharacterStats& st)> _check_protection;
    // Step 9: true = a town return (or the town supply loop) owns the tick.
    std::function<bool(double now, const CharacterStats& st)> _check_town_return_triggers;
    // Step 10.
    std::function<void(double now)> _check_buffs_and_imbue;
    // Step 11.
    std::function<void(double now, const CharacterStats& st)> _check_party_resurrect;
    // Step 12: the pre-walk buff hold.
    std::function<bool()> _is_buff_before_walk_enabled;
    std::function<bool(double now)> has_pending_self_buffs;
    // Step 14.
    std::function<bool()> _is_buffer_only_mode;
    // Step 16.
    std::function<void(double now, const CharacterStats& st)> _check_combat_and_targeting;
    // Step 17.
    std::function<void(const CharacterStats& st)> _check_looting;
    // Step 19.
    std::function<void(double now, const CharacterStats& st)> _check_quest_slot_navigation;
};

// With the return-to-centre box on, an idle character farther than this
// from the training centre walks back; a loot walk ends within it.
inline constexpr double CENTRE_SLACK_M = 5.0;

class BotEngine : public QObject, public EventAIHost, public FollowHooks, public EngineCharacterState {
    Q_OBJECT

public:
    // `inputs` null members: those pages are absent (see EngineInputs).
    explicit BotEngine(VavUvoWsClient& ws, EngineInputs inputs = default_engine_inputs(), QObject* parent = nullptr);
    ~BotEngine() override;

    BotEngine(const BotEngine&) = delete;
    BotEngine& operator=(const BotEngine&) = delete;

    // ==== Life cycle (bot_engine.cpp) =========================================

    // Binds the pages (the main window's binding); replaces all of them.
    void attach_ui(EngineInputs inputs);
    // Switches the engine on: resets the per-run fields, syncs the pet's
    // pick-up settings, starts the timer, logs the start line.
    void start();
    // Switches the engine off: timer stopped, target cleared, a move stop
    // when the session runs, the stop line.
    void stop();
    // The zone changed under the character: the held target and the walk
    // step belong to the old zone and go. Nothing is sent.
    void drop_zone_plans();
    // Another character enters (or the run's first): what the engine kept
    // of the last one (`EngineCharacterState`, whole) starts from its
    // defaults; a held target is let go (signal) and the revive page counts
    // no scroll used. Nothing is sent; a running engine goes on with the
    // fresh record.
    void start_for_another_character();
    // Running: `start` more recent than `stop`; the timer runs exactly then.
    bool is_active() const { return is_active_; }
    // True only inside the stop that hands over to a town supply trip which
    // walks back and restarts the bot: the user still has the bot running.
    bool stopping_for_town_loop() const { return stopping_for_town_loop_; }
    // The tick period (80 ms; the accelerated tests shorten it).
    void set_tick_interval_ms(int ms);
    int tick_interval_ms() const { return tick_interval_ms_; }

    // ==== Tick (bot_engine.cpp) ================================================

    // The timer slot: one guarded pass.
    void _bot_tick();
    // One pass of the steps; every step under its own guard.
    void _do_bot_tick();
    // The step table; see TickSteps.
    TickSteps steps;
    // Failures of the steps: log line, file entry, once a minute per kind.
    TickErrorLog& tick_errors() { return *tick_errors_; }

    // ==== Target loss (bot_engine.cpp, bot_engine_targeting.cpp) ==============

    // The client's report that a target died, vanished or was refused
    // (`ws.on_target_lost`, bridged by the main window). Records the report
    // and queues its handling on the engine, so target loss never runs
    // inside the dispatcher. A tick that starts while reports are pending
    // handles them first, in order.
    void report_target_lost(std::optional<qint64> lost_id);
    // Handles one report: drops the target and engages the next monster at
    // once. A death reported with an id was counted by the client in the
    // dispatch (`ws.count_monster_death`).
    void on_target_lost(std::optional<qint64> lost_id);
    // Whether the kill of `id` was booked (once per id).
    bool was_kill_counted(qint64 id) const;

    // ==== Protection (bot_engine_protection.cpp) ==============================

    // Potions, grains, vigour, purification pill, pet cure, timed scrolls.
    void _check_protection(double now, const CharacterStats& st) override;

    // ==== Combat and targeting (bot_engine_targeting.cpp) =====================

    // One combat step: keep or drop the target, choose one, engage it, or
    // walk back to the training centre.
    void _check_combat_and_targeting(double now, const CharacterStats& st);
    // Makes `ent` the target (signal, log line) and engages it.
    void _select_target(double now, const CharacterStats& st, const Entity& ent);
    // The best living monster in the circle; the entry of `ws.entities`
    // itself, or null.
    const Entity* _find_best_target(const CharacterStats& st, double cx, double cz, double r);

    // ==== Attack step (bot_engine_combat.cpp) ==================================

    // One attack step on `target`: debuffs, rotation or basic attack,
    // closing in when out of range.
    void _engage_target(double now, const CharacterStats& st, const Entity& target) override;
    // The out-of-range branch of the attack step: dash, straight move or
    // path walk.
    void _close_in(double now, const CharacterStats& st, const Entity& target, double dist, const QString& eq_wt);
    // The id names the basic attack.
    bool _is_basic_attack(const QString& skill_id) const;
    // The attack rotation as shown, role 100 else the row text.
    QStringList _get_attack_rotation() const;
    // The skill ids of list rows in row order: role 100, else the row text;
    // rows with neither left out. Ids as stored (no trimming, no case change).
    static QStringList skill_row_ids(const std::vector<SkillRow>& rows);
    // The worn weapon is a ranged one (no engine step asks).
    bool _is_ranged_character() const;

    // ==== Hold rules of the hunt (bot_engine_hold.cpp) =========================

    // Judges the attack step just taken (`engage_outcome_`) on the target
    // the hunt holds: a target the character does not close in on (no
    // metre gained in 5 s, a route that ends out of reach, a click that
    // cannot go out) or whose HP does not fall by 2 % of its maximum in
    // 20 s of attacking is given up and ignored for 45 s. Time without an
    // attack step (other steps held the tick) does not count.
    void judge_hold(double now);
    // Drops the target (when held), logs why and ignores it for 45 s.
    void give_up_target(double now, const Entity& target, const SourceText& why);
    // Target choice and the world-unique overlay pass over the target.
    bool _is_target_ignored(qint64 entity_id) const override;
    bool _is_refused_by_rules(const Entity& ent, double dist) const override;
    // The own position is a finite point within the world bound; otherwise
    // it counts as unknown (reported once per session) and nothing is
    // attacked or walked to.
    bool own_position_known(const CharacterStats& st);

    // ==== Debuffs (bot_engine_debuffs.cpp) =====================================

    bool _is_debuff_enabled() const;
    bool _is_debuff_only_mode() const;
    bool _is_debuff_switch_enabled() const;
    int _get_debuff_switch_count() const;
    QStringList _get_debuff_skills() const;
    // The debuffs still active on a monster (lower-case id -> expiry);
    // prunes the monster's expired entries.
    QHash<QString, double> _get_active_mob_debuff_map(qint64 entity_id, double now);
    // The number of entries the look-up would give, with the same pruning.
    int _count_active_mob_debuffs(qint64 entity_id, double now);
    // Once a minute: drops the monsters whose entries have all expired.
    void _sweep_mob_debuffs(double now);

    // ==== Skill look-ups (bot_engine_skills.cpp) ===============================

    // Effect length in seconds (0.0: none known), cached per clean id.
    double _get_skill_duration_s(const QString& gid, const boost::json::object& sk_info);
    // The clean id without a last "_<digits>" level suffix.
    static QString _norm_buff_gid(const QString& gid);
    // The buff is on the character at `now` (server list, else own record).
    bool _is_buff_active(const QString& skill_gid, double now) const;
    static bool _skill_requires_shield(const QString& gid, const boost::json::object& sk_info);
    // Required weapon type, "|"-joined alternatives; empty: none known.
    static QString _infer_skill_weapon_type(const QString& gid, const boost::json::object& sk_info);
    static std::optional<QString> _resolve_imbue_group(const QString& text);
    // A number of a skill record ("durationMs", "lv", "cd", ...): none when
    // absent or empty; a value that is not a finite number counts as absent
    // and is reported once per skill and field in a session.
    std::optional<double> _skill_number(const QString& gid, const boost::json::object& sk_info,
                                        std::string_view field) const;

    // ==== Buffer-only mode (bot_engine_targeting.cpp) =========================

    bool _is_buffer_only_mode() const;

    // ==== Buff step (bot_engine_buffs.cpp, bot_engine_swaps.cpp) =============

    // One buff pass: the server's buff events, a weapon return under way,
    // the swap time-out, the imbue, an emergency heal, one self buff (with
    // the shield or weapon swap it needs and the main weapon's return) and
    // the party buffs. A stage that sends something ends its stage or the
    // whole pass; nothing waits for the server. Also the event AI's and
    // follow mode's buff pass.
    void _check_buffs_and_imbue(double now) override;

    // ==== Server buff events (bot_engine_buff_events.cpp) =====================

    // Takes in the client's confirmed casts, ended buffs, refused casts and
    // the revive and teleport flags; empties the queues.
    void _consume_macro_buff_events(double now);

    // ==== Pre-walk buffs (bot_engine_prewalk.cpp) ============================

    // A listed self buff is due now, or a buff swap is under way. `now` 0.0:
    // the current time.
    bool has_pending_self_buffs(double now = 0.0);
    // The protection page's "buff before walking" box is there and checked.
    bool _is_buff_before_walk_enabled() const;
    // One buff pass before a walk; true while the walk must still wait (a
    // listed self buff due, its cast not yet confirmed, or the cast lock).
    bool run_pre_walk_buff_step();
    // A listed self buff's cast waits for the server's confirmation, within
    // its deadline (its provisional mark does not make it on).
    bool awaits_self_buff_confirm(double now) const;

    // ==== Party buffs (bot_engine_party_buffs.cpp) ============================

    // One party-buff step: at most one cast, weapon swap, walking step or
    // weapon return.
    void _tick_official_party_buffs(double now);

    // ==== Walking (bot_engine_walk.cpp) ========================================

    // One walking step toward a ground point; never throws.
    void _walk_to(double target_x, double target_z) override;
    // The walking step with its stuck test and escape; `straight`: a click
    // at the point itself instead of a route (closing in along a clear
    // sight line). Never throws.
    WalkStep walk_step(double target_x, double target_z, bool straight);
    // The training area: the training tab's values, else the fixed area;
    // the lure loop's circle while the combat step fights at its centre.
    TrainingBounds _get_training_bounds() const;
    // The combat step in the lure loop's circle while the loop, holding the
    // steering claim, waits at its centre; false when it does not
    // (bot_engine.cpp).
    bool fight_at_lure_centre(double now, const CharacterStats& st);
    // While another owner holds her standing at an NPC (a shop's stay, a
    // storage or sale job there): the monster whose hit on her is at most
    // DEFENCE_HIT_RECENT_S old, alive and within DEFENCE_REACH_M, is
    // answered from where she stands; false when there is none
    // (bot_engine.cpp).
    bool defend_where_she_stands(double now, const CharacterStats& st);
    // The monster `defend_where_she_stands` answers; none when no monster
    // hit her lately or it is gone, dead or out of reach.
    const Entity* monster_hitting_her(double now, const CharacterStats& st) const;
    static constexpr double DEFENCE_HIT_RECENT_S = 3.0;
    static constexpr double DEFENCE_REACH_M = 20.0;
    // A hitter just beyond her reach is answered after a short step toward
    // it, never farther than this from where she stood when the fight
    // began; once the hits stop she steps back there, for at most
    // DEFENCE_BACK_S.
    static constexpr double DEFENCE_STEP_M = 3.0;
    static constexpr double DEFENCE_BACK_S = 10.0;
    // The step ends this far inside the action's reach (never nearer the
    // monster than the second figure); she is at a point within the third;
    // two steps are at least the fourth apart.
    static constexpr double DEFENCE_STEP_INSIDE_M = 0.5;
    static constexpr double DEFENCE_STEP_MIN_REACH_M = 1.0;
    static constexpr double DEFENCE_AT_SPOT_M = 0.4;
    static constexpr double DEFENCE_STEP_GAP_S = 0.6;
    // The defence's step toward `target`, `reach` being the chosen action's;
    // nothing when the point in reach lies beyond DEFENCE_STEP_M of the spot.
    void defence_step(double now, const CharacterStats& st, const Entity& target, double reach);
    // Once the fight is over: a step back to the spot while she is off it;
    // true when one went out.
    bool defence_step_back(double now, const CharacterStats& st);
    // While another owner steers: the route the walk step handed the map
    // is cleared, unless somebody set another since.
    void drop_own_route();
    // The route the walk step handed the map waits: another owner steers
    // (not this engine's event, not the lure loop the hunt fights for). The
    // map sends none of its points meanwhile.
    bool own_route_on_hold();

    // ==== Looting, town return, death, resurrection, follow, quest spots =====
    // (bot_engine_loot.cpp, bot_engine_town.cpp, bot_engine_death.cpp,
    // bot_engine_party.cpp, bot_engine_follow.cpp, bot_engine_quest.cpp)

    // Picks up wanted drops within reach (a drop left after three requests
    // waits a minute), walks to the nearest farther one while not fighting
    // (within the centre slack while the return box is on), then runs the
    // bag rules.
    void _check_looting(const CharacterStats& st);
    // Sells items ruled "sell" and stores items ruled "store" at a keeper;
    // at most one request per call.
    void _process_inventory_loot_rules(double now, const CharacterStats& st);

    // The first return-to-town reason that holds, as its log text.
    std::optional<QString> _evaluate_town_return_reason(const CharacterStats& st) const;
    // Follows a return under way, or looks for a reason to start one; true
    // while the return (or the town supply loop) owns the tick.
    bool _check_town_return_triggers(double now, const CharacterStats& st);
    // Starts a return: the return request, or after a death the respawn.
    void _initiate_town_return(const SourceText& reason, double now, bool from_death = false);
    // What the town trip gets from the engine: reason `trigger` (0: none)
    // asked again before the walk back, and the engine's start after a
    // death on the trip.
    TownTripHandover _town_trip_handover(int trigger);
    // She stands within the training area the training page sets (its
    // centre and radius); false without that page or a known position.
    bool _at_training_area() const;

    // Another party member counts as alive.
    bool _has_alive_party_member();
    // One step of the revive sequence while the character is dead. `now`
    // 0.0: the current time.
    void _handle_character_death(double now = 0.0);

    // Resurrects the nearest dead party member in range, walking up to it
    // when allowed; true while casting or approaching.
    bool _check_party_resurrect(double now, const CharacterStats& st);

    // Follow mode's hooks (the follow tab's timer calls them).
    void run_follow_buffs() override;
    bool run_follow_resurrect() override;
    static bool _matches_follow_mob_type(const Entity& ent, const QString& mob_type);
    void clear_follow_target() override { _follow_target_id.reset(); }
    bool has_active_follow_target(const QString& mob_type = QStringLiteral("all")) override;
    bool run_follow_attack(const QString& mob_type = QStringLiteral("all")) override;
    double follow_training_radius() const override { return _get_training_bounds().r; }
    bool follow_weapon_swap_active() const override { return !_sb_saved_primary_weapon.isEmpty(); }
    bool follow_event_holds() const override;

    // Moves the training area onto the active quest's spot and starts one
    // route there per spot.
    void _check_quest_slot_navigation(double now, const CharacterStats& st);


private:
    // A bag record's item id as trimmed text, through the kept conversions.
    QString bag_item_id(const boost::json::value* v);
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t BAG_ID_TEXTS_MAX = 512;
    std::unordered_map<std::string, QString, TextHash, std::equal_to<>> bag_id_texts_;

public:
    // ==== end of looting, town return, death, resurrection, follow, quest ====

    // ==== Fields ===============================================================

    VavUvoWsClient& ws;

    // The pages (see EngineInputs); null = absent.
    MainWindowInputs* main_win = nullptr;
    SkillsInputs* page_skills = nullptr;
    ProtectionInputs* page_protect = nullptr;
    TrainingInputs* page_training = nullptr;
    LootInputs* page_loot = nullptr;
    RadarInputs* page_radar = nullptr;
    EventsInputs* page_events = nullptr;
    QuestsInputs* page_quests = nullptr;

    // The in-event controller; null: not present (combat runs).
    std::unique_ptr<EventAI> event_ai;

    // Effect lengths of the reference data's skills: clean id -> seconds.
    QHash<QString, double> _skill_dur_cache;

    // Held while the event take-over is on (step 4).
    SteeringToken event_claim_;

    // The timer, a child of the engine.
    QTimer* timer = nullptr;

Q_SIGNALS:
    void log_signal(orvex::SourceText line);
    void target_changed(qint64 entity_id);
    // The name is the server's; the other three are kept texts.
    void drop_logged(QString name, orvex::SourceText item_type, orvex::SourceText rarity, orvex::SourceText picker);
    // A kill the engine's tick saw (see `count_kill`); the kills the world
    // reports come from the client (`ws.on_kill_counted`).
    void kill_counted();
    // The engine's run state after every `start` and `stop`, whoever asked
    // (the window's buttons, the session check of the tick, the town trip).
    void running_changed(bool active);

private:
    // Runs one step under its guard: true when it returned normally.
    template <class F>
    bool guarded(const char* step, F&& f);
    // Handles the target-loss reports recorded so far, in order.
    void drain_target_losses();
    // Logs that `routine` was called off the engine's thread.
    void refuse_off_thread(const QString& routine);
    // Books the kill of `id` on the client and emits `kill_counted` the
    // first time only: a held target the tick finds dead (its HP down to 0
    // with no death reported).
    void count_kill(qint64 id);

    // The skill may be cast at `now`: the engine's and the server's ready
    // times have passed and the server knows it (bot_engine_combat.cpp).
    bool skill_ready(const QString& id, double now) const;
    // The centre return of the combat step (bot_engine_targeting.cpp).
    void return_to_centre(double now, const CharacterStats& st, const TrainingBounds& b);
    // Quest matching of target choice: the monster's name trimmed and
    // lower-cased, kept per entity until the name changes.
    const QString& quest_name_key(const Entity& e);
    bool matches_quest(const Entity& e, const QuestMobHints& hints);

    // Buff step stages (bot_engine_buffs.cpp).
    enum class SelfBuffOutcome { NotRun, Completed, Stopped, CallEnded };
    void imbue_stage(double now, const QString& char_race);
    // True: an emergency swap or cast went out and the pass ends.
    bool emergency_stage(double now);
    SelfBuffOutcome self_buff_stage(double now);
    // The self-buff stage's combat gate: buffs may go out at this moment.
    bool buffs_allowed_in_combat() const;
    // The cast lock to at least `now` + `d`; never lowered.
    void raise_cast_lock(double now, double d);
    // The need test of a self buff: a cure while the character has a
    // status, an instant heal below 75 % (with `party_heals`, also for a
    // "quick" or "group" heal when a member is below 75 %), anything else
    // always.
    bool self_buff_needed(const QString& gid, const QString& kind, double raw_dur, bool party_heals) const;
    // The weapon type a skill needs before it is cast; a shield need is the
    // shield swap's business, never a weapon to wear.
    static QString weapon_need(const QString& gid, const boost::json::object& sk_info);
    // The server refused the skill as unknown.
    bool is_unknown_skill(const QString& gid) const;

    // Swaps and returns (bot_engine_swaps.cpp).
    enum class SwapOutcome { PassOver, Continue, StopStage, EndCall };
    SwapOutcome shield_check(double now, const QString& gid, const boost::json::object& sk_info);
    SwapOutcome weapon_check(double now, const QString& gid, const boost::json::object& sk_info);
    // True: a shield went into the bag and the pass ends.
    bool list_completion_return(double now);
    // The swap has been under way for more than 8 s: shield off, weapon back.
    void timeout_return(double now);
    // A swap ran into its time-out a short while ago: none is begun now.
    bool swap_backing_off(double now) const;
    // Asks for `item_id` to be worn again and follows it until it is; true
    // when the request went out.
    bool return_weapon(double now, const QString& item_id);
    // Repeats a return that has not shown yet; gives up after 8 s.
    void tick_weapon_return(double now);
    // The shield the skills tab prefers ("" when none).
    QString preferred_shield() const;

    // Party buffs (bot_engine_party_buffs.cpp): the weapon worn before the
    // first party-buff swap goes back on.
    void return_fighting_weapon(double now);

    // Protection rules (bot_engine_protection.cpp).
    void protect_potions(double now, const CharacterStats& st);
    void protect_purification_pill(double now, const CharacterStats& st);
    void protect_pet_cure(double now, const CharacterStats& st);
    void protect_timed_scrolls(double now, const CharacterStats& st);

    bool is_active_ = false;
    bool stopping_for_town_loop_ = false;
    int tick_interval_ms_ = 80;
    std::deque<std::optional<qint64>> pending_target_losses_;
    bool target_loss_drain_queued_ = false;
    std::unique_ptr<TickErrorLog> tick_errors_;
    // entity id -> (name, name trimmed and lower-cased), see quest_name_key.
    QHash<qint64, std::pair<QString, QString>> quest_names_;
};

}  // namespace orvex
