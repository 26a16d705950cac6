// The follow mode's remedies for a player out of sight: the channel
// switch, a teleport to the official point nearest to where the party
// reports the player (another zone, or farther than 260 m in this one),
// else a catch-up walk towards that position.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <cmath>

#include "bot/follow_hooks.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_mesh.h"
#include "core/text.h"
#include "ui/tabs/follow/follow_lookups.h"
#include "ui/tabs/follow/follow_steps.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {
// A free function, because extract_member_zone_pos takes a plain function pointer and could not be
// handed a member function of the navigation store.
QString normalize_zone(const QString& z) { return NAV_MESH().normalize_zone_key(z); }
}  // namespace

// Tries the channel switch first, then a teleport, then a walk. True means one of them has taken
// this turn, even if it only shows a waiting line; false means none applied.
bool FollowTab::_try_follow_teleport_or_catchup(const QString& tgt_name, const CharacterStats& stats, double now) {
    if (_try_follow_channel_switch(tgt_name, now)) return true;
    if (!ws_) return false;
    const boost::json::object* member = follow::find_party_member(tgt_name, ws_->party_members);
    if (!member || member->empty()) return false;
    const follow::MemberPlace place = follow::extract_member_zone_pos(*member, &normalize_zone);
    // Both zones go through the same normaliser before they are compared. diff_zone needs both to
    // be known, so an empty zone on either side is treated as the same zone.
    const QString own_zone = ws_->zone_id.isEmpty() ? QString() : NAV_MESH().normalize_zone_key(ws_->zone_id);
    const double x = double(stats.position.x), z = double(stats.position.z);
    const bool diff_zone = !place.zone.isEmpty() && !own_zone.isEmpty() && place.zone != own_zone;
    const bool known = place.x && place.z;
    const bool far_same_zone =
        !diff_zone && known && std::hypot(*place.x - x, *place.z - z) > follow::FAR_SAME_ZONE_M;
    const QString& name = tgt_name;  // a plain argument: escaped inside the markup

    if ((diff_zone || far_same_zone) && chk_follow_teleport->isChecked()) {
        // While the spacing runs, the turn ends here and no catch-up walk starts. With the last
        // teleport at 100 s, a call at 111.9 s waits and one at 112 s goes on.
        if (!follow::spaced(now, _last_tp_ts, follow::TELEPORT_SPACING_S)) {
            set_outside_line(lbl_target_info,
                             SourceText(QStringLiteral("Hedef: <b style='color:#38BDF8;'>{1} (Işınlanma bekleniyor...)</b>"),
                                        {plain(name)}));
            return true;
        }
        // A record that names no zone is looked up in the character's own. If that is empty too,
        // the picker searches the points of every zone.
        const QString into = place.zone.isEmpty() ? own_zone : place.zone;
        const std::optional<follow::PresetChoice> pick = follow::pick_best_teleport_preset(into, place.x, place.z);
        bool teleport = pick && !pick->id.isEmpty();
        // A point next to the character in its own zone is no help: the
        // catch-up walk below goes to the reported position instead.
        if (teleport && !diff_zone) {
            if (const auto pt = follow::preset_point(pick->id);
                pt && std::hypot(pt->first - x, pt->second - z) < follow::TELEPORT_NEAR_M)
                teleport = false;
        }
        if (teleport) {
            // Stamped before the request goes out, and its outcome is not read, so an attempt that
            // leads nowhere is also followed by the full 12 s wait.
            _last_tp_ts = now;
            if (engine_) engine_->clear_follow_target();
            if (requests_.teleport_to_preset)
                requests_.teleport_to_preset(pick->id);
            else
                ws_->teleport_to_preset(pick->id);
            set_outside_line(lbl_target_info,
                             SourceText(QStringLiteral("Hedef: <b style='color:#38BDF8;'>{1} → {2} ışınlanılıyor...</b>"),
                                        {plain(name), plain(pick->label)}));
            log(SourceText(QStringLiteral("[🌀 Oto Takip Teleport] '{1}' ışınlandı ({2}) → '{3}' ({4}) noktasına gidiliyor!"),
                           {plain(text::plain_line(tgt_name)), plain(text::plain_line(into)), plain(pick->label),
                            plain(pick->id)}));
            return true;
        }
    }

    // Catch-up: never towards a player in another zone.
    if (diff_zone || !known) return false;
    // Both optionals hold a value here, because the return above has taken the case of an unknown
    // position.
    const double tx = *place.x, tz = *place.z;
    const double dist = std::hypot(tx - x, tz - z);
    set_outside_line(lbl_target_info,
                     SourceText(QStringLiteral("Hedef: <b style='color:#FBBF24;'>{1} (Yetişiliyor)</b>"), {plain(name)}));
    show_distance_and_place(dist, tx, tz);
    // The lines above are refreshed on every pass, but a step needs both the distance and the 0.85
    // s spacing. At 12 m with the box at 3.5 the step is 12 - 2 = 10 m; at 50 m it is cut to 18 m.
    if (dist > spn_dist->value() && follow::spaced(now, _last_move_ts, follow::MOVE_SPACING_S))
        walk_towards(x, z, tx, tz, dist, follow::catchup_step_length(dist), now);
    return true;
}

void FollowTab::walk_towards(double x, double z, double tx, double tz, double dist, double step, double now) {
    _last_move_ts = now;
    // Measures from where the previous step was taken, not from where it was meant to end. The
    // first step after a start has no predecessor and so never counts as stuck.
    const bool stuck =
        last_step_from_ && std::hypot(x - last_step_from_->first, z - last_step_from_->second) < follow::NO_PROGRESS_M;
    steps_without_progress_ = stuck ? steps_without_progress_ + 1 : 0;
    last_step_from_ = std::pair{x, z};
    if (steps_without_progress_ >= follow::MAX_STEPS_WITHOUT_PROGRESS) {
        // The step that brings the count to 15 is not sent: following ends before move_to is
        // reached.
        log(QStringLiteral("[!] Oto Takip durduruldu: karakter hedefe doğru ilerleyemiyor (yol kapalı)."));
        stop_follow();
        return;
    }
    // The division by dist is sound for the catch-up walk, whose dist exceeds the box's minimum of
    // 1.5. From (0, 0) towards (30, 40), 50 m away, an 18 m step ends at (10.8, 14.4).
    const follow::StepTarget t = follow::step_towards(x, z, tx, tz, dist, step);
    move_to(t.x, t.z);
}

}  // namespace orvex
