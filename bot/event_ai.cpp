// The controller's spine: the event test, the event kind, the order of one
// tick, the in-event revive and the bridges to the engine.

#include "bot/event_ai.h"

#include <algorithm>
#include <cmath>

#include "bot/event_ai_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

using namespace event_ai_detail;

namespace {

constexpr double kMinReviveWait = 3.5;
constexpr double kWalkSpacing = 0.7;
constexpr double kGateLineInterval = 8.0;

template <std::size_t N>
bool in_set(QStringView key, const std::array<std::string_view, N>& set) {
    for (std::string_view s : set)
        if (equals_ci(key, s)) return true;
    return false;
}

bool is_world_zone(QStringView key) {
    // The suffix test also takes in provinces that the table does not list, whatever the case of
    // the key.
    return in_set(key, EventAIController::WORLD_ZONES) || key.endsWith(QLatin1String("_province"), Qt::CaseInsensitive);
}

// The event kinds, tried in this order; the first with a word inside the
// probe text wins.
struct ModeRow {
    // A row with fewer than three words is padded with empty views. The search has to skip those,
    // because an empty text is found in any probe and would make the first row win every time.
    std::array<std::string_view, 3> words;
    const char* mode;
};
// Row order settles overlaps: the zone "ctf_arena" holds both "ctf" and "arena" and comes out as
// "ctf" because that row stands first. A new row with a broad word belongs below the narrower
// ones.
constexpr std::array<ModeRow, 8> kModes = {{
    {{"solo"}, "solo_unique"},
    {{"guild_boss"}, "guild_boss"},
    {{"zealot", "job_unique", "kalia"}, "hideout"},
    {{"ctf"}, "ctf"},
    {{"tdefend", "tower"}, "defend_tower"},
    {{"styria"}, "styria_clash"},
    {{"survival"}, "survival"},
    {{"arena", "1v1"}, "battle_arena"},
}};

// The mode's automatic-revive switch; modes without one always revive.
bool auto_revive_on(const EventAIConfig& cfg, const QString& mode) {
    // These names must match the mode texts in kModes letter for letter; a name that matches none
    // falls through to the final true and revives without a switch.
    if (mode == QLatin1String("ctf")) return cfg.ctf_auto_revive;
    if (mode == QLatin1String("defend_tower")) return cfg.tdefend_auto_revive;
    if (mode == QLatin1String("styria_clash")) return cfg.styria_auto_revive;
    if (mode == QLatin1String("survival")) return cfg.surv_auto_revive;
    if (mode == QLatin1String("battle_arena")) return cfg.arena_auto_revive;
    if (mode == QLatin1String("guild_boss")) return cfg.gboss_auto_revive;
    return true;
}

}  // namespace

EventAIController::EventAIController(VavUvoWsClient& ws_client) : ws(ws_client) {}

// The client's own zone is asked first and can settle the answer either way; the event record
// counts only when that zone is in neither set. So an active record is ignored while the character
// stands in "jangan", and "sook_ctf" counts as an event even with no record.
bool EventAIController::is_event_active() const {
    const QStringView zone = QStringView(ws.zone_id).trimmed();
    if (in_set(zone, EVENT_ZONES)) return true;
    if (is_world_zone(zone)) return false;
    const auto& st = ws.event_state;
    if (!json::truthy(json::get(st, "active"))) return false;
    const QString ev_zone = lower_text(st, "zone_id");
    // An active record that names no zone is believed; one that names a world zone is not.
    if (ev_zone.isEmpty()) return true;
    return !is_world_zone(ev_zone);
}

QString EventAIController::_detect_mode() const {
    const auto& st = ws.event_state;
    QString zone = lower_text(st, "zone_id");
    if (zone.isEmpty()) zone = ws.zone_id.trimmed().toLower();
    // The space keeps a word from matching across the join of event id and zone.
    const QString probe = lower_text(st, "event_id") + QLatin1Char(' ') + zone;
    for (const ModeRow& row : kModes)
        for (std::string_view w : row.words)
            if (!w.empty() && probe.contains(latin1(w))) return QString::fromLatin1(row.mode);
    return QStringLiteral("generic");
}

bool EventAIController::tick(EventAIHost& host, const EventAIConfig& cfg) {
    // Leaving here keeps _was_in_event as it was, so if the controller is switched off during an
    // event and on again after it, the end is noticed and logged on that later tick.
    if (!cfg.enabled) return false;
    // The throttles and bridges below all measure against this one reading, so it has to be set
    // before any of them runs.
    now_ = ws.now();
    prune_facts();

    if (!is_event_active()) {
        if (_was_in_event) {
            _was_in_event = false;
            _prebuffed_zone.clear();
            ws.log(QStringLiteral("[🏆 Etkinlik AI] Etkinlik sona erdi — normal bot/kasma döngüsüne dönülüyor."));
        }
        return _tick_world_overlays(host, cfg);
    }
    if (!_was_in_event) {
        _was_in_event = true;
        ws.log(SourceText(QStringLiteral("[🏆 Etkinlik AI] Etkinlik modu aktif ({1}) — normal kasma yürüyüşü askıya alındı."),
                          {plain(_detect_mode())}));
    }

    const CharacterStats& stats = ws.stats;
    const bool dead = _is_player_dead(stats);
    // Potions come before the gate check, so a living character is also looked after while waiting
    // behind locked gates.
    if (!dead) _do_potions(host, stats);

    const boost::json::object& st = ws.event_state;
    const QString mode = _detect_mode();
    if (dead) {
        revive_in_event(cfg, st, mode);
        // The tick is claimed even when the revive is switched off or still waiting, and no
        // handler runs for a dead character.
        return true;
    }

    // Gates count as open only while the record does not say otherwise.
    if (const auto* gates = json::get(st, "gates_open"); gates && !json::truthy(gates)) {
        if (cfg.ctf_gate_buff || cfg.arena_gate_buff) _do_buffs(host);
        _log_throttled(QStringLiteral("[🏆 Etkinlik AI] Kapılar kilitli — bufflar tazelenip açılış bekleniyor..."),
                       kGateLineInterval);
        return true;
    }
    _do_buffs(host);

    const double my_x = stats.position.x;
    const double my_z = stats.position.z;
    const QString my_team = lower_text(st, "my_team");

    // A mode without a branch here ends in the generic handler.
    if (mode == QLatin1String("solo_unique")) _tick_solo_unique(host, cfg, my_x, my_z);
    else if (mode == QLatin1String("guild_boss")) _tick_guild_boss(host, cfg, my_x, my_z);
    else if (mode == QLatin1String("hideout")) _tick_hideout(host, cfg, my_x, my_z);
    else if (mode == QLatin1String("ctf")) _tick_ctf(host, cfg, st, my_x, my_z, my_team);
    else if (mode == QLatin1String("defend_tower")) _tick_tdefend(host, cfg, st, my_x, my_z, my_team);
    else if (mode == QLatin1String("styria_clash")) _tick_styria_clash(host, cfg, st, my_x, my_z, my_team);
    else if (mode == QLatin1String("survival")) _tick_survival(host, cfg, my_x, my_z);
    else if (mode == QLatin1String("battle_arena")) _tick_battle_arena(host, cfg, st, my_x, my_z, my_team);
    else tick_generic(host, my_x, my_z, my_team);
    return true;
}

void EventAIController::revive_in_event(const EventAIConfig& cfg, const boost::json::object& st,
                                        const QString& mode) {
    if (!auto_revive_on(cfg, mode)) return;
    // A respawn time that is not a finite number, or is negative, reads as 0.
    double respawn = finite_number(json::get(st, "respawn_sec")).value_or(0.0);
    if (respawn < 0.0) respawn = 0.0;
    // The wait runs from the last revive stamp, not from the moment of death. With the stamp at
    // 500 and the clock at 504, a respawn time of 2 gives a wait of 3.5 and the request goes out,
    // while 10 gives a wait of 10 and nothing is sent.
    const double wait = std::max(kMinReviveWait, respawn);
    if (now_ - _last_revive_ts < wait) return;
    _last_revive_ts = now_;
    ws.revive_in_event();
}

void EventAIController::tick_generic(EventAIHost& host, double my_x, double my_z, const QString& my_team) {
    // Bosses sort ahead of distance, so a boss at 60 is chosen over an ordinary monster at 5.
    if (const Entity* m = first_monster(my_x, my_z, false, 80.0)) {
        _engage(host, *m);
        return;
    }
    if (const Entity* p = nearest(_find_enemy_players(my_x, my_z, my_team, true, 80.0))) _engage(host, *p);
}

// ---- Bridges -------------------------------------------------------------------

void EventAIController::_engage(EventAIHost& host, const Entity& target) {
    // A copy: the attack step may change the table the target lives in.
    const Entity copy = target;
    host._engage_target(now_, ws.stats, copy);
}

void EventAIController::_do_buffs(EventAIHost& host) { host._check_buffs_and_imbue(now_); }

void EventAIController::_do_potions(EventAIHost& host, const CharacterStats& stats) {
    host._check_protection(now_, stats);
}

void EventAIController::_walk_step(EventAIHost& host, double tx, double tz) {
    // A step that comes too early is dropped, not queued: after one at 10.0, a call at 10.5 does
    // nothing and one at 10.8 walks.
    if (now_ - _last_move_ts < kWalkSpacing) return;
    _last_move_ts = now_;
    host._walk_to(tx, tz);
}

void EventAIController::_log_throttled(const QString& msg, double interval) {
    // The interval is that of the new message, and a line held back is lost. After a line at 100,
    // a message with interval 6 is dropped at 105 and written at 107.
    if (now_ - _last_log_ts < interval) return;
    _last_log_ts = now_;
    ws.log(msg);
}

}  // namespace orvex
