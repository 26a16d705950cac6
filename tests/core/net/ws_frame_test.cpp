#include <gtest/gtest.h>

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
