// The send gate: the one way a request reaches the server, and the one
// answer to whether it did.
//
// Between `start` and the socket opening (and after the socket closed but
// before the session's end was handled) the session exists but the socket
// thread would drop every frame. A request that logged or recorded itself
// there would report as made what never left, so the gate refuses to post
// and says so, and the request changes nothing.

#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_loop.h"

namespace orvex {

bool VavUvoWsClient::requests_reach_server() const { return connected_for_requests() && has_ws(); }

bool VavUvoWsClient::never_started() const { return loop() == nullptr; }

bool VavUvoWsClient::_send_msg(std::string_view msg_type, std::optional<Json> data) {
    if (send_tap) send_tap(msg_type, data);
    if (!requests_reach_server()) return false;
    // Taken only by the open socket of the current, unstopped session.
    return session_.send(msg_type, std::move(data));
}

}  // namespace orvex
