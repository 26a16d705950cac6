#include "ui/update_startup.h"

#include "core/updater/update_check.h"
#include "ui/dialogs/update_dialog.h"

namespace orvex {

bool run_startup_update_check(const QString& relaunch_target, const QString& lang) {
    // Silent at start-up: a check that failed is as good as nothing newer.
    const std::optional<UpdateInfo> info = check_for_update().release;
    if (!info) return false;
    UpdateDialog dlg(*info, relaunch_target, lang);
    const int result = dlg.exec();
    if (dlg.update_started) return true;
    // A declined mandatory release ends the program: it never runs old.
    if (info->mandatory && result != QDialog::Accepted) return true;
    return false;
}

}  // namespace orvex
