// Job messages: "entity.job", "job.info", "job.update", "job.state", "job.schedule",
// "job.cast", "job.cancel", "job.cooldown".

#include "core/net/dispatch_support.h"

namespace orvex {

void VavUvoWsClient::dispatch_job(std::string_view /*t*/, const Json& /*d*/) {
    // Accepted; not handled yet.
}

}  // namespace orvex
