// Movement and combat requests and the motion interpolation between
// server reports.

#include <cmath>
#include <exception>

#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/client/actions/action_support.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;
using actions::round2;

namespace {

// Walk requests are cut to this far from the current position.
constexpr double MAX_CLICK_DIST = 18.0;
// A repeated click closer than this to the last one and the current move's
// end, within the time below, is not sent again.
constexpr double RECLICK_DIST = 0.8;
constexpr double RECLICK_S = 2.5;
// A step shorter than this keeps the old heading, as so small an offset gives no meaningful
// direction.
constexpr double TURN_MIN_DIST = 0.05;
// Seconds after a sent cast that cast_lock_until covers at the least.
constexpr double CAST_LOCK_S = 0.65;

// Built on first use and then shared, so the returned reference stays valid.
const QString& move_not_sent() {
    static const QString line = QStringLiteral("[-] Hareket isteği gönderilemedi: oyuna bağlı değilsiniz.");
    return line;
}

const QString& teleport_not_sent() {
    static const QString line = QStringLiteral("[-] Işınlanma isteği gönderilemedi: oyuna bağlı değilsiniz.");
    return line;
}

}  // namespace

// Only the conversion can throw up to this handler; the overload for numbers catches and logs its
// own errors.
void VavUvoWsClient::move_to(const Json& x, const Json& z) {
    try {
        const double fx = json::to_float(x);
        const double fz = json::to_float(z);
        move_to(fx, fz);
    } catch (const std::exception& e) {
        log(SourceText(QStringLiteral("[-] Hareket hatası: {1}"), {error_text(e)}));
    }
}

// True means that the click was sent, that an equal one is still being carried out, or that the
// local model accepted the target. It does not mean arrival.
bool VavUvoWsClient::move_to(double x, double z) {
    try {
        // NaN has to be refused here: it fails every comparison below and would slip past the
        // distance cut.
        if (!actions::finite(x, z)) throw ConversionError(SourceText(QStringLiteral("geçersiz koordinat")));
        double tx = round2(x);
        double tz = round2(z);
        const double fx = stats.position.x;
        const double fz = stats.position.z;
        const double now = this->now();
        if (requests_reach_server()) {
            const double d = ground_distance(fx, fz, tx, tz);
            if (d > MAX_CLICK_DIST) {
                // Shortens the way along the same line. From (0, 0) to (30, 40) the distance is
                // 50, so the click goes to (10.8, 14.4). The division is fine because d is above
                // 18 here.
                tx = round2(fx + (tx - fx) / d * MAX_CLICK_DIST);
                tz = round2(fz + (tz - fz) / d * MAX_CLICK_DIST);
            }
            // The cut mixes in the current position, so the result is tested again before it goes
            // into the message.
            if (!actions::finite(tx, tz)) throw ConversionError(SourceText(QStringLiteral("geçersiz konum")));
            if (stats.motion && _last_move_click) {
                const auto [lx, lz, lt] = *_last_move_click;
                // Both the running motion's end and the last click must be near the new target.
                // Once the motion is over, the same click is sent again even within the time
                // limit.
                if (ground_distance(stats.motion->tx, stats.motion->tz, tx, tz) < RECLICK_DIST &&
                    ground_distance(lx, lz, tx, tz) < RECLICK_DIST && now - lt < RECLICK_S)
                    return true;
            }
            // Only a click that left is remembered (it suppresses its own
            // repeats) and turns the character.
            if (!_send_msg("move.click", Json(bj::object{{"x", tx}, {"z", tz}}))) {
                log(move_not_sent());
                return false;
            }
            _last_move_click = std::make_tuple(tx, tz, now);
            _move_click_answered = false;
            if (ground_distance(fx, fz, tx, tz) > TURN_MIN_DIST)
                stats.heading_deg = Motion{.fx = fx, .fz = fz, .tx = tx, .tz = tz}.heading_deg();
            return true;
        }
        // A client that was started but cannot reach the server refuses the move; walking locally
        // would part its position from the server's.
        if (!never_started()) {
            log(move_not_sent());
            return false;
        }
        // Offline: the local model walks; the motion ticker carries it there.
        double speed = stats.move_speed.value_or(0.0);
        // Catches a missing speed, which became 0.0, as well as NaN and values too small to ever
        // arrive.
        if (!std::isfinite(speed) || speed <= 0.1) speed = CharacterStats::kDefaultMoveSpeed;
        if (ground_distance(fx, fz, tx, tz) > TURN_MIN_DIST) {
            stats.motion = Motion{.fx = fx, .fz = fz, .tx = tx, .tz = tz, .speed = speed, .t0 = now};
            stats.heading_deg = stats.motion->heading_deg();
            if (on_motion_started) on_motion_started();
        }
        return true;
    } catch (const std::exception& e) {
        log(SourceText(QStringLiteral("[-] Hareket hatası: {1}"), {error_text(e)}));
    }
    return false;
}

// The local motion ends even when no message can be sent.
void VavUvoWsClient::stop_move() {
    stats.motion.reset();
    if (connected_for_requests()) _send_msg("move.stop", Json(bj::object()));
}

// Online only the preset id is sent and true means the request left. The coordinates serve the
// offline model alone, which needs both.
bool VavUvoWsClient::teleport_to_preset(const QString& preset_id, std::optional<double> px, std::optional<double> pz) {
    try {
        if (requests_reach_server()) {
            if (_send_msg("taction.teleport", Json(bj::object{{"presetId", to_json_string(preset_id)}})))
                return true;
            log(teleport_not_sent());
            return false;
        }
        if (!never_started()) {
            log(teleport_not_sent());
            return false;
        }
        if (!px || !pz) return false;
        if (!actions::finite(*px, *pz)) throw ConversionError(SourceText(QStringLiteral("geçersiz varış noktası")));
        // The motion must go before the position is set, or the next tick_motions would put the
        // character back on its old path.
        stats.motion.reset();
        stats.position.x = *px;
        stats.position.z = *pz;
        // Callbacks run after the new position is stored, so they read the place of arrival.
        if (on_stats_update) on_stats_update(stats);
        if (on_teleport_arrived) on_teleport_arrived();
        return true;
    } catch (const std::exception& e) {
        log(SourceText(QStringLiteral("[-] Işınlanma hatası: {1}"), {error_text(e)}));
    }
    return false;
}

void VavUvoWsClient::attack_target(qint64 target_id) {
    if (!requests_reach_server()) return;
    _send_msg("combat.attack", Json(bj::object{{"id", target_id}}));
}

void VavUvoWsClient::cast_skill(const QString& group_id, std::optional<qint64> target_id,
                                std::optional<double> target_x, std::optional<double> target_z) {
    if (!requests_reach_server()) return;
    bj::object data{{"groupId", to_json_string(group_id)}};
    if (target_id) data["targetId"] = *target_id;
    // A point needs both coordinates; a single one is ignored. A point that is not finite cancels
    // the whole cast rather than sending it without one.
    if (target_x && target_z) {
        if (!actions::finite(*target_x, *target_z)) {
            log(SourceText(QStringLiteral("[-] Beceri kullanım hatası: geçersiz hedef noktası ({1})"), {plain(group_id)}));
            return;
        }
        data["x"] = round2(*target_x);
        data["z"] = round2(*target_z);
    }
    const double now = this->now();
    // A cast that did not leave locks nothing and is blamed for no error.
    if (!_send_msg("skill.cast", Json(std::move(data)))) return;
    _last_cast_info = CastInfo{group_id, target_id, now};
    // The maximum keeps a longer lock in force: a cast at 100.0 gives 100.65, but a lock already
    // set to 102 stays.
    cast_lock_until = std::max(cast_lock_until, now + CAST_LOCK_S);
}

// Moves the character and the entities to where their motions stand now. The two flags tell the
// caller which of them changed.
std::pair<bool, bool> VavUvoWsClient::tick_motions() {
    const double now = this->now();
    bool self_moved = false;
    bool ents_moved = false;
    if (stats.motion) {
        const auto p = stats.motion->pos_at(now);
        // Smaller steps are not stored, but the comparison is with the stored position, so slow
        // movement adds up until it passes the limit.
        if (std::abs(p.x - stats.position.x) > 0.01 || std::abs(p.z - stats.position.z) > 0.01) {
            stats.position.x = p.x;
            stats.position.z = p.z;
            self_moved = true;
        }
        if (p.done) {
            stats.motion.reset();
            // The end of the character's motion is reported even if the last step was too small to
            // store. For entities a finished motion alone sets no flag.
            self_moved = true;
        }
    }
    // The table is only changed on this thread, so it is walked in place.
    for (auto& [id, e] : entities) {
        if (!e.motion) continue;
        const auto p = e.motion->pos_at(now);
        if (std::abs(p.x - e.position.x) > 0.02 || std::abs(p.z - e.position.z) > 0.02) {
            e.position.x = p.x;
            e.position.z = p.z;
            ents_moved = true;
        }
        if (p.done) e.motion.reset();
    }
    return {self_moved, ents_moved};
}

// A motion counts until it is reset, so one whose time has run out still gives true until
// tick_motions clears it.
bool VavUvoWsClient::anything_moving() const {
    if (stats.motion) return true;
    for (const auto& [id, e] : entities)
        if (e.motion) return true;
    return false;
}

}  // namespace orvex
