// libFuzzer entry: the body of a refused login as the login worker reads
// the server's reason from it, then that reason on the window's line in
// every language.

#include <cstddef>
#include <cstdint>

#include "core/session/login_worker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    [[maybe_unused]] static volatile std::size_t keep;
    session::LoginOutcome out;
    out.refused = true;
    out.server_reason = session::reply_reason(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    std::size_t n = std::size_t(out.server_reason.size());
    for (const char* lang : {"tr", "en", "ar", "vi", "es"})
        n += std::size_t(render(out.failure_line(), QString::fromLatin1(lang)).size());
    keep = n;
    return 0;
}
