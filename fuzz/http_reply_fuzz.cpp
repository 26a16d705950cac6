// libFuzzer entry: the bytes a REST peer sends back, read by the exchange's
// reply reader. The first byte picks the cap, whether the request was HEAD
// and the pieces the connection cuts the rest into. The reader never holds
// more than its bounds, and its outcome (state, fault, status, headers,
// body) is the same read whole or in pieces.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QByteArrayView>

#include "core/net/http_wire.h"

namespace {

using orvex::net::HttpReplyReader;

void read(HttpReplyReader& r, QByteArrayView bytes, qsizetype piece, bool closed, qint64 cap) {
    for (qsizetype i = 0; i < bytes.size(); i += piece) {
        r.feed(bytes.sliced(i, std::min(piece, bytes.size() - i)));
        if (r.body().size() > cap || r.body().capacity() > cap) std::abort();
    }
    if (closed) r.end_of_stream();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t knobs = data[0];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qint64 cap = (knobs & 1) ? 4096 : 64;
    const bool head_only = knobs & 2;
    const bool closed = knobs & 4;
    const qsizetype piece = 1 + (knobs >> 3);
    HttpReplyReader whole(cap, head_only);
    HttpReplyReader pieces(cap, head_only);
    read(whole, bytes, bytes.size() + 1, closed, cap);
    read(pieces, bytes, piece, closed, cap);
    if (whole.state() != pieces.state() || whole.fault() != pieces.fault()) std::abort();
    if (whole.done() && (whole.status() < 100 || whole.status() > 999 || whole.status() != pieces.status() ||
                         whole.headers() != pieces.headers() || whole.body() != pieces.body()))
        std::abort();
    return 0;
}
