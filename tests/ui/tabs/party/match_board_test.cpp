// The match board's widget-free rules: containers, normalisation, the own
// advert, filter, sort and paging, over tables of cases.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "ui/tabs/party/auto_ltp.h"
#include "ui/tabs/party/match_board.h"

using namespace orvex;
using namespace orvex::party;
using orvex::test::js;
namespace bj = boost::json;

namespace {

// Runs a board text through board_entries and normalise_entry. Order is kept, so the numbers
// filter_board returns are positions in this array. get_object requires an object, which holds
// because board_entries leaves out other kinds.
bj::array normalised(const char* board) {
    bj::array out;
    for (const bj::value& e : board_entries(js(board))) out.push_back(normalise_entry(e.get_object()));
    return out;
}

TEST(MatchBoard, ContainersGiveTheirEntries) {
    struct Case {
        const char* board;
        std::size_t n;
    } cases[] = {
        {R"([{"id":1},{"id":2},3])", 2},
        {R"({"rows":"x","parties":[{"id":1},{"id":2}]})", 2},
        {R"({"rows":[],"entry":{"id":5}})", 1},
        {R"({"entry":"x"})", 0},
        {"null", 0},
        {"17", 0},
        {R"({"items":[{"id":1}],"rows":[{"id":2},{"id":3}]})", 2},  // "rows" comes first
    };
    // A bare array gives its objects and drops the 3. Inside an object, a key whose value is no
    // list, or an empty one, is passed over: rows as text leads on to parties, and empty rows to
    // the single entry.
    for (const Case& c : cases) EXPECT_EQ(board_entries(js(c.board)).size(), c.n) << c.board;
}

TEST(MatchBoard, NormalisationWritesEveryKey) {
    // The number 0 and the empty text count as no id, so partyId 17 fills both id and matchId.
    // membersCount 3 wins over count 5 and is written under all three names.
    const bj::object e = normalise_entry(js(R"({"matchId":0,"id":"","partyId":17,"membersCount":3,"count":5,
                                               "minLevel":"20","leader":"Bora","x":1})").as_object());
    EXPECT_EQ(e.at("id"), bj::value(17));
    EXPECT_EQ(e.at("matchId"), bj::value(17));
    for (const char* k : {"count", "memberCount", "membersCount"}) EXPECT_EQ(e.at(k), bj::value(3)) << k;
    EXPECT_EQ(e.at("minLvl"), bj::value("20"));  // nothing converted
    EXPECT_EQ(e.at("maxLvl"), bj::value(80));
    EXPECT_EQ(e.at("max"), bj::value(8));
    EXPECT_EQ(e.at("leaderName"), bj::value("Bora"));
    EXPECT_EQ(e.at("x"), bj::value(1));
    // Even an empty record comes out with these keys, so at() does not throw; the id is null
    // because there is nothing to take it from.
    const bj::object bare = normalise_entry(bj::object{});
    EXPECT_TRUE(bare.at("id").is_null());
    EXPECT_EQ(bare.at("count"), bj::value(1));
    EXPECT_EQ(bare.at("leader"), bj::value("-"));
}

TEST(MatchBoard, NumbersThatDoNotReadTakeTheirDefaults) {
    // Only maxLvl reads, as numeric text; the others come out as 1, 8 and 1. entry_numbers_read
    // tells such defaults from real values, which the numbers alone cannot.
    const bj::object e = normalise_entry(js(R"({"count":"many","max":null,"minLvl":[1],"maxLvl":"61"})").as_object());
    const EntryNumbers n = entry_numbers(e);
    EXPECT_EQ(n.count, 1);
    EXPECT_EQ(n.max, 8);
    EXPECT_EQ(n.min_lvl, 1);
    EXPECT_EQ(n.max_lvl, 61);
    EXPECT_FALSE(entry_numbers_read(e));
    EXPECT_TRUE(entry_numbers_read(normalise_entry(js(R"({"count":2,"max":8,"minLvl":1,"maxLvl":"9"})").as_object())));
}

TEST(MatchBoard, TheOwnAdvert) {
    const bj::array board = normalised(R"([{"id":1,"leader":"Kaan","partyId":"41"},{"id":2,"leaderCharId":"c-ayla"},
                                           {"id":3,"leaderName":"AYLA"}])");
    struct Case {
        OwnParty own;
        bj::value id;
    } cases[] = {
        {{{}, {}, {}, bj::value(41)}, bj::value(1)},  // party ids compared as text
        {{{}, {}, bj::value("c-ayla"), {}}, bj::value(2)},
        {{{}, QStringLiteral("ayla"), {}, {}}, bj::value(3)},
        {{QStringLiteral("ayla"), {}, {}, {}}, bj::value(3)},
        {{QStringLiteral("mert"), {}, {}, bj::value(nullptr)}, bj::value(nullptr)},
    };
    // Names match regardless of case. Without a match the answer is null, and a null own party id
    // does not match the adverts that give no partyId.
    for (const Case& c : cases) EXPECT_EQ(find_own_match_id(board, c.own), c.id);
}

TEST(MatchBoard, FilterBands) {
    const bj::array board = normalised(R"([
        {"id":1,"minLvl":45,"maxLvl":60,"title":"Hotan Ltp"},
        {"id":2,"minLvl":46,"maxLvl":60,"leader":"LtpKing"},
        {"id":3,"minLvl":15,"maxLvl":25,"count":8,"max":8},
        {"id":4,"minLvl":40,"maxLvl":80,"expShare":false,"count":7},
        {"id":5,"minLvl":1,"maxLvl":20},
        {"id":6,"minLvl":41,"maxLvl":80}])");
    struct Case {
        BoardFilter f;
        std::vector<std::size_t> kept;
    } cases[] = {
        {{{}, 1, 0, false, "id", true, 35}, {0, 2, 3, 5}},
        {{{}, 3, 0, false, "id", true, 35}, {2, 3}},
        {{QStringLiteral("ltp"), 0, 0, false, "id", true, 1}, {0, 1}},
        {{{}, 0, 0, true, "id", true, 1}, {0, 1, 3, 4, 5}},
        {{{}, 0, 2, false, "id", true, 1}, {3}},
        {{{}, 0, 1, false, "id", true, 1}, {0, 1, 2, 4, 5}},
    };
    // Level setting 1 reaches 10 each way from the own level 35: a minimum of 45 stays and 46
    // goes, a maximum of 25 stays and 20 goes. Setting 3 keeps 40 to 80 but not 41 to 80. The flag
    // drops the party with 8 of 8 and keeps 7 of 8. An advert without expShare counts as sharing.
    for (const Case& c : cases) EXPECT_EQ(filter_board(board, c.f), c.kept);
}

TEST(MatchBoard, SortOrdersAreStable) {
    const bj::array board = normalised(R"([{"id":3,"count":2},{"id":"abc","count":8},{"id":12,"count":1},
                                           {"id":3,"count":5,"max":5}])");
    struct Case {
        const char* key;
        bool asc;
        std::vector<std::size_t> order;
    } cases[] = {
        {"id", true, {1, 0, 3, 2}},
        {"id", false, {2, 0, 3, 1}},
        {"empty", false, {2, 0, 1, 3}},
        {"count", false, {1, 3, 0, 2}},
        {"status", false, {0, 2, 1, 3}},  // open parties first, each group by number
        {"nonsense", true, {0, 1, 2, 3}},
    };
    // The two entries with id 3 stay in board order in both directions, so descending is not
    // ascending reversed. The text "abc" sorts below the numbers. For "empty" the free places are
    // 6, 0, 7 and 0, which gives 2, 0, 1, 3. An unknown key leaves the board's order.
    for (const Case& c : cases) {
        BoardFilter f;
        f.sort_key = QString::fromUtf8(c.key);
        f.ascending = c.asc;
        EXPECT_EQ(filter_board(board, f), c.order) << c.key;
    }
}

TEST(MatchBoard, Paging) {
    // Pages count from 1. 23 entries in tens make 3 pages, so page 5 comes back to 3. A page size
    // of 0 or an empty board still gives one page, which leaves clamp_page a valid answer.
    EXPECT_EQ(total_pages(23, 10), 3);
    EXPECT_EQ(clamp_page(5, total_pages(23, 10)), 3);
    EXPECT_EQ(total_pages(23, 0), 1);
    EXPECT_EQ(total_pages(0, 10), 1);
    EXPECT_EQ(clamp_page(0, 1), 1);
}

}  // namespace

namespace {

TEST(AutoLtp, Keywords) {
    EXPECT_EQ(ltp_keywords(QStringLiteral("  LTP, Hotan ,, ")), (QStringList{"ltp", "hotan"}));
    // Separators alone give an empty list, and with no keywords the rules below test none.
    EXPECT_TRUE(ltp_keywords(QStringLiteral(" , ,")).isEmpty());
}

TEST(AutoLtp, CandidatesByTheRules) {
    // Passed in without normalise_entry. The advert without a max, the one whose count is "x", the
    // one without an id and the plain text are kept by no case.
    const bj::array board = js(R"([
        {"matchId":1,"count":5,"max":8,"expShare":false,"itemShare":false,"title":"Hotan run"},
        {"matchId":2,"count":3,"max":8,"expShare":true,"itemShare":true,"leaderName":"LtpKing"},
        {"matchId":3,"count":4,"expShare":false,"itemShare":false},
        {"id":4,"count":2,"max":8,"minLvl":60,"maxLvl":80},
        {"id":5,"count":2,"max":8,"race":"Chinese"},
        {"matchId":6,"count":"x","max":8},
        {"matchId":7,"count":1,"max":8,"leader":" AYLA "},
        {"title":"no id"}, "not a record",
        {"id":10,"count":2,"max":8,"raceReq":"all"},
        {"id":9,"count":2,"max":8}])").as_array();
    struct Case {
        LtpRules rules;
        LtpSelf self;
        std::vector<std::size_t> kept;
    } cases[] = {
        // "none" only takes adverts that share nothing; full and unreadable ones never.
        {{"none", false, {}}, {}, {0, 9, 3, 4, 10, 6}},
        {{"exp_item", false, {}}, {}, {1}},
        {{"any", true, {}}, {50, "eu", "ayla"}, {0, 1, 9, 10}},   // level and race rules on
        {{"any", true, {}}, {0, {}, {}}, {0, 1, 9, 3, 4, 10, 6}},  // level 0 and no race: nothing tested
        {{"any", false, {"ltp", "hotan"}}, {}, {0, 1}},
    };
    // The kept positions run from most members to fewest, and equal counts go by id as text: among
    // those with 2 members, "10" comes before "4", "5" and "9". In the third case level 50 rules
    // out 60 to 80, race "eu" rules out Chinese, and the own name rules out " AYLA ". One matching
    // keyword is enough, in the title or the leader's name.
    for (const Case& c : cases) EXPECT_EQ(filter_ltp_candidates(board, c.rules, c.self), c.kept);
}

}  // namespace
