// Trade mount, trade shop and trade run: "trade.mount", "mount.update", "trade.shop", "trade.walk.state",
// "trade.kit_cooldown", "trade.trip_limit", "trade.drop", "trade.result".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_trade_run(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
