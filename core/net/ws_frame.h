#pragma once

// The frame parser of the receive path and the frame writer of the send
// path. A frame holds one message object, a list of them, or a "batch"
// object whose "d" lists them; anything else carries nothing. Shared by the
// socket worker, the fuzz target and the benchmarks, so that they all parse
// and write exactly as the session does.

#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json/json_dialect.h"
#include "core/json/json_read.h"

namespace orvex::net {

// How a frame was read.
enum class FrameRead {
    Strict,      // standard JSON
    Rewritten,   // the dialect of common servers, read on the second pass
    Unreadable,  // not JSON at all: carries nothing
};

// Hands every message object of the frame `utf8` to `each`, in order. A
// frame the strict parser refuses is read once more in the dialect of
// common servers (see core/json/json_dialect.h), so that one odd value in
// a batch does not lose its neighbours.
template <class F>
FrameRead for_each_message(std::string_view utf8, F&& each) {
    FrameRead how = FrameRead::Strict;
    auto parsed = json::try_parse(utf8);
    if (!parsed) {
        parsed = json::try_parse_dialect(utf8);
        if (!parsed) return FrameRead::Unreadable;
        how = FrameRead::Rewritten;
    }
    auto one = [&each](boost::json::value&& msg) {
        if (msg.is_object()) each(std::move(msg));
    };
    if (parsed->is_array()) {
        for (auto& e : parsed->get_array()) one(std::move(e));
    } else if (parsed->is_object()) {
        auto& obj = parsed->get_object();
        const boost::json::value* t = obj.if_contains("t");
        boost::json::value* d = obj.if_contains("d");
        if (t && t->is_string() && t->get_string() == "batch" && d && d->is_array()) {
            for (auto& e : d->get_array()) one(std::move(e));
        } else {
            one(std::move(*parsed));
        }
    }
    return how;
}

// Reads the messages of some kinds where the frame is parsed, on the
// socket thread (the chat's lines: a flood's worth of them read on the
// owner thread would hold it): consecutive messages it reads make one run,
// handed over as one job for the owner thread. Used by one thread at a
// time; the jobs it makes run on the owner thread.
class WsRunReader {
public:
    virtual ~WsRunReader() = default;
    // Reads `msg` into the open run: false when it is not of its kinds (it
    // is then handed over as parsed, after the run read so far).
    virtual bool read(const boost::json::value& msg) = 0;
    // The run read since the last call as one job, and a new run opened;
    // an empty function when nothing was read.
    virtual std::function<void()> take_run() = 0;
};

// for_each_message with `reader` (none: every message to `message`): the
// messages it reads go to `job` as the jobs of their runs, the others to
// `message`, all in the frame's order.
template <class Message, class Job>
FrameRead for_each_read(std::string_view utf8, WsRunReader* reader, Message&& message, Job&& job) {
    const auto close_run = [&] {
        if (!reader) return;
        if (std::function<void()> j = reader->take_run()) job(std::move(j));
    };
    const FrameRead how = for_each_message(utf8, [&](boost::json::value&& msg) {
        if (reader && reader->read(msg)) return;
        close_run();
        message(std::move(msg));
    });
    close_run();
    return how;
}

// The text of one outgoing frame: "t" then "d" (left out when `data` is
// absent), in the compact form. Always JSON: a number with no JSON form is
// written as null and counted in `non_finite` when that is given.
std::string frame_text(std::string_view msg_type, const std::optional<boost::json::value>& data,
                       int* non_finite = nullptr);

}  // namespace orvex::net
