// libFuzzer entry: the bytes of "manager_profiles.dat" as the manager reads
// them at start (Base64, protection layer, UTF-8 JSON, profile objects),
// then the stored form of what was read, read back again.

#include <cstddef>
#include <cstdint>

#include "manager/profile_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    [[maybe_unused]] static volatile std::size_t keep;
    const ProfileStore::Parsed p =
        ProfileStore::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // What was read stores and reads back the same (plain JSON reads too).
    const ProfileStore::Parsed again = ProfileStore::parse(ProfileStore::stored_json(p.profiles).toBase64());
    if (again.damaged || again.profiles != p.profiles) __builtin_trap();
    keep = p.profiles.size() + std::size_t(p.lines.size()) + std::size_t(p.reason.turkish().size());
    return 0;
}
