// libFuzzer entry: arbitrary frames (one per line) through the frame
// parser and the dispatcher; see dispatcher_harness.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/dispatcher_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static volatile std::size_t keep;
    keep = orvex::fuzz::run_dispatcher_input(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
