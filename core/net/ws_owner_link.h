#pragma once

// Carries work from a socket thread (or any other thread) to the thread
// that owns the client (the interface thread). Posts from one thread run
// there in posting order; nobody waits for them. When the owner
// goes away it detaches the link first; later posts are then dropped, and
// work already queued is discarded with the owner's context object.

#include <QObject>
#include <functional>
#include <mutex>

namespace orvex::net {

class WsOwnerLink {
public:
    explicit WsOwnerLink(QObject* context) : context_(context) {}

    void post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        if (!context_) return;
        QMetaObject::invokeMethod(context_, std::move(fn), Qt::QueuedConnection);
    }

    void detach() {
        std::lock_guard lock(mutex_);
        context_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject* context_;
};

}  // namespace orvex::net
