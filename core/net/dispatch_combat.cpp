#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_combat(std::string_view /*t*/, const Json& /*d*/) {}

}  // namespace orvex
