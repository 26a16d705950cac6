#include "core/net/ws_loop.h"

#include <QMetaObject>

#include "core/net/ws_socket_worker.h"

namespace orvex::net {

namespace {

void hand_over(WsSocketWorker* worker, WsLoop::Job job) {
    QMetaObject::invokeMethod(
        worker, [worker, job = std::move(job)]() { job(*worker); }, Qt::QueuedConnection);
}

}  // namespace

bool WsLoop::post(Job job) {
    std::lock_guard lock(mutex_);
    if (closed_.load()) return false;
    if (!worker_) {
        pending_.push_back(std::move(job));
        return true;
    }
    hand_over(worker_, std::move(job));
    return true;
}

bool WsLoop::post_send(std::string msg_type, std::optional<boost::json::value> data) {
    if (!socket_open_.load()) return false;
    return post([type = std::move(msg_type), data = std::move(data)](WsSocketWorker& w) { w.send_message(type, data); });
}

void WsLoop::attach(WsSocketWorker* worker) {
    std::lock_guard lock(mutex_);
    worker_ = worker;
    for (auto& job : pending_) hand_over(worker_, std::move(job));
    pending_.clear();
}

void WsLoop::close() {
    std::lock_guard lock(mutex_);
    closed_.store(true);
    socket_open_.store(false);
    worker_ = nullptr;
    pending_.clear();
}

}  // namespace orvex::net
