// Party, party matching, player trade and pets: "party.*", "trade.incoming", "trade.update",
// "trade.close", "pet.state", "gpet.state".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_party(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
