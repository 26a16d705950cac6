#include "ui/tabs/shop/arrival_stay.h"

#include <utility>

namespace orvex::shop {

void ArrivalStay::begin(SteeringToken claim, double now, const QString& npc_id, const QString& label, GroundXZ npc) {
    end();
    if (!claim.held()) return;
    claim_ = std::move(claim);
    // The wheel releases the claim on its own only after the stay's span.
    claim_.extend(SPAN_S + CLAIM_SLACK_S);
    claim_.give_way();
    on_ = true;
    npc_id_ = npc_id;
    label_ = label;
    npc_ = npc;
    since_ = now;
}

ArrivalStay::End ArrivalStay::check(double now, std::optional<GroundXZ> me, double reach) {
    if (!on_) return End::None;
    End how = End::None;
    if (!claim_.held())
        how = End::Lost;
    else if (now - since_ >= SPAN_S)
        how = End::Time;
    else if (me && ground_distance(npc_.first, npc_.second, me->first, me->second) > reach)
        how = End::OutOfReach;
    if (how != End::None) end();
    return how;
}

void ArrivalStay::end() {
    claim_.release();
    on_ = false;
}

bool ArrivalStay::purchased_at(const QString& npc_id) {
    if (!on_ || npc_id != npc_id_) return false;
    end();
    return true;
}

}  // namespace orvex::shop
