// Guild messages: "guild.bankState", "guild.state", "guild.left", "guild.invited",
// "guild.log", "guild.directory", "guild.applications".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_guild(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
