/*
 * Gates logins through one caller-owned flag: request_login raises it before the account is saved
 * or the worker started, and finish_login lowers it, so a Started result needs a finish_login
 * before the next request can pass.
 */
#include "core/session/login_request.h"

#include "core/session/login_rules.h"

namespace orvex::session {

LoginRequestResult request_login(bool& in_flight, const QString& user_text, const QString& password_text,
                                 const LoginRequestHooks& hooks) {
    if (in_flight) return LoginRequestResult::AlreadyRunning;
    const QString user = user_text.trimmed();
    const QString password = password_text.trimmed();
    if (user.isEmpty() || password.isEmpty()) {
        if (hooks.warn_blank_fields) hooks.warn_blank_fields();
        return LoginRequestResult::BlankFields;
    }
    // Raised before the hooks run, so a hook that re-enters request_login gets AlreadyRunning. The
    // catch lowers it again because no worker outcome will arrive to do so.
    in_flight = true;
    try {
        if (hooks.save_account) hooks.save_account();
        if (hooks.log) hooks.log(login_start_line(user));
        if (hooks.start_worker) hooks.start_worker(user, password);
    } catch (...) {
        in_flight = false;
        throw;
    }
    return LoginRequestResult::Started;
}

void finish_login(bool& in_flight, const LoginOutcome& outcome, bool in_auto_reconnect,
                  const std::function<void(const QString&)>& retry) {
    in_flight = false;
    const QString reason = outcome.retry_reason();
    if (in_auto_reconnect && !reason.isEmpty() && retry) retry(reason);
}

}  // namespace orvex::session
