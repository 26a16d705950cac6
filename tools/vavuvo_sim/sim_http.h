#pragma once

// The minimal HTTP/1.1 the simulator speaks: one request per connection
// (request line, headers, Content-Length body), one reply with
// Content-Length and "Connection: close".

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <utility>

namespace orvex::sim {

struct SimHttpRequest {
    QByteArray method;
    QString path;    // decoded path, without the query
    QString query;   // raw query text, without "?"
    QByteArray raw_target;
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;

    QByteArray header(const QByteArray& lower_name) const { return headers.value(lower_name); }
    // The bearer token of the Authorization header, or empty.
    QString bearer() const;
    // A query item's decoded value, or empty.
    QString query_item(const QString& key) const;
};

struct SimHttpReply {
    int status = 200;
    QByteArray body;
    QByteArray content_type = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;

    // A reply with this status and body (scripts in tests).
    static SimHttpReply of(int status, QByteArray body, QByteArray content_type = "application/json") {
        SimHttpReply r;
        r.status = status;
        r.body = std::move(body);
        r.content_type = std::move(content_type);
        return r;
    }
};

class SimHttp {
public:
    // Parses a complete request from `data`; nullopt while incomplete.
    // `consumed` receives the size of the request.
    static std::optional<SimHttpRequest> parse(const QByteArray& data, qsizetype* consumed = nullptr);
    // True when the head in `data` (complete or not) asks for a WebSocket.
    static bool is_websocket_upgrade(const QByteArray& head);
    // The bytes of a reply.
    static QByteArray format(const SimHttpReply& reply);
};

}  // namespace orvex::sim
