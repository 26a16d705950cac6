// libFuzzer entry: a zone's three files cut from one input, built in memory
// and queried; see nav_harness.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/nav_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    [[maybe_unused]] static volatile double keep;
    keep = orvex::fuzz::run_nav_input(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
