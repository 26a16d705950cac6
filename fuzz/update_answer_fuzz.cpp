// libFuzzer entry: the bytes of an update service's version answer, read
// against two current versions and a base with a folder, so the relative
// download address and the version comparison both see the input. An
// answer is a release, nothing newer, or unusable: never a release without
// its digest or an allowed address.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QUrl>

#include "core/updater/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* current : {"1.0.4", "0"}) {
        const UpdateAnswer a =
            read_update_answer(body, QStringLiteral("https://updates.example/svc"), QString::fromLatin1(current));
        if (a.release && (a.unusable || !is_sha256_hex(a.release->sha256) ||
                          !is_allowed_update_url(QUrl(a.release->download_url)) || a.release->version.isEmpty()))
            std::abort();
    }
    return 0;
}
