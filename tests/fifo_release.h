#pragma once

// Lets a reader blocked on the FIFO at a path go after a few seconds (it
// opens the FIFO's other end, again and again, until the object goes), so
// a fault that waits on a FIFO shows as a slow call, not as a test that
// never ends.

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace orvex::test {

class FifoRelease {
public:
    explicit FifoRelease(const QString& path, std::chrono::milliseconds after = std::chrono::seconds(3))
        : thread_([this, after, p = QFile::encodeName(path)] {
              const auto until = std::chrono::steady_clock::now() + after;
              while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
              while (!stop_) {
                  const int fd = ::open(p.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~FifoRelease() {
        stop_ = true;
        thread_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace orvex::test
