#include "core/platform/fatal_signals.h"

#include <QString>
#include <atomic>

#include "core/log_file.h"

#if !defined(_WIN32)
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace orvex::platform {

namespace {

std::atomic<int> g_fd{-1};
// A pipe the backtrace's lines pass through, so that what they add is
// bounded by its capacity (the write end never waits: a line that does not
// fit is dropped).
int g_pipe[2] = {-1, -1};
constexpr int MAX_THREAD_IDS = 1024;
constexpr size_t MAX_TRACE_BYTES = 64 * 1024;

#if !defined(_WIN32)
void write_bytes(const char* s, size_t n) {
    const int fd = g_fd.load();
    if (fd < 0) return;
    ssize_t r = ::write(fd, s, n);
    (void)r;
}

void write_str(const char* s) { write_bytes(s, strlen(s)); }

// The backtrace's lines, at most MAX_TRACE_BYTES of them.
void write_trace(void* const* frames, int n) {
    if (g_pipe[1] < 0) {
        // No pipe could be made: the lines of at most 128 frames, direct.
        if (g_fd.load() >= 0) backtrace_symbols_fd(frames, n, g_fd.load());
        return;
    }
    backtrace_symbols_fd(frames, n, g_pipe[1]);
    char buf[4096];
    size_t total = 0;
    while (total < MAX_TRACE_BYTES) {
        const ssize_t got = ::read(g_pipe[0], buf, sizeof buf < MAX_TRACE_BYTES - total ? sizeof buf : MAX_TRACE_BYTES - total);
        if (got <= 0) break;
        write_bytes(buf, size_t(got));
        total += size_t(got);
    }
}

void write_num(unsigned long u) {
    char buf[24];
    int i = sizeof buf;
    buf[--i] = '\0';
    do {
        buf[--i] = char('0' + u % 10);
        u /= 10;
    } while (u && i > 0);
    write_str(buf + i);
}

void write_hex(unsigned long a) {
    char hex[2 * sizeof(unsigned long) + 1];
    for (int i = int(sizeof hex) - 2; i >= 0; --i) {
        hex[i] = "0123456789abcdef"[a & 0xF];
        a >>= 4;
    }
    hex[sizeof hex - 1] = '\0';
    write_str(hex);
}

const char* fault_name(int sig) {
    switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGILL: return "Illegal instruction";
    case SIGFPE: return "Floating-point exception";
    case SIGBUS: return "Bus error";
    case SIGABRT: return "Aborted";
    default: return "Fatal signal";
    }
}

// The ids in /proc/self/task, read with bare system calls (opendir
// allocates, which a fault inside the allocator would turn into a hang).
void write_thread_ids() {
    const int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    alignas(8) char buf[4096];
    int written = 0;
    while (written < MAX_THREAD_IDS) {
        const long n = ::syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0) break;
        for (long pos = 0; pos < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + pos);
            if (e->d_reclen == 0) break;
            if (e->d_name[0] != '.' && written < MAX_THREAD_IDS) {
                write_str(" ");
                write_str(e->d_name);
                ++written;
            }
            pos += e->d_reclen;
        }
    }
    ::close(dir);
}

// Runs on the faulting thread, on the alternate stack, and writes with
// plain system calls only: no allocation, no locks.
void on_fatal(int sig, siginfo_t* info, void*) {
    write_str("\r\nFatal error: ");
    write_str(fault_name(sig));
    write_str(" (signal ");
    write_num(static_cast<unsigned long>(sig));
    write_str(")");
    if (info && sig != SIGABRT) {
        write_str(", address 0x");
        write_hex(reinterpret_cast<unsigned long>(info->si_addr));
    }
    write_str("\r\n\r\nThread ");
    write_num(static_cast<unsigned long>(gettid()));
    write_str(" (most recent call first):\r\n");
    void* frames[128];
    write_trace(frames, backtrace(frames, 128));
    write_str("\r\nThreads of the process:");
    write_thread_ids();
    write_str("\r\n");
    // Die the way the signal would have killed us.
    signal(sig, SIG_DFL);
    raise(sig);
}
#endif

}  // namespace

bool install_fatal_signal_dump(const std::string& path) {
#if defined(_WIN32)
    (void)path;
    return false;
#else
    const int fd = log_file::open_append(QString::fromStdString(path), log_file::DEFAULT_CAP, FATAL_DUMP_BYTES);
    if (fd < 0) return false;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    // The first backtrace() loads the unwinder, which allocates: do it now
    // rather than inside the handler.
    void* warm[1];
    (void)backtrace(warm, 1);
    // The handler writes to the new descriptor from here on.
    const int old = g_fd.exchange(fd);
    if (old >= 0) ::close(old);
    // The dump must also work when the fault is a stack overflow.
    static char alt_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = on_fatal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGILL, SIGFPE, SIGBUS, SIGABRT}) sigaction(sig, &sa, nullptr);
    return true;
#endif
}

int fatal_dump_fd() { return g_fd; }

}  // namespace orvex::platform
