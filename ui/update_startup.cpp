#include "ui/update_startup.h"

#include "core/updater/update_check.h"

namespace orvex {

bool run_startup_update_check(const QString& relaunch_target, const QString& lang) {
    Q_UNUSED(relaunch_target);
    Q_UNUSED(lang);
    const auto info = check_for_update();
    if (!info) return false;
    return false;
}

}  // namespace orvex
