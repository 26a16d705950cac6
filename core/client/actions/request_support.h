#pragma once

// The one shape of the client's requests: ask whether a frame can reach the
// server, send it, and only then write the line that reports it. Every
// request family (core/client/actions/*_requests.cpp, bag_sales.cpp,
// shop_sale.cpp) and every request task sends through `send`, so the rule
// "no line, no state change unless the frame went out" lives in one place.
// Owner thread.

#include <QString>
#include <boost/json.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/crypto.h"

namespace orvex::requests {

// The one send point: asks the send gate first, then hands the frame over,
// and tells whether the gate took it (an open socket of the current
// session). Nothing is posted otherwise; the caller writes its line,
// changes its state or starts its task only on true.
inline bool send(VavUvoWsClient& c, std::string_view type, boost::json::object data) {
    if (!c.requests_reach_server()) return false;
    return c._send_msg(type, VavUvoWsClient::Json(std::move(data)));
}

// Whether a frame can go out now; when not, `offline_line` (if any) is
// written: the request's own "[-]" line for that case.
inline bool reachable(VavUvoWsClient& c, const QString& offline_line = {}) {
    if (c.requests_reach_server()) return true;
    if (!offline_line.isEmpty()) c.log(offline_line);
    return false;
}

// The common request: send, then write `line` (when given) once the frame
// went out. True when it went out.
inline bool request(VavUvoWsClient& c, std::string_view type, boost::json::object data, const SourceText& line = {}) {
    if (!send(c, type, std::move(data))) return false;
    if (!line.is_empty()) c.log(line);
    return true;
}

// `count` purchase ids or sale nonces, each 16 lower-case hexadecimal
// digits from 8 secure random bytes, all drawn at once. When the generator
// fails, "[-] Güvenli rastgele sayı üretilemedi; istek gönderilmedi." is
// written once and nothing comes back: the request is then not sent
// (never a weaker generator).
inline std::optional<std::vector<QString>> random_ids(VavUvoWsClient& c, int count) {
    try {
        const QString hex = crypto::random_hex(8 * count);
        std::vector<QString> ids;
        ids.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) ids.push_back(hex.mid(qsizetype(i) * 16, 16));
        return ids;
    } catch (const std::exception&) {
        c.log(QStringLiteral("[-] Güvenli rastgele sayı üretilemedi; istek gönderilmedi."));
        return std::nullopt;
    }
}

}  // namespace orvex::requests
