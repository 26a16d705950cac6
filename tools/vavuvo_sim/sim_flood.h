#pragma once

// Floods for tests: one list message of many rows of a kind, or many
// offers of a kind (each its own message), the way a hostile or broken
// peer would send them. The builders are pure; SimServer sends what they
// build (GameSimulator::flood_list, flood_offers). Every row and offer has
// an id of its own, so no reader can fold them together.

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex::sim {

// The lists a page holds rows of.
enum class SimFloodList {
    MarketBrowse,       // "market.list" {"rows", "page", "pages"}
    MarketMine,         // "market.mine" {"rows"}
    MarketBox,          // "market.box" {"rows"}
    GuildDirectory,     // "guild.directory" {"guilds", "page", "total"}
    GuildLog,           // "guild.log" {"entries", "page", "total"}
    GuildApplications,  // "guild.applications" {"mine"}
    QuestStates,        // "quest.state" {"quests"}
    QuestCatalog,       // "quest.catalog" {"quests"}
    EventList,          // "event.list" {"events"}
    Friends,            // "friend.list" {"friends"}
    BlockList,          // "block.list" {"names"}
    PartyBoard,         // "party.matchBoard" {"rows", "page", "total"}
    ChatLines,          // that many "chat.recv", one line each
};

// The offers the client answers by itself.
enum class SimFloodOffer {
    PartyInvite,       // "party.invite" {"inviter", "partyId", "charId", "level"}
    PartyApplication,  // "party.matchApplication" {"applicant": {...}}
    ReviveOffer,       // "revive.offer" {"offerId", "from"}
    MarketResult,      // "market.result" of a purchase nobody asked for
    TradeRequest,      // "trade.incoming" from a partner of its own
};

struct SimFloodMessage {
    std::string type;
    boost::json::object data;
};

// The messages of a list of `rows` rows of `kind` (one message; the chat's
// lines one message each).
std::vector<SimFloodMessage> flood_list_messages(SimFloodList kind, int rows);

// Offer number `index` of `kind` (ids and partners differ by index). Party
// ids start at `first_party_id`, so that they do not meet the town's own.
SimFloodMessage flood_offer_message(SimFloodOffer kind, int index, std::int64_t first_party_id = 900000000);

}  // namespace orvex::sim
