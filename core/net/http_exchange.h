#pragma once

// One blocking HTTP exchange for worker threads. Each call runs its own
// network access manager and event loop on the calling thread, so calls on
// several threads never share Qt network state.
//
// Certificates are always verified (TLS errors fail the call), redirects
// are followed only within the same origin, and plain http is refused
// unless the host is a loopback address.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <stop_token>

namespace orvex::net {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // sent when not empty (or when the method is POST)
    int timeout_ms = 10000;
    // Ends the exchange where it stands (before sending, or while waiting
    // for the reply) when a stop is requested from any thread.
    std::stop_token cancel;

    void add_header(const QByteArray& name, const QByteArray& value) { headers.append(qMakePair(name, value)); }
};

struct HttpReply {
    int status = 0;
    QByteArray body;
};

class HttpExchange {
public:
    // Sends the request and waits for the reply. Any HTTP status is a reply;
    // a transport failure (no connection, time-out, TLS failure, refused
    // address) throws ApiError with the transport's own text; a cancelled
    // exchange throws ApiCancelled, promptly.
    static HttpReply perform(const HttpRequest& request);
};

}  // namespace orvex::net
