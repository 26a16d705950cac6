/*
 * Runs one WebSocket connection on its own thread, from the address check to the report of how it
 * ended. WsSocketThread::run builds the worker on its stack, attaches it to the loop and enters
 * the event loop unless begin() has already ended the session. Frames and timeouts come in as Qt
 * signals and outgoing work as jobs queued by WsLoop, while results leave as closures posted to
 * the owner thread. Flags such as opened_, self_closing_ and connection_lost_ record what
 * happened, and finish(), which acts once, turns them into a WsEndInfo.
 */
#include "core/net/ws_socket_worker.h"

#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <boost/json.hpp>
#include <cmath>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/api_routes.h"
#include "core/net/game_endpoints.h"
#include "core/net/redact.h"
#include "core/net/ws_frame.h"

namespace orvex::net {

namespace bj = boost::json;

namespace {

// The logged copy of a frame: secrets masked.
std::string masked_frame_text(const std::string& msg_type, const std::optional<bj::value>& data) {
    return frame_text(msg_type, data ? std::optional<bj::value>(redacted(*data)) : std::nullopt);
}

}  // namespace

WsSocketWorker::WsSocketWorker(QUrl url, WsSessionOptions options, std::shared_ptr<WsLoop> loop,
                               std::shared_ptr<WsOwnerLink> link, WsSessionHooks hooks)
    : url_(std::move(url)),
      options_(std::move(options)),
      loop_(std::move(loop)),
      link_(std::move(link)),
      hooks_(std::move(hooks)) {
    ping_timer_.setInterval(options_.ping_interval_ms);
    open_timer_.setSingleShot(true);
    close_timer_.setSingleShot(true);
    kick_timer_.setSingleShot(true);
    connect(&ping_timer_, &QTimer::timeout, this, &WsSocketWorker::on_ping_timer);
    connect(&open_timer_, &QTimer::timeout, this, [this] {
        // In seconds, with as many decimals as the option's milliseconds need.
        const int ms = options_.open_timeout_ms;
        int decimals = 0;
        // Adds a decimal until the unit divides the milliseconds: 15000 gives 0, 1500 gives 1
        // (1.5), 1250 gives 2, and 1234 stops at the limit of 3.
        for (int unit = 1000; decimals < 3 && ms % unit != 0; unit /= 10) ++decimals;
        fail(SourceText(QStringLiteral("Bağlantı zaman aşımına uğradı ({1})"), {units::seconds(ms / 1000.0, decimals)}));
    });
    // The abort takes the socket to the unconnected state, where on_state calls finish().
    connect(&close_timer_, &QTimer::timeout, this, [this] { socket_.abort(); });
    connect(&kick_timer_, &QTimer::timeout, this, [this] {
        if (connection_open()) close_self();
    });
    connect(&socket_, &QWebSocket::connected, this, &WsSocketWorker::on_connected);
    connect(&socket_, &QWebSocket::stateChanged, this, &WsSocketWorker::on_state);
    connect(&socket_, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &WsSocketWorker::on_socket_error);
    connect(&socket_, &QWebSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Never ignored: the handshake fails and the session ends as 1006.
        QStringList texts;
        for (const auto& e : errors) texts << e.errorString();
        // Set without a test for an earlier text; on_socket_error then keeps these certificate
        // details, since it fills error_text_ only when it is empty.
        error_text_ = SourceText(QStringLiteral("TLS doğrulaması başarısız: {1}"), {plain(texts.join(QStringLiteral("; ")))});
        tls_failed_ = true;
    });
    connect(&socket_, &QWebSocket::textMessageReceived, this,
            [this](const QString& text) { on_frame(text.toUtf8()); });
    connect(&socket_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& bytes) { on_frame(bytes); });
}

WsSocketWorker::~WsSocketWorker() {
    // The socket member is destroyed after this body and may still emit signals; cut off here,
    // they cannot reach a half-destroyed worker.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    // Clears the loop's worker pointer under its lock, so no other thread can post to this object
    // any more. After finish() this is a harmless repeat.
    loop_->close();
}

// The closure holds its own copy of the hook and the line, so it can run on the owner thread after
// the worker is gone.
void WsSocketWorker::post_log(const SourceText& line) {
    link_->post([log = hooks_.log, line] { log(line); });
}

void WsSocketWorker::post_traffic(std::uint64_t in, std::uint64_t out) {
    if (hooks_.traffic) link_->post([traffic = hooks_.traffic, in, out] { traffic(in, out); });
}

void WsSocketWorker::send_text(const std::string& text) {
    // Does not check the connection: callers test connection_open() first. The traffic figure is
    // the UTF-8 payload, without the WebSocket framing.
    socket_.sendTextMessage(QString::fromStdString(text));
    post_traffic(0, text.size());
}

bool WsSocketWorker::connection_open() const {
    return opened_ && !self_closing_ && socket_.state() == QAbstractSocket::ConnectedState;
}

void WsSocketWorker::begin() {
    // Posted before the address check, so the owner gets "connecting" ahead of "ended" even for a
    // refused address.
    link_->post(hooks_.connecting);
    const QString scheme = url_.scheme().toLower();
    if ((scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) || !is_secure_or_loopback(url_)) {
        error_text_ = SourceText(QStringLiteral("Güvensiz WebSocket adresi reddedildi (wss:// gerekli): {1}"),
                                 {plain(loggable_url(url_))});
        refused_insecure_ = true;
        finish();
        return;
    }
    // Stopped before it started: with no error text and the loop not running, finish() leaves the
    // kind at Normal.
    if (!loop_->is_running()) {
        finish();
        return;
    }
    if (scheme == QLatin1String("wss")) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!options_.ca_bundle_path.isEmpty()) {
            const auto bundle = QSslCertificate::fromPath(options_.ca_bundle_path, QSsl::Pem);
            if (!bundle.isEmpty()) {
                auto cas = conf.caCertificates();
                // The bundle is appended to the configuration's own certificates, not put in their
                // place.
                cas += bundle;
                conf.setCaCertificates(cas);
            } else {
                post_log(SourceText(QStringLiteral("[!] CA paketi okunamadı, sistem sertifikaları kullanılıyor: {1}"),
                                    {plain(options_.ca_bundle_path)}));
            }
        }
        socket_.setSslConfiguration(conf);
    }
    // A message may be split over several frames, so the assembled message and the single frame
    // are both capped.
    socket_.setMaxAllowedIncomingMessageSize(quint64(options_.max_message_bytes));
    socket_.setMaxAllowedIncomingFrameSize(quint64(options_.max_message_bytes));
    // Started before open(), so the one deadline spans the TCP connect, TLS and the WebSocket
    // handshake.
    open_timer_.start(options_.open_timeout_ms);
    socket_.open(QNetworkRequest(url_));
}

void WsSocketWorker::on_connected() {
    open_timer_.stop();
    opened_ = true;
    // Silence is counted from the opening, so a server that never sends anything is noticed too.
    last_rx_ = options_.monotonic();
    if (!loop_->is_running()) {
        close_self();
        return;
    }
    // Set before the opened hook is posted; otherwise a post_send made from that hook could be
    // refused.
    loop_->set_socket_open(true);
    link_->post(hooks_.opened);
    ping_timer_.start();
}

void WsSocketWorker::on_state(QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::ClosingState) {
        loop_->set_socket_open(false);
        // Closing that neither we nor a socket error began must come from the peer; finish() uses
        // this to tell a close frame from a lost connection.
        if (opened_ && !self_closing_ && !connection_lost_) peer_close_seen_ = true;
    } else if (state == QAbstractSocket::UnconnectedState) {
        finish();
    }
}

void WsSocketWorker::on_socket_error(QAbstractSocket::SocketError error) {
    if (!opened_) {
        if (error_text_.is_empty()) error_text_ = as_given(socket_.errorString());
        // The peer answered, but not with TLS we accept: trying again gets
        // the same answer (a refused or dropped connection may not).
        if (error == QAbstractSocket::SslHandshakeFailedError) tls_failed_ = true;
        // The session is not ended here: the change to the unconnected state does that, through
        // on_state.
        return;
    }
    // An error while the connection was up and nobody had closed it: the
    // connection was lost without a close frame.
    if (!self_closing_ && !peer_close_seen_) connection_lost_ = true;
}

void WsSocketWorker::on_frame(const QByteArray& utf8) {
    // Refreshed before anything is parsed, so even an unreadable frame counts as a sign of life.
    last_rx_ = options_.monotonic();
    if (!loop_->is_running() || finished_) return;
    post_traffic(std::uint64_t(utf8.size()), 0);
    // The reader's kinds are read here, their runs posted as one job each,
    // in the frame's order with the other messages.
    const FrameRead how = for_each_read(
        std::string_view(utf8.constData(), size_t(utf8.size())), hooks_.reader.get(),
        [this](bj::value&& msg) { link_->post([on_message = hooks_.message, m = std::move(msg)] { on_message(m); }); },
        [this](std::function<void()>&& job) { link_->post(std::move(job)); });
    if (how == FrameRead::Unreadable && !unreadable_reported_) {
        // Once per session: a server that sends garbage sends a lot of it.
        unreadable_reported_ = true;
        post_log(QStringLiteral("[!] Sunucudan gelen bir çerçeve JSON olarak okunamadı ve atlandı."));
    }
}

void WsSocketWorker::on_ping_timer() {
    if (!loop_->is_running() || !connection_open()) {
        ping_timer_.stop();
        return;
    }
    // Checked only on a ping tick, so the close can come up to one interval late: with 8 s pings
    // and a 45 s limit, a server silent since the opening is dropped at 48 s.
    if (last_rx_ > 0.0 && options_.monotonic() - last_rx_ > options_.silence_timeout_s) {
        ping_timer_.stop();
        post_log(SourceText(QStringLiteral("[!] Sunucudan {1} saniyedir yanıt alınamadı — bağlantı yenileniyor..."),
                            {plain(QString::number(options_.silence_timeout_s))}));
        close_self();
        return;
    }
    bj::object data;
    // Whole milliseconds as an integer: a wall time of 12.3456 s is sent as 12345.
    data["t"] = std::int64_t(std::floor(options_.wall() * 1000.0));
    send_message(std::string(msg::PING), bj::value(std::move(data)));
}

void WsSocketWorker::send_message(const std::string& msg_type, const std::optional<bj::value>& data) {
    // Tested again here because the job was queued: the connection may have begun closing since
    // post_send saw it open.
    if (!connection_open()) return;
    int non_finite = 0;
    const std::string text = frame_text(msg_type, data, &non_finite);
    // Pings are left out of the log, which they would otherwise fill at every interval. The logged
    // text is masked, while the real one is sent below.
    if (msg_type != msg::PING) {
        post_log(SourceText(QStringLiteral("[TX] Giden paket [{1}]: {2}"),
                            {plain(QString::fromStdString(msg_type)),
                             plain(QString::fromStdString(masked_frame_text(msg_type, data)))}));
    }
    if (non_finite > 0 && !non_finite_reported_) {
        non_finite_reported_ = true;
        post_log(SourceText(QStringLiteral("[!] Giden mesajda sonlu olmayan sayı null olarak yazıldı ({1})."),
                            {plain(QString::fromStdString(msg_type))}));
    }
    send_text(text);
}

// The promise is held by shared_ptr because a WsLoop::Job is a std::function, which needs copyable
// closures, and a promise can only be moved. It is fulfilled at once when there is no open
// connection, else after the logout pause.
void WsSocketWorker::logout_and_close(std::shared_ptr<std::promise<void>> done) {
    if (!opened_ && !finished_) {
        // Stopped while still connecting: give up the attempt at once (the
        // session then ends as a normal close).
        socket_.abort();
        // abort() may already have reached finish() through on_state; the second call then returns
        // at once.
        if (socket_.state() == QAbstractSocket::UnconnectedState) finish();
    }
    if (!connection_open()) {
        done->set_value();
        return;
    }
    send_text(frame_text(msg::WORLD_LOGOUT, std::nullopt));
    ping_timer_.stop();
    QTimer::singleShot(options_.logout_pause_ms, this, [this, done] {
        // The peer may have closed during the pause, so the state is tested again.
        if (connection_open()) close_self();
        done->set_value();
    });
}

void WsSocketWorker::after_kick() {
    // This also suspends the silence check, which runs on the ping timer. If the server closes
    // within the grace period, finish() stops the kick timer.
    ping_timer_.stop();
    if (connection_open()) kick_timer_.start(options_.kick_close_grace_ms);
}

void WsSocketWorker::fail(const SourceText& text) {
    if (finished_) return;
    // The first error wins: a timeout does not overwrite a more specific text already stored.
    if (error_text_.is_empty()) error_text_ = text;
    // An unconnected socket will report no further state change, so the session has to be ended
    // directly.
    if (socket_.state() == QAbstractSocket::UnconnectedState) {
        finish();
        return;
    }
    socket_.abort();
    if (socket_.state() == QAbstractSocket::UnconnectedState) finish();
}

void WsSocketWorker::close_self() {
    if (self_closing_) return;
    // Must be set before socket_.close(), or on_state would take the closing state for the peer's
    // doing.
    self_closing_ = true;
    loop_->set_socket_open(false);
    ping_timer_.stop();
    socket_.close();
    // close() may have finished the session already; starting the timer then would undo the stop
    // made in finish().
    if (socket_.state() != QAbstractSocket::UnconnectedState) close_timer_.start(options_.close_timeout_ms);
}

void WsSocketWorker::finish() {
    if (finished_) return;
    finished_ = true;
    ping_timer_.stop();
    open_timer_.stop();
    close_timer_.stop();
    kick_timer_.stop();

    WsEndInfo info;
    info.opened = opened_;
    if (!error_text_.is_empty()) {
        info.kind = WsEndInfo::Kind::Error;
        info.error_text = error_text_;
        // Only a refusal before the opening is permanent; a plain open timeout sets neither flag
        // and may be retried.
        info.permanent = !opened_ && (refused_insecure_ || tls_failed_);
    } else if (!opened_) {
        // Never opened while still meant to run is a failure; after a stop by the client the kind
        // stays Normal.
        if (loop_->is_running()) {
            info.kind = WsEndInfo::Kind::Error;
            info.error_text = as_given(socket_.errorString());
        }
    } else {
        // Qt reports 1000 when no close frame came: a frame was seen when
        // the closing began from the peer, or when the code or reason
        // differ from that default (the peer's frame and the end of the
        // TCP stream may be read in either order).
        const int code = int(socket_.closeCode());
        const QString reason = socket_.closeReason();
        const bool frame_seen = peer_close_seen_ || code != close_code::NORMAL || !reason.isEmpty();
        // A lost connection with code 1000, no reason and no peer close seen gives LOST. A peer
        // frame with 4001 is reported as Closed with that code and its reason, and one with 1001
        // stays Normal.
        if (connection_lost_ && !frame_seen) {
            info.kind = WsEndInfo::Kind::Closed;
            info.code = close_code::LOST;
        } else if (frame_seen && code != close_code::NORMAL && code != close_code::GOING_AWAY &&
                   code != close_code::NO_STATUS) {
            info.kind = WsEndInfo::Kind::Closed;
            info.code = code;
            info.reason = reason;
        }
    }
    // Closed before the ended hook is posted, so the owner finds is_closed() true and its posts
    // refused by the time it handles the end.
    loop_->close();
    link_->post([ended = hooks_.ended, info] { ended(info); });
    // Makes exec() in run() return, which destroys the worker there.
    thread()->quit();
}

WsSocketThread::WsSocketThread(QUrl url, WsSessionOptions options, std::shared_ptr<WsLoop> loop,
                               std::shared_ptr<WsOwnerLink> link, WsSessionHooks hooks)
    : url_(std::move(url)),
      options_(std::move(options)),
      loop_(std::move(loop)),
      link_(std::move(link)),
      hooks_(std::move(hooks)) {}

void WsSocketThread::run() {
    // Built here and not in the constructor, so that the worker, its socket and its timers belong
    // to the socket thread.
    WsSocketWorker worker(url_, options_, loop_, link_, hooks_);
    // Jobs posted earlier are queued now but run only once exec() starts, hence after begin(). If
    // begin() ends the session, they are discarded with the worker.
    loop_->attach(&worker);
    worker.begin();
    // begin() may already have ended the session (refused address).
    if (!loop_->is_closed()) exec();
}

}  // namespace orvex::net
