/*
 * Stores expiry times and sweeps lazily, so a key past its time can still be found until a later
 * store.
 */
#include "core/client/expiry_table.h"

namespace orvex {

void ExpiryTable::set(const QString& key, double until, double now) {
    if (now - last_sweep_ >= SWEEP_INTERVAL_S) {
        last_sweep_ = now;
        until_.removeIf([now](const QHash<QString, double>::iterator& it) { return it.value() < now; });
    }
    until_.insert(key, until);
}

}  // namespace orvex
