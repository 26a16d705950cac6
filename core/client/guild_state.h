#pragma once

// The guild as the server last reported it, its log page and the
// invitations received (`ws.guild_state`, ...). Written by the guild family
// and the world entry; owner (interface) thread.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstddef>

namespace orvex {

struct GuildState {
    // Invitations kept in `guild_invites`; beyond this the oldest go.
    static constexpr std::size_t MAX_GUILD_INVITES = 50;

    boost::json::object guild_state = {{"guild", nullptr},
                                       {"members", boost::json::array()},
                                       {"myPerms", 0},
                                       {"applications", boost::json::array()},
                                       {"penaltyUntil", 0}};
    boost::json::object guild_log_data = {{"entries", boost::json::array()}, {"page", 0}, {"total", 0}};
    // One invitation per guild identity ("guildId"), oldest first, at most
    // MAX_GUILD_INVITES. Change it through `keep_invite` and `forget_invites`.
    boost::json::array guild_invites;

    // Keeps `invite` as the newest invitation: one of the same guild goes,
    // then the oldest beyond the bound. Works in place: the cost does not
    // grow with the invitations received.
    void keep_invite(const boost::json::object& invite);
    // Drops the invitations of one guild identity (an invitation without an
    // id counts as null; 7 and "7" differ).
    void forget_invites(const boost::json::value& guild_id);
};

}  // namespace orvex
