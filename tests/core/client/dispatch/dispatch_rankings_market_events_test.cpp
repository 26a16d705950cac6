/*
 * Sends leaderboard, unique, market, stall, event and quest messages through the client's
 * dispatcher and checks which slots are called, in what order and with what record. FamilyFixture
 * connects the slots and writes their calls into one list, so a table row can compare a whole run
 * as a single string. The later tests use the plain DispatchFixture and look at one or two slots,
 * or at the state the client keeps itself. Flood sizes are derived from ROW_CAP, so they follow a
 * change of the cap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/json/json_read.h"
#include "core/row_cap.h"
#include "core/world/qjson.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

// The slots share one list, so it shows the order between slots as well as the number of calls.
struct FamilyFixture : DispatchFixture {
    QStringList events;  // "slot record"
    FamilyFixture() {
        ws.on_rankings_update = [this](const bj::object& r) { events << "rankings " + dump(r); };
        ws.on_guild_rankings = [this](const bj::object& r) { events << "guild_rankings " + dump(r); };
        ws.on_unique_damage = [this](const bj::object& r) { events << "unique_damage " + dump(r); };
        ws.on_unique_timers = [this](const bj::object& r) { events << "unique_timers " + dump(r); };
        // The market, stall and event slots get the message name as an argument, so it is recorded
        // in front of the data.
        ws.on_market_event = [this](const QString& t, const bj::value& d) { events << "market " + t + " " + dump(d); };
        ws.on_stall_event = [this](const QString& t, const bj::value& d) { events << "stall " + t + " " + dump(d); };
        ws.on_event_packet = [this](const QString& t, const bj::value& d) { events << "event " + t + " " + dump(d); };
        ws.on_quests_update = [this](const bj::object& r) { events << "quests " + dump(r); };
    }
    static QString dump(const bj::value& v) { return to_qstring(json::dump_compact(v)); }
    static QString dump(const bj::object& v) { return to_qstring(json::dump_compact(bj::value(v))); }
};

struct FamilyCase {
    const char* type;
    const char* data;
    const char* events;  // joined by ';'
};

class RankingsMarketEventsMessages : public ::testing::TestWithParam<FamilyCase> {};

// An empty expected string means that no slot may be called, since an empty list joins to an empty
// string. The log must stay empty too: data such as null or [1] is dropped without a line.
TEST_P(RankingsMarketEventsMessages, RouteToTheirSlots) {
    const FamilyCase& c = GetParam();
    FamilyFixture f;
    f.feed(c.type, c.data);
    EXPECT_EQ(f.events.join(';'), QString::fromUtf8(c.events)) << c.type << " " << c.data;
    EXPECT_TRUE(f.logs.isEmpty());
}

// For rank.list a non-empty type decides before kind: type "player" with kind "guild" reaches the
// rankings slot alone, while an empty type lets kind decide. The guild match ignores case but not
// spaces, so "Guild" matches and " guild" does not. A guild board calls the guild slot first, then
// the rankings slot. A unique.board whose kind is not guild goes on with type "unique", even over
// a type "guild" it came with. A quest message's own _pkt is overwritten with the message name.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, RankingsMarketEventsMessages,
    ::testing::Values(
        FamilyCase{"unique.board", R"({"kind": " Rank ", "rows": []})",
                  R"(rankings {"kind": " Rank ", "rows": [], "type": "unique"})"},
        FamilyCase{"unique.board", R"({"type": "guild"})", R"(rankings {"type": "unique"})"},
        FamilyCase{"unique.board", R"({"kind": "guild"})",
                  R"(guild_rankings {"kind": "guild"};rankings {"kind": "guild"})"},
        FamilyCase{"rank.list", R"({"type": "Guild"})", R"(guild_rankings {"type": "Guild"};rankings {"type": "Guild"})"},
        FamilyCase{"rank.list", R"({"type": "player", "kind": "guild"})", R"(rankings {"type": "player", "kind": "guild"})"},
        FamilyCase{"rank.list", R"({"type": " guild"})", R"(rankings {"type": " guild"})"},
        FamilyCase{"rank.list", R"({"type": "", "kind": "guild"})",
                  R"(guild_rankings {"type": "", "kind": "guild"};rankings {"type": "", "kind": "guild"})"},
        FamilyCase{"rank.list", "[1]", ""},
        FamilyCase{"unique.timers", R"({"uniques": []})", R"(unique_timers {"uniques": []})"},
        FamilyCase{"unique.status", "null", ""},
        FamilyCase{"market.list", R"({"rows": [1]})", R"(market market.list {"rows": [1]})"},
        FamilyCase{"market.list", "null", ""},
        FamilyCase{"stall.view", "{}", "stall stall.view {}"},
        FamilyCase{"pvp.cape.snapshot", R"({"x": 1})", R"(event pvp.cape.snapshot {"x": 1})"},
        FamilyCase{"event.error", "[]", ""},
        FamilyCase{"quest.state", R"({"states": [], "_pkt": "old"})", R"(quests {"states": [], "_pkt": "quest.state"})"},
        FamilyCase{"quest.progress", R"({"questId": 3})", R"(quests {"questId": 3, "_pkt": "quest.progress"})"}));

// A quest message and a board are copied to be named: their lists past the
// row cap are cut in the copy, and what they lost is counted for the page.
TEST(DispatchRankingsMarketEvents, QuestAndBoardFloodsReachThePagesCutAndCounted) {
    DispatchFixture f;
    std::vector<bj::object> quests, boards;
    f.ws.on_quests_update = [&](const bj::object& r) { quests.push_back(r); };
    f.ws.on_rankings_update = [&](const bj::object& r) { boards.push_back(r); };
    bj::array many;
    // The ids run from 0 to ROW_CAP + 2, so a last kept row equal to many[ROW_CAP - 1] shows that
    // the tail is what gets cut.
    for (int i = 0; i < ROW_CAP + 3; ++i) many.push_back(bj::object{{"id", i}});
    // The message claims a _rowsCut of 7 while three rows are really cut, so the two counts can be
    // told apart below.
    f.ws.handle_message(bj::object{{"t", "quest.catalog"}, {"d", {{"quests", many}, {"_rowsCut", 7}}}});
    f.ws.handle_message(bj::object{{"t", "rank.list"}, {"d", {{"type", "player"}, {"rows", many}}}});
    ASSERT_EQ(quests.size(), 1u);
    EXPECT_EQ(quests[0].at("quests").as_array().size(), std::size_t(ROW_CAP));
    EXPECT_EQ(quests[0].at("quests").as_array().back(), many.at(ROW_CAP - 1));
    EXPECT_EQ(rows_cut_before(quests[0]), 3);  // the server's own count is not taken
    EXPECT_EQ(quests[0].at("_pkt"), "quest.catalog");
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].at("rows").as_array().size(), std::size_t(ROW_CAP));
    EXPECT_EQ(rows_cut_before(boards[0]), 3);
}

// The second message replaces the first whole: after the reset no "top" is left, so nothing is
// merged.
TEST(DispatchRankingsMarketEvents, UniqueDamageIsKeptWithoutTheSlot) {
    DispatchFixture f;
    f.feed("unique.damage", R"({"top": [{"name": "A"}]})");
    EXPECT_EQ(json::dump_compact(bj::value(f.ws.last_unique_damage)), R"({"top": [{"name": "A"}]})");
    f.feed("unique.damage", R"({"reset": true})");
    EXPECT_EQ(json::dump_compact(bj::value(f.ws.last_unique_damage)), R"({"reset": true})");
}

// event.list stamps the state with the fixture's clock; event.match stores the id trimmed and in
// lower case, so "CTF " becomes "ctf".
TEST(DispatchRankingsMarketEvents, EventMessagesUpdateTheEventStateWithoutTheSlot) {
    DispatchFixture f;
    f.feed("event.list", R"({"events": []})");
    EXPECT_DOUBLE_EQ(json::get(f.ws.event_state, "last_update")->as_double(), f.clock);
    f.feed("event.match", R"({"eventId": "CTF "})");
    EXPECT_EQ(json::dump_compact(*json::get(f.ws.event_state, "event_id")), "\"ctf\"");
}

// The stall messages the page reads nothing of go on with their lists cut
// to the row cap (a flood is not copied on); the ones it reads go on whole.
TEST(DispatchRankingsMarketEvents, UnreadStallListsGoOnCutToTheRowCap) {
    constexpr std::size_t SENT = std::size_t(ROW_CAP) + 700;
    struct Case {
        const char* type;
        std::size_t handed;
    };
    const Case cases[] = {{"stall.board", std::size_t(ROW_CAP)},
                          {"stall.view", std::size_t(ROW_CAP)},
                          {"stall.viewClosed", std::size_t(ROW_CAP)},
                          {"stall.own", SENT},
                          {"stall.state", SENT}};
    for (const Case& c : cases) {
        DispatchFixture f;
        std::vector<std::size_t> sizes;
        QStringList kept_keys;
        f.ws.on_stall_event = [&](const QString&, const bj::value& d) {
            // One size is stored per call, so comparing the whole vector below also checks that
            // the slot is called exactly once.
            sizes.push_back(d.at("stalls").as_array().size());
            for (const auto& kv : d.as_object()) kept_keys << to_qstring(kv.key());
        };
        bj::array stalls;
        for (std::size_t i = 0; i < SENT; ++i) stalls.push_back(bj::object{{"ownerId", i}});
        bj::object m{{"t", c.type}, {"d", bj::object{{"ownerId", 7}, {"stalls", std::move(stalls)}}}};
        f.ws.handle_message(bj::value(std::move(m)));
        EXPECT_EQ(sizes, std::vector<std::size_t>{c.handed}) << c.type;
        // A cut list's count goes along with it.
        const QStringList keys = c.handed == SENT ? QStringList{"ownerId", "stalls"}
                                                  : QStringList{"ownerId", "stalls", "_rowsCut"};
        EXPECT_EQ(kept_keys, keys) << c.type;
    }
}

}  // namespace
}  // namespace orvex
