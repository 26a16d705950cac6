#pragma once

// Turns the process's termination signals into calls on the interface
// thread: SIGTERM, SIGINT and SIGHUP become one close request, SIGUSR1 a
// bring-to-front request. The signal handler only writes one byte to a
// self-pipe; a QSocketNotifier on the interface thread reads it and calls
// the handler installed for it: a window's close, or before it exists the
// start-up's (ui/modal_close.h). Requests that arrive while no handler is
// set are dropped.
//
// Install once, on the interface thread, before the window exists. POSIX
// only; elsewhere installing does nothing.

#include <functional>

namespace orvex {

enum class TerminationRequest { Close, Raise };

// Installs the signal handlers and the notifier (once; later calls do
// nothing). True when the layer is active.
bool install_termination_signals();

// The handler for the requests; empty drops them. Interface thread only.
void set_termination_handler(std::function<void(TerminationRequest)> handler);

}  // namespace orvex
