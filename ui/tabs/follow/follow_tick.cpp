// The follow mode's 450 ms tick: the engine's buff and resurrection hooks,
// the followed player in sight (status lines, leash, keep distance), the
// engine's attack around the character, and the remedies for a player out
// of sight (follow_catchup.cpp). It acts only while it holds the steering
// claim and the engine's event take-over does not steer.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <cmath>

#include "bot/follow_hooks.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/follow/follow_steps.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

void FollowTab::_tick_follow() {
    if (!following_ || !ws_) return;
    tick_at(ws_->now());
}

void FollowTab::tick_at(double now) {
    if (!following_) return;
    if (!ws_ || !ws_->is_running.load()) return;
    const CharacterStats& stats = ws_->stats;
    if (stats.max_hp > 0 && stats.current_hp <= 0) return;  // dead: nothing, not even the resurrect hook

    FollowHooks* engine = engine_;
    // The server moved the character into an event: its take-over steers
    // until the event ends.
    if (engine && engine->follow_event_holds()) return;
    // The claim went with the connection's end: taken again when free,
    // else another owner steers and following waits.
    if (!wheel_) {
        wheel_ = ws_->claim_steering(SteeringKind::Follow, _resolve_target_name());
        if (!wheel_) return;
    }
    if (engine && box_follow_buffs->isChecked()) {
        engine->run_follow_buffs();
        // While a buff-time weapon swap is under way nothing follows or fights.
        if (engine->follow_weapon_swap_active()) return;
    }
    if (engine && box_follow_ress->isChecked() && engine->run_follow_resurrect()) return;

    const QString tgt_name = _resolve_target_name();
    const double keep = spn_dist->value();
    bool visible = false;
    double tx = 0.0, tz = 0.0, leader_dist = 0.0;
    if (tgt_name.isEmpty()) {
        set_outside_line(lbl_target_info,
                         SourceText(QStringLiteral("Hedef: <b style='color:#FBBF24;'>Parti lideri bekleniyor...</b>")));
    } else if (const Entity* leader = _find_target_entity(tgt_name)) {
        visible = true;
        tx = double(leader->position.x);
        tz = double(leader->position.z);
        leader_dist = std::hypot(tx - double(stats.position.x), tz - double(stats.position.z));
        set_outside_line(lbl_target_info, SourceText(QStringLiteral("Hedef: <b style='color:#10B981;'>{1}</b>"),
                                                     {plain(leader->name)}));
        show_distance_and_place(leader_dist, tx, tz);
    } else {
        if (_try_follow_teleport_or_catchup(tgt_name, stats, now)) return;
        set_outside_line(lbl_target_info, SourceText(QStringLiteral("Hedef: <b style='color:#FBBF24;'>{1} (Görüş dışında)</b>"),
                                                     {plain(tgt_name)}));
        set_source_text(lbl_target_dist, SourceText(QStringLiteral("Mesafe: <b>-</b>")));
    }

    const bool attack_on = engine && box_follow_attack->isChecked();
    const QString kind = mob_type();
    const double leash =
        follow::combat_leash(keep, engine ? std::optional<double>(engine->follow_training_radius()) : std::nullopt);

    const double x = double(stats.position.x), z = double(stats.position.z);
    if (visible && leader_dist > leash) {
        if (engine) engine->clear_follow_target();
        if (follow::spaced(now, _last_move_ts, follow::MOVE_SPACING_S))
            walk_towards(x, z, tx, tz, leader_dist, follow::walk_step_length(leader_dist, keep), now);
        return;
    }
    if (attack_on && engine->has_active_follow_target(kind) && engine->run_follow_attack(kind)) return;
    if (visible && leader_dist > keep && follow::spaced(now, _last_move_ts, follow::MOVE_SPACING_S))
        walk_towards(x, z, tx, tz, leader_dist, follow::walk_step_length(leader_dist, keep), now);
}

}  // namespace orvex
