#include "ui/map/map_render_pool.h"

#include <QRunnable>
#include <QThread>
#include <algorithm>
#include <exception>

namespace orvex {

// A job's result, shared by the worker that fills it and the interface
// thread that tests it. The worker writes `wrap` before it sets `ready`
// (release); the interface thread reads it after seeing it (acquire).
// `dropped` is set by the interface thread when the entry leaves the table.
struct MapRenderPool::Slot {
    std::atomic<bool> ready{false};
    std::atomic<bool> dropped{false};
    QImage wrap;  // null: no image (absent result, other tag or error)
};

namespace {

// The worker's part of the conversion: a QImage over the array's memory
// (RGB888 or ARGB32, as the tag says), converted here to the raster
// pixmap's own formats, so that QPixmap::fromImage on the interface thread
// has no conversion left to do.
QImage wrap_result(const std::optional<RenderJobResult>& r) {
    if (!r || r->image.empty() || !r->image.isContinuous() || r->image.depth() != CV_8U) return {};
    const cv::Mat& m = r->image;
    if (r->tag == "rgb" && m.channels() == 3)
        return QImage(m.data, m.cols, m.rows, qsizetype(m.cols) * 3, QImage::Format_RGB888)
            .convertToFormat(QImage::Format_RGB32);
    if (r->tag == "bgra" && m.channels() == 4)
        return QImage(m.data, m.cols, m.rows, qsizetype(m.cols) * 4, QImage::Format_ARGB32)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return {};
}

}  // namespace

MapRenderPool::MapRenderPool(int threads, std::shared_ptr<MapJobGate> gate) : gate_(std::move(gate)) {
    pool_.setObjectName(QStringLiteral("map_tiles"));
    pool_.setMaxThreadCount(std::max(1, threads));
    pool_.setExpiryTimeout(-1);
}

MapRenderPool::~MapRenderPool() {
    shutdown();
    pool_.waitForDone();
}

void MapRenderPool::submit(const MapJobKey& key, JobFn fn) {
    if (shut_down_) return;
    if (is_pending(key)) return;  // the first job for a key wins
    if (int(pending_.size()) > MAX_PENDING) return;
    auto slot = std::make_shared<Slot>();
    auto gate = gate_;
    auto skipped = skipped_;
    auto job = std::make_shared<JobFn>(std::move(fn));
    // The runnable holds the slot and the job; the slot outlives the table
    // entry as long as the worker needs it.
    auto run = [slot, gate, skipped, job] {
        if (QThread::currentThread()->objectName() != QStringLiteral("map_tiles"))
            QThread::currentThread()->setObjectName(QStringLiteral("map_tiles"));
        if (gate) gate->wait_open();
        if (slot->dropped.load(std::memory_order_acquire)) {
            skipped->fetch_add(1);
            return;
        }
        std::optional<RenderJobResult> r;
        try {
            r = (*job)();
        } catch (...) {
            r.reset();
        }
        slot->wrap = wrap_result(r);  // a converted copy: the array goes with `r`
        slot->ready.store(true, std::memory_order_release);
    };
    pending_.emplace_back(key, slot);
    pool_.start(QRunnable::create(std::move(run)));
}

bool MapRenderPool::poll(const std::function<double()>& clock, const FileFn& file, double budget_s) {
    if (pending_.empty()) return false;
    const double end = clock() + budget_s;
    bool collected = false;
    // A snapshot of the order: filing may not change the table, but a
    // file callback is free to submit.
    std::vector<std::pair<MapJobKey, std::shared_ptr<Slot>>> snapshot = pending_;
    for (auto& [key, slot] : snapshot) {
        if (!slot->ready.load(std::memory_order_acquire)) continue;
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& e) { return e.second == slot; });
        if (it == pending_.end()) continue;
        pending_.erase(it);
        std::optional<QPixmap> pix;
        if (!slot->wrap.isNull()) {
            QPixmap p = QPixmap::fromImage(slot->wrap);
            if (!p.isNull()) pix = std::move(p);
        }
        slot->wrap = {};
        file(key, std::move(pix));
        collected = true;
        if (clock() > end) break;
    }
    return collected;
}

void MapRenderPool::drop(std::optional<MapJobKind> kind) {
    std::erase_if(pending_, [&](const auto& e) {
        if (kind && e.first.kind != *kind) return false;
        e.second->dropped.store(true, std::memory_order_release);
        return true;
    });
}

void MapRenderPool::shutdown() {
    if (!shut_down_) {
        shut_down_ = true;
        pool_.clear();  // queued runnables are deleted unstarted
        drop();
    }
    if (gate_) gate_->release();
}

bool MapRenderPool::is_pending(const MapJobKey& key) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const auto& e) { return e.first == key; });
}

std::vector<MapJobKey> MapRenderPool::pending_keys() const {
    std::vector<MapJobKey> out;
    for (const auto& e : pending_) out.push_back(e.first);
    return out;
}

}  // namespace orvex
