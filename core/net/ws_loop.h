#pragma once

// The handle of one socket session's event loop (the client's `loop`).
//
// Any thread may post work to the socket thread through it; work posted
// from one or several threads runs there in posting order. Once the
// session has ended the handle is closed and posts are dropped (they
// report false). Work posted before the socket thread is up is kept and
// handed over, in order, when it is.

#include <QString>
#include <atomic>
#include <boost/json/value.hpp>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvex::net {

class WsSocketWorker;

class WsLoop {
public:
    using Job = std::function<void(WsSocketWorker&)>;

    // True once the session's socket thread has finished its work.
    bool is_closed() const { return closed_.load(); }
    // False once the client stopped the session; the socket thread reads it.
    bool is_running() const { return running_.load(); }
    void set_running(bool running) { running_.store(running); }

    // True while the socket thread holds an open connection that nobody has
    // begun to close; the socket thread sets it.
    bool socket_open() const { return socket_open_.load(); }
    void set_socket_open(bool open) { socket_open_.store(open); }

    // Posts one job; false (nothing posted) when the loop is closed.
    bool post(Job job);
    // Posts the send of one message ("d" left out when `data` is absent);
    // false (nothing posted) unless the socket is open.
    bool post_send(std::string msg_type, std::optional<boost::json::value> data = std::nullopt);

    // Socket thread: the worker is up (pending jobs are handed over) / gone.
    void attach(WsSocketWorker* worker);
    void close();

private:
    mutable std::mutex mutex_;
    WsSocketWorker* worker_ = nullptr;
    std::vector<Job> pending_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> running_{true};
    std::atomic<bool> socket_open_{false};
};

}  // namespace orvex::net
