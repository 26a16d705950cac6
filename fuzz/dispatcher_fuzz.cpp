// libFuzzer entry: arbitrary frames (one per line) through the frame
// parser and the dispatcher; see dispatcher_harness.h.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/dispatcher_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    [[maybe_unused]] static volatile std::size_t keep;
    std::string broken;
    keep = orvex::fuzz::run_dispatcher_input(std::string_view(reinterpret_cast<const char*>(data), size), &broken);
    // A broken invariant is a finding like a crash.
    if (!broken.empty()) {
        std::fprintf(stderr, "broken invariant: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
