#pragma once

#include <string>

namespace orvex::platform {

// Opens `path` for appending (creating it), keeps the descriptor for the
// life of the process and installs handlers for fatal signals that write the
// kind of fault, the faulting thread's backtrace and the list of the
// process's threads into it, then let the process die as it would have.
// Returns false when the file cannot be opened (nothing is installed).
bool install_fatal_signal_dump(const std::string& path);

// The descriptor the dump writes to (-1 when none); for tests.
int fatal_dump_fd();

}  // namespace orvex::platform
