#pragma once

// The login worker: signs in over REST, then lists the characters and the
// channels. It runs on a worker thread with copies of the trimmed account
// texts and the shared REST client, logs through its hook as it goes, and
// returns its outcome, which the window posts to the interface thread:
// there the in-flight flag is cleared and, during an automatic reconnect,
// the retry reason is emitted (the worker reads and writes no window
// field).

#include <QByteArray>
#include <QString>
#include <boost/json/array.hpp>
#include <functional>
#include <memory>

#include "core/i18n/source_text.h"

namespace orvex::net {
class VavUvoApiClient;
}

namespace orvex::session {

struct LoginOutcome {
    // Cancelled: the REST client's token was stopped (the window closes);
    // nothing was logged and nothing is retried.
    enum class Kind { SignedIn, NoToken, Failed, Cancelled };
    Kind kind = Kind::Failed;
    boost::json::array characters;  // records only (SignedIn)
    boost::json::array channels;
    int skipped_records = 0;        // character list elements that were not records
    bool refused = false;           // Failed: the server turned the account down (HTTP 401 or 403)
    // The server's own words for a refusal or a reply without a token (its
    // "message", else "error"), one plain line of at most
    // MAX_LOGGED_ERROR_CHARS; empty when it gave none.
    QString server_reason;
    // The reason an automatic reconnect retries with; empty after a login.
    QString retry_reason() const;
    // What the window shows for a login that did not sign in: "Giriş
    // başarısız" for a refusal or a reply without a token, "Sunucuya
    // erişilemedi" for any other failure; empty after a sign-in or a
    // cancellation.
    QString failure_text() const;
    // The failure text with the server's reason after it when there is one
    // ("Giriş başarısız: bad credentials"); empty like `failure_text`.
    SourceText failure_line() const;
};

// The reason a server's reply body gives (a JSON object's "message", else
// "error", a text), as one plain line of at most MAX_LOGGED_ERROR_CHARS;
// empty for any other body.
QString reply_reason(const QByteArray& body);

LoginOutcome run_login(const std::shared_ptr<net::VavUvoApiClient>& api, const QString& user, const QString& password,
                       const std::function<void(const SourceText&)>& log);

}  // namespace orvex::session
