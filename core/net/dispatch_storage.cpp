// Storage and the exchange: "bank.items", "bank.update", "bank.state", "storage.update",
// "exch.wallet", "exch.book", "exch.orders", "exch.trades", "exch.stakes".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_storage(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
