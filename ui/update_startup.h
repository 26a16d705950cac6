#pragma once

#include <QString>

namespace orvex {

// The start-up update check of both programs: asks the update service for a
// newer release and, when there is one, shows the update dialog modally.
// `relaunch_target` is what the restart script starts once the files are
// replaced (the program's executable); `lang` the dialog's language code
// (empty: the current interface language).
// Returns true when the caller must end the program at once, without
// building its main window: the update was started, or a mandatory update
// was declined. False when there is no newer release (or the check failed)
// and when an optional update was postponed.
bool run_startup_update_check(const QString& relaunch_target, const QString& lang = {});

}  // namespace orvex
