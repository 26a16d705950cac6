// Capture the flag: carry the flag home, hunt its carrier, take a free
// flag, then fight players and monsters. One action per tick.

#include "bot/event_ai.h"
#include "bot/event_ai_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

using namespace event_ai_detail;

namespace {

constexpr double kTakeReach = 4.5;
constexpr double kFlagRequestSpacing = 2.0;
constexpr double kCtfRadius = 60.0;
constexpr double kCarryLineInterval = 5.0;

// The flag's holder as the server names it: an entity id or a character
// name. A value that is neither a number nor text names nobody.
struct Holder {
    std::optional<qint64> id;
    QString name;
    bool names_anyone() const { return id || !name.isEmpty(); }
    bool is(const Entity& e) const {
        if (id && e.entity_id == *id) return true;
        return !name.isEmpty() && equals_ci(e.name, name);
    }
};

Holder read_holder(const boost::json::value* v) {
    Holder h;
    if (!v) return h;
    if (v->is_string()) {
        h.name = QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size()));
        // An id written as text matches the entity of that id.
        bool ok = false;
        const qint64 n = h.name.toLongLong(&ok);
        if (ok && QString::number(n) == h.name) h.id = n;
    } else if (v->is_number()) {
        h.id = json::id_number(v);
        h.name = QString::fromStdString(json::text_of(v));
    }
    return h;
}

}  // namespace

std::optional<std::pair<double, double>> EventAIController::own_base(const boost::json::object& st,
                                                                     const QString& my_team) {
    if (auto p = pair_point(json::get(st, "our_base"))) return p;
    if (my_team.isEmpty()) return std::nullopt;
    if (const auto* bases = list_of(st, "bases"))
        for (const auto& b : *bases) {
            const auto* rec = json::as_object(&b);
            if (!rec || lower_text(*rec, "team") != my_team) continue;
            if (auto p = record_point(b)) return p;
        }
    return std::nullopt;
}

void EventAIController::_tick_ctf(EventAIHost& host, const EventAIConfig& cfg, const boost::json::object& st,
                                  double my_x, double my_z, const QString& my_team) {
    const bool carrying = json::truthy(json::get(st, "my_carrying_flag"));

    // 1. Home with the flag.
    if (carrying && cfg.ctf_carry_home)
        if (const auto base = own_base(st, my_team)) {
            _walk_step(host, base->first, base->second);
            _log_throttled(QStringLiteral("[🚩 CTF AI] Bayrak bizde — kendi üssümüze taşınıyor!"), kCarryLineInterval);
            return;
        }

    const boost::json::value* held_by = json::get(st, "flag_held_by");
    const bool held = json::truthy(held_by);

    // 2. The carrier, unless he is a team mate.
    if (held && !carrying && cfg.ctf_focus_carrier) {
        const Holder holder = read_holder(held_by);
        if (holder.names_anyone())
            for (const auto& [id, ent] : ws.entities) {
                if (!_is_alive_entity(ent) || !holder.is(ent)) continue;
                const QStringView team = _get_entity_team(ent);
                if (my_team.isEmpty() || !equals_ci(team, my_team)) return _engage(host, ent);
            }
    }

    // 3. A free flag: take it within reach, else walk to it.
    if (!held && cfg.ctf_take_flag) {
        std::optional<Point> flag = pair_point(json::get(st, "flag_pos"));
        if (!flag)
            for (const auto& [id, ent] : ws.entities)
                if (!_is_player(ent) && facts(ent).flag) {
                    flag = _entity_pos(ent);
                    break;
                }
        if (flag) {
            if (_dist(my_x, my_z, flag->first, flag->second) <= kTakeReach) {
                if (now_ - _last_flag_ts >= kFlagRequestSpacing) {
                    _last_flag_ts = now_;
                    ws.interact_event_flag(QStringLiteral("take"));
                }
                return;
            }
            return _walk_step(host, flag->first, flag->second);
        }
    }

    // 4, 5. Players, then monsters.
    if (cfg.ctf_kill_players)
        if (const Entity* p = nearest(_find_enemy_players(my_x, my_z, my_team, true, kCtfRadius))) return _engage(host, *p);
    if (cfg.ctf_kill_mobs)
        if (const Entity* m = first_monster(my_x, my_z, false, kCtfRadius)) _engage(host, *m);
}

}  // namespace orvex
