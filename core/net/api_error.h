#pragma once

#include <QByteArray>

#include "core/errors.h"

namespace orvex::net {

// A failed REST call. what() is the text meant for the user (secrets
// masked, quoted bodies cut); `status` is the HTTP status (0 for a
// transport failure or a refusal before sending) and `body` the raw reply.
class ApiError : public OrvexError {
public:
    ApiError(const std::string& text, int status = 0, QByteArray body = {})
        : OrvexError(text), status_(status), body_(std::move(body)) {}

    int status() const { return status_; }
    const QByteArray& body() const { return body_; }

private:
    int status_;
    QByteArray body_;
};

// A call ended by its cancellation token (the owner is going away). Not a
// failure to report: callers end silently, with no line, box or retry. It
// is an ApiError only so that a caller that does not know it stays safe.
class ApiCancelled : public ApiError {
public:
    ApiCancelled() : ApiError("İstek iptal edildi.") {}
};

}  // namespace orvex::net
