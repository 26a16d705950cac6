// Alchemy results, friends and blocks: "alchemy.rates", "item.enhanced", "stone.applied", "item.adv_applied",
// "alchemy.result", "friend.*", "block.*".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_alchemy_social(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
