/*
 * Keeps the invitation list bounded and free of repeated guilds by erasing around each append.
 */
#include "core/client/guild_state.h"

#include <algorithm>
#include <cstddef>

#include "core/json/json_read.h"

namespace orvex {

namespace bj = boost::json;

void GuildState::keep_invite(const bj::object& invite) {
    // One invitation per guild identity (an absent id counts as null).
    static const bj::value null_id = nullptr;
    const bj::value* id = json::get(invite, "guildId");
    // Erasing before the append moves a repeated invitation to the newest end.
    forget_invites(id ? *id : null_id);
    guild_invites.push_back(invite);
    // With 51 kept, the end minus 50 is the second entry, so just the oldest goes.
    if (guild_invites.size() > MAX_GUILD_INVITES)
        guild_invites.erase(guild_invites.begin(), guild_invites.end() - std::ptrdiff_t(MAX_GUILD_INVITES));
}

// `guild_id` is read while entries shift, so it must not refer into guild_invites.
void GuildState::forget_invites(const bj::value& guild_id) {
    static const bj::value null_id = nullptr;
    const auto same_guild = [&guild_id](const bj::value& kept) {
        const bj::value* other = json::get(kept, "guildId");
        return (other ? *other : null_id) == guild_id;
    };
    guild_invites.erase(std::remove_if(guild_invites.begin(), guild_invites.end(), same_guild), guild_invites.end());
}

}  // namespace orvex
