#pragma once

// The frame parser of the receive path and the frame writer of the send
// path. A frame holds one message object, a list of them, or a "batch"
// object whose "d" lists them; anything else carries nothing. Shared by the
// socket worker, the fuzz target and the benchmarks, so that they all parse
// and write exactly as the session does.

#include <boost/json.hpp>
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

// The text of one outgoing frame: "t" then "d" (left out when `data` is
// absent), in the compact form. Always JSON: a number with no JSON form is
// written as null and counted in `non_finite` when that is given.
std::string frame_text(std::string_view msg_type, const std::optional<boost::json::value>& data,
                       int* non_finite = nullptr);

}  // namespace orvex::net
