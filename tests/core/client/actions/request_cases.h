#pragma once

// Table-driven checks of the request families: a call goes in, the frames
// come out (type and "d", compared as text so that key order counts) and
// the log lines, once connected and without a connection: on a client never
// started and on one started whose socket is not open yet.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "tests/core/client/action_harness.h"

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
