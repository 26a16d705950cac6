// Server errors ("err"), "kick" and "pong".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_errors(std::string_view t, const Json& d) {
    if (t == "kick") {
        on_msg_kick(d);
        return;
    }
    if (t == "pong") {
        on_msg_pong(d);
        return;
    }
    // "err": accepted; not handled yet.
}

}  // namespace orvex
