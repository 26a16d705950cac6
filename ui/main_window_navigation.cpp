// Walking to a point: the plan (a teleport hop when the planner picks one),
// the walk that follows the hop's arrival, the walk held back for the
// pre-walk buffs, the town loop's buff request, the map's stop and return
// commands, and the rule that a stop ends whatever navigation is under way.
//
// Plans run as one task on the window's scope: a newer request cancels the
// older plan, whose result is dropped, and the close path cancels it with
// the window's other tasks. Interface thread only; times on `ws.now()`.

#include <QStatusBar>
#include <QTimer>
#include <cmath>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "ui/main_window.h"
#include "ui/map/tactical_map_widget.h"

namespace orvex {

namespace {

QString xz(double x, double z) { return text::fixed(x, 1) + QStringLiteral(", ") + text::fixed(z, 1); }

QString u8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

SourceText no_route_line(double tx, double tz) {
    return SourceText(QStringLiteral("[-] Hedefe ulaşılabilir bir rota bulunamadı: ({1})"), {plain(xz(tx, tz))});
}

// "<head>: <what the failure said>".
SourceText error_line(const char* head, const std::exception& e) {
    return SourceText(QString::fromUtf8(head) + QStringLiteral(": {1}"), {error_text(e)});
}

bool finite_pair(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

void OrvexMainWindow::clear_route() {
    if (TacticalMapWidget* map = map_widget()) {
        map->clear_waypoints();
        map->update();
    }
}

void OrvexMainWindow::start_walk(const std::vector<GroundPoint>& path, GroundPoint destination) {
    TacticalMapWidget* map = map_widget();
    if (map) {
        map->set_destination_point(destination);
        map->set_waypoints(path, std::nullopt);
        map->update();
    }
    ws->move_to(path.front().first, path.front().second);
}

void OrvexMainWindow::_action_navigate_to(double target_x, double target_z) {
    try {
        // The newest request wins: an older plan's result is dropped.
        nav_task_.cancel();
        arrival_zone_.clear();
        // A hop the engine asks again for once its minute is up is given
        // up with its line here, before the status tick could see it.
        give_up_stale_teleport_walk();
        const Vector3& pos = ws->stats.position;
        NavPoint start{pos.x, pos.z};
        std::optional<double> py = pos.y;
        if (std::abs(pos.x) < 0.01 && std::abs(pos.z) < 0.01) {
            // No position from the server yet: the map's last reported one,
            // never written into the character record; none at all: no plan.
            TacticalMapWidget* map = map_widget();
            if (!map || !map->_has_received_pos) {
                _append_log(no_route_line(target_x, target_z));
                return;
            }
            start = {map->player_x, map->player_z};
            py = NAV_MESH().sample_floor_y_known(start.first, start.second);
        }
        if (!finite_pair(target_x, target_z) || !finite_pair(start.first, start.second)) {
            _append_log(no_route_line(target_x, target_z));
            return;
        }
        if (py && !std::isfinite(*py)) py.reset();
        const TacticalMapWidget* map = map_widget();
        const bool allow_teleport = map ? map->auto_teleport : true;
        nav_task_ = tasks_.spawn(navigate_task(target_x, target_z, start, py, allow_teleport),
                                 QStringLiteral("navigation plan"));
    } catch (const std::exception& e) {
        _append_log(error_line("[-] Rota hatası", e));
    }
}

Task<> OrvexMainWindow::navigate_task(double tx, double tz, NavPoint start, std::optional<double> py,
                                      bool allow_teleport) {
    try {
        // The task is chosen first and awaited in a plain statement: awaits
        // inside a conditional or a branch misplace their temporaries'
        // lifetimes under GCC 12.
        Task<SmartRoute> plan = nav_planner.plan_smart_route
                                    ? nav_planner.plan_smart_route(start, {tx, tz}, py, allow_teleport)
                                    : NAV_MESH().plan_smart_route_async(start, {tx, tz}, py, allow_teleport);
        const SmartRoute route = co_await std::move(plan);
        TacticalMapWidget* map = map_widget();
        if (route.path.empty()) {
            // An older pending or held walk stays as it is.
            _append_log(no_route_line(tx, tz));
            clear_route();
            co_return;
        }
        if (route.use_teleport && route.preset) {
            const nav::TeleportPreset& p = *route.preset;
            const QString id = u8(p.id);
            const QString label = u8(p.label);
            if (map) map->set_destination_point({tx, tz});
            // Stored before the request: an arrival raised inside it (the
            // client offline) finds it.
            _pending_teleport_walk = PendingTeleportWalk{tx, tz, label, p.x, p.z, ws->now()};
            if (map) {
                map->set_waypoints(route.path, TeleportHop{id, label, p.x, p.z});
                map->update();
            }
            _append_log(SourceText(QStringLiteral("[⚡] Hedef uzak bölgede ({1}). En yakın ışınlanma noktasına ('{2}') "
                                                  "ışınlanılıyor, ardından ({3}) slotuna otomatik yürünecek..."),
                                   {plain(u8(p.zone).toUpper()), plain(label), plain(xz(tx, tz))}));
            if (!ws->teleport_to_preset(id, p.x, p.z)) {
                // The request never left: nothing will arrive.
                _pending_teleport_walk.reset();
                clear_route();
            }
            co_return;
        }
        _pending_teleport_walk.reset();
        start_walk(route.path, route.path.back());
        if (route.path.size() > 1)
            _append_log(SourceText(QStringLiteral("[*] Güvenli rota oluşturuldu ({1} adım) -> Hedef: ({2})"),
                                   {plain(QString::number(route.path.size())), plain(xz(tx, tz))}));
        else
            _append_log(SourceText(QStringLiteral("[*] Doğrudan rotada yürünülüyor: X={1}, Z={2}"),
                                   {plain(text::fixed(tx, 1)), plain(text::fixed(tz, 1))}));
    } catch (const std::exception& e) {
        _append_log(error_line("[-] Rota hatası", e));
    }
}

void OrvexMainWindow::_on_teleport_arrived_walk() {
    if (!_pending_teleport_walk) return;
    try {
        const PendingTeleportWalk walk = *_pending_teleport_walk;
        if (teleport_walk_expired(walk, ws->now())) {
            _pending_teleport_walk.reset();
            return;
        }
        CharacterStats& st = ws->stats;
        const double cur_x = st.position.x;
        const double cur_z = st.position.z;
        if (!teleport_walk_in_reach(cur_x, cur_z, walk)) return;  // not there yet
        // Consumed: a second trigger finds nothing.
        _pending_teleport_walk.reset();
        TacticalMapWidget* map = map_widget();
        const QString zone = NAV_MESH().zone_for_coords(cur_x, cur_z);
        make_zone_current(zone);
        arrival_zone_ = zone;
        arrival_zone_at_ = ws->now();
        if (map) {
            map->set_zone(zone);
            map->center_on_player();
        }
        // Only where the store knows the floor; elsewhere the server's height.
        if (auto y = NAV_MESH().sample_floor_y_known(cur_x, cur_z, st.position.y)) st.position.y = *y;
        if (map) map->update_stats(st);
        if (std::hypot(cur_x - walk.target_x, cur_z - walk.target_z) <= TELEPORT_TARGET_REACHED_M) {
            clear_route();
            _append_log(SourceText(QStringLiteral("[+] '{1}' ışınlanma hedefine ulaşıldı: ({2})"),
                                   {plain(walk.preset_label), plain(xz(cur_x, cur_z))}));
            return;
        }
        nav_task_.cancel();
        std::optional<double> cur_y = st.position.y;
        if (!std::isfinite(*cur_y)) cur_y.reset();
        nav_task_ = tasks_.spawn(arrival_walk_task(walk, cur_x, cur_z, cur_y), QStringLiteral("teleport arrival"));
    } catch (const std::exception& e) {
        _append_log(error_line("[-] Işınlanma sonrası varış hatası", e));
    }
}

Task<> OrvexMainWindow::arrival_walk_task(PendingTeleportWalk walk, double cur_x, double cur_z,
                                          std::optional<double> cur_y) {
    try {
        const double tx = walk.target_x;
        const double tz = walk.target_z;
        Task<NavRoute> search = nav_planner.find_path ? nav_planner.find_path({cur_x, cur_z}, {tx, tz}, cur_y)
                                                      : NAV_MESH().find_path_async({cur_x, cur_z}, {tx, tz}, cur_y);
        NavRoute path = co_await std::move(search);
        if (path.empty()) path = {{text::round2(tx), text::round2(tz)}};
        if (bot_engine && (buff_before_walk_enabled ? buff_before_walk_enabled()
                                                    : bot_engine->_is_buff_before_walk_enabled())) {
            ws->_teleported_flag = true;
            deferred_error_logged_ = false;
            if (run_buff_step_guarded()) {
                // While the buffs go up the map shows the destination but
                // holds no route (the hop's marker goes too): its tick would
                // send the held walk's moves. The walk hands it the route.
                if (TacticalMapWidget* map = map_widget()) {
                    map->clear_waypoints();
                    map->set_destination_point({tx, tz});
                    map->update();
                }
                _deferred_walk_after_buff = DeferredWalk{tx, tz, path, walk.preset_label, ws->now()};
                if (!_deferred_walk_timer->isActive()) _deferred_walk_timer->start();
                _append_log(SourceText(QStringLiteral("[🛡️ Buff Önceliği] '{1}' noktasına varıldı! Önce eksik bufflar "
                                                      "basılıyor, ardından ({2}) hedefine yürünecek..."),
                                       {plain(walk.preset_label), plain(xz(tx, tz))}));
                co_return;
            }
        }
        start_walk(path, {tx, tz});  // the hop's marker goes
        _append_log(SourceText(QStringLiteral("[+] '{1}' noktasına varıldı! Şimdi tıklanan hedefe ({2}) yürünülüyor ({3} adım)..."),
                               {plain(walk.preset_label), plain(xz(tx, tz)), plain(QString::number(path.size()))}));
    } catch (const std::exception& e) {
        _append_log(error_line("[-] Işınlanma sonrası varış hatası", e));
    }
}

void OrvexMainWindow::_on_waypoint_reached(double next_x, double next_z) {
    try {
        // The hunt's route waits while another owner steers, until the
        // engine drops it at its next tick: a point sent meanwhile would
        // pull her off that owner's walk or away from its NPC.
        if (bot_engine && bot_engine->own_route_on_hold()) {
            bot_engine->drop_own_route();
            return;
        }
        ws->move_to(next_x, next_z);
    } catch (const std::exception& e) {
        _append_log(error_line("[-] Ara nokta hatası", e));
    }
}

// ---- Pre-walk buffs -------------------------------------------------------------

bool OrvexMainWindow::run_buff_step_guarded() {
    try {
        return pre_walk_buff_step ? pre_walk_buff_step() : (bot_engine && bot_engine->run_pre_walk_buff_step());
    } catch (const std::exception& e) {
        // Logged once per held walk; the wait goes on until its limit.
        if (!deferred_error_logged_) {
            deferred_error_logged_ = true;
            _append_log(error_line("[-] Ön yürüyüş buff adımı hatası", e));
        }
        return true;
    }
}

void OrvexMainWindow::_tick_deferred_walk_after_buff() {
    if (!_deferred_walk_after_buff) {
        _deferred_walk_timer->stop();
        return;
    }
    const bool timed_out = ws->now() - _deferred_walk_after_buff->started_at >= DEFERRED_WALK_MAX_WAIT_S;
    if (!timed_out && bot_engine && run_buff_step_guarded()) return;
    _deferred_walk_timer->stop();
    const DeferredWalk walk = std::move(*_deferred_walk_after_buff);
    _deferred_walk_after_buff.reset();
    if (walk.path.empty()) return;
    try {
        start_walk(walk.path, {walk.target_x, walk.target_z});
        _append_log(SourceText(QStringLiteral("[+] Bufflar tamamlandı! '{1}' noktasından ({2}) hedefine yürünülüyor ({3} adım)..."),
                               {plain(walk.plabel), plain(xz(walk.target_x, walk.target_z)),
                                plain(QString::number(walk.path.size()))}));
    } catch (const std::exception& e) {
        _append_log(error_line("[-] Rota hatası", e));
    }
}

void OrvexMainWindow::_on_pre_walk_buff_tick() {
    bool answer = false;
    try {
        if (bot_engine) answer = pre_walk_buff_step ? pre_walk_buff_step() : bot_engine->run_pre_walk_buff_step();
    } catch (const std::exception& e) {
        // The answer false ends the loop's wait, so this is once per wait.
        _append_log(error_line("[-] Ön yürüyüş buff adımı hatası", e));
        answer = false;
    }
    ws->_pre_walk_buff_pending = answer;
}

// ---- Commands and the stop rule ----------------------------------------------------

void OrvexMainWindow::drop_navigation() {
    _pending_teleport_walk.reset();
    _deferred_walk_after_buff.reset();
    if (_deferred_walk_timer) _deferred_walk_timer->stop();
    nav_task_.cancel();
    arrival_zone_.clear();
}

void OrvexMainWindow::give_up_stale_teleport_walk() {
    if (!_pending_teleport_walk || !teleport_walk_expired(*_pending_teleport_walk, ws->now())) return;
    _pending_teleport_walk.reset();
    // Only the hop's route: a walk of the engine's own stays.
    if (TacticalMapWidget* map = map_widget(); map && map->teleport_hop) clear_route();
    _append_log(QStringLiteral("[!] Işınlanma gerçekleşmedi; bekleyen yürüyüş bırakıldı."));
}

void OrvexMainWindow::log_and_show(const SourceText& line) {
    _append_log(line);
    if (status_bar) status_bar->showMessage(orvex::render(line), START_REFUSED_SHOWN_MS);
}

std::optional<SourceText> OrvexMainWindow::take_map_walk_claim(const QString& refused) {
    if (map_walk_claim_.held()) return std::nullopt;
    map_walk_claim_ = ws->claim_steering(SteeringKind::MapWalk);
    if (map_walk_claim_) return std::nullopt;
    const std::optional<SteeringOwner> owner = ws->steering_owner();
    // (A claim refused with nobody holding it cannot happen on this thread.)
    const SourceText line = owner ? SourceText(refused, {steering_owner_text(*owner)})
                                  : SourceText(QStringLiteral("[-] Yürüyüş başlamadı."));
    log_and_show(line);
    return line;
}

void OrvexMainWindow::_action_map_walk(double target_x, double target_z) {
    if (closed_ || !ws) return;
    if (take_map_walk_claim(QStringLiteral("[-] Harita yürüyüşü başlamadı: karakteri şu an {1} yönetiyor"))) return;
    map_walk_target_ = GroundPoint{target_x, target_z};
    _action_navigate_to(target_x, target_z);
    end_finished_map_walk();
}

UserWalk OrvexMainWindow::_action_user_walk(double target_x, double target_z) {
    // The page's press may come after the close began (a queued click, a
    // page timer): nothing of the window may send then.
    if (closed_ || !ws) {
        const SourceText line(QStringLiteral("[-] Yürüyüş başlamadı: pencere kapanıyor."));
        _append_log(line);
        return {UserWalk::Outcome::Refused, line};
    }
    if (!finite_pair(target_x, target_z) || NAV_MESH().zone_for_coords(target_x, target_z).isEmpty()) {
        const SourceText line(QStringLiteral("[-] Yürüyüş başlamadı: ({1}) bilinen bir bölgede değil."),
                              {plain(xz(target_x, target_z))});
        log_and_show(line);
        return {UserWalk::Outcome::NoPlace, line};
    }
    end_finished_map_walk();
    // A second press while the walk there runs: the walk goes on as it is.
    constexpr double SAME_TARGET_M = 1.0;
    if (map_walk_claim_.held() && map_walk_target_ &&
        std::hypot(map_walk_target_->first - target_x, map_walk_target_->second - target_z) <= SAME_TARGET_M) {
        const SourceText line(QStringLiteral("[*] Bu noktaya yürüyüş zaten sürüyor: ({1})"),
                              {plain(xz(target_x, target_z))});
        log_and_show(line);
        return {UserWalk::Outcome::UnderWay, line};
    }
    if (std::optional<SourceText> refused =
            take_map_walk_claim(QStringLiteral("⚠️ Karakteri şu an {1} yönetiyor — yürüyüş başlatılmadı.")))
        return {UserWalk::Outcome::Refused, *refused};
    map_walk_target_ = GroundPoint{target_x, target_z};
    _action_navigate_to(target_x, target_z);
    end_finished_map_walk();
    return {};
}

void OrvexMainWindow::end_finished_map_walk() {
    if (!map_walk_claim_.held()) {
        map_walk_target_.reset();
        return;
    }
    if (nav_task_.is_active() || _pending_teleport_walk || _deferred_walk_after_buff) return;
    if (const TacticalMapWidget* map = map_widget(); map && (!map->waypoints().empty() || map->teleport_hop)) return;
    map_walk_claim_.release();
    map_walk_target_.reset();
}

void OrvexMainWindow::_action_nav_stop() {
    map_walk_claim_.release();
    drop_navigation();
    clear_route();
    ws->stop_move();
    _append_log(QStringLiteral("[-] Karakter hareketi durduruldu."));
}

void OrvexMainWindow::_action_return_town() {
    if (closed_ || !ws) return;
    // Like a click on the map: refused while another owner steers (the hunt
    // never claims; the map's own walk is what the return ends). The claim
    // is taken only to learn that, and to take over a stay that gives way:
    // the return itself holds none.
    if (take_map_walk_claim(QStringLiteral("[-] Şehre dönüş başlamadı: karakteri şu an {1} yönetiyor"))) return;
    map_walk_claim_.release();
    map_walk_target_.reset();
    drop_navigation();
    clear_route();
    _append_log(QStringLiteral("[*] Şehre dönüş başlatılıyor (return.start)..."));
    ws->return_to_town();
}

}  // namespace orvex
