#pragma once

// The interface thread's side of a login: accepting a request (one at a
// time, blank fields refused) and taking the worker's posted outcome. The
// in-flight flag belongs to the interface thread alone: the worker never
// touches it, and no exit before the worker starts leaves it set.

#include <QString>
#include <functional>

#include "core/session/login_worker.h"

namespace orvex::session {

struct LoginRequestHooks {
    std::function<void()> warn_blank_fields;  // the "Hata" warning box
    std::function<void()> save_account;       // may throw (collecting the settings)
    std::function<void(const SourceText&)> log;
    // Starts the worker with the trimmed texts; may throw.
    std::function<void(const QString& user, const QString& password)> start_worker;
};

enum class LoginRequestResult { AlreadyRunning, BlankFields, Started };

// Steps of the login button: a login in flight drops the request silently;
// a blank name or password (after trimming) warns; otherwise the flag is
// set, the account saved, the start line logged and the worker started. An
// error before the worker runs clears the flag again and reaches the caller.
LoginRequestResult request_login(bool& in_flight, const QString& user_text, const QString& password_text,
                                 const LoginRequestHooks& hooks);

// The worker's posted end: clears the flag and, during an automatic
// reconnect, hands the retry reason to `retry` (nothing after a login).
void finish_login(bool& in_flight, const LoginOutcome& outcome, bool in_auto_reconnect,
                  const std::function<void(const QString& reason)>& retry);

inline constexpr const char* BLANK_FIELDS_TITLE = "Hata";
inline constexpr const char* BLANK_FIELDS_TEXT = "Lütfen Account ve Password alanlarını doldurun.";

}  // namespace orvex::session
