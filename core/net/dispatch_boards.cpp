// Rankings, unique monsters, market, stalls, events and quests: "rank.list", "unique.*", "market.*",
// "stall.*", the event family, "quest.*" (see the table in dispatch_frame.cpp).

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_boards(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
