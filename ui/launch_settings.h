#pragma once

// Applies the manager's launch settings to the login page: fills the
// account, password and automatic character (ticking its box), ticks the
// automatic start, and schedules the login once, AUTO_LOGIN_DELAY_MS later.
// Nothing is cleared or unticked. Interface thread.

#include <QObject>
#include <functional>

#include "core/session/launch_env.h"
#include "core/settings/account_store.h"

namespace orvex {

class LoginPage;

// `login` runs on `context`'s thread after the delay, unless `context` is
// gone by then. True when a login was scheduled.
bool apply_launch_settings(LoginPage& page, const session::LaunchPlan& plan, QObject* context,
                           std::function<void()> login);

// The login values `plan` puts on the page, which a save leaves as the
// account file has them.
settings::LaunchGiven launch_given(const session::LaunchPlan& plan);

}  // namespace orvex
