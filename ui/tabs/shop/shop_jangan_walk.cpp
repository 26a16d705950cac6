// The walks to the two Jangan shops of the tab (job shop, gift silk shop):
// the NPC look-up, the go action, the 1500 ms watch and the proximity
// panel. One routine serves both; each shop gives its NPC rule and texts.
// The watch judges the walk by its progress on the automation clock
// (shop::WalkProgress), never by a count of ticks: on a loaded machine a
// walk that still gets nearer goes on, one that stalls is given up.

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "ui/window_translator.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/npc_locations.h"
#include "ui/tabs/shop/shop_tab.h"

namespace orvex {

namespace {

// The Jangan centre: the walk's target while the NPC is not in view.
constexpr double kJanganX = 9653.25;
constexpr double kJanganZ = 1609.8;

}  // namespace

std::optional<Entity> ShopTab::_find_jangan_npc(const JanganWalk& w) const {
    if (!ws_) return std::nullopt;
    return shop::find_jangan_shop_npc(ws_->entities, w.npc_id, w.word, w.alt_a, w.alt_b);
}

std::pair<bool, std::optional<double>> ShopTab::_jangan_npc_distance(const JanganWalk& w, double max_dist) const {
    if (!connected()) return {false, std::nullopt};
    const std::optional<Entity> npc = _find_jangan_npc(w);
    if (!npc) return {false, std::nullopt};
    const Vector3& me = ws_->stats.position;
    const double d = shop::ground_distance(npc->position.x, npc->position.z, me.x, me.z);
    return {d <= max_dist, d};
}

void ShopTab::_go_to_jangan_shop(JanganWalk& w) {
    if (!connected()) {
        set_source_text(w.status, SourceText("Önce oyuna giriş yapmalısınız."));
        return;
    }
    if (const std::optional<Entity> npc = _find_jangan_npc(w)) {
        const Vector3& me = ws_->stats.position;
        const double d = shop::ground_distance(npc->position.x, npc->position.z, me.x, me.z);
        if (d <= JANGAN_ARRIVAL_M) {
            set_source_text(w.status, w.at_npc);
            ws_->request_shop_info(QString::fromLatin1(w.npc_id));
            return;
        }
        // A second press while the watch runs: the walk goes on as it is.
        if (w.timer->isActive() && w.claim.held()) return;
        if (!_claim_shop_walk(w.claim, w.label, shop::WalkProgress::STALL_S + WALK_CLAIM_SLACK_S, w.status)) return;
        set_source_text(w.status, SourceText(w.walking_to, {units::metres(d)}));
        _walk(npc->position.x, npc->position.z);
        w.progress.start(now(), d);
    } else {
        if (w.timer->isActive() && w.claim.held()) return;
        if (!_claim_shop_walk(w.claim, w.label, shop::WalkProgress::STALL_S + WALK_CLAIM_SLACK_S, w.status)) return;
        set_source_text(w.status, w.to_centre);
        _walk(kJanganX, kJanganZ);
        w.progress.start(now(), *_jangan_distance_left(std::nullopt));
    }
    w.ticks = 0;
    if (!w.timer->isActive()) {
        w.timer->start();
        _update_jangan_walk_ui(w);
    }
}

std::optional<double> ShopTab::_jangan_distance_left(const std::optional<Entity>& npc) const {
    if (!ws_) return std::nullopt;
    const Vector3& me = ws_->stats.position;
    if (npc) return shop::ground_distance(npc->position.x, npc->position.z, me.x, me.z);
    return shop::ground_distance(kJanganX, kJanganZ, me.x, me.z);
}

void ShopTab::_end_jangan_walk(JanganWalk& w, const std::optional<SourceText>& line,
                               const std::optional<SourceText>& status) {
    w.timer->stop();
    w.claim.release();
    if (line) log(*line);
    if (status) set_source_text(w.status, *status);
    _update_jangan_walk_ui(w);
}

void ShopTab::_on_jangan_walk_tick(JanganWalk& w) {
    ++w.ticks;
    const std::optional<Entity> npc = connected() ? _find_jangan_npc(w) : std::nullopt;
    const std::optional<double> left = connected() ? _jangan_distance_left(npc) : std::nullopt;
    bool arrived = npc && left && *left <= JANGAN_ARRIVAL_M;
    using Verdict = shop::WalkProgress::Verdict;
    const Verdict verdict = left && !arrived ? w.progress.observe(now(), *left) : Verdict::Going;
    // A walk that stopped short but within the buy reach of the NPC has
    // come as near as its way goes: the purchase is in reach.
    if (!arrived && npc && left && *left <= NEAR_M && w.claim.held() &&
        (verdict == Verdict::Stalled || verdict == Verdict::Overrun))
        arrived = true;
    // The watch's end (no progress for its span, its overall bound passed,
    // the connection gone, the claim run out) gives the walk up with a line
    // naming what is left of it. Arrival wins over a lost claim: the
    // purchase is in reach whoever steers now.
    if (!left || (!arrived && (!w.claim.held() || verdict == Verdict::Stalled || verdict == Verdict::Overrun))) {
        if (left)
            _end_jangan_walk(w,
                             SourceText(QStringLiteral("[🚶 {1}] NPC'ye ulaşılamadı, kalan mesafe: {2}"),
                                        {plain(w.label), units::metres(*left)}),
                             SourceText(QStringLiteral("NPC'ye ulaşılamadı ({1} kaldı)."), {units::metres(*left)}));
        else
            _end_jangan_walk(w, SourceText(QStringLiteral("[🚶 {1}] NPC'ye ulaşılamadı."), {plain(w.label)}),
                             SourceText(QStringLiteral("NPC'ye ulaşılamadı.")));
        return;
    }
    if (arrived) {
        w.timer->stop();
        // Arrived: the purchase is in reach; the walk's claim stays with her
        // at the NPC for the stay, then the hunt may have her back.
        _begin_stay(w.claim, QString::fromLatin1(w.npc_id), w.label, {npc->position.x, npc->position.z});
        set_source_text(w.status, w.arrived);
        ws_->request_shop_info(QString::fromLatin1(w.npc_id));
    } else {
        // Still getting nearer: the claim lasts the span the watch allows
        // from here, plus the slack that lets the watch's own give-up come
        // first.
        if (verdict == Verdict::Progress) w.claim.extend(w.progress.span_left(now()) + WALK_CLAIM_SLACK_S);
        // The status line follows the way left, as the button does (while
        // the NPC is out of view it names the Jangan centre).
        if (npc) set_source_text(w.status, SourceText(w.walking_to, {units::metres(*left)}));
        // The watch re-aims with the client's move, never the route walk.
        if (npc && w.ticks % 3 == 0) ws_->move_to(npc->position.x, npc->position.z);
    }
    _update_jangan_walk_ui(w);
}

void ShopTab::_update_jangan_walk_ui(JanganWalk& w) {
    if (!w.det || !w.det->guard || !w.timer) return;
    const auto [near, distance] = _jangan_npc_distance(w);
    w.texts.go_active_qss = _btn_go_active_qss;
    const shop_ui::Proximity state = near                ? shop_ui::Proximity::Near
                                     : w.timer->isActive() ? shop_ui::Proximity::Walking
                                                           : shop_ui::Proximity::Far;
    shop_ui::show_proximity(*w.det, w.go, state, distance, w.selected && w.selected->has_value(), w.texts);
}

}  // namespace orvex
