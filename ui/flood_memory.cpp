#include "ui/flood_memory.h"

#include <QTimer>
#include <cstdint>
#include <memory>

#include "core/platform/heap_settings.h"
#include "core/row_cap.h"

namespace orvex {

namespace {

// A second without new cuts ends a flood: the deliveries it queued, and
// the copies they held, are done by then.
constexpr int QUIET_MS = 1000;

}  // namespace

void watch_flood_memory(QObject* owner) {
    auto* t = new QTimer(owner);
    t->setInterval(QUIET_MS);
    // The count last seen, and whether a flood was seen since the last
    // give-back.
    auto seen = std::make_shared<std::uint64_t>(rows_cut_so_far());
    auto pending = std::make_shared<bool>(false);
    QObject::connect(t, &QTimer::timeout, t, [seen, pending] {
        const std::uint64_t now = rows_cut_so_far();
        if (now != *seen) {
            *seen = now;
            *pending = true;
            return;
        }
        if (!*pending) return;
        *pending = false;
        give_back_free_heap();
    });
    t->start();
}

}  // namespace orvex
