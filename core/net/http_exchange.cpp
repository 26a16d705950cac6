#include "core/net/http_exchange.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

#include "core/i18n/units.h"
#include "core/net/api_error.h"
#include "core/net/game_endpoints.h"
#include "core/net/http_wire.h"
#include "core/net/redact.h"

namespace orvex::net {

namespace {

// Redirects followed in one exchange, all within its one deadline.
constexpr int MAX_REDIRECTS = 5;
// What the socket takes from the kernel ahead of the reader. The socket
// lives on this thread, so while this thread is held up nothing reads and
// a flooding peer waits in the kernel's buffers; this bounds what one
// wake-up takes out of them (the kernel's receive buffer may grow to
// several MiB) before the reader sees the cap.
constexpr qint64 SOCKET_READ_BUFFER = 64 * 1024;

bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

bool same_origin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port();
}

bool is_tls(const QUrl& url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

[[noreturn]] void transport_failure(const QString& text) { throw ApiError(redact_text(text).toStdString()); }

[[noreturn]] void too_big(qint64 bound, const QUrl& url) {
    throw ApiError(SourceText(QStringLiteral("Sunucu yanıtı çok büyük (en çok {1} KiB): {2}"),
                              {plain(QString::number(bound / 1024)), plain(loggable_url(url))}));
}

// How one connection's wait ended, besides the reader's own state.
struct Wait {
    bool timed_out = false;
    QString transport_error;
};

// The event loop every connection of one exchange waits in, with the
// exchange's deadline and its stop.
struct Waiter {
    QEventLoop loop;
    QTimer deadline;
    bool timed_out = false;
};

// One request on a connection of its own; the reply read to its end (or
// to the first fault) into `reader`.
Wait exchange_once(Waiter& w, const QUrl& url, const QByteArray& method, const HttpHeaders& headers,
                   const QByteArray& body, HttpReplyReader& reader) {
    Wait out;
    const bool tls = is_tls(url);
    const QByteArray bytes = http_request_bytes(method, url, headers, body);
    std::unique_ptr<QTcpSocket> socket(tls ? new QSslSocket : new QTcpSocket);
    socket->setReadBufferSize(SOCKET_READ_BUFFER);
    QTcpSocket* s = socket.get();
    const auto over = [&] { return reader.done() || reader.failed(); };
    // Reads what the socket holds, a buffer at a time, until the reply is
    // whole or refused.
    const auto pump = [&] {
        while (!over() && s->bytesAvailable() > 0) reader.feed(s->read(SOCKET_READ_BUFFER));
        if (over()) w.loop.quit();
    };
    const auto send = [s, &bytes] { s->write(bytes); };
    QObject::connect(s, &QIODevice::readyRead, s, pump);
    if (tls) {
        QObject::connect(static_cast<QSslSocket*>(s), &QSslSocket::encrypted, s, send);
    } else {
        QObject::connect(s, &QAbstractSocket::connected, s, send);
    }
    const auto ended = [&] {
        pump();
        if (!over()) reader.end_of_stream();
        w.loop.quit();
    };
    QObject::connect(s, &QAbstractSocket::disconnected, s, ended);
    QObject::connect(s, &QAbstractSocket::errorOccurred, s, [&, s](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) return ended();
        // A reply already whole stands, whatever came after it.
        pump();
        if (over()) return;
        out.transport_error = error == QAbstractSocket::SslHandshakeFailedError
                                  ? QStringLiteral("SSL handshake failed: ") + s->errorString()
                                  : s->errorString();
        w.loop.quit();
    });

    const quint16 port = quint16(url.port(tls ? 443 : 80));
    if (tls) {
        // The host name given here is the one the certificate is checked
        // against and the one sent as SNI; TLS errors are never ignored.
        static_cast<QSslSocket*>(s)->connectToHostEncrypted(url.host(), port);
    } else {
        s->connectToHost(url.host(), port);
    }
    if (w.deadline.isActive() && out.transport_error.isEmpty() && !over()) w.loop.exec(QEventLoop::ExcludeUserInputEvents);
    out.timed_out = w.timed_out;
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    s->abort();
    return out;
}

}  // namespace

HttpReply HttpExchange::perform(const HttpRequest& request) {
    if (!is_secure_or_loopback(request.url)) {
        throw ApiError(SourceText(QStringLiteral("Güvenli olmayan sunucu adresi reddedildi (https gerekli): {1}"),
                                  {plain(loggable_url(request.url))}));
    }
    for (const auto& [name, value] : request.headers)
        if (!is_sendable_header(name, value)) transport_failure(QStringLiteral("Invalid request header"));
    if (request.cancel.stop_requested()) throw ApiCancelled();
    const qint64 cap = std::max<qint64>(0, request.max_reply_bytes);

    // The loop first: it gives a thread without one the event dispatcher
    // the sockets need.
    Waiter w;
    w.deadline.setSingleShot(true);
    QObject::connect(&w.deadline, &QTimer::timeout, &w.loop, [&w] {
        w.timed_out = true;
        w.loop.quit();
    });
    // The whole exchange's deadline, redirects included: a peer that sends
    // a byte now and then does not keep it going.
    w.deadline.start(std::max(0, request.timeout_ms));
    // The stop may come from any thread: it only posts the loop's end to
    // this thread. Declared after the loop, so it is gone before it.
    const std::stop_callback on_stop(request.cancel, [&w] {
        QMetaObject::invokeMethod(&w.loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const auto time_out_text = [&] {
        // The limit with as many decimals as its milliseconds need.
        const int ms = request.timeout_ms;
        const int decimals = ms % 1000 == 0 ? 0 : ms % 100 == 0 ? 1 : ms % 10 == 0 ? 2 : 3;
        return SourceText(QStringLiteral("Sunucu yanıt vermedi (zaman aşımı, {1}): {2}"),
                          {units::seconds(ms / 1000.0, decimals), plain(loggable_url(request.url))});
    };

    QUrl url = request.url;
    QByteArray method = request.method;
    QByteArray body = request.body;
    HttpHeaders headers = request.headers;
    for (int redirects = 0;; ++redirects) {
        HttpReplyReader reader(cap, method == "HEAD");
        const Wait wait = exchange_once(w, url, method, headers, body, reader);
        if (request.cancel.stop_requested()) throw ApiCancelled();
        switch (reader.fault()) {
        case HttpReplyReader::Fault::BodyTooBig: too_big(cap, request.url);
        case HttpReplyReader::Fault::HeadTooBig: too_big(HttpReplyReader::MAX_HEAD, request.url);
        case HttpReplyReader::Fault::LineTooLong: too_big(HttpReplyReader::MAX_LINE, request.url);
        default: break;
        }
        if (!reader.done()) {
            if (wait.timed_out) throw ApiError(time_out_text());
            if (!wait.transport_error.isEmpty()) transport_failure(wait.transport_error);
            transport_failure(reader.fault() == HttpReplyReader::Fault::Malformed ? QStringLiteral("Data corrupted")
                                                                                 : QStringLiteral("Connection closed"));
        }
        if (!is_redirect(reader.status())) {
            HttpReply out;
            out.status = reader.status();
            out.body = reader.take_body();
            return out;
        }
        // Followed only to the same scheme, host and port, and only a few
        // times; past that the exchange fails as a transport failure.
        const QUrl location = QUrl::fromEncoded(reader.header("Location"), QUrl::StrictMode);
        if (!location.isValid() || location.isEmpty()) transport_failure(QStringLiteral("Unknown protocol specified"));
        const QUrl next = url.resolved(location);
        if (!same_origin(url, next)) transport_failure(QStringLiteral("Insecure redirect"));
        if (redirects == MAX_REDIRECTS) transport_failure(QStringLiteral("Too many redirects"));
        const int status = reader.status();
        if (status != 307 && status != 308 && method != "HEAD") {
            // The other redirects are followed with GET, without the body.
            method = "GET";
            body.clear();
            headers.removeIf([](const auto& h) { return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
        }
        url = next;
    }
}

}  // namespace orvex::net
