/*
 * Builds large numbers of synthetic list rows and offers and sends them to the connections that
 * are in the world. Two plain functions turn a kind and a number into messages without touching
 * the server; the SimServer methods below them choose the receivers, the numbering and the timing.
 * Lists are numbered from 0 on each call, so a repeated list flood carries the same rows, while
 * offers continue from a counter kept per kind in flood_next_. Party invitations are also entered
 * in the player's state, so that they can be answered.
 */
#include "tools/vavuvo_sim/sim_flood.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "tools/vavuvo_sim/sim_server.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

// "000042": ids that sort as the rows were sent.
std::string numbered(const char* prefix, int i) {
    // Six digits is a minimum width, not a limit: 42 gives "000042", but 1000000 gets seven digits
    // and sorts before "200000", so the sort order holds up to 999999. snprintf cuts the text at
    // 31 characters, which leaves room for the short prefixes used here.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%06d", prefix, i);
    return buf;
}

// One market row, shared by the browse list and the character's own list, so row i has the same
// ids in both. Row 42 has id and boxId 800042, price 1042 and seller "Seller000042".
bj::object listing(int i) {
    return bj::object{{"id", 800'000 + i}, {"boxId", 800'000 + i}, {"itemId", "ch_sword_x_08"}, {"name", "Blade"},
                      {"price", 1000 + i}, {"qty", 1},            {"currency", "gold"},        {"left", 3600},
                      {"sellerName", numbered("Seller", i)}, {"status", "selling"}};
}

}  // namespace

// Each list kind puts its rows into one message, except ChatLines, which makes one message per
// row. With zero or negative rows a list kind still yields its message with an empty array, while
// ChatLines yields no message at all.
std::vector<SimFloodMessage> flood_list_messages(SimFloodList kind, int rows) {
    rows = std::max(0, rows);
    // Calls `row` with 0 to rows - 1 and collects the results in that order. It relies on the
    // clamp above: a negative count cast to size_t would ask reserve for a huge array.
    const auto fill = [rows](auto&& row) {
        bj::array out;
        out.reserve(std::size_t(rows));
        for (int i = 0; i < rows; ++i) out.push_back(row(i));
        return out;
    };
    const std::int64_t n = rows;
    switch (kind) {
    case SimFloodList::MarketBrowse:
        return {{"market.list", bj::object{{"rows", fill(listing)}, {"page", 1}, {"pages", 1}}}};
    case SimFloodList::MarketMine:
        return {{"market.mine", bj::object{{"rows", fill(listing)}}}};
    case SimFloodList::MarketBox:
        return {{"market.box", bj::object{{"rows", fill([](int i) {
                                                return bj::object{{"boxId", numbered("bxf", i)}, {"reason", "sold"},
                                                                  {"item", nullptr},             {"amount", 10 + i},
                                                                  {"gold", 10 + i},              {"silk", 0},
                                                                  {"currency", "gold"}};
                                            })}}}};
    case SimFloodList::GuildDirectory:
        // "total" equals the number of rows sent, so the one page holds the complete list. Pages
        // count from 0 here and in the guild log, but the market list and the party board send 1.
        return {{"guild.directory",
                 bj::object{{"guilds", fill([](int i) {
                                return bj::object{{"id", 700'000 + i},   {"name", numbered("Guild", i)},
                                                  {"level", 1},          {"memberCount", 1},
                                                  {"memberCap", 15},     {"masterName", numbered("Master", i)},
                                                  {"intro", "flood"},    {"applied", false},
                                                  {"full", false},       {"open", true}};
                            })},
                            {"page", 0},
                            {"total", n},
                            {"maxPending", 3}}}};
    case SimFloodList::GuildLog:
        // "at" grows by one per row, so the entries can be ordered by time as well as by their
        // numbered names.
        return {{"guild.log", bj::object{{"entries", fill([](int i) {
                                              return bj::object{{"at", 1.7e9 + i}, {"kind", "join"},
                                                                {"name", numbered("Member", i)}};
                                          })},
                                         {"page", 0},
                                         {"total", n}}}};
    case SimFloodList::GuildApplications:
        // The character's own applications, the list the guild page reads
        // of this message ("mine").
        return {{"guild.applications", bj::object{{"mine", fill([](int i) {
                                                       // "createdAt" is the same in all rows; they differ
                                                       // by guild id and name alone.
                                                       return bj::object{{"guildId", numbered("g", i)},
                                                                         {"guildName", numbered("Guild", i)},
                                                                         {"createdAt", 1700000000}};
                                                   })},
                                                  {"maxPending", 3}}}};
    case SimFloodList::QuestStates:
        return {{"quest.state", bj::object{{"quests", fill([](int i) {
                                                return bj::object{{"id", numbered("qf", i)}, {"name", "Quest"},
                                                                  {"status", "active"},    {"state", "active"},
                                                                  {"units", 0}};
                                            })}}}};
    case SimFloodList::QuestCatalog:
        return {{"quest.catalog", bj::object{{"quests", fill([](int i) {
                                                  return bj::object{{"id", numbered("qf", i)}, {"title", "Quest"}};
                                              })}}}};
    case SimFloodList::EventList:
        return {{"event.list", bj::object{{"events", fill([](int i) {
                                               return bj::object{{"id", numbered("evf", i)}, {"state", "open"}};
                                           })}}}};
    case SimFloodList::Friends:
        // Even rows are online and odd ones offline, so a list of two or more mixes both states; 5
        // rows give 3 online.
        return {{"friend.list", bj::object{{"friends", fill([](int i) {
                                                return bj::object{{"name", numbered("Friend", i)},
                                                                  {"online", i % 2 == 0}};
                                            })}}}};
    case SimFloodList::BlockList:
        // The rows are bare strings here, not objects as in the other lists.
        return {{"block.list",
                 bj::object{{"names", fill([](int i) { return bj::value(numbered("Blocked", i)); })}}}};
    case SimFloodList::PartyBoard:
        return {{"party.matchBoard",
                 bj::object{{"rows", fill([](int i) {
                                // The id, the leader and the member count are each sent under two
                                // keys; a change to one has to be made to its twin too.
                                return bj::object{{"matchId", numbered("mf", i)}, {"id", numbered("mf", i)},
                                                  {"title", "Flood"},          {"leaderName", numbered("Leader", i)},
                                                  {"leader", numbered("Leader", i)}, {"members", 1},
                                                  {"memberCount", 1},          {"capacity", 8},
                                                  {"minLevel", 1},             {"maxLevel", 140}};
                            })},
                            {"page", 1},
                            {"total", n}}}};
    case SimFloodList::ChatLines: {
        std::vector<SimFloodMessage> out;
        out.reserve(std::size_t(rows));
        for (int i = 0; i < rows; ++i)
            out.push_back({"chat.recv", bj::object{{"channel", "all"}, {"from", "Flooder"}, {"msg", numbered("line ", i)}}});
        return out;
    }
    }
    // Reached by a kind without a case above; the empty result makes flood_list send nothing.
    return {};
}

// The index alone tells two offers of a kind apart. Index 7 gives the invitation "pi000007" with
// party id first_party_id + 7, so two floods must not share indices if their offers are to be
// distinct.
SimFloodMessage flood_offer_message(SimFloodOffer kind, int index, std::int64_t first_party_id) {
    switch (kind) {
    case SimFloodOffer::PartyInvite:
        // flood_offers reads "partyId" back with as_int64 and "charId" with as_string, which throw
        // on another JSON kind; the id must stay a signed integer and charId a string.
        return {"party.invite", bj::object{{"inviter", numbered("Inviter", index)},
                                           {"partyId", first_party_id + index},
                                           {"charId", numbered("pi", index)},
                                           {"level", 40}}};
    case SimFloodOffer::PartyApplication:
        return {"party.matchApplication",
                bj::object{{"applicant", bj::object{{"charId", numbered("pa", index)},
                                                    {"name", numbered("Applicant", index)},
                                                    {"level", 40},
                                                    {"race", "ch"}}}}};
    case SimFloodOffer::ReviveOffer:
        return {"revive.offer", bj::object{{"offerId", numbered("rvf", index)}, {"from", numbered("Healer", index)}}};
    // The ids start at 600000 and stay clear of the flood listings, which start at 800000, up to
    // index 199999.
    case SimFloodOffer::MarketResult:
        // A purchase of a listing that is not the client's: no sale of its own.
        return {"market.result", bj::object{{"ok", true}, {"op", "buy"}, {"id", 600'000 + index}}};
    case SimFloodOffer::TradeRequest:
        return {"trade.incoming", bj::object{{"fromName", numbered("Trader", index)},
                                             {"partnerName", numbered("Trader", index)},
                                             {"fromId", 500'000 + index}}};
    }
    return {};
}

// ---- SimServer's side: sending them ----------------------------------------

void SimServer::flood_list(SimFloodList kind, int rows) {
    // Built once before the loop, since the content does not depend on the receiver: each
    // connection in the world gets the same rows.
    const std::vector<SimFloodMessage> messages = flood_list_messages(kind, rows);
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        for (const SimFloodMessage& m : messages) send(c, m.type, m.data);
    }
}

void SimServer::flood_offers(SimFloodOffer kind, int count, double spread_s) {
    // The clamp also protects the counter below, which a negative count would move back onto
    // indices already used. With the counter at 20, a flood of 5 takes 20 to 24 and leaves it at
    // 25. It moves on even when no connection is in the world.
    count = std::max(0, count);
    // Numbered on from the last flood of the kind: a later flood brings new
    // offers, never the ids of an earlier one again.
    const int base = std::exchange(flood_next_[int(kind)], flood_next_[int(kind)] + count);
    // Each invitation is one the server knows of: the client's answers are
    // answers to real offers, not refusals of unknown ones.
    const auto offer = [this, kind](Connection& c, int index) {
        const SimFloodMessage m = flood_offer_message(kind, index);
        // Entered before the message goes out, so the invitation is already known when an answer
        // arrives. The map is keyed by party id and holds the inviter's charId.
        if (kind == SimFloodOffer::PartyInvite)
            c.player.party_invites[m.data.at("partyId").as_int64()] = QString::fromUtf8(m.data.at("charId").as_string().c_str());
        send(c, m.type, m.data);
    };
    // All receivers share the same index range, so two characters get offers with equal ids, each
    // recorded for its own player.
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        // Without a spread the whole flood goes out within this call. Otherwise offer i waits
        // spread_s * i / count: 4 offers over 2 seconds leave at 0, 0.5, 1 and 1.5. A count of 0
        // never reaches the division. The delayed call holds its own copy of `offer`, because the
        // local one is gone by then, and uses the connection handed to it instead of the loop's
        // `c`.
        if (spread_s <= 0.0) {
            for (int i = 0; i < count; ++i) offer(c, base + i);
            continue;
        }
        // One message per turn of the loop, evenly over `spread_s`.
        for (int i = 0; i < count; ++i)
            later_for(id, spread_s * double(i) / double(count), [offer, i, base](Connection& conn) { offer(conn, base + i); });
    }
}

}  // namespace orvex::sim
