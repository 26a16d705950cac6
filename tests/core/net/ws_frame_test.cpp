#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json_writer.h"
#include "core/net/ws_frame.h"

namespace orvex {
namespace {

std::vector<std::string> messages(std::string_view frame) {
    std::vector<std::string> out;
    net::for_each_message(frame, [&out](boost::json::value&& m) { out.push_back(json::dump_compact(m)); });
    return out;
}

TEST(WsFrame, FramesToMessagesInOrder) {
    using List = std::vector<std::string>;
    const std::pair<std::string, List> cases[] = {
        {R"({"t": "a", "d": 1})", {R"({"t": "a", "d": 1})"}},
        {R"( [{"t": "a"}, 5, "x", {"t": "b"}] )", {R"({"t": "a"})", R"({"t": "b"})"}},
        {R"({"t": "batch", "d": [{"t": "a"}, null, {"t": "b"}]})", {R"({"t": "a"})", R"({"t": "b"})"}},
        {R"({"t": "batch", "d": {"t": "a"}})", {R"({"t": "batch", "d": {"t": "a"}})"}},
        {R"({"t": "a"} {"t": "b"})", {}},  // two texts in one frame
        {R"({"t": "a", "d": [1, 2)", {}},  // cut short
        {"", {}},
        {"   ", {}},
        {"not json", {}},
        {"42", {}},
        {std::string(40, '[') + std::string(40, ']'), {}},  // deeper than the parser allows
        {R"({"t": "after the failures", "d": 1.5})", {R"({"t": "after the failures", "d": 1.5})"}},
    };
    for (const auto& [frame, expected] : cases) EXPECT_EQ(messages(frame), expected) << frame;
}

// The dialect common servers write: bare NaN / Infinity / -Infinity, lone
// surrogate escapes and nesting up to 64 are read on a second pass; one odd
// value no longer loses the messages around it.
TEST(WsFrame, CommonDialectIsReadOnTheSecondPass) {
    using List = std::vector<std::string>;
    const std::string deep = std::string(R"({"t": "deep", "d": )") + std::string(50, '[') + std::string(50, ']') + "}";
    boost::json::parse_options depth64;
    depth64.max_depth = 64;
    const std::pair<std::string, List> cases[] = {
        {R"([{"t": "chat.recv", "d": {"text": "a"}}, {"t": "vitals.update", "d": {"hp": NaN}}, )"
         R"({"t": "chat.recv", "d": {"text": "b"}}])",
         {R"({"t": "chat.recv", "d": {"text": "a"}})", R"({"t": "vitals.update", "d": {"hp": null}})",
          R"({"t": "chat.recv", "d": {"text": "b"}})"}},
        {R"({"t": "a", "d": [Infinity, -Infinity, NaN, "NaN", "x Infinity"]})",
         {R"({"t": "a", "d": [null, null, null, "NaN", "x Infinity"]})"}},
        {R"({"t": "a", "d": {"s": "\ud800", "p": "\ud83d\ude00", "l": "\udc00x", "h": "\uD800\uD800"}})",
         {R"({"t": "a", "d": {"s": "\ufffd", "p": "\ud83d\ude00", "l": "\ufffdx", "h": "\ufffd\ufffd"}})"}},
        {R"({"t": "a", "d": "\\ud800 NaN \" Infinity", "n": NaN})", {R"({"t": "a", "d": "\\ud800 NaN \" Infinity", "n": null})"}},
        {deep, {json::dump_compact(boost::json::parse(deep, {}, depth64))}},
        {std::string(70, '[') + std::string(70, ']'), {}},  // deeper than 64
        {R"({"t": "a", "d": nan})", {}},                      // other spellings stay invalid
        {R"({"t": "a", "d": NaNa})", {}},
        {"not json", {}},
    };
    for (const auto& [frame, expected] : cases) EXPECT_EQ(messages(frame), expected) << frame;
}

TEST(WsFrame, TheOutcomeTellsHowTheFrameWasRead) {
    const auto noop = [](boost::json::value&&) {};
    EXPECT_EQ(net::for_each_message(R"({"t": "a"})", noop), net::FrameRead::Strict);
    EXPECT_EQ(net::for_each_message("42", noop), net::FrameRead::Strict);
    EXPECT_EQ(net::for_each_message(R"({"t": "a", "d": NaN})", noop), net::FrameRead::Rewritten);
    EXPECT_EQ(net::for_each_message("not json", noop), net::FrameRead::Unreadable);
    EXPECT_EQ(net::for_each_message("", noop), net::FrameRead::Unreadable);
}

// The frame writer of the send path: "t" then "d", JSON only.
TEST(WsFrame, FrameTextIsAlwaysJson) {
    int non_finite = 0;
    EXPECT_EQ(net::frame_text("ping", std::nullopt, &non_finite), R"({"t": "ping"})");
    const double inf = std::numeric_limits<double>::infinity();
    const std::string text =
        net::frame_text("revive.respond", boost::json::value(boost::json::object{{"offerId", inf}}), &non_finite);
    EXPECT_EQ(text, R"({"t": "revive.respond", "d": {"offerId": null}})");
    EXPECT_EQ(non_finite, 1);
}

TEST(WsFrame, LargeFrames) {
    std::string big = R"({"t": "state.delta", "d": {"add": [)";
    for (int i = 0; i < 2000; ++i) big += (i ? ", " : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "name": "a name longer than the inline text"})";
    big += "]}}";
    std::vector<boost::json::value> kept;
    for (int round = 0; round < 2; ++round)
        net::for_each_message(big, [&kept](boost::json::value&& m) { kept.push_back(std::move(m)); });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].at("d").at("add").as_array().size(), 2000u);
    EXPECT_EQ(kept[0], kept[1]);
    EXPECT_EQ(json::dump_compact(kept[0]).size(), json::dump_compact(boost::json::parse(big)).size());
}

}  // namespace
}  // namespace orvex
