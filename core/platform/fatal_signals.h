#pragma once

#include <string>

namespace orvex::platform {

// Opens `path` for appending (creating it, never through a link; moved to
// "<path>.1" first when a dump would take it past the log's cap), keeps the
// descriptor for the life of the process and installs handlers for fatal
// signals that write the kind of fault, the faulting thread's backtrace and
// the list of the process's threads into it, then let the process die as it
// would have. One dump writes at most FATAL_DUMP_BYTES. Returns false when
// the file cannot be opened (nothing is installed). Called again, the dump
// goes to the file opened anew.
bool install_fatal_signal_dump(const std::string& path);

constexpr long FATAL_DUMP_BYTES = 96 * 1024;

// The descriptor the dump writes to (-1 when none); for tests.
int fatal_dump_fd();

}  // namespace orvex::platform
