#pragma once

// The lure loop: start (refusing a script with any problem), stop, the
// pause rules and the step, over the game client. One call of `tick` runs
// at most one command; every pace is a deadline on the automation clock
// (`ws.now()`). The only requests it can cause are a walk toward the
// planned route of a MOVE point (at most one per 0.8 s), `stop_move` at a
// step wait and at the stop, and one cast or normal attack per SKILL
// command followed by 0.8 s without a command. Routes are planned off the
// interface thread, once when a MOVE begins and again when the character
// has passed the plan or strayed from it; until a plan is there the walk
// goes straight to the point. A walk that gains no metre in 20 s of walking
// is given up.
//
// While the loop waits for its centre's counts (the first two pause rules),
// the engine's combat step fights the monsters within
// LURE_CENTER_MOB_RADIUS_M of the centre (`centre_fight`), so the loop goes
// on once the count falls; a wait whose count has not fallen for
// LURE_CENTRE_STALL_S stops the loop with one line. No widgets here: the page hands in its rules as `LureRules`
// and takes the state line and the log through `LureHost`.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/async/task.h"
#include "core/async/task_scope.h"
#include "core/nav/nav_mesh.h"
#include "ui/tabs/skills/lure_route.h"
#include "ui/tabs/skills/lure_script.h"

namespace orvex {
class VavUvoWsClient;
}

namespace orvex::skills {

inline constexpr double LURE_CENTER_MOB_RADIUS_M = 20.0;
inline constexpr double LURE_TARGET_RANGE_M = 28.0;
inline constexpr double LURE_ARRIVAL_M = 2.2;
inline constexpr double LURE_MOVE_GAP_S = 0.8;
inline constexpr double LURE_SKILL_PAUSE_S = 0.8;
inline constexpr double LURE_OFFLINE_MOVE_PAUSE_S = 0.6;
inline constexpr double LURE_STOP_GAP_S = 0.1;
inline constexpr double LURE_STUCK_S = 20.0;
inline constexpr double LURE_STRAY_M = 5.0;
inline constexpr double LURE_CENTRE_STALL_S = 120.0;
// The engine asked for the centre fight this recently: the state line
// says she fights.
inline constexpr double LURE_FIGHT_SEEN_S = 1.0;

// The pause and wait widgets' values at the moment of a call.
struct LureRules {
    bool stop_mob_enabled = true;
    int stop_mob_count = 2;
    bool stop_giant_enabled = true;
    int stop_giant_count = 2;
    QString stop_missing_pt = QStringLiteral("Off");  // "Off" or "1"-"7"
    QString required_members;                          // names joined by commas
    bool wait_center_enabled = true;
    int wait_center_ms = 1000;
    bool step_wait_enabled = false;
    int step_dist = 5;
    int step_wait_ms = 1000;
};

struct LureHost {
    // The state line (text, colour such as "#4ADE80").
    std::function<void(const SourceText& text, const QString& colour)> set_state;
    // A line of the lure log (the page adds the time and the main log).
    std::function<void(const SourceText& line)> log;
    // The reference centre (the character, the training area, the origin).
    std::function<LurePoint()> reference_center;
    // The clock without a client.
    std::function<double()> clock;
};

using LurePathFinder = std::function<Task<NavRoute>(NavPoint from, NavPoint to, std::optional<double> py)>;

class LureRunner {
public:
    LureRunner(VavUvoWsClient* ws, LureHost host, LurePathFinder find_path = {});
    ~LureRunner();

    void set_ws(VavUvoWsClient* ws) { ws_ = ws; }
    bool running() const { return running_; }
    // False, with the lines and the red state, for a refused script (any
    // problem, or neither MOVE nor SKILL); a loop that ran is then stopped.
    bool start(const LureParse& parse);
    // `reason`: the stop's line names it (empty: a plain stop).
    void stop(const SourceText& reason = {});
    // The first pause rule that holds; none while the loop may go on.
    std::optional<SourceText> pause_reason(const LureRules& rules) const;
    void tick(const LureRules& rules);
    // The centre while the loop waits for its centre's counts, else none;
    // the engine asks before it fights there, and the state line then says
    // so.
    std::optional<LurePoint> centre_fight();
    // The loop waits for its centre's counts and the engine fights there.
    bool fights_at_centre() const;

    // The state the step reads (for tests).
    const std::vector<LureCommand>& commands() const { return commands_; }
    int index() const { return idx_; }
    double wait_until() const { return wait_until_; }
    const std::optional<LurePoint>& center() const { return center_; }
    const SourceText& shown_state() const { return shown_state_; }
    const QString& bound_gid() const { return bound_gid_; }
    // Route searches begun (never on the interface thread).
    std::uint64_t route_searches() const { return route_searches_; }
    const NavRoute& plan() const { return plan_; }

private:
    double now() const;
    bool connected() const;
    void show(const SourceText& text, const QString& colour);
    struct Pause {
        std::optional<SourceText> reason;
        bool centre_count = false;  // rule 1 or 2: monsters at the centre
        int count = 0;              // the count the rule holds for
    };
    Pause pause_state(const LureRules& rules) const;
    // The centre wait's progress; true when it stalled and the loop stopped.
    bool centre_stalled(const Pause& p, double now);
    void run_move(const LureCommand& c, double now, const LureRules& rules);
    void arrive_wait(const LureCommand& c, double now, const LureRules& rules);
    void reset_walk();
    void request_plan(NavPoint from, NavPoint to, std::optional<double> py);
    Task<> plan_task(NavPoint from, NavPoint to, std::optional<double> py, std::uint64_t gen);

    VavUvoWsClient* ws_;
    LureHost host_;
    LurePathFinder find_path_;
    bool running_ = false;
    std::vector<LureCommand> commands_;
    int idx_ = 0;
    double wait_until_ = 0.0;
    QString bound_gid_ = LURE_NORMAL_ATTACK, bound_name_ = LURE_NORMAL_ATTACK_NAME;
    std::optional<LurePoint> step_anchor_;
    double last_move_sent_ = 0.0;
    double last_stop_sent_ = -1.0;
    std::optional<LurePoint> center_;
    SourceText shown_state_;
    // The wait for the centre's counts: since the count last fell, the
    // lowest count seen, and when the engine last fought there.
    std::optional<double> centre_wait_since_;
    int centre_wait_best_ = 0;
    double fight_seen_at_ = -1e18;
    // The walk of the current MOVE.
    int walk_idx_ = -1;
    double walk_best_ = 0.0;
    double walk_time_ = 0.0;
    std::optional<double> walk_last_tick_;
    NavRoute plan_;
    std::size_t plan_pos_ = 0;
    NavPoint plan_from_{0.0, 0.0};
    bool planning_ = false;
    std::uint64_t plan_gen_ = 0;
    std::uint64_t route_searches_ = 0;
    TaskScope tasks_;  // last: its tasks go before the state they write
};

}  // namespace orvex::skills
