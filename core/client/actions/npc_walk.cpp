// Walks to a town NPC, shared by the storage operations and the shop sale,
// the queue that runs them one at a time per session, and what the jobs
// share: finding their item again, awaiting their request's answer, and
// telling the page that asked how each ended.

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "core/client/actions/action_support.h"
#include "core/client/actions/npc_job_lines.h"
#include "core/client/actions/request_support.h"
#include "core/client/item_records.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_name_text.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A refusal of the job's family: by its key when it has one, else by its
// code. The hunt's refusals (a skill, a target) never answer a job.
bool answers_npc_job(const ServerRefusal& r, bool sale) {
    static constexpr std::array<const char*, 6> STORAGE_KEYS = {"err.bank.", "err.storage.", "err.exch.",
                                                                "err.guild.", "err.inv.", "err.busy."};
    static constexpr std::array<const char*, 4> SALE_KEYS = {"err.shop.", "err.sell.", "err.inv.", "err.busy."};
    static constexpr std::array<const char*, 6> STORAGE_CODES = {"ERR_NOT_NEAR", "ERR_BANK", "ERR_STORAGE",
                                                                 "ERR_RANGE", "ERR_BAG_FULL", "ERR_BUSY"};
    static constexpr std::array<const char*, 5> SALE_CODES = {"ERR_RANGE", "ERR_SELL", "ERR_SHOP", "ERR_BAG_FULL",
                                                              "ERR_BUSY"};
    const QString key = r.key.trimmed();
    if (!key.isEmpty()) {
        const auto starts = [&](const char* family) { return key.startsWith(QLatin1String(family)); };
        return sale ? std::any_of(SALE_KEYS.begin(), SALE_KEYS.end(), starts)
                    : std::any_of(STORAGE_KEYS.begin(), STORAGE_KEYS.end(), starts);
    }
    const auto is = [&](const char* code) { return r.code == QLatin1String(code); };
    return sale ? std::any_of(SALE_CODES.begin(), SALE_CODES.end(), is)
                : std::any_of(STORAGE_CODES.begin(), STORAGE_CODES.end(), is);
}

bool is_reach_refusal(const QString& refusal) {
    const QString low = refusal.toLower();
    for (const char* word : {"not_near", "too_far", "range", "distance"})
        if (low.contains(QLatin1String(word))) return true;
    return false;
}

}  // namespace

namespace actions {

SourceText piece_text(const items::PieceRef& piece, qint64 qty) {
    if (piece.empty())
        return SourceText(QStringLiteral("Slot {1} (x{2})"), {plain(QString::number(piece.slot)), plain(QString::number(qty))});
    const QString id = items::item_id(piece.record);
    QString name = QString::fromStdString(GAME_DATA().get_item_display_name(id.toStdString()));
    if (name.isEmpty()) name = id;
    return SourceText(QStringLiteral("{1} (x{2})"), {item_name_text(text::shown_line(name)), plain(QString::number(qty))});
}

SourceText npc_refusal_line(const SourceText& request, const QString& refusal) {
    const SourceText what_to_do = is_reach_refusal(refusal)
                                      ? SourceText(QStringLiteral("Karakteri NPC'nin yanına getirip yeniden deneyin."))
                                      : SourceText(QStringLiteral("Çantayı ve depoyu kontrol edip yeniden deneyin."));
    return SourceText(QStringLiteral("[!] {1} reddedildi ({2}); hiçbir şey taşınmadı. {3}"),
                      {request, plain(text::shown_line(refusal, MAX_QUOTED_REFUSAL)), what_to_do});
}

SourceText npc_silence_line(const SourceText& request) {
    return SourceText(QStringLiteral("[!] {1}: sunucudan {2} sn içinde yanıt gelmedi; sonucu çantada ve depoda kontrol edin."),
                      {request, plain(text::fixed(VavUvoWsClient::AFTER_REQUEST_S +
                                                      (VavUvoWsClient::ANSWER_CHECKS - 1) * VavUvoWsClient::ANSWER_CHECK_S,
                                                  0))});
}

SourceText npc_gone_line(const SourceText& request, const SourceText& moved, const SourceText& where) {
    return SourceText(QStringLiteral("[!] {1} bırakıldı: {2} artık {3} içinde yok; hiçbir şey taşınmadı."),
                      {request, moved, where});
}

}  // namespace actions

NpcJobReport VavUvoWsClient::take_report(NpcWalkJob& job) {
    return std::visit([](auto& op) { return std::exchange(op.report, {}); }, job);
}

NpcWalkStart VavUvoWsClient::enqueue_npc_walk(NpcWalkJob job) {
    if (npc_walk_running_) {
        npc_walk_queue_.push_back(std::move(job));
        return NpcWalkStart::Queued;
    }
    // No runner: whatever is left was cut short with a session that ended
    // (and was told so then).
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
    const SourceText line(QStringLiteral("[-] NPC yürüyüşü bırakıldı: bölge değişti."));
    log(line);
    // Every page that asked hears it: nothing of the old zone goes out.
    std::vector<NpcJobReport> reports;
    if (npc_job_report_) reports.push_back(std::exchange(npc_job_report_, {}));
    for (NpcWalkJob& job : npc_walk_queue_)
        if (NpcJobReport r = take_report(job)) reports.push_back(std::move(r));
    npc_walk_queue_.clear();
    npc_walk_cut_ = false;  // told here: the runner's guard adds nothing
    // The runner's frame goes: its guard clears the flag, its token gives
    // the claim back.
    npc_walk_task_.cancel();
    for (const NpcJobReport& r : reports) r({NpcJobEnd::CutShort, line});
}

void VavUvoWsClient::end_npc_job(NpcJobEnd end, const SourceText& line, bool logged) {
    npc_job_open_ = false;
    if (!logged && !line.is_empty()) log(line);
    if (NpcJobReport r = std::exchange(npc_job_report_, {})) r({end, line});
}

void VavUvoWsClient::end_npc_job_as_answered(NpcAnswer answer, const SourceText& request, const SourceText& served,
                                             const QString& refusal, bool served_logged) {
    switch (answer) {
    case NpcAnswer::Served:
        end_npc_job(NpcJobEnd::Served, served, served_logged);
        break;
    case NpcAnswer::Refused:
        end_npc_job(NpcJobEnd::Refused, actions::npc_refusal_line(request, refusal));
        break;
    case NpcAnswer::None:
        end_npc_job(NpcJobEnd::NoAnswer, actions::npc_silence_line(request));
        break;
    }
}

void VavUvoWsClient::hold_still_at_npc() {
    if (npc_walk_claim_) npc_walk_claim_->set_standing(false);
}

std::optional<VavUvoWsClient::NpcJobPlace> VavUvoWsClient::find_job_piece(const items::PieceRef& piece,
                                                                          std::string_view area) const {
    // A job that knew only the slot goes as it was asked.
    if (piece.empty()) return NpcJobPlace{piece.slot, 0};
    const std::optional<items::FoundPiece> at = items::locate(json::get(inventory, area), piece);
    if (!at) return std::nullopt;
    // A record that states no count says nothing of how many it holds.
    const bool counted = at->record && json::first_present(*at->record, items::QTY_KEYS);
    return NpcJobPlace{at->slot, counted ? items::quantity(*at->record) : 0};
}

Task<VavUvoWsClient::NpcAnswer> VavUvoWsClient::await_npc_answer(std::function<bool()> served,
                                                                 std::uint64_t refusals_before, bool sale,
                                                                 QString* refusal) {
    for (int i = 0; i < ANSWER_CHECKS; ++i) {
        co_await pause_for(i == 0 ? AFTER_REQUEST_S : ANSWER_CHECK_S);
        for (const ServerRefusal& r : _recent_errs) {
            if (r.seq <= refusals_before || !answers_npc_job(r, sale)) continue;
            if (refusal) *refusal = r.key.trimmed().isEmpty() ? r.code : r.key.trimmed();
            co_return NpcAnswer::Refused;
        }
        if (served && served()) co_return NpcAnswer::Served;
    }
    co_return NpcAnswer::None;
}

void VavUvoWsClient::drop_npc_jobs_at_end() {
    std::vector<NpcJobReport> reports;
    const bool job_open = npc_job_open_;
    if (npc_job_report_) reports.push_back(std::exchange(npc_job_report_, {}));
    for (NpcWalkJob& job : npc_walk_queue_)
        if (NpcJobReport r = take_report(job)) reports.push_back(std::move(r));
    const int unsent = int(npc_walk_queue_.size()) + (job_open && !npc_request_out_ ? 1 : 0);
    const bool answer_lost = job_open && npc_request_out_;
    npc_walk_queue_.clear();
    npc_job_open_ = false;
    npc_request_out_ = false;
    if (unsent == 0 && !answer_lost) return;
    const SourceText line =
        answer_lost && unsent == 0
            ? SourceText(QStringLiteral("[-] Bağlantı kapandı: gönderilen NPC isteğinin yanıtı gelmedi; sonucu bir "
                                        "sonraki girişte çantada ve depoda kontrol edin."))
        : answer_lost
            ? SourceText(QStringLiteral("[-] Bağlantı kapandı: gönderilen NPC isteğinin yanıtı gelmedi; bekleyen {1} "
                                        "NPC işi gönderilmeden bırakıldı."),
                         {plain(QString::number(unsent))})
            : SourceText(QStringLiteral("[-] Bağlantı kapandı: bekleyen {1} NPC işi gönderilmeden bırakıldı; hiçbir "
                                        "şey taşınmadı."),
                         {plain(QString::number(unsent))});
    log(line);
    for (const NpcJobReport& r : reports) r({NpcJobEnd::CutShort, line});
}

Task<> VavUvoWsClient::run_npc_walk_queue() {
    // Running from the first step on, before `spawn` has returned: a job
    // asked during that step waits its turn. Cleared however the runner
    // ends; a runner cut off (the session's end destroys it) tells what it
    // left with one line, a zone change has told it already.
    struct Running {
        VavUvoWsClient& c;
        explicit Running(VavUvoWsClient& client) : c(client) {
            c.npc_walk_running_ = true;
            c.npc_walk_cut_ = true;
        }
        ~Running() {
            c.npc_walk_running_ = false;
            if (std::exchange(c.npc_walk_cut_, false)) c.drop_npc_jobs_at_end();
            c.npc_job_open_ = false;
            c.npc_request_out_ = false;
            c.npc_job_report_ = {};
        }
    } running(*this);
    // The walks steer the character: one claim for the whole queue, given
    // back however the runner ends.
    SteeringToken wheel = claim_steering(SteeringKind::NpcWalk);
    if (!wheel) {
        if (auto owner = steering_owner())
            log(SourceText(QStringLiteral("[-] NPC yürüyüşü başlamadı: karakteri şu an {1} yönetiyor"),
                           {steering_owner_text(*owner)}));
        npc_walk_queue_.clear();
        npc_walk_ended_ = NpcWalkStart::Steered;
        npc_walk_cut_ = false;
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
        npc_job_report_ = take_report(job);
        npc_job_open_ = true;
        co_await halt_before_npc_job();
        // At the NPC unless the job walks (walk_to_npc says so meanwhile).
        wheel.set_standing(true);
        bool reached = false;
        if (auto* storage = std::get_if<StorageOp>(&job))
            reached = co_await _execute_storage_op(std::move(*storage));
        else
            reached = co_await _execute_shop_sell(std::move(std::get<ShopSaleOp>(job)));
        // A job whose frame was refused lost the server: the ones asked
        // after it would walk and send into the same void. The job itself,
        // unless it had ended with its line, moved nothing.
        if (!reached) {
            drop_npc_jobs_at_end();
            npc_walk_ended_ = NpcWalkStart::Unreachable;
            npc_walk_cut_ = false;
            co_return;
        }
        npc_job_open_ = false;
        npc_job_report_ = {};
    }
    npc_walk_cut_ = false;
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
