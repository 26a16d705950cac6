/*
 * Builds the envelope object and dumps it compactly; a `data` holding JSON null still writes "d",
 * unlike absent data.
 */
#include "core/net/ws_frame.h"

#include "core/json/json_writer.h"

namespace orvex::net {

std::string frame_text(std::string_view msg_type, const std::optional<boost::json::value>& data, int* non_finite) {
    boost::json::object env;
    env["t"] = msg_type;
    if (data) env["d"] = *data;
    return json::dump_compact(env, non_finite);
}

}  // namespace orvex::net
