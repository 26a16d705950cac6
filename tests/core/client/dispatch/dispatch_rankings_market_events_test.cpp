#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

struct BoardFixture : DispatchFixture {
    QStringList events;  // "slot record"
    BoardFixture() {
        ws.on_rankings_update = [this](const bj::object& r) { events << "rankings " + dump(r); };
        ws.on_guild_rankings = [this](const bj::object& r) { events << "guild_rankings " + dump(r); };
        ws.on_unique_damage = [this](const bj::object& r) { events << "unique_damage " + dump(r); };
        ws.on_unique_timers = [this](const bj::object& r) { events << "unique_timers " + dump(r); };
        ws.on_market_event = [this](const QString& t, const bj::value& d) { events << "market " + t + " " + dump(d); };
        ws.on_stall_event = [this](const QString& t, const bj::value& d) { events << "stall " + t + " " + dump(d); };
        ws.on_event_packet = [this](const QString& t, const bj::value& d) { events << "event " + t + " " + dump(d); };
        ws.on_quests_update = [this](const bj::object& r) { events << "quests " + dump(r); };
    }
    static QString dump(const bj::value& v) { return to_qstring(json::dump_compact(v)); }
    static QString dump(const bj::object& v) { return to_qstring(json::dump_compact(bj::value(v))); }
};

struct BoardCase {
    const char* type;
    const char* data;
    const char* events;  // joined by ';'
};

class BoardMessages : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BoardMessages, RouteToTheirSlots) {
    const BoardCase& c = GetParam();
    BoardFixture f;
    f.feed(c.type, c.data);
    EXPECT_EQ(f.events.join(';'), QString::fromUtf8(c.events)) << c.type << " " << c.data;
    EXPECT_TRUE(f.logs.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, BoardMessages,
    ::testing::Values(
        BoardCase{"unique.board", R"({"kind": " Rank ", "rows": []})",
                  R"(rankings {"kind": " Rank ", "rows": [], "type": "unique"})"},
        BoardCase{"unique.board", R"({"type": "guild"})", R"(rankings {"type": "unique"})"},
        BoardCase{"unique.board", R"({"kind": "guild"})",
                  R"(guild_rankings {"kind": "guild"};rankings {"kind": "guild"})"},
        BoardCase{"rank.list", R"({"type": "Guild"})", R"(guild_rankings {"type": "Guild"};rankings {"type": "Guild"})"},
        BoardCase{"rank.list", R"({"type": "player", "kind": "guild"})", R"(rankings {"type": "player", "kind": "guild"})"},
        BoardCase{"rank.list", R"({"type": " guild"})", R"(rankings {"type": " guild"})"},
        BoardCase{"rank.list", R"({"type": "", "kind": "guild"})",
                  R"(guild_rankings {"type": "", "kind": "guild"};rankings {"type": "", "kind": "guild"})"},
        BoardCase{"rank.list", "[1]", ""},
        BoardCase{"unique.timers", R"({"uniques": []})", R"(unique_timers {"uniques": []})"},
        BoardCase{"unique.status", "null", ""},
        BoardCase{"market.list", R"({"rows": [1]})", R"(market market.list {"rows": [1]})"},
        BoardCase{"market.list", "null", ""},
        BoardCase{"stall.view", "{}", "stall stall.view {}"},
        BoardCase{"pvp.cape.snapshot", R"({"x": 1})", R"(event pvp.cape.snapshot {"x": 1})"},
        BoardCase{"event.error", "[]", ""},
        BoardCase{"quest.state", R"({"states": [], "_pkt": "old"})", R"(quests {"states": [], "_pkt": "quest.state"})"},
        BoardCase{"quest.progress", R"({"questId": 3})", R"(quests {"questId": 3, "_pkt": "quest.progress"})"}));

TEST(DispatchBoards, UniqueDamageIsKeptWithoutTheSlot) {
    DispatchFixture f;
    f.feed("unique.damage", R"({"top": [{"name": "A"}]})");
    EXPECT_EQ(json::dump_compact(bj::value(f.ws.last_unique_damage)), R"({"top": [{"name": "A"}]})");
    f.feed("unique.damage", R"({"reset": true})");
    EXPECT_EQ(json::dump_compact(bj::value(f.ws.last_unique_damage)), R"({"reset": true})");
}

TEST(DispatchBoards, EventMessagesUpdateTheEventStateWithoutTheSlot) {
    DispatchFixture f;
    f.feed("event.list", R"({"events": []})");
    EXPECT_DOUBLE_EQ(json::get(f.ws.event_state, "last_update")->as_double(), f.clock);
    f.feed("event.match", R"({"eventId": "CTF "})");
    EXPECT_EQ(json::dump_compact(*json::get(f.ws.event_state, "event_id")), "\"ctf\"");
}

}  // namespace
}  // namespace orvex
