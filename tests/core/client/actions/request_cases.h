#pragma once

// Table-driven checks of the request families: a call goes in, the frames
// come out (type and "d", compared as text so that key order counts) and
// the log lines, once connected and without a connection: on a client never
// started and on one started whose socket is not open yet.

#include <QString>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

namespace orvex::test {

struct ExpectedFrame {
    const char* type;
    const char* data;  // JSON text; nullptr: the frame has no "d"
};

struct RequestCase {
    const char* name;
    std::function<void(VavUvoWsClient&)> call;
    std::vector<ExpectedFrame> frames;  // connected
    std::vector<QString> lines;         // connected
    std::vector<QString> offline_lines = {};
};

// The data as compact text, members in their order.
std::string ordered(const boost::json::value& v);

// Runs each case on the connected harness `h` (tasks awaited), then on a
// client that never connected and on one between `start()` and the socket
// opening (no frame handed over, no task started, the offline lines).
void check_requests(ActionHarness& h, const std::vector<RequestCase>& cases);

// A request that tells whether its frame went out: `connected` is its
// result on the connected harness. On a client that never connected, and
// on one whose session is started but whose socket is not open yet, every
// case must give false, hand nothing to the send path and write nothing.
struct ResultCase {
    const char* name;
    std::function<bool(VavUvoWsClient&)> call;
    bool connected = true;
};
void check_results(ActionHarness& h, const std::vector<ResultCase>& cases);

// A client whose session is started (loop set, running) while its socket
// is still being opened: the peer accepts the connection and never answers
// the handshake. Records what reaches the send path and the log.
class ConnectingClient {
public:
    ConnectingClient();
    ~ConnectingClient();
    ConnectingClient(const ConnectingClient&) = delete;
    ConnectingClient& operator=(const ConnectingClient&) = delete;
    std::unique_ptr<VavUvoWsClient> ws;
    std::vector<QString> sent;  // types handed to `_send_msg`
    std::vector<QString> logs;

private:
    std::unique_ptr<QObject> silent_;
};

// The order of sends and pauses: "type" for each frame handed to the send
// path, "pause <seconds>" for each pause (the harness' fake pauses).
struct Timeline {
    explicit Timeline(ActionHarness& h);
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;
    std::vector<QString> events;

private:
    ActionHarness& h_;
};

}  // namespace orvex::test
