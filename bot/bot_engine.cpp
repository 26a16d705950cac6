// Life cycle, the tick and its step order, target-loss reports.

#include "bot/bot_engine.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

#include "core/client/client_session.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/errors.h"
#include "core/text.h"
#include "core/world/vector3.h"

namespace orvex {

namespace {

// The failure's type as a reader knows it ("std::runtime_error").
QString type_name(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : t.name());
}

}  // namespace

BotEngine::BotEngine(VavUvoWsClient& client, EngineInputs inputs, QObject* parent)
    : QObject(parent),
      ws(client),
      tick_errors_(std::make_unique<TickErrorLog>([this](const SourceText& line) { Q_EMIT log_signal(line); },
                                                  [this] { return ws.now(); })) {
    attach_ui(inputs);
    _drop_ids_session = ws.session_generation();
    // ---- Event AI: the controller and its cape revive ----
    event_ai = std::make_unique<EventAIController>(ws);
    steps._tick_pvp_cape_revive = [this](double, const EventAIConfig& cfg) {
        return event_ai && event_ai->_tick_pvp_cape_revive(cfg);
    };
    // ---- end of the event AI block ----
    steps._check_protection = [this](double now, const CharacterStats& st) { _check_protection(now, st); };
    steps._is_buffer_only_mode = [this] { return _is_buffer_only_mode(); };
    steps._check_combat_and_targeting = [this](double now, const CharacterStats& st) {
        _check_combat_and_targeting(now, st);
    };
    steps._check_buffs_and_imbue = [this](double now) { _check_buffs_and_imbue(now); };
    steps._is_buff_before_walk_enabled = [this] { return _is_buff_before_walk_enabled(); };
    steps.has_pending_self_buffs = [this](double now) { return has_pending_self_buffs(now); };
    steps._handle_character_death = [this](double now) { _handle_character_death(now); };
    steps._check_town_return_triggers = [this](double now, const CharacterStats& st) {
        return _check_town_return_triggers(now, st);
    };
    steps._check_party_resurrect = [this](double now, const CharacterStats& st) { _check_party_resurrect(now, st); };
    steps._check_looting = [this](const CharacterStats& st) { _check_looting(st); };
    steps._check_quest_slot_navigation = [this](double now, const CharacterStats& st) {
        _check_quest_slot_navigation(now, st);
    };
    timer = new QTimer(this);
    timer->setInterval(tick_interval_ms_);
    connect(timer, &QTimer::timeout, this, &BotEngine::_bot_tick);
}

BotEngine::~BotEngine() = default;

void BotEngine::attach_ui(EngineInputs inputs) {
    main_win = inputs.main_win;
    page_skills = inputs.page_skills;
    page_protect = inputs.page_protect;
    page_training = inputs.page_training;
    page_loot = inputs.page_loot;
    page_radar = inputs.page_radar;
    page_events = inputs.page_events;
    page_quests = inputs.page_quests;
}

void BotEngine::set_tick_interval_ms(int ms) {
    tick_interval_ms_ = std::max(1, ms);
    timer->setInterval(tick_interval_ms_);
}

void BotEngine::start() {
    // The timer belongs to this thread; an assert alone would vanish in a
    // release build.
    if (QThread::currentThread() != thread()) {
        refuse_off_thread(QStringLiteral("BotEngine.start"));
        return;
    }
    is_active_ = true;
    attack_rotation_idx = 0;
    current_target_id.reset();
    _skill_cooldowns.clear();
    _active_buff_expires.clear();
    _last_pb_cast_time = 0.0;
    _death_handled = false;
    _death_detected_at = 0.0;
    _pending_town_return.reset();
    ws._town_trip_short.reset();  // the stop in town is over
    ws._town_trip_short_at_area = false;
    ws._town_trip_lost_way.reset();
    engage_outcome_.reset();
    hold_ = HoldProgress{};
    _ignored_targets.clear();
    if (page_loot && ws.is_running.load()) {
        try {
            page_loot->_on_sync_pet_settings();
        } catch (...) {
            // The pet's settings are the loot tab's business; the start goes on.
        }
    }
    timer->start(tick_interval_ms_);
    Q_EMIT log_signal(QStringLiteral("[+] Bot Motoru Başlatıldı! Otomatik avlanma ve koruma devrede."));
    Q_EMIT running_changed(true);
}

void BotEngine::drop_zone_plans() {
    const bool had_target = current_target_id.has_value();
    current_target_id.reset();
    engage_outcome_.reset();
    hold_ = HoldProgress{};
    _walk_stuck_count = 0;
    _last_walk_pos.reset();
    _pb_walk.reset();
    if (had_target) Q_EMIT target_changed(0);
}

void BotEngine::refuse_off_thread(const QString& routine) {
    // The line, like every signal of the engine, goes out on its own thread.
    QMetaObject::invokeMethod(
        this, [this, line = off_owner_line(routine)] { Q_EMIT log_signal(line); }, Qt::QueuedConnection);
}

void BotEngine::stop() {
    if (QThread::currentThread() != thread()) {
        refuse_off_thread(QStringLiteral("BotEngine.stop"));
        return;
    }
    is_active_ = false;
    timer->stop();
    event_claim_.release();
    current_target_id.reset();
    // The hunt that took over from a walk back given up ends here: what the
    // status bar said of that walk goes with it.
    ws._town_trip_walk_gave_up.reset();
    // The hunt's route goes with it: left on the map, a later route of
    // another owner to the same point (the town trip's walk back to the
    // training centre) would be taken for it and held.
    drop_own_route();
    // The user's one stop control stops the character's lure too, as the
    // town return does.
    if (page_skills) {
        try {
            if (page_skills->_lure_running()) page_skills->stop_lure_loop();
        } catch (...) {
            // The lure loop's own failure does not hold the stop.
        }
    }
    if (ws.connected_for_requests()) {
        try {
            ws.stop_move();
        } catch (...) {
        }
    }
    Q_EMIT log_signal(QStringLiteral("[-] Bot Motoru Durduruldu."));
    Q_EMIT running_changed(false);
}

// ---- The tick ----------------------------------------------------------------

template <class F>
bool BotEngine::guarded(const char* step, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        tick_errors_->report(QString::fromLatin1(step), type_name(typeid(e)), error_text(e));
    } catch (...) {
        tick_errors_->report(QString::fromLatin1(step), QStringLiteral("unknown"),
                             error_text(std::current_exception()));
    }
    return false;
}

void BotEngine::start_for_another_character() {
    const bool had_target = current_target_id.has_value();
    static_cast<EngineCharacterState&>(*this) = EngineCharacterState{};
    if (had_target) Q_EMIT target_changed(0);
    if (page_protect) guarded("update_revive_scroll_used", [&] { page_protect->update_revive_scroll_used(0); });
}

void BotEngine::_bot_tick() {
    // Each step has its own guard; this one catches what the order itself
    // might raise.
    guarded("_do_bot_tick", [this] { _do_bot_tick(); });
}

void BotEngine::_do_bot_tick() {
    // Reports that arrived before this tick come first, so a death is never
    // missed because the timer fired before the queued call.
    drain_target_losses();

    // 1. Session.
    if (!is_active_ || !ws.connected_for_requests()) {
        stop();
        return;
    }
    // Opening or closing: nothing could go out, so nothing is decided.
    if (!ws.requests_reach_server()) return;

    // 2. One moment and the live record for every step.
    const double now = ws.now();
    const CharacterStats& st = ws.stats;

    // 3. Event-AI settings.
    EventAIConfig ev_cfg;
    if (page_events) guarded("get_event_ai_config", [&] { ev_cfg = page_events->get_event_ai_config(); });

    // 4. Event take-over. While it is on, the event holds the character's
    // claim (taken as soon as nobody else holds it: the walks of the old
    // zone end at the transfer), so no other owner starts meanwhile.
    if (event_ai) {
        bool took_over = false;
        bool in_event = false;
        guarded("event_ai.tick", [&] {
            in_event = event_ai->is_event_active() && ev_cfg.enabled;
            if (in_event) took_over = event_ai->tick(*this, ev_cfg);
        });
        if (!in_event)
            event_claim_.release();
        else if (!event_claim_.held())
            event_claim_ = ws.claim_steering(SteeringKind::Event);
        if (took_over) return;
    } else {
        event_claim_.release();
    }
    if (steps._tick_pvp_cape_revive)
        guarded("_tick_pvp_cape_revive", [&] { steps._tick_pvp_cape_revive(now, ev_cfg); });

    // 5. Death: ends the tick even without a death handler.
    if (st.is_dead()) {
        if (steps._handle_character_death)
            guarded("_handle_character_death", [&] { steps._handle_character_death(now); });
        return;
    }

    // 6. Back to life.
    if (_death_handled) {
        _death_handled = false;
        _death_detected_at = 0.0;
        _death_scroll_tried_at = 0.0;
        if (page_protect)
            guarded("set_revive_status", [&] {
                page_protect->set_revive_status(QStringLiteral("Canlandı — Bot kaldığı yerden devam ediyor."),
                                                QStringLiteral("#4ADE80"));
            });
    }

    // 7. Protection.
    if (steps._check_protection) guarded("_check_protection", [&] { steps._check_protection(now, st); });

    // 8. Return-scroll hold: only protection runs while the scroll is cast.
    if (now < ws._return_channel_until) return;

    // 9. Town return.
    if (steps._check_town_return_triggers) {
        bool owned = false;
        guarded("_check_town_return_triggers", [&] { owned = steps._check_town_return_triggers(now, st); });
        if (owned) {
            // The town return or trip has her now: the hunt's route goes (see stop).
            drop_own_route();
            return;
        }
    }

    // Another owner steers the character (a walk to a town NPC, a map
    // walk, the caravan, ...): targets, walks, buffs and looting wait until
    // it lets go, so the two never pull her two ways. Quest automation
    // moves nothing and goes on. The exceptions: the lure loop waiting at
    // its centre fights what she pulled there, and an owner that holds her
    // standing at an NPC lets her answer a monster that hits her there.
    // The event's own claim is this engine's: its steps run as always.
    if (const std::optional<SteeringOwner> owner = ws.steering_owner(); owner && !event_claim_.held()) {
        if (page_quests) guarded("run_automation_tick", [&] { page_quests->run_automation_tick(); });
        if (owner->kind == SteeringKind::Lure && fight_at_lure_centre(now, st)) return;
        if (owner->standing && defend_where_she_stands(now, st)) return;
        // The route the hunt handed the map would go on sending its points.
        drop_own_route();
        return;
    }

    // 10, 11.
    if (steps._check_buffs_and_imbue) guarded("_check_buffs_and_imbue", [&] { steps._check_buffs_and_imbue(now); });
    if (steps._check_party_resurrect)
        guarded("_check_party_resurrect", [&] { steps._check_party_resurrect(now, st); });

    // 12. Pre-walk buff hold.
    {
        bool hold = false;
        guarded("pre_walk_buff_hold", [&] {
            if (!steps._is_buff_before_walk_enabled || !steps._is_buff_before_walk_enabled()) return;
            hold = !_sb_saved_primary_weapon.isEmpty() ||
                   (steps.has_pending_self_buffs && steps.has_pending_self_buffs(now));
            if (hold && st.motion) ws.stop_move();
        });
        if (hold) return;
    }

    // 13. A buff has a shield or another weapon out: no lure, no combat.
    if (_sb_saved_primary_weapon.isEmpty()) {
        // 14.
        bool buffer_only = false;
        if (steps._is_buffer_only_mode)
            guarded("_is_buffer_only_mode", [&] { buffer_only = steps._is_buffer_only_mode(); });
        // 15. Lure, else 16. event overlays or combat.
        bool lured = false;
        if (!buffer_only && page_skills) {
            guarded("lure", [&] {
                if (!page_skills->chk_lure_enable()) return;
                lured = true;
                if (!page_skills->_lure_running()) page_skills->start_lure_loop();
                page_skills->tick_lure_engine();
            });
        }
        if (!lured) {
            bool overlay = false;
            // Outside events the controller's answer is the overlays'; the
            // target they engage is judged like the hunt's own.
            if (event_ai && ev_cfg.enabled)
                guarded("event_ai.tick", [&] {
                    overlay = event_ai->tick(*this, ev_cfg);
                    if (overlay) judge_hold(now);
                });
            if (!overlay && steps._check_combat_and_targeting)
                guarded("_check_combat_and_targeting", [&] { steps._check_combat_and_targeting(now, st); });
        }
    }

    // 17.
    if (steps._check_looting) guarded("_check_looting", [&] { steps._check_looting(st); });
    // 18.
    if (page_quests) guarded("run_automation_tick", [&] { page_quests->run_automation_tick(); });
    // 19.
    if (steps._check_quest_slot_navigation)
        guarded("_check_quest_slot_navigation", [&] { steps._check_quest_slot_navigation(now, st); });
}

// ---- The lure loop's centre fight ----------------------------------------------

// The one step that runs under another owner: while the lure loop waits at
// its centre for what it pulled, the combat step fights the monsters of the
// loop's circle there (not the training area's), so the count falls and
// the loop goes on. A buff's weapon swap or buffer-only mode keeps it out,
// as in the hunt's own order.
bool BotEngine::fight_at_lure_centre(double now, const CharacterStats& st) {
    if (!page_skills || !steps._check_combat_and_targeting || !_sb_saved_primary_weapon.isEmpty()) return false;
    std::optional<LureCentreFight> circle;
    guarded("lure_centre_fight", [&] {
        if (!_is_buffer_only_mode()) circle = page_skills->lure_centre_fight();
    });
    if (!circle) return false;
    lure_fight_area_ = TrainingBounds{circle->cx, circle->cz, circle->r};
    guarded("_check_combat_and_targeting", [&] { steps._check_combat_and_targeting(now, st); });
    lure_fight_area_.reset();
    return true;
}

// ---- Defence where she stands -------------------------------------------------

// An owner holding her at an NPC keeps the hunt's steps out, but a monster
// that follows her there (one whose aggro she had) would hit her until
// the owner lets go. She answers it from the spot: the combat step's
// attack on that one monster, in range or not at all (no closing in, no
// walk back to a centre, no other target chosen). A buff's weapon swap or
// buffer-only mode keeps it out, as in the hunt's own order.
const Entity* BotEngine::monster_hitting_her(double now, const CharacterStats& st) const {
    const std::optional<LastAttacker>& hit = ws._last_attacker;
    if (!hit || hit->entity_id == 0) return nullptr;
    // A clock set back counts as no time passed.
    if (now - hit->ts > DEFENCE_HIT_RECENT_S) return nullptr;
    const Entity* e = ws.entities.find(hit->entity_id);
    if (!e || e->hp == 0 || !e->is_alive) return nullptr;
    const QString& t = e->entity_type;
    if (t != QLatin1String("monster") && t != QLatin1String("unique") && t != QLatin1String("mob")) return nullptr;
    if (!std::isfinite(e->position.x) || !std::isfinite(e->position.z)) return nullptr;
    if (ground_distance(e->position.x, e->position.z, st.position.x, st.position.z) > DEFENCE_REACH_M) return nullptr;
    return e;
}

bool BotEngine::defend_where_she_stands(double now, const CharacterStats& st) {
    const Entity* attacker = nullptr;
    guarded("defence_at_npc", [&] {
        if (!_sb_saved_primary_weapon.isEmpty() || _is_buffer_only_mode() || !own_position_known(st)) return;
        attacker = monster_hitting_her(now, st);
    });
    // The spot belongs to the owner that held her there.
    const std::optional<SteeringOwner> owner = ws.steering_owner();
    if (defence_spot_ && (!owner || owner->since != defence_spot_->owner_since)) defence_spot_.reset();
    if (!attacker) {
        // The fight is over (or was never on): the target it set goes.
        if (defended_from_ && current_target_id == defended_from_) {
            current_target_id.reset();
            Q_EMIT target_changed(0);
        }
        defended_from_.reset();
        defence_told_.reset();
        bool stepped = false;
        guarded("defence_step_back", [&] { stepped = defence_step_back(now, st); });
        return stepped;
    }
    const qint64 id = attacker->entity_id;
    const QString name = text::plain_line(attacker->name);
    if (!defence_spot_ && owner) defence_spot_ = DefenceSpot{owner->since, {st.position.x, st.position.z}, {}};
    if (defence_spot_) defence_spot_->back_since.reset();
    if (defended_from_ != id) defence_told_.reset();
    defended_from_ = id;
    if (current_target_id != id) {
        current_target_id = id;
        Q_EMIT target_changed(id);
    }
    // Any other target the step might look for stays within her reach.
    lure_fight_area_ = TrainingBounds{st.position.x, st.position.z, DEFENCE_REACH_M};
    stand_still_ = true;
    engage_outcome_.reset();
    guarded("_engage_target", [&] { _engage_target(now, st, *attacker); });
    stand_still_ = false;
    lure_fight_area_.reset();
    // Told once per fight, once her first answer went out.
    if (defence_told_ != id && engage_outcome_ && engage_outcome_->target_id == id && engage_outcome_->attack_sent) {
        defence_told_ = id;
        const bool off_spot = defence_spot_ && ground_distance(st.position.x, st.position.z, defence_spot_->at.first,
                                                               defence_spot_->at.second) > DEFENCE_AT_SPOT_M;
        Q_EMIT log_signal(
            off_spot ? SourceText(QStringLiteral("[🛡️ Savunma] {1} vuruyor — birkaç adım öteden karşılık verildi; "
                                                 "ardından yerine dönülecek."),
                                  {plain(name)})
                     : SourceText(QStringLiteral("[🛡️ Savunma] {1} vuruyor — yerinden ayrılmadan karşılık veriliyor."),
                                  {plain(name)}));
    }
    return true;
}

void BotEngine::defence_step(double now, const CharacterStats& st, const Entity& target, double reach) {
    if (!defence_spot_ || !std::isfinite(reach)) return;
    const auto [sx, sz] = defence_spot_->at;
    const double mx = target.position.x, mz = target.position.z;
    // The point of the line from the monster to the spot that lies well
    // within reach of it; the spot itself when that reaches.
    const double want = std::max(DEFENCE_STEP_MIN_REACH_M, reach - DEFENCE_STEP_INSIDE_M);
    const double spot_dist = ground_distance(sx, sz, mx, mz);
    GroundPoint to{sx, sz};
    if (spot_dist > reach) {
        if (spot_dist - want > DEFENCE_STEP_M) return;  // beyond the step's bound: she stays
        to = {mx + (sx - mx) / spot_dist * want, mz + (sz - mz) / spot_dist * want};
    }
    if (ground_distance(st.position.x, st.position.z, to.first, to.second) <= DEFENCE_AT_SPOT_M) return;
    if (st.motion && ground_distance(st.motion->tx, st.motion->tz, to.first, to.second) <= DEFENCE_AT_SPOT_M) return;
    if (now - defence_step_at_ < DEFENCE_STEP_GAP_S && now >= defence_step_at_) return;
    defence_step_at_ = now;
    ws.move_to(to.first, to.second);
}

bool BotEngine::defence_step_back(double now, const CharacterStats& st) {
    if (!defence_spot_) return false;
    const auto [sx, sz] = defence_spot_->at;
    if (!own_position_known(st) || ground_distance(st.position.x, st.position.z, sx, sz) <= DEFENCE_AT_SPOT_M) {
        defence_spot_.reset();
        return false;
    }
    if (!defence_spot_->back_since) defence_spot_->back_since = now;
    // A spot she cannot get back to is given up (a clock set back counts
    // as no time passed).
    if (now - *defence_spot_->back_since > DEFENCE_BACK_S) {
        defence_spot_.reset();
        return false;
    }
    if (st.motion && ground_distance(st.motion->tx, st.motion->tz, sx, sz) <= DEFENCE_AT_SPOT_M) return false;
    if (now - defence_step_at_ < DEFENCE_STEP_GAP_S && now >= defence_step_at_) return false;
    defence_step_at_ = now;
    return ws.move_to(sx, sz);
}

bool BotEngine::own_route_on_hold() {
    if (!handed_destination_ || !page_radar || page_radar->destination_point() != *handed_destination_) return false;
    const std::optional<SteeringOwner> owner = ws.steering_owner();
    return owner && !event_claim_.held() && owner->kind != SteeringKind::Lure;
}

void BotEngine::drop_own_route() {
    if (!handed_destination_) return;
    const GroundPoint handed = *handed_destination_;
    handed_destination_.reset();
    // Only the hunt's own: a route somebody else set since stays.
    if (!page_radar || page_radar->waypoints().empty() || page_radar->destination_point() != handed) return;
    guarded("drop_own_route", [&] {
        page_radar->clear_waypoints();
        page_radar->update();
    });
}

// ---- Target-loss reports -----------------------------------------------------

void BotEngine::report_target_lost(std::optional<qint64> lost_id) {
    pending_target_losses_.push_back(lost_id);
    if (target_loss_drain_queued_) return;
    target_loss_drain_queued_ = true;
    QMetaObject::invokeMethod(this, [this] { drain_target_losses(); }, Qt::QueuedConnection);
}

void BotEngine::drain_target_losses() {
    target_loss_drain_queued_ = false;
    while (!pending_target_losses_.empty()) {
        const std::optional<qint64> id = pending_target_losses_.front();
        pending_target_losses_.pop_front();
        guarded("on_target_lost", [&] { on_target_lost(id); });
    }
}

void BotEngine::count_kill(qint64 id) {
    if (ws.book_kill(id)) Q_EMIT kill_counted();
}

bool BotEngine::was_kill_counted(qint64 id) const { return ws.was_kill_booked(id); }

}  // namespace orvex
