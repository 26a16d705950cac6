#include "core/net/ws_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include "core/net/ws_socket_worker.h"

namespace orvex::net {

namespace {

// Room in the socket thread's queue of posted events for this many at once.
// Qt grows that queue on the thread that posts into it: without the room
// made here, a burst of sends from the interface thread (the engine's tick)
// would now and then pay for the growth, as many times as the socket
// thread happened to lag behind.
constexpr int QUEUE_ROOM = 4096;

// Socket thread: posts and withdraws placeholder events, so that the queue
// keeps their room (Qt never gives it back) and the interface thread's
// posts fit.
void make_queue_room(QObject* worker) {
    static const int placeholder = QEvent::registerEventType();
    for (int i = 0; i < QUEUE_ROOM; ++i)
        QCoreApplication::postEvent(worker, new QEvent(QEvent::Type(placeholder)));
    QCoreApplication::removePostedEvents(worker, placeholder);
}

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
    if (worker_) make_queue_room(worker_);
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
