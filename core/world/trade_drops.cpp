/*
 * Bounds the table inside put: expired ids are gathered, then erased together, the drop is stored,
 * and the lowest ts goes while over the cap.
 */
#include "core/world/trade_drops.h"

#include <vector>

namespace orvex {

bool TradeDrops::is_expired(double expires_at, double now_s) {
    return expires_at > 100'000'000'000.0 && expires_at < now_s * 1000.0;
}

void TradeDrops::put(TradeDrop drop, double now_s) {
    std::vector<QString> gone;
    for (const auto& [id, kept] : drops_)
        if (is_expired(kept.expiresAt, now_s)) gone.push_back(id);
    drops_.erase_all(gone);
    const QString id = drop.id;  // the value is moved in below
    drops_.insert_or_assign(id, std::move(drop));
    while (drops_.size() > MAX_DROPS) {
        const auto* oldest = &*drops_.begin();
        for (const auto& entry : drops_)
            if (entry.second.ts < oldest->second.ts) oldest = &entry;
        // The key is copied because oldest points into the entry that erase destroys.
        drops_.erase(QString(oldest->first));
    }
}

}  // namespace orvex
