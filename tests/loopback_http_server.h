#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

class QThread;

namespace orvex::test {

// What the loopback server answers for one path.
struct HttpRoute {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // extra response headers
    bool send_content_length = true;               // "Content-Length: <body size>"
    QByteArray content_length;                     // overrides the value when not empty
    int chunk_size = 0;                            // 0: the body in one write
    int chunk_delay_ms = 0;                        // pause between chunks
    qint64 close_after = -1;                       // drop the connection after this many body bytes
    // When > 0: after the head, this many filler bytes in place of `body`,
    // handed to the socket as fast as the peer takes them (the kernel's
    // buffers and a small write buffer in between, no more).
    qint64 flood_bytes = 0;
    // When not empty: the whole answer (head and body) as given, written at
    // once, then the connection closed; the fields above are not used.
    QByteArray raw;
};

// A tiny HTTP/1.1 server on 127.0.0.1 (port 0) running on its own thread,
// so synchronous clients on the test thread can talk to it. One request per
// connection; unknown paths get 404.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>"
    QString base_url() const;
    QString url(const QString& path) const { return base_url() + path; }

    void set_route(const QString& path, const HttpRoute& route);
    // Request targets in arrival order ("/api/version", ...).
    QStringList requests() const;
    // Each request's head as it arrived (request line and headers, up to
    // the empty line), in arrival order.
    QList<QByteArray> request_heads() const;
    // Connections whose client went away before the whole answer was sent.
    int aborted_by_client() const;
    // Filler bytes of flood routes the peer took (into its socket buffers
    // or beyond) before the connections ended, over all connections.
    qint64 flood_taken() const;

    // Used by the server thread.
    struct Shared {
        mutable std::mutex mu;
        QMap<QString, HttpRoute> routes;
        QStringList requests;
        QList<QByteArray> heads;
        int aborted = 0;
        qint64 flood_taken = 0;
    };

private:
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
    class Worker;
    Worker* worker_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace orvex::test
