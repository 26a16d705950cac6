#pragma once

#include <QByteArray>

#include "core/errors.h"

namespace orvex::net {

// A failed REST call. text() is what the user is told (secrets masked,
// quoted bodies cut), what() its Turkish form; `status` is the HTTP status
// (0 for a transport failure or a refusal before sending) and `body` the
// raw reply.
class ApiError : public OrvexError {
public:
    explicit ApiError(const SourceText& text, int status = 0, QByteArray body = {})
        : OrvexError(text), status_(status), body_(std::move(body)) {}
    // Outside words (a library's or a server's), kept as given.
    explicit ApiError(const std::string& outside, int status = 0, QByteArray body = {})
        : OrvexError(outside), status_(status), body_(std::move(body)) {}
    explicit ApiError(const char* outside, int status = 0, QByteArray body = {})
        : OrvexError(outside), status_(status), body_(std::move(body)) {}
    ApiError(const QString&, int = 0, QByteArray = {}) = delete;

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
    ApiCancelled() : ApiError(SourceText(QStringLiteral("İstek iptal edildi."))) {}
};

}  // namespace orvex::net
