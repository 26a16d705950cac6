/*
 * Carries a signal from the async handler to the interface thread through a non-blocking pipe: the
 * handler writes a byte, the notifier drains the pipe and calls the stored function per byte.
 * Installing fails while there is no QCoreApplication to own the notifier. The stored function is
 * separate from the pipe, so it can be set before or after installing.
 */
#include "core/platform/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace orvex {

namespace {

std::function<void(TerminationRequest)>& handler() {
    static std::function<void(TerminationRequest)> h;
    return h;
}

#if defined(Q_OS_UNIX)
int g_pipe[2] = {-1, -1};

extern "C" void on_termination_signal(int sig) {
    const char b = sig == SIGUSR1 ? 'R' : 'C';
    // Only async-signal-safe calls here; a full pipe drops the request.
    const int saved = errno;
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &b, 1);
    // The interrupted code may still be about to read its own errno, which write can change.
    errno = saved;
}
#endif

}  // namespace

bool install_termination_signals() {
#if defined(Q_OS_UNIX)
    static bool installed = false;
    if (installed) return true;
    if (!QCoreApplication::instance()) return false;
    if (::pipe(g_pipe) != 0) return false;
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[64];
        ssize_t n;
        // Ends once the pipe is empty, since the read end is non-blocking; a blocking one would
        // hang the interface thread here.
        while ((n = ::read(g_pipe[0], buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                const TerminationRequest r = buf[i] == 'R' ? TerminationRequest::Raise : TerminationRequest::Close;
                // A copy: the handler may replace itself.
                const auto h = handler();
                if (h) h(r);
            }
        }
    });
    // Hooked last, so the pipe exists before a signal can write to it.
    struct sigaction sa {};
    sa.sa_handler = on_termination_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) ::sigaction(sig, &sa, nullptr);
    installed = true;
    return true;
#else
    return false;
#endif
}

void set_termination_handler(std::function<void(TerminationRequest)> h) { handler() = std::move(h); }

}  // namespace orvex
