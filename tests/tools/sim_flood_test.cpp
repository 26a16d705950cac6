// The simulator's floods: every list kind carries the rows asked for under
// the key its reader takes, each row with an id of its own, and offers
// differ by index, so that no reader can fold a flood into a few rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/json/json_writer.h"
#include "tools/vavuvo_sim/sim_flood.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// The id of a row: its first id-like field, or the row itself (block list
// names).
std::string id_of(const bj::value& row) {
    if (!row.is_object()) return json::dump_compact(row);
    for (const char* k : {"id", "boxId", "charId", "guildId", "matchId", "name"})
        if (const bj::value* v = row.as_object().if_contains(k)) return json::dump_compact(*v);
    return {};
}

TEST(SimFlood, EveryListCarriesItsRowsUnderItsReadersKeyEachWithItsOwnId) {
    struct Case {
        SimFloodList kind;
        const char* type;
        const char* key;
    };
    const Case cases[] = {
        {SimFloodList::MarketBrowse, "market.list", "rows"},
        {SimFloodList::MarketMine, "market.mine", "rows"},
        {SimFloodList::MarketBox, "market.box", "rows"},
        {SimFloodList::GuildDirectory, "guild.directory", "guilds"},
        {SimFloodList::GuildLog, "guild.log", "entries"},
        {SimFloodList::GuildApplications, "guild.applications", "mine"},
        {SimFloodList::QuestStates, "quest.state", "quests"},
        {SimFloodList::QuestCatalog, "quest.catalog", "quests"},
        {SimFloodList::EventList, "event.list", "events"},
        {SimFloodList::Friends, "friend.list", "friends"},
        {SimFloodList::BlockList, "block.list", "names"},
        {SimFloodList::PartyBoard, "party.matchBoard", "rows"},
    };
    constexpr int ROWS = 1234;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto messages = flood_list_messages(c.kind, ROWS);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, c.type);
        const bj::value* rows = messages[0].data.if_contains(c.key);
        ASSERT_TRUE(rows && rows->is_array());
        std::set<std::string> ids;
        for (const bj::value& r : rows->as_array()) ids.insert(id_of(r));
        EXPECT_EQ(rows->as_array().size(), std::size_t(ROWS));
        EXPECT_EQ(ids.size(), std::size_t(ROWS));
        EXPECT_TRUE(flood_list_messages(c.kind, -3)[0].data.at(c.key).as_array().empty());
    }
    // The chat's lines: one message each.
    const auto lines = flood_list_messages(SimFloodList::ChatLines, 7);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6].type, "chat.recv");
    EXPECT_NE(json::dump_compact(lines[0].data), json::dump_compact(lines[6].data));
}

TEST(SimFlood, OffersDifferByIndexInTheirIdAndSender) {
    for (SimFloodOffer kind : {SimFloodOffer::PartyInvite, SimFloodOffer::PartyApplication, SimFloodOffer::ReviveOffer,
                               SimFloodOffer::MarketResult, SimFloodOffer::TradeRequest}) {
        const SimFloodMessage a = flood_offer_message(kind, 0);
        const SimFloodMessage b = flood_offer_message(kind, 4999);
        SCOPED_TRACE(a.type);
        EXPECT_EQ(a.type, b.type);
        EXPECT_NE(json::dump_compact(a.data), json::dump_compact(b.data));
    }
    EXPECT_EQ(flood_offer_message(SimFloodOffer::PartyInvite, 7, 100).data.at("partyId").as_int64(), 107);
}

}  // namespace
}  // namespace orvex::sim
