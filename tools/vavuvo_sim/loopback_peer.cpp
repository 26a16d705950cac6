/*
 * Sockets accepted on a loopback port become children of the server object, and that child list is
 * the sole register of clients: sending, counting and closing all walk it, while incoming text is
 * filtered and appended to `frames`.
 */
#include "tools/vavuvo_sim/loopback_peer.h"

#include <QHostAddress>
#include <QWebSocket>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/world/qjson.h"

namespace orvex::sim {

namespace bj = boost::json;

LoopbackPeer::LoopbackPeer(bool record)
    : server_(QStringLiteral("peer"), QWebSocketServer::NonSecureMode), record_(record) {
    // Port 0 lets the system pick a free port; `url` reads the chosen one back from the server.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
        // Drains the queue, since several connections may be pending by the time the signal is
        // handled.
        while (QWebSocket* s = server_.nextPendingConnection()) {
            // `push_text`, `clients` and `close_all` find a socket only through this parent.
            s->setParent(&server_);
            QObject::connect(s, &QWebSocket::textMessageReceived, s, [this](const QString& text) {
                if (!record_) return;
                const auto v = json::try_parse(text.toStdString());
                if (!v || !v->is_object()) return;
                SentFrame f;
                f.type = qtext_of(json::get(*v, "t"));
                if (f.type == QLatin1String("ping") || f.type == QLatin1String("world.logout")) return;
                // `has_data` stays false without a "d", so {"t":"x"} is recorded with type "x" and
                // null data.
                if (const bj::value* d = json::get(*v, "d")) {
                    f.data = *d;
                    f.has_data = true;
                }
                frames.push_back(std::move(f));
            });
        }
    });
}

LoopbackPeer::~LoopbackPeer() { server_.close(); }

QString LoopbackPeer::url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(server_.serverPort()); }

// Serialized once; each client gets the same text.
void LoopbackPeer::push(const bj::value& msg) { push_text(to_qstring(json::dump_compact_utf8(msg))); }

void LoopbackPeer::push_text(const QString& frame) {
    for (QWebSocket* s : server_.findChildren<QWebSocket*>()) s->sendTextMessage(frame);
}

int LoopbackPeer::clients() const { return int(server_.findChildren<QWebSocket*>().size()); }

void LoopbackPeer::close_all() {
    for (QWebSocket* s : server_.findChildren<QWebSocket*>()) s->close();
}

}  // namespace orvex::sim
