// libFuzzer entry: the first bytes of a lock file another program holds, as
// a refused lock reads its holder from them, and the holder's name shown as
// the refusal's line shows it.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/platform/held_lock_file.h"
#include "core/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    [[maybe_unused]] static volatile std::size_t keep;
    const HeldLockFile::Holder h =
        HeldLockFile::holder_from(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    keep = std::size_t(h.pid) + std::size_t(text::shown_line(h.app).size());
    return 0;
}
