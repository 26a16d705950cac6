#include "ui/tabs/shop/arrival_stay.h"

#include <algorithm>
#include <utility>

namespace orvex::shop {

void ArrivalStay::begin(SteeringToken claim, double now, const QString& npc_id, const QString& label, GroundXZ npc) {
    end();
    if (!claim.held()) return;
    claim_ = std::move(claim);
    // The wheel releases the claim on its own only after the stay's span.
    claim_.extend(SPAN_S + CLAIM_SLACK_S);
    claim_.give_way();
    // She stands at the NPC: a monster that hits her may be answered there.
    claim_.set_standing(true);
    on_ = true;
    npc_id_ = npc_id;
    label_ = label;
    npc_ = npc;
    since_ = now;
    holding_ = false;
}

ArrivalStay::End ArrivalStay::check(double now, std::optional<GroundXZ> me, double reach) {
    if (!on_) return End::None;
    End how = End::None;
    if (!claim_.held())
        how = End::Lost;
    else if (holding_)
        // The span waits for the answer; the wheel's bound is kept ahead.
        claim_.extend(SPAN_S + CLAIM_SLACK_S);
    else if (now - since_ >= SPAN_S)
        how = End::Time;
    if (how == End::None && me && ground_distance(npc_.first, npc_.second, me->first, me->second) > reach)
        how = End::OutOfReach;
    if (how != End::None) end();
    return how;
}

void ArrivalStay::hold(double now) {
    if (!on_ || holding_ || !claim_.held()) return;
    holding_ = true;
    held_from_ = now;
    claim_.extend(SPAN_S + CLAIM_SLACK_S);
}

void ArrivalStay::resume(double now) {
    if (!holding_) return;
    holding_ = false;
    if (!on_) return;
    // The time under the question is given back to the span (a clock set
    // back gives nothing).
    since_ += std::max(0.0, now - held_from_);
    claim_.extend(std::max(0.0, SPAN_S - std::max(0.0, now - since_)) + CLAIM_SLACK_S);
}

void ArrivalStay::end() {
    claim_.release();
    on_ = false;
    holding_ = false;
}

bool ArrivalStay::purchased_at(const QString& npc_id) {
    if (!on_ || npc_id != npc_id_) return false;
    end();
    return true;
}

}  // namespace orvex::shop
