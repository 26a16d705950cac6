// Chat, whispers, notices and the revive offer: "chat.recv", "chat.pm", "sys.notice", "notice.broadcast", "event.notice",
// "auction.notice", "revive.offer".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_chat(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
