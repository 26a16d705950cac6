/*
 * Runs a parsed lure script against the game client, handling at most one command per tick.
 * Starting takes over the commands and clears the progress of a former run; each tick then checks
 * the deadline, the pause rules and the current command, in that order. A MOVE stays current over
 * many ticks until the character arrives or the walk is given up. Waits are stored times that
 * later ticks compare with the clock, so no wait blocks the caller. Routes come from coroutines
 * held in a task scope, and a generation number decides whether a finished search may still write
 * its plan.
 */
#include "ui/tabs/skills/lure_runner.h"

#include <cmath>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/tabs/skills/party_candidates.h"

namespace orvex::skills {

namespace {

const QString GREEN = QStringLiteral("#4ADE80");
const QString AMBER = QStringLiteral("#FBBF24");
const QString RED = QStringLiteral("#EF4444");
const QString GREY = QStringLiteral("#94A3B8");

double ground(double ax, double az, double bx, double bz) { return std::hypot(ax - bx, az - bz); }

// A NaN coordinate makes every distance comparison false, so the "farther than the radius" test
// would not exclude such an entity and it would be counted as standing at the centre.
bool finite_pos(const Entity& e) { return std::isfinite(e.position.x) && std::isfinite(e.position.z); }

bool live_monster(const Entity& e) {
    return (e.entity_type == QLatin1String("monster") || e.entity_type == QLatin1String("unique")) && e.hp > 0 &&
           finite_pos(e);
}

// Distance from p to the segment a-b.
double to_segment(NavPoint p, NavPoint a, NavPoint b) {
    // t is how far along a-b the nearest point lies, held to 0..1 so that it stays on the segment.
    // With a (0, 0) and b (10, 0), p (3, 4) gives t 0.3 and distance 4; p (13, 4) gives 1.3, cut
    // to 1, and distance 5 from b. A segment of no length takes t 0, which avoids the division by
    // zero.
    const double dx = b.first - a.first, dz = b.second - a.second;
    const double len2 = dx * dx + dz * dz;
    double t = len2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dz) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return ground(p.first, p.second, a.first + t * dx, a.second + t * dz);
}

// The state while a step runs: step `step` of `steps`.
SourceText running_line(int step, int steps) {
    return SourceText(QStringLiteral("Çalışıyor ({1}/{2})"), {plain(QString::number(step)), plain(QString::number(steps))});
}

}  // namespace

LureRunner::LureRunner(VavUvoWsClient* ws, LureHost host, LurePathFinder find_path)
    : ws_(ws), host_(std::move(host)), find_path_(std::move(find_path)) {
    // Filled in once here, so plan_task can call the finder without testing it.
    if (!find_path_)
        find_path_ = [](NavPoint from, NavPoint to, std::optional<double> py) {
            return NAV_MESH().find_path_async(from, to, py);
        };
}

LureRunner::~LureRunner() = default;

// With neither a client nor a host clock the time stands at 0, so a deadline set later than that
// does not pass.
double LureRunner::now() const {
    if (ws_) return ws_->now();
    return host_.clock ? host_.clock() : 0.0;
}

bool LureRunner::connected() const { return ws_ && ws_->is_running.load(); }

// The text is kept even when the host takes no state, because tick compares against it to decide
// whether a pause has already been logged.
void LureRunner::show(const SourceText& text, const QString& colour) {
    shown_state_ = text;
    if (host_.set_state) host_.set_state(text, colour);
}

bool LureRunner::start(const LureParse& parse) {
    if (!parse.problems.empty() || !parse.has_move_or_skill()) {
        const bool was = running_;
        // stop writes the grey idle state, so it has to run before the red error below, which
        // would otherwise be overwritten.
        if (was) stop();
        if (host_.log) {
            if (parse.problems.empty()) host_.log(QStringLiteral("Geçerli MOVE veya SKILL komutu bulunamadı!"));
            for (const SourceText& l : lure_problem_lines(parse.problems)) host_.log(l);
        }
        // The parser records problems in line order, so the front one is the first bad line of the
        // script. An empty list means the script had neither MOVE nor SKILL, and there is no line
        // to name.
        show(parse.problems.empty() ? SourceText(QStringLiteral("Hata: Geçersiz Script"))
                                    : SourceText(QStringLiteral("Hata: Geçersiz Script (satır {1})"),
                                                 {plain(QString::number(parse.problems.front().line))}),
             RED);
        return false;
    }
    tasks_.cancel_all();
    commands_ = parse.commands;
    // Fixed for the whole run: the first MOVE, else the reference centre read once now. The
    // monster counts and the centre fight both use this point, so it does not wander with the
    // character.
    center_ = parse.first_move ? parse.first_move
                               : std::optional<LurePoint>(host_.reference_center ? host_.reference_center()
                                                                                 : LurePoint{0.0, 0.0});
    running_ = true;
    idx_ = 0;
    wait_until_ = 0.0;
    step_anchor_.reset();
    centre_wait_since_.reset();
    fight_seen_at_ = -1e18;
    reset_walk();
    const int n = static_cast<int>(commands_.size());
    show(running_line(0, n), GREEN);
    if (host_.log) host_.log(SourceText(QStringLiteral("Lure döngüsü başlatıldı ({1} adım)."), {plain(QString::number(n))}));
    return true;
}

// Also the way out for a refused script and a stalled centre wait. The commands, the index and the
// centre keep their values; start sets them anew. The client is told to stop moving even when no
// walk is under way.
void LureRunner::stop(const SourceText& reason) {
    running_ = false;
    tasks_.cancel_all();
    reset_walk();
    centre_wait_since_.reset();
    if (ws_) ws_->stop_move();
    show(QStringLiteral("Boşta"), GREY);
    if (host_.log)
        host_.log(reason.is_empty() ? SourceText(QStringLiteral("Lure döngüsü durduruldu."))
                                    : SourceText(QStringLiteral("Lure döngüsü durduruldu: {1}"), {reason}));
}

void LureRunner::reset_walk() {
    // -1 matches no command, so the next MOVE counts as a new walk. A script with a single MOVE
    // needs this: its index is the same on each round.
    walk_idx_ = -1;
    walk_time_ = 0.0;
    walk_last_tick_.reset();
    plan_.clear();
    plan_pos_ = 0;
    planning_ = false;
    // A search still running holds the older number, so plan_task drops its result.
    ++plan_gen_;
}

std::optional<SourceText> LureRunner::pause_reason(const LureRules& rules) const { return pause_state(rules).reason; }

// The rules are tried in a fixed order: death, monsters at the centre, giants at the centre, party
// size, required names. The first that holds gives the line. Only the two centre counts set
// centre_count, so only they can run into the stall limit.
LureRunner::Pause LureRunner::pause_state(const LureRules& rules) const {
    if (!ws_) return {};
    const VavUvoWsClient& ws = *ws_;
    // The hit points are believed only once the vitals are known; until then a 0 does not read as
    // death.
    if (ws.is_running.load() && ws.stats.vitals_known && ws.stats.current_hp <= 0)
        return {SourceText(QStringLiteral("Bekliyor: karakter ölü"))};
    const LurePoint c = center_ ? *center_ : (host_.reference_center ? host_.reference_center() : LurePoint{0, 0});
    if (rules.stop_mob_enabled || rules.stop_giant_enabled) {
        int mobs = 0, giants = 0;
        for (const auto& [id, e] : ws.entities) {
            if (!live_monster(e) || ground(e.position.x, e.position.z, c.first, c.second) > LURE_CENTER_MOB_RADIUS_M)
                continue;
            ++mobs;
            const QString rarity = e.rarity.toLower();
            // These count in both totals: two ordinary monsters and one giant give mobs 3 and
            // giants 1. With both limits at 2, two giants therefore pause under the monster rule,
            // which is tested first.
            if (rarity.contains(QLatin1String("giant")) || rarity.contains(QLatin1String("party")) ||
                e.entity_type == QLatin1String("unique"))
                ++giants;
        }
        // While the engine fights at the centre the line says so.
        const bool fights = fights_at_centre();
        if (rules.stop_mob_enabled && mobs >= rules.stop_mob_count)
            return {SourceText(fights ? QStringLiteral("Merkezde savaşılıyor: {1} eğitim mobu (>= {2})")
                                      : QStringLiteral("Bekliyor: Merkezde {1} eğitim mobu var (>= {2})"),
                               {plain(QString::number(mobs)), plain(QString::number(rules.stop_mob_count))}),
                    true, mobs};
        if (rules.stop_giant_enabled && giants >= rules.stop_giant_count)
            return {SourceText(fights ? QStringLiteral("Merkezde savaşılıyor: {1} Parti Devi/Unique (>= {2})")
                                      : QStringLiteral("Bekliyor: Merkezde {1} Parti Devi/Unique var (>= {2})"),
                               {plain(QString::number(giants)), plain(QString::number(rules.stop_giant_count))}),
                    true, giants};
    }
    // "Off" does not convert to a number, which leaves ok false and the rule idle. An empty party
    // list is not read as a party with everyone missing. With 5 members and a limit of 3, 8 - 5 =
    // 3 pauses the loop; with 6 members it goes on.
    bool ok = false;
    const int need = rules.stop_missing_pt.toInt(&ok);
    const int members = static_cast<int>(ws.party_members.size());
    if (ok && need > 0 && members >= 1) {
        const int missing = std::max(0, 8 - members);
        if (missing >= need)
            return {SourceText(QStringLiteral("Bekliyor: Eksik parti üyesi {1} (>= {2})"),
                               {plain(QString::number(missing)), plain(QString::number(need))})};
    }
    const QStringList required = rules.required_members.split(QLatin1Char(','));
    // A name counts as present when it is in the party list or belongs to a player entity the
    // client knows of, whatever its case. Empty pieces, as in "A,,B", are skipped, and the first
    // absent name is the one shown.
    if (!rules.required_members.trimmed().isEmpty()) {
        QSet<QString> present;
        for (const auto& kv : ws.party_members) present.insert(member_name(kv.value()).toLower());
        for (const auto& [id, e] : ws.entities)
            if (e.entity_type == QLatin1String("player")) present.insert(e.name.trimmed().toLower());
        for (const QString& r : required) {
            const QString name = r.trimmed().toLower();
            if (!name.isEmpty() && !present.contains(name))
                return {SourceText(QStringLiteral("Bekliyor: Zorunlu parti üyesi '{1}' alanda değil"),
                                   {plain(text::plain_line(name))})};
        }
    }
    return {};
}

// True for one second after the engine's last question: a stamp at 50.0 holds up to 51.0. Once the
// centre wait is over it is false, however fresh the stamp.
bool LureRunner::fights_at_centre() const {
    return running_ && centre_wait_since_ && now() - fight_seen_at_ <= LURE_FIGHT_SEEN_S;
}

// Asking is what records the fight, so this must be called only by code that goes on to fight
// there.
std::optional<LurePoint> LureRunner::centre_fight() {
    if (!running_ || !centre_wait_since_ || !center_) return std::nullopt;
    fight_seen_at_ = now();
    return center_;
}

// Called on each tick that gets past the deadline, with or without a pause, because a tick without
// a centre count is what ends the wait. Example: 5 monsters at 0 s and 3 at 60 s restart the span;
// a rise to 4 at 100 s does not, so the loop stops at 180 s unless the count falls below 3.
bool LureRunner::centre_stalled(const Pause& p, double t) {
    if (!p.centre_count) {
        centre_wait_since_.reset();
        return false;
    }
    // A count that falls starts the span again; one that rises or stays
    // does not.
    if (!centre_wait_since_ || p.count < centre_wait_best_) {
        // Clears the stamp of an earlier wait, so a new wait does not claim a fight before the
        // engine has asked again.
        if (!centre_wait_since_) fight_seen_at_ = -1e18;
        centre_wait_since_ = t;
        centre_wait_best_ = p.count;
        return false;
    }
    if (t - *centre_wait_since_ < LURE_CENTRE_STALL_S) return false;
    stop(SourceText(QStringLiteral("merkezdeki canavar sayısı {1} içinde düşmedi"), {units::duration(LURE_CENTRE_STALL_S)}));
    return true;
}

void LureRunner::tick(const LureRules& rules) {
    if (!running_ || commands_.empty()) return;
    const double t = now();
    // Tested before the pause rules, so a pause that begins during a wait is noticed only when the
    // wait is over.
    if (t < wait_until_) {
        walk_last_tick_.reset();  // waits do not count as walking
        return;
    }
    const Pause pause = pause_state(rules);
    if (centre_stalled(pause, t)) return;
    if (pause.reason) {
        // Paused time must not count towards giving up the walk. The plan and the best distance
        // stay, so an interrupted MOVE picks up where it was.
        walk_last_tick_.reset();
        // The same reason is logged once, not on each tick; a changed count changes the text and
        // so gives a new line.
        if (shown_state_ != *pause.reason) {
            show(*pause.reason, AMBER);
            if (host_.log) host_.log(*pause.reason);
        }
        return;
    }
    const int n = static_cast<int>(commands_.size());
    // The index runs one past the end after the last command and is folded back here, which is
    // what makes the script repeat.
    if (idx_ >= n || idx_ < 0) idx_ = 0;
    // A copy, so the step keeps its command even if a host callback starts another script and
    // replaces commands_.
    const LureCommand c = commands_[static_cast<std::size_t>(idx_)];
    show(running_line(idx_ + 1, n), GREEN);
    switch (c.type) {
    case LureCommand::Type::BindSkill:
        bound_gid_ = c.gid;
        bound_name_ = c.name;
        if (host_.log) host_.log(SourceText(QStringLiteral("[BIND_SKILL] {1}"), {plain(text::plain_line(bound_name_))}));
        ++idx_;
        break;
    case LureCommand::Type::Wait:
        // A WAIT of 1500 ms at 10.0 sets 11.5; one of 0 ms lets the next tick go on at once.
        wait_until_ = t + static_cast<double>(c.ms) / 1000.0;
        if (host_.log) host_.log(SourceText(QStringLiteral("[WAIT] {1} ms bekleniyor..."), {plain(QString::number(c.ms))}));
        ++idx_;
        break;
    case LureCommand::Type::Skill: {
        // The parser copies the bound skill into a SKILL without a name; the binding kept here
        // serves a command that arrives with empty fields.
        const QString gid = c.gid.isEmpty() ? bound_gid_ : c.gid;
        const QString name = c.name.isEmpty() ? bound_name_ : c.name;
        std::optional<qint64> target;
        if (ws_ && !ws_->entities.empty()) {
            const Vector3& me = ws_->stats.position;
            // Any start value above the target range will do, as the range test decides what
            // qualifies. The nearest monster is measured from the character, not from the centre.
            double best = 9999.0;
            for (const auto& [id, e] : ws_->entities) {
                if (!live_monster(e)) continue;
                const double d = ground(e.position.x, e.position.z, me.x, me.z);
                if (d <= LURE_TARGET_RANGE_M && d < best) {
                    best = d;
                    target = e.entity_id;
                }
            }
        }
        if (connected()) {
            // A normal attack needs a target and sends nothing without one, while a cast goes out
            // with an empty target for area and self skills. The pause and the next step follow in
            // either case.
            if (gid == LURE_NORMAL_ATTACK || gid == QLatin1String("basic_attack")) {
                if (target) ws_->attack_target(*target);
            } else {
                ws_->cast_skill(gid, target);
            }
        }
        if (host_.log)
            host_.log(target ? SourceText(QStringLiteral("[SKILL] '{1}' kullanıldı (Hedef #{2})"),
                                          {plain(text::plain_line(name)), plain(QString::number(*target))})
                             : SourceText(QStringLiteral("[SKILL] '{1}' kullanıldı (Alan/Self)"), {plain(text::plain_line(name))}));
        wait_until_ = t + LURE_SKILL_PAUSE_S;
        ++idx_;
        break;
    }
    case LureCommand::Type::Move: run_move(c, t, rules); break;
    }
}

void LureRunner::arrive_wait(const LureCommand& c, double t, const LureRules& rules) {
    if (c.is_center && rules.wait_center_enabled) {
        wait_until_ = t + rules.wait_center_ms / 1000.0;
        if (host_.log)
            host_.log(SourceText(QStringLiteral("[MERKEZ] Lure merkezinde {1} ms bekleniyor..."),
                                 {plain(QString::number(rules.wait_center_ms))}));
    }
}

void LureRunner::run_move(const LureCommand& c, double t, const LureRules& rules) {
    const PlainArg point{QStringLiteral("(") + one_decimal(c.x) + QStringLiteral(", ") + one_decimal(c.z) + QStringLiteral(")")};
    // Without a running client there is no position to measure, so the MOVE counts as done after a
    // short pause. A centre MOVE takes the centre wait in place of that pause.
    if (!connected()) {
        if (host_.log) host_.log(SourceText(QStringLiteral("[MOVE] {1} noktasına ilerleniyor..."), {point}));
        ++idx_;
        reset_walk();
        if (c.is_center && rules.wait_center_enabled) arrive_wait(c, t, rules);
        else wait_until_ = t + LURE_OFFLINE_MOVE_PAUSE_S;
        return;
    }
    const Vector3& me = ws_->stats.position;
    const double dist = ground(me.x, me.z, c.x, c.z);
    if (dist <= LURE_ARRIVAL_M) {
        // The step wait measures from the last anchor, so arriving starts a fresh stretch.
        step_anchor_ = LurePoint{me.x, me.z};
        if (host_.log) host_.log(SourceText(QStringLiteral("[MOVE] {1} noktasına ulaşıldı."), {point}));
        ++idx_;
        reset_walk();
        arrive_wait(c, t, rules);
        return;
    }
    // A new walk: its progress clock and its route.
    if (walk_idx_ != idx_) {
        reset_walk();
        walk_idx_ = idx_;
        walk_best_ = dist;
        request_plan({me.x, me.z}, {c.x, c.z}, std::isfinite(me.y) ? std::optional<double>(me.y) : std::nullopt);
    }
    // Only the time between two walking ticks in a row is added: ticks at 10.0 and 10.5 add 0.5 s,
    // and the first tick after a wait or pause adds nothing.
    if (walk_last_tick_) walk_time_ += t - *walk_last_tick_;
    walk_last_tick_ = t;
    // Progress is the straight distance to the point, not the way along the route, so a detour
    // must also bring the character a metre nearer in time. From a best of 30, 29.2 changes
    // nothing, while 29.0 becomes the new best and clears the clock.
    if (dist <= walk_best_ - 1.0) {
        walk_best_ = dist;
        walk_time_ = 0.0;
    }
    if (walk_time_ >= LURE_STUCK_S) {
        if (host_.log)
            host_.log(SourceText(QStringLiteral("[MOVE] {1} noktasına ulaşılamadı; sonraki adıma geçiliyor."), {point}));
        ++idx_;
        reset_walk();
        return;
    }
    if (rules.step_wait_enabled) {
        if (!step_anchor_) step_anchor_ = LurePoint{me.x, me.z};
        const double walked = ground(step_anchor_->first, step_anchor_->second, me.x, me.z);
        // A straight distance from the anchor: with step_dist 5, walking 3 m out and 3 m back does
        // not reach it. The plan and walk_idx_ are left alone, so the same walk resumes after the
        // wait.
        if (walked >= static_cast<double>(rules.step_dist)) {
            step_anchor_ = LurePoint{me.x, me.z};
            if (t - last_stop_sent_ >= LURE_STOP_GAP_S || last_stop_sent_ < 0) {
                ws_->stop_move();
                last_stop_sent_ = t;
            }
            wait_until_ = t + rules.step_wait_ms / 1000.0;
            walk_last_tick_.reset();
            if (host_.log)
                host_.log(SourceText(QStringLiteral("[ADIM BEKLEME] {1}m yüründü, moblar için {2} ms bekleniyor..."),
                                     {plain(one_decimal(walked)), plain(QString::number(rules.step_wait_ms))}));
            return;
        }
    }
    // Follow the plan: passed waypoints drop off; a stray or a used-up
    // plan asks for a new one.
    const NavPoint here{me.x, me.z};
    while (plan_pos_ < plan_.size() &&
           ground(here.first, here.second, plan_[plan_pos_].first, plan_[plan_pos_].second) <= LURE_ARRIVAL_M)
        ++plan_pos_;
    // Passed waypoints are dropped on each walking tick, but walk requests and new plans are held
    // to this gap.
    if (t - last_move_sent_ < LURE_MOVE_GAP_S) return;
    last_move_sent_ = t;
    // A search that returned no route leaves the plan empty and is not repeated; the character
    // then walks straight at the point until the walk ends.
    if (!plan_.empty() && !planning_) {
        const bool used_up = plan_pos_ >= plan_.size();
        bool strayed = false;
        if (!used_up) {
            // The leg starts at the last passed waypoint, or where the plan began. On a leg from
            // (0, 0) to (10, 0), standing at (4, 6) is 6 m off and asks for a new route; (4, 4)
            // does not.
            const NavPoint from = plan_pos_ > 0 ? plan_[plan_pos_ - 1] : plan_from_;
            strayed = to_segment(here, from, plan_[plan_pos_]) > LURE_STRAY_M;
        }
        if (used_up || strayed)
            request_plan(here, {c.x, c.z}, std::isfinite(me.y) ? std::optional<double>(me.y) : std::nullopt);
    }
    if (plan_pos_ < plan_.size()) ws_->move_to(plan_[plan_pos_].first, plan_[plan_pos_].second);
    else ws_->move_to(c.x, c.z);
}

void LureRunner::request_plan(NavPoint from, NavPoint to, std::optional<double> py) {
    // Emptying the old plan makes run_move head straight for the point while the new route is
    // being sought. planning_ keeps it from asking again in the meantime.
    plan_.clear();
    plan_pos_ = 0;
    plan_from_ = from;
    planning_ = true;
    ++route_searches_;
    tasks_.spawn(plan_task(from, to, py, ++plan_gen_), QStringLiteral("lure route"));
}

Task<> LureRunner::plan_task(NavPoint from, NavPoint to, std::optional<double> py, std::uint64_t gen) {
    Task<NavRoute> search = find_path_(from, to, py);
    NavRoute route = co_await std::move(search);
    // A late result must leave planning_ alone as well, since the flag now belongs to the newer
    // search.
    if (gen != plan_gen_) co_return;  // a newer walk or plan took over
    plan_ = std::move(route);
    plan_pos_ = 0;
    planning_ = false;
}

}  // namespace orvex::skills
