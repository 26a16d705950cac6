#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_vitals(std::string_view /*t*/, const Json& /*d*/) {}

}  // namespace orvex
