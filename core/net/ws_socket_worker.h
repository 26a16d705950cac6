#pragma once

#include <cstdint>

// The socket thread's side of one WebSocket session: it owns the
// QWebSocket and does only I/O, keep-alive, framing and JSON parsing.
// Every parsed message, log line and the end of the connection are posted,
// in order, to the owner thread through the session hooks.

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <boost/json/value.hpp>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "core/i18n/source_text.h"
#include "core/net/ws_frame.h"
#include "core/net/ws_loop.h"
#include "core/net/ws_owner_link.h"
#include "core/net/ws_session_options.h"

namespace orvex::net {

// What a session reports; each hook runs on the owner thread.
struct WsSessionHooks {
    std::function<void()> connecting;
    std::function<void()> opened;
    std::function<void(const boost::json::value&)> message;
    std::function<void(const SourceText&)> log;
    std::function<void(const WsEndInfo&)> ended;
    // The bytes of a frame received (`in`) or sent (`out`); may be empty.
    std::function<void(std::uint64_t in, std::uint64_t out)> traffic;
    // Reads some kinds of message on the socket thread (ws_frame.h); its
    // jobs run on the owner thread in the frame's order. May be empty.
    std::shared_ptr<WsRunReader> reader;
};

class WsSocketWorker : public QObject {
public:
    WsSocketWorker(QUrl url, WsSessionOptions options, std::shared_ptr<WsLoop> loop,
                   std::shared_ptr<WsOwnerLink> link, WsSessionHooks hooks);
    ~WsSocketWorker() override;

    // Opens the connection (or ends at once when the URL is refused).
    void begin();

    // Sends one message: "t" then "d" (left out when `data` is absent).
    // Without an open connection nothing is sent. Every type but "ping" is
    // logged, with secrets masked.
    void send_message(const std::string& msg_type, const std::optional<boost::json::value>& data);
    // Sends "world.logout" (not logged), waits, then closes; `done` is set
    // once the close has been started. A connection still being opened is
    // given up at once.
    void logout_and_close(std::shared_ptr<std::promise<void>> done);
    // After a "kick": no more pings; close unless the server does within
    // the grace time. (How a login from elsewhere ends is decided by the
    // owner, which saw the kick before this session's end.)
    void after_kick();
    // Ends the connection as failed with `text` (1006).
    void fail(const SourceText& text);

private:
    void on_connected();
    void on_state(QAbstractSocket::SocketState state);
    void on_socket_error(QAbstractSocket::SocketError error);
    void on_frame(const QByteArray& utf8);
    void on_ping_timer();
    void close_self();
    void finish();
    void post_log(const SourceText& line);
    void post_traffic(std::uint64_t in, std::uint64_t out);
    // Sends one text frame and counts its bytes.
    void send_text(const std::string& text);
    bool connection_open() const;

    QUrl url_;
    WsSessionOptions options_;
    std::shared_ptr<WsLoop> loop_;
    std::shared_ptr<WsOwnerLink> link_;
    WsSessionHooks hooks_;

    QWebSocket socket_;
    QTimer ping_timer_;
    QTimer open_timer_;
    QTimer close_timer_;
    QTimer kick_timer_;
    double last_rx_ = 0.0;
    bool opened_ = false;
    bool self_closing_ = false;
    bool peer_close_seen_ = false;
    bool connection_lost_ = false;
    // Refused before it started, so a new attempt would be refused again.
    bool refused_insecure_ = false;
    bool tls_failed_ = false;
    bool finished_ = false;
    // Reported once per session each: a frame that is not JSON, a number
    // written as null in an outgoing frame.
    bool unreadable_reported_ = false;
    bool non_finite_reported_ = false;
    SourceText error_text_;
};

// The socket thread of one session: builds the worker on its own stack,
// runs the event loop until the connection has ended, then tears the
// worker down on the same thread.
class WsSocketThread : public QThread {
public:
    WsSocketThread(QUrl url, WsSessionOptions options, std::shared_ptr<WsLoop> loop,
                   std::shared_ptr<WsOwnerLink> link, WsSessionHooks hooks);

protected:
    void run() override;

private:
    QUrl url_;
    WsSessionOptions options_;
    std::shared_ptr<WsLoop> loop_;
    std::shared_ptr<WsOwnerLink> link_;
    WsSessionHooks hooks_;
};

}  // namespace orvex::net
