#pragma once

// What the engine keeps of the character it plays: the hunt's target and
// its hold, the attack, skill, buff and scroll records, the swaps and
// weapon returns, debuffs, the loot and bag-rule books, the town return,
// death and resurrection, follow and quest spots, the lure's fight and the
// defence at an NPC, with the stamps of each step. The engine is made of
// it, so every name stays `engine.<name>`; another character's entry
// starts it from its defaults in one assignment, a field added later too
// (`BotEngine::start_for_another_character`). What the engine keeps of
// itself (its pages, timer, event controller, the event's claim, caches
// of reference data) stays outside. Interface thread, as the engine.

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bot/engine_inputs.h"
#include "core/client/item_identity.h"
#include "core/i18n/source_text.h"

namespace orvex {

// Centre and radius of the training area on the ground, metres.
struct TrainingBounds {
    double cx = 0.0;
    double cz = 0.0;
    double r = 0.0;
    bool operator==(const TrainingBounds&) const = default;
};

// An attack skill cast waiting for the server's confirmation: the id as
// cast, the full ready time and the deadline of the wait.
struct PendingAttackCooldown {
    QString skill_id;
    double full_ready_at = 0.0;
    double deadline = 0.0;
    bool operator==(const PendingAttackCooldown&) const = default;
};

// A buff cast waiting for the server's confirmation: the key its
// provisional mark went under, the full expiry and the deadline of the wait.
struct PendingBuffConfirm {
    QString expiry_key;
    double full_expiry = 0.0;
    double deadline = 0.0;
    bool operator==(const PendingBuffConfirm&) const = default;
};

// A main weapon being put back after a buff swap, followed until the
// equipment shows it: when the return began, when it was last asked for and
// whether that request went out.
struct WeaponReturn {
    QString item_id;
    double began_at = 0.0;
    double last_try_at = 0.0;
    bool went_out = false;
    bool operator==(const WeaponReturn&) const = default;
};

// The walk toward a party member: the task key, since when no progress of a
// metre was made, the nearest distance reached so far and the last walking
// tick.
struct PartyWalkProgress {
    QString key;
    double since = 0.0;
    double best_dist = 0.0;
    double last_at = 0.0;
};

// The resurrection's watch over one dead member: her entity id, where she
// lies, the skill cast on her, the distance of the last cast, how many of
// its casts the server refused as out of range and the range that leaves
// for her, since when the walk toward her made no metre of progress and the
// nearest distance reached, and whether she is given up. A given-up member
// is left alone until she rises, moves, leaves the view or another skill is
// chosen.
struct RessWatch {
    qint64 member_id = 0;
    double x = 0.0;
    double z = 0.0;
    QString skill;
    double cast_dist = 0.0;
    int range_refusals = 0;
    double range_cap = 0.0;  // read once a refusal came
    std::optional<double> walk_since;
    double walk_best = 0.0;
    double walk_last_at = 0.0;
    bool given_up = false;
};

// What one walking step did: nothing (the own position unknown, or an
// error), a side-step of the stuck escape, a straight click at the point, a
// step along a route (with the route's last point), or a straight click for
// want of any route; and whether its click could go out.
struct WalkStep {
    enum class Kind { None, SideStep, Straight, Route, NoRoute };
    Kind kind = Kind::None;
    GroundPoint route_end{0.0, 0.0};
    bool click_out = false;
};

// What one attack step did with its target, for the hunt's hold rules:
// the target, its distance and the chosen action's reach; whether the step
// reached the in-range branch or closed in (a dash, a move under way, the
// spacing of walking commands, or a walking step, given here).
struct EngageOutcome {
    qint64 target_id = 0;
    double dist = 0.0;
    double reach = 0.0;
    bool in_range = false;
    bool closing_in = false;
    std::optional<WalkStep> walk;
    // The attack or cast on the target went out in this step.
    bool attack_sent = false;
};

// The hunt's watch over the target it engages: the last attack step on it;
// since when the character closes in without gaining a metre, and the
// nearest distance reached; since when it attacks without the target's HP
// falling by 2 % of its maximum, and the HP of that moment.
struct HoldProgress {
    qint64 target_id = 0;
    double last_at = 0.0;
    std::optional<double> approach_since;
    double best_dist = 0.0;
    std::optional<double> hp_since;
    qint64 hp_mark = 0;
};

// A return to town under way: why, whether it follows a death, when it
// began, when its last request went out, how many went out (1 to 3; a
// death return's respawn requests go on past 3, once a minute), the
// method, and for a death return the first tick that found the character
// alive outside town (cleared when it is dead again). `trigger`: the
// reason's number in the order of the tests (0 for a death), asked again
// by the town trip the return hands over to. `return_to_spot`: the walk
// back to the training spot after the supply trip, as wished when the
// return began (always after a trigger; after a death, the revive page's
// switch at that moment); the hand-over passes it on unchanged.
struct PendingTownReturn {
    SourceText reason;
    int trigger = 0;
    bool from_death = false;
    bool return_to_spot = true;
    double started_at = 0.0;
    double last_send = 0.0;
    int attempts = 1;
    QString method;
    std::optional<double> alive_outside_since;
};

// A drop asked for that is still on the ground: the requests it stayed for
// since its last skip, and the end of the skip under way (0.0: none).
struct UngrantedDrop {
    int requests = 0;
    double skip_until = 0.0;
};

struct EngineCharacterState {
    // ---- Combat and the hunt's hold ----
    std::optional<qint64> current_target_id;
    int attack_rotation_idx = 0;
    double last_attack_time = 0.0;
    double last_imbue_time = 0.0;
    double last_target_scan_time = 0.0;
    double last_center_return_time = 0.0;
    // The centre the last far return was planned for (through the window's
    // route planner).
    std::optional<GroundPoint> far_return_to_;
    // The last attack step (taken by the judge), the watch over the engaged
    // target, and the targets given up (id -> ignored until).
    std::optional<EngageOutcome> engage_outcome_;
    HoldProgress hold_;
    QHash<qint64, double> _ignored_targets;
    // The attack step.
    double _last_mob_approach_time = 0.0;
    double _last_weap_recover_ts = 0.0;
    QHash<QString, PendingAttackCooldown> _pending_attack_cd;  // lower-case id -> pending cast
    // Debuffs per monster: entity id -> (lower-case skill id -> active until).
    QHash<qint64, QHash<QString, double>> _mob_debuffs_applied;
    double _last_mob_debuff_sweep = 0.0;
    // The target and time of the last attack or targeted cast that went
    // out: a target-loss report without an id counts only when it follows
    // such a request to the held target within 2.2 s.
    std::optional<std::pair<qint64, double>> _last_target_request;

    // ---- Death, as far as the tick reads and writes it ----
    bool _death_handled = false;
    double _death_detected_at = 0.0;
    double _death_scroll_tried_at = 0.0;
    // Resurrection scrolls this character used (the revive page's limit).
    int _session_res_scrolls_used = 0;

    // ---- Skill and buff records ----
    // The attack step keys `_skill_cooldowns` by the id as cast (case
    // kept); every other writer lower-cases.
    QHash<QString, double> _skill_cooldowns;
    QHash<QString, double> _active_buff_expires;
    QHash<QString, double> _pb_hold_until;
    double _last_pb_cast_time = 0.0;
    // Non-empty while a buff has a shield or another weapon out.
    QString _sb_saved_primary_weapon;
    // The party-support busy mark: combat idles while `now` is below it.
    double _pb_approaching_until = 0.0;
    // The buff step.
    double _last_buff_eval_time = 0.0;
    QHash<QString, PendingBuffConfirm> _pending_buff_confirms;  // level-free id -> pending cast
    double _sb_swap_started_at = 0.0;
    int _shield_swap_fail_count = 0;
    double _last_shield_equip_at = 0.0;  // 0.0 once its refusal was counted
    // When a swap last ran into its time-out: no new swap for a while, so a
    // server that never answers an equipment move cannot hold combat off.
    double _sb_timed_out_at = 0.0;
    std::optional<WeaponReturn> _weapon_return;
    // Party buffs.
    double _last_pb_step_ts = 0.0;
    QString _pb_saved_attack_weapon;
    std::optional<PartyWalkProgress> _pb_walk;

    // ---- Protection ----
    double _last_vigor_time = 0.0;
    double _last_purif_pill_time = 0.0;
    double _last_pet_cure_time = 0.0;
    double _last_scroll_check_time = 0.0;
    QHash<QString, double> _scroll_expires;  // scroll key -> due again at

    // ---- Walking ----
    int _walk_stuck_count = 0;
    std::optional<GroundPoint> _last_walk_pos;
    std::optional<GroundPoint> handed_destination_;  // the last route handed the map

    // ---- Looting and bag rules ----
    // The three drop-id books belong to the session that gave the ids
    // (`_drop_ids_session`): a new one may give a used id to another drop.
    QHash<qint64, double> _loot_attempted;  // drop id -> last pick-up request
    double _last_loot_walk_ts = 0.0;
    QSet<qint64> _drop_logged_ids;  // drops already in the drop log
    QHash<qint64, UngrantedDrop> _ungranted_drops;  // drop id -> its ungranted requests
    std::uint64_t _drop_ids_session = 0;
    double _last_inv_rule_ts = 0.0;
    // The pieces a bag rule asked the server for, each with the time of its
    // request: known by what they are (the record and what its stack held),
    // so a pack that moves one does not ask for it again within the gap, and
    // another piece moved into its slot is not held back.
    std::vector<std::pair<items::PieceRef, double>> _inv_rule_asked;

    // ---- Town return ----
    std::optional<PendingTownReturn> _pending_town_return;
    double _last_town_trigger_check = 0.0;
    // The town return's wait for another owner was announced.
    bool town_return_wait_logged_ = false;

    // ---- Party resurrection, follow mode, quest spots ----
    double _last_ress_ts = 0.0;
    double _last_ress_step_ts = 0.0;
    QHash<qint64, RessWatch> _ress_watch;  // dead member's entity id -> her watch
    std::optional<qint64> _follow_target_id;
    double _last_quest_nav_ts = 0.0;
    QString _last_quest_nav_qid;
    QSet<QString> _bad_quest_spot_ids;  // reported once each

    // ---- The lure's fight and the defence at an NPC ----
    // The lure loop's circle while the combat step fights at its centre.
    std::optional<TrainingBounds> lure_fight_area_;
    // Set while the defence engages: the combat step neither closes in nor
    // drops a route; out of reach it takes the defence's bounded step.
    bool stand_still_ = false;
    // The target of the defence, dropped when the defence ends.
    std::optional<qint64> defended_from_;
    // The fight whose line was written (once its first attack went out).
    std::optional<qint64> defence_told_;
    // Where she stood when the owner's fight began: the owner (by the time
    // it took the wheel) and the point; since when she steps back to it.
    struct DefenceSpot {
        double owner_since = 0.0;
        GroundPoint at;
        std::optional<double> back_since;
    };
    std::optional<DefenceSpot> defence_spot_;
    double defence_step_at_ = -1e18;
};

}  // namespace orvex
