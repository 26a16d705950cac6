#pragma once

// One blocking HTTP/1.1 exchange for worker threads. Each call opens its
// own connection (TLS for https) on the calling thread and waits for it in
// an event loop of its own, so calls on several threads never share
// network state, and nothing reads the connection but this thread: the
// socket takes at most a small buffer ahead of the reader, so a peer that
// floods waits in the kernel's buffers while this thread is held up.
//
// Every exchange is bounded: `timeout_ms` is the whole exchange's deadline
// (a server that sends a byte now and then does not keep it going), the
// reply's head is bounded (HttpReplyReader), and the reply body may not
// pass `max_reply_bytes` (the read stops there, and an announced length
// past it is refused before the body is read).
//
// Certificates are always verified (TLS errors fail the call), redirects
// are followed only within the same origin and only a few times, plain
// http is refused unless the host is a loopback address, no cookie is
// kept and no compressed coding is asked for.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <stop_token>

namespace orvex::net {

// The body cap of the JSON routes.
inline constexpr qint64 DEFAULT_MAX_REPLY_BYTES = qint64(4) * 1024 * 1024;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // sent when not empty (or when the method is POST)
    // The whole exchange, from sending to the last byte of the reply.
    int timeout_ms = 10000;
    // The reply body's cap: a reply that announces or sends more is
    // abandoned with ApiError. JSON replies stay far below it.
    qint64 max_reply_bytes = DEFAULT_MAX_REPLY_BYTES;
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
    // address) throws ApiError with the transport's own text, a passed
    // deadline the time-out text, a reply over the cap "Sunucu yanıtı çok
    // büyük ..."; a cancelled exchange throws ApiCancelled, promptly.
    static HttpReply perform(const HttpRequest& request);
};

}  // namespace orvex::net
