// Caravan, transport and cargo: "caravan.state", "caravan.result", "trade.transport_button",
// "cos.cargo", "trade.leash", "trade.safe_notice".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_caravan(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
