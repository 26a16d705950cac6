// Berserk, devil's spirit, the shop and balances: "hwan.update", "entity.hwan", "combat.berserk",
// "hwan.state", "devil.update", "entity.devil", "shop.info", the balance messages.

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_berserk_shop(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
