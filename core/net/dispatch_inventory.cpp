// The inventory update: "inv.update".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_inventory(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
