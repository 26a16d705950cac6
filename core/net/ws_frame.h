#pragma once

// The frame parser of the receive path: one text frame -> the messages it
// carries, in order. A frame holds one message object, a list of them, or
// a "batch" object whose "d" lists them; anything else (not JSON, not an
// object) carries nothing. Shared by the socket worker, the fuzz target
// and the benchmarks, so that they all parse exactly as the session does.

#include <boost/json.hpp>
#include <string_view>
#include <utility>

#include "core/json/json_read.h"

namespace orvex::net {

template <class F>
void for_each_message(std::string_view utf8, F&& each) {
    auto parsed = json::try_parse(utf8);
    if (!parsed) return;  // not JSON: dropped without a word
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
}

}  // namespace orvex::net
