#pragma once

// How the simulated world answers a character's chat, party, guild and
// friend-list requests, and what the other players of the town do on
// their own (join, walk, leave, invite). Runs on the simulator's thread.
//
// Chat: "chat.send" comes back as "chat.recv" on its channel; a whisper to
// another player comes back as "chat.pm" with "out" and is answered by that
// player; a whisper to an unknown name is refused. Party: "party.create",
// "party.invite" (the player joins after a short delay by its answer rule),
// "party.kick", "party.leave" (refused outside a party), "party.lead",
// "party.respond" and the match board ("party.match" ops). Guild: "guild.create", "guild.query" (log,
// directory, apps), every "guild.manage" op, "rank.list" of guilds.
// Friends and blocks: lists per account, answered by the same types.

#include <QString>
#include <boost/json.hpp>

#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

class SimSocialRules {
public:
    // Answers one request; false when `type` is none of these families.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);

    // The demo guild's master invites the character ("guild.invited").
    static void invite_to_guild(SimTown& town, SimPlayer& p, const SimContext& ctx);
    // The leave penalty is over: the character may join and found again,
    // told by a "guild.state" with "penaltyUntil" 0.
    static void end_guild_penalty(SimTown& town, SimPlayer& p, const SimContext& ctx);
    // Another player invites the character into its party ("party.invite").
    static bool invite_to_party(SimTown& town, SimPlayer& p, const QString& from, const SimContext& ctx);
    // Another player applies to the character's registered advert
    // ("party.matchApplication"); false when it is not registered or the
    // player is already in the party.
    static bool apply_to_party(SimTown& town, SimPlayer& p, const QString& name, const SimContext& ctx);
    // Another player walks to (x, z) as the character sees it:
    // "entity.move", on arrival "entity.stop" and, while in the
    // character's party, "party.delta" with its coordinates. The caller
    // moves the player in the town once every character was told.
    static bool walk_other(SimTown& town, SimPlayer& p, const QString& name, double x, double z,
                           const SimContext& ctx);
    // Another player leaves the character's party ("party.update").
    static bool other_leaves_party(SimTown& town, SimPlayer& p, const QString& name, const SimContext& ctx);

    // The other player `name` says `text` on `channel` to the character
    // ("local", "global" with the channel `number` when above 0, "party",
    // "guild", "whisper" as "chat.pm", "notice" as "notice.broadcast").
    // Nothing reaches a character whose account blocked the name; a party
    // line comes only from a member of its party, a guild line only from a
    // member of its guild. True when the line was sent.
    static bool say(SimTown& town, const SimPlayer& p, const QString& name, const QString& channel, const QString& text,
                    const SimContext& ctx, int number = 0);
    // The n-th line of the town's chatter (the script repeats): local,
    // global on channel 2, party, guild and now and then a notice.
    static void chatter(SimTown& town, const SimPlayer& p, int n, const SimContext& ctx);
    // Tells the character that the friend `name` came online or went away
    // ("friend.update"), when its account lists the name.
    static void set_friend_online(SimTown& town, const QString& name, bool online, const SimContext& ctx);

    // The "party.update" data of the character's party, the simulator's one
    // party record: every member with "charId", "name", "entityId", "level"
    // and "leader"; the character's own record carries its HP, statuses and
    // coordinates, the mate's is the buff rules' (SimPlayer::mate_record),
    // the other players' carry no coordinates.
    static boost::json::object party_record(SimTown& town, const SimPlayer& p);
    // The "guild.state" data as the character sees its guild.
    static boost::json::object guild_state(SimTown& town, const SimPlayer& p);
};

}  // namespace orvex::sim
