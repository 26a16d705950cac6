// Walks to a town NPC, shared by the storage operations and the shop sale,
// and the queue that runs them one at a time per session.

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/client/actions/action_support.h"
#include "core/client/actions/request_support.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

NpcWalkStart VavUvoWsClient::enqueue_npc_walk(NpcWalkJob job) {
    if (npc_walk_running_) {
        npc_walk_queue_.push_back(std::move(job));
        return NpcWalkStart::Queued;
    }
    // No runner: whatever is left was cut short with a session that ended.
    npc_walk_queue_.clear();
    npc_walk_queue_.push_back(std::move(job));
    npc_walk_ended_ = NpcWalkStart::Done;
    npc_walk_task_ = session_tasks().spawn(run_npc_walk_queue(), QStringLiteral("npc walk"));
    // The runner's first steps ran inside `spawn`: still running, the job
    // walks or waits; ended already, the runner says how.
    return npc_walk_running_ ? NpcWalkStart::Queued : npc_walk_ended_;
}

void VavUvoWsClient::end_npc_walks_for_zone_change() {
    if (!npc_walk_running_) return;
    npc_walk_queue_.clear();
    // The runner's frame goes: its guard clears the flag, its token gives
    // the claim back.
    npc_walk_task_.cancel();
    log(SourceText(QStringLiteral("[-] NPC yürüyüşü bırakıldı: bölge değişti.")));
}

Task<> VavUvoWsClient::run_npc_walk_queue() {
    // Running from the first step on, before `spawn` has returned: a job
    // asked during that step waits its turn. Cleared however the runner
    // ends, also when the session's end destroys it.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(npc_walk_running_);
    // The walks steer the character: one claim for the whole queue, given
    // back however the runner ends.
    SteeringToken wheel = claim_steering(SteeringKind::NpcWalk);
    if (!wheel) {
        if (auto owner = steering_owner())
            log(SourceText(QStringLiteral("[-] NPC yürüyüşü başlamadı: karakteri şu an {1} yönetiyor"),
                           {steering_owner_text(*owner)}));
        npc_walk_queue_.clear();
        npc_walk_ended_ = NpcWalkStart::Steered;
        co_return;
    }
    struct Published {
        SteeringToken*& slot;
        Published(SteeringToken*& s, SteeringToken* t) : slot(s) { slot = t; }
        ~Published() { slot = nullptr; }
    } published(npc_walk_claim_, &wheel);
    while (!npc_walk_queue_.empty()) {
        NpcWalkJob job = std::move(npc_walk_queue_.front());
        npc_walk_queue_.pop_front();
        co_await halt_before_npc_job();
        // At the NPC unless the job walks (walk_to_npc says so meanwhile).
        wheel.set_standing(true);
        bool reached = false;
        if (auto* storage = std::get_if<StorageOp>(&job))
            reached = co_await _execute_storage_op(std::move(*storage));
        else
            reached = co_await _execute_shop_sell(std::move(std::get<ShopSaleOp>(job)));
        // A job whose frame was refused lost the server: the ones asked
        // after it would walk and send into the same void.
        if (!reached) {
            npc_walk_queue_.clear();
            npc_walk_ended_ = NpcWalkStart::Unreachable;
            co_return;
        }
    }
}

Task<> VavUvoWsClient::halt_before_npc_job() {
    // A move still under way (the hunt's last step before it let go) takes
    // her on while the job measures its distance to the NPC: the job would
    // send its request from where she no longer is, or walk too short. She
    // stops first, and the job measures from the server's placing.
    // A click the server has not answered yet counts too: the server walks
    // her on from it though no move is known here.
    const bool moving = stats.motion && !stats.motion->pos_at(now()).done;
    const bool click_unanswered = !_move_click_answered && _last_move_click &&
                                  now() - std::get<2>(*_last_move_click) < CLICK_ANSWER_S;
    if (!moving && !click_unanswered) co_return;
    const std::uint64_t placings = _own_placings;
    stop_move();
    for (int i = 0; i < HALT_CHECKS && _own_placings == placings; ++i) co_await pause_for(HALT_CHECK_S);
}

Task<std::vector<std::pair<double, double>>> VavUvoWsClient::plan_npc_route(double x, double z) {
    std::vector<std::pair<double, double>> route;
    if (path_finder) route = co_await path_finder(stats.position.x, stats.position.z, x, z, stats.position.y);
    std::erase_if(route, [](const auto& p) { return !actions::finite(p.first, p.second); });
    co_return route;
}

Task<bool> VavUvoWsClient::walk_to_npc(std::vector<std::pair<double, double>> route, NpcWalk w, SourceText announce) {
    // Positions are read again after every pause: the dispatcher moves the
    // character in between.
    if (npc_walk_claim_ && !w.npc_name.isEmpty()) npc_walk_claim_->set_label(text::plain_line(w.npc_name));
    // Walking, not standing at the NPC, until the walk ends (a walk whose
    // frame could not go out ends the runner and its claim).
    const auto standing = [this](bool on) {
        if (npc_walk_claim_) npc_walk_claim_->set_standing(on);
    };
    standing(false);
    const auto npc_dist = [this, &w] { return ground_distance(stats.position.x, stats.position.z, w.x, w.z); };
    // A walk is announced only once its first step left.
    const auto click = [this, &announce](double x, double z) {
        if (!requests::send(*this, "move.click", bj::object{{"x", x}, {"z", z}})) return false;
        if (!announce.is_empty()) log(std::exchange(announce, SourceText()));
        return true;
    };
    // A point counts as reached within the waypoint radius, except a
    // turning point whose next leg, walked from here, would cut into a
    // wall: the server stops a walk at the wall, so that one is left only
    // close by.
    const auto reached = [this, &w, &route](std::size_t n) {
        const double d = ground_distance(stats.position.x, stats.position.z, route[n].first, route[n].second);
        if (d <= w.corner_radius) return true;
        if (!(d <= w.waypoint_radius)) return false;
        if (n + 1 >= route.size() || !walk_line_clear) return true;
        return walk_line_clear(stats.position.x, stats.position.z, route[n + 1].first, route[n + 1].second,
                               stats.position.y);
    };
    if (route.size() > 1) {
        for (std::size_t n = 0; n < route.size(); ++n) {
            if (!click(actions::round2(route[n].first), actions::round2(route[n].second))) co_return false;
            for (int i = 0; i < w.waypoint_checks; ++i) {
                co_await pause_for(w.waypoint_check_s);
                if (npc_dist() <= w.range || reached(n)) break;
            }
            if (npc_dist() <= w.range) break;
        }
        standing(true);
        co_return true;
    }
    if (!actions::finite(w.x, w.z)) {
        standing(true);
        co_return true;
    }
    if (!click(w.x, w.z)) co_return false;
    for (int i = 0; i < w.straight_checks; ++i) {
        co_await pause_for(w.straight_check_s);
        if (npc_dist() <= w.range) break;
    }
    standing(true);
    co_return true;
}

}  // namespace orvex
