#include "core/client/vavuvo_ws_client.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <future>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/game_endpoints.h"
#include "core/net/redact.h"
#include "core/net/ws_loop.h"
#include "core/net/ws_owner_link.h"
#include "core/net/ws_socket_worker.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;
using net::WsEndInfo;

namespace {

// The text appended to the close log line for a close code.
QString close_description(int code, const QString& reason) {
    switch (code) {
    case net::close_code::LOGIN_ELSEWHERE:
        return QStringLiteral(" (Başka bir cihazdan oturum açıldığı için bağlantı sonlandırıldı)");
    case net::close_code::NORMAL: return QStringLiteral(" (Normal bağlantı kapatma)");
    case net::close_code::LOST: return QStringLiteral(" (Sunucu bağlantısı beklenmedik şekilde koptu)");
    default: break;
    }
    if (!reason.isEmpty()) return QStringLiteral(" (") + reason + QLatin1Char(')');
    return {};
}

// The Turkish reason of a "kick", from the lower-cased reason text.
QString kick_reason_text(const QString& reason) {
    const auto has = [&](const char* w) { return reason.contains(QLatin1String(w)); };
    if (has("login_elsewhere")) return QStringLiteral("Hesabınıza başka bir cihazdan (telefon/bilgisayar) giriş yapıldı.");
    if (has("maintenance")) return QStringLiteral("Sunucu bakım moduna alındı.");
    if (has("idle") || has("afk") || has("timeout"))
        return QStringLiteral("Uzun süre hareketsiz kalındığı için sunucu oturumu sonlandırdı.");
    if (has("banned") || has("blocked")) return QStringLiteral("Hesap erişimi geçici/kalıcı olarak durduruldu.");
    return QStringLiteral("Sunucu bildirimi: ") + reason;
}

}  // namespace

// One start: the socket thread and its loop handle. A thread is never
// destroyed while it runs: destruction waits for it to end.
struct VavUvoWsClient::Session {
    std::uint64_t generation = 0;
    std::shared_ptr<net::WsLoop> loop;
    std::unique_ptr<net::WsSocketThread> thread;

    ~Session() {
        if (!thread) return;
        if (loop) loop->set_running(false);
        // quit() is repeated: a quit that came before the thread's loop
        // started would otherwise be lost.
        while (!thread->wait(QDeadlineTimer(200))) thread->quit();
    }
};

VavUvoWsClient::VavUvoWsClient(QString url) : VavUvoWsClient(std::move(url), net::WsSessionOptions{}) {}

VavUvoWsClient::VavUvoWsClient(QString url, net::WsSessionOptions options)
    : ws_url(url.isEmpty() ? net::GameEndpoints::from_environment().ws_default : std::move(url)),
      options_(std::move(options)),
      owner_context_(std::make_unique<QObject>()),
      link_(std::make_shared<net::WsOwnerLink>(owner_context_.get())) {
    if (options_.ca_bundle_path.isEmpty()) options_.ca_bundle_path = net::GameEndpoints::from_environment().ca_bundle_path;
}

VavUvoWsClient::~VavUvoWsClient() {
    // The owner is going away: nothing may call back into it any more.
    on_log = nullptr;
    on_state_change = nullptr;
    link_->detach();
    stop(0.5);
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard lock(session_mutex_);
        sessions = std::move(retired_);
        if (session_) sessions.push_back(std::move(session_));
    }
    sessions.clear();  // waits for each socket thread to end
}

// ---- Log and state ------------------------------------------------------------

void VavUvoWsClient::log(const QString& raw) const {
    // Every line passes here: a ticket, token, password or secret that a
    // payload or a server text carries is masked before anyone sees it.
    const QString msg = net::redact_text(raw);
    if (on_log) {
        on_log(msg);
        return;
    }
    const QByteArray line = (QStringLiteral("[WS] ") + msg + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

void VavUvoWsClient::set_state(BotState new_state) {
    state.store(new_state);
    if (on_state_change) on_state_change(new_state);
}

double VavUvoWsClient::now() const { return options_.wall(); }

// ---- Session ------------------------------------------------------------------

bool VavUvoWsClient::on_owner_thread() const { return QThread::currentThread() == owner_context_->thread(); }

void VavUvoWsClient::run_on_owner(const std::function<void()>& fn) {
    if (on_owner_thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(owner_context_.get(), fn, Qt::BlockingQueuedConnection);
}

std::shared_ptr<net::WsLoop> VavUvoWsClient::loop() const {
    std::lock_guard lock(session_mutex_);
    return session_ ? session_->loop : nullptr;
}

bool VavUvoWsClient::thread_alive() const {
    std::lock_guard lock(session_mutex_);
    return session_ && session_->thread && session_->thread->isRunning();
}

bool VavUvoWsClient::connected_for_requests() const {
    const auto l = loop();
    return l && is_running.load() && !l->is_closed();
}

void VavUvoWsClient::_send_msg(std::string_view msg_type, std::optional<Json> data) {
    if (send_tap) send_tap(msg_type, data);
    if (const auto l = loop()) l->post_send(std::string(msg_type), std::move(data));
}

void VavUvoWsClient::start(const QString& new_ticket, const QString& url, const QString& build) {
    // Two connections must never share the client: end the old one first.
    if (thread_alive()) stop();
    run_on_owner([&] { begin_session(new_ticket, url, build); });
}

void VavUvoWsClient::begin_session(const QString& new_ticket, const QString& url, const QString& build) {
    if (!url.isEmpty()) ws_url = url;
    if (!build.isEmpty()) build_version = build;
    ticket = new_ticket;
    end_session_tasks();
    _manual_stop.store(false);
    last_close_code.store(0);
    _last_rx_ts.store(options_.wall());
    _unknown_seen.clear();
    failed_types_.clear();
    reported_faults_.clear();
    ws_open_.store(false);

    const std::uint64_t gen = ++generation_;
    auto session = std::make_shared<Session>();
    session->generation = gen;
    session->loop = std::make_shared<net::WsLoop>();
    const QString session_url = ws_url;
    net::WsSessionHooks hooks;
    hooks.connecting = [this, gen, session_url] { session_connecting(gen, session_url); };
    hooks.opened = [this, gen] { session_opened(gen); };
    hooks.message = [this, gen](const Json& m) { session_message(gen, m); };
    hooks.log = [this](const QString& line) { log(line); };
    hooks.ended = [this, gen](const WsEndInfo& info) { session_ended(gen, info); };
    session->thread = std::make_unique<net::WsSocketThread>(QUrl(session_url), options_, session->loop, link_,
                                                            std::move(hooks));
    {
        std::lock_guard lock(session_mutex_);
        if (session_) retired_.push_back(std::move(session_));
        session_ = session;
        prune_sessions();
    }
    is_running.store(true);
    session->thread->start();
}

void VavUvoWsClient::prune_sessions() {
    std::erase_if(retired_, [](const std::shared_ptr<Session>& s) { return !s->thread || s->thread->isFinished(); });
}

void VavUvoWsClient::end_session_tasks() {
    if (on_owner_thread()) {
        tasks_.cancel_all();
        return;
    }
    QMetaObject::invokeMethod(owner_context_.get(), [this] { tasks_.cancel_all(); }, Qt::QueuedConnection);
}

void VavUvoWsClient::stop(double timeout) {
    _manual_stop.store(true);
    is_running.store(false);
    end_session_tasks();
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(session_mutex_);
        session = session_;
    }
    const int wait_ms = int(std::max(0.0, timeout) * 1000.0);
    if (session) {
        session->loop->set_running(false);
        if (!session->loop->is_closed()) {
            auto done = std::make_shared<std::promise<void>>();
            auto finished = done->get_future();
            const bool posted =
                session->loop->post([done](net::WsSocketWorker& w) { w.logout_and_close(done); });
            done.reset();  // a job dropped unrun releases the wait at once
            if (posted) finished.wait_for(std::chrono::milliseconds(wait_ms));
        }
        if (session->thread && session->thread->isRunning()) session->thread->wait(QDeadlineTimer(wait_ms));
    }
    set_state(BotState::DISCONNECTED);
}

void VavUvoWsClient::session_connecting(std::uint64_t gen, const QString& url) {
    if (gen != generation_.load()) return;
    set_state(BotState::CONNECTING);
    log(QStringLiteral("[*] WebSocket bağlanıyor: ") + net::loggable_url(url) + QStringLiteral("..."));
}

void VavUvoWsClient::session_opened(std::uint64_t gen) {
    if (gen != generation_.load()) return;
    ws_open_.store(true);
    _last_rx_ts.store(options_.wall());
    set_state(BotState::HANDSHAKE);
    log(QStringLiteral("[+] WebSocket bağlantısı kuruldu. El sıkışma bekleniyor..."));
}

void VavUvoWsClient::session_message(std::uint64_t gen, const Json& msg) {
    if (gen != generation_.load() || !is_running.load()) return;
    _last_rx_ts.store(options_.wall());
    handle_message(msg);
}

void VavUvoWsClient::session_ended(std::uint64_t gen, const WsEndInfo& info) {
    // A late report of an older session must not touch the current one.
    if (gen != generation_.load()) return;
    switch (info.kind) {
    case WsEndInfo::Kind::Normal: break;
    case WsEndInfo::Kind::Closed:
        last_close_code.store(info.code);
        log(QStringLiteral("[!] WebSocket Bağlantısı Kapandı: Kod %1").arg(info.code) +
            close_description(info.code, info.reason));
        break;
    case WsEndInfo::Kind::Error:
        last_close_code.store(net::close_code::LOST);
        log(QStringLiteral("[-] WebSocket Bağlantı Hatası: ") + net::redact_text(info.error_text));
        break;
    }
    // Not running before DISCONNECTED is announced, so that whoever decides
    // on a reconnect from that announcement sees the session as ended.
    is_running.store(false);
    ws_open_.store(false);
    end_session_tasks();
    if (info.opened || state.load() != BotState::DISCONNECTED) set_state(BotState::DISCONNECTED);
}

// ---- Session messages ---------------------------------------------------------------

void VavUvoWsClient::on_msg_kick(const Json& d) {
    QString reason;
    if (const Json* r = json::get(d, "reason"))
        reason = to_qstring(json::text_of(r, "None"));
    else
        reason = to_qstring(d.is_string() ? std::string(d.get_string()) : json::dump_compact_utf8(d));
    reason = reason.toLower();
    log(QStringLiteral("[!] Oturum Kapatıldı: ") + kick_reason_text(reason));
    set_state(BotState::DISCONNECTED);
    // The server is ending the session: stop the pings and close the socket
    // unless the server does. A login from elsewhere must not reconnect.
    const bool elsewhere = reason.contains(QLatin1String("login_elsewhere"));
    if (const auto l = loop()) l->post([elsewhere](net::WsSocketWorker& w) { w.after_kick(elsewhere); });
}

void VavUvoWsClient::on_msg_pong(const Json&) {}

}  // namespace orvex
