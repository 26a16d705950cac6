/*
 * Registers the bridge's argument types with Qt's meta-type system, behind a once flag so that
 * repeated or concurrent calls do the work a single time.
 */
#include "ui/bridge_signals.h"

#include <mutex>

namespace orvex {

void register_bridge_metatypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<CharacterStats>();
        qRegisterMetaType<EntityTable>();
        qRegisterMetaType<DeathRecord>();
        qRegisterMetaType<boost::json::object>();
        qRegisterMetaType<boost::json::array>();
        qRegisterMetaType<boost::json::value>();
        qRegisterMetaType<std::optional<qint64>>();
    });
}

}  // namespace orvex
