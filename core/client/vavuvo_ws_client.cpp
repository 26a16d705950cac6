#include "core/client/vavuvo_ws_client.h"

#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/i18n/source_text_size.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/game_endpoints.h"
#include "core/net/redact.h"
#include "core/net/ws_loop.h"
#include "core/net/ws_owner_link.h"
#include "core/net/ws_socket_worker.h"
#include "core/outside_words.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;
using net::WsEndInfo;

namespace {

// The text appended to the close log line for a close code.
// The close line: the code, then why in brackets when known.
SourceText close_line(int code, const QString& reason) {
    const QString with_reason = QStringLiteral("[!] WebSocket Bağlantısı Kapandı: Kod {1} ({2})");
    const auto with_why = [&](const char* why) {
        return SourceText(with_reason, {plain(QString::number(code)), SourceText(QString::fromUtf8(why))});
    };
    switch (code) {
    case net::close_code::LOGIN_ELSEWHERE: return with_why("Başka bir cihazdan oturum açıldığı için bağlantı sonlandırıldı");
    case net::close_code::NORMAL: return with_why("Normal bağlantı kapatma");
    case net::close_code::LOST: return with_why("Sunucu bağlantısı beklenmedik şekilde koptu");
    default: break;
    }
    if (!reason.isEmpty())
        return SourceText(with_reason, {plain(QString::number(code)), plain(text::plain_line(reason))});
    return SourceText(QStringLiteral("[!] WebSocket Bağlantısı Kapandı: Kod {1}"), {plain(QString::number(code))});
}

// The Turkish reason of a "kick", from the lower-cased reason text.
// The size of the longest plain argument of `t`, nested ones too.
qsizetype longest_plain(const SourceText& t) {
    qsizetype n = -1;
    for (const SourceText::Arg& a : t.args())
        n = std::max(n, a.is_plain() ? a.plain_text().size() : longest_plain(a.nested()));
    return n;
}

// `t` with the first plain argument of size `size` (nested ones too) cut by
// `excess` characters and ended with "…".
SourceText cut_plain(const SourceText& t, qsizetype size, qsizetype excess, bool& done) {
    std::vector<SourceText::Arg> args = t.args();
    for (SourceText::Arg& a : args) {
        if (done) break;
        if (a.is_plain() && a.plain_text().size() == size) {
            QString cut = a.plain_text();
            qsizetype keep = std::max<qsizetype>(0, cut.size() - excess - 1);
            if (keep > 0 && cut.at(keep - 1).isHighSurrogate()) --keep;
            cut.truncate(keep);
            cut += QChar(0x2026);
            a = plain(cut);
            done = true;
        } else if (!a.is_plain()) {
            a = cut_plain(a.nested(), size, excess, done);
        }
    }
    return SourceText(t.source(), std::move(args));
}

// A line whose pieces are each within the cap can still be filled past it:
// its longest plain argument gives up the excess (a few rounds at most), so
// what is logged stays within MAX_LOG_LINE.
SourceText fitted_line(const SourceText& line) {
    SourceText out = line;
    for (int round = 0; round < 9; ++round) {
        const qsizetype excess = turkish_size(out) - MAX_LOG_LINE;
        if (excess <= 0) break;
        const qsizetype size = longest_plain(out);
        if (size <= 0) break;
        bool done = false;
        out = cut_plain(out, size, excess, done);
    }
    return out;
}

SourceText kick_reason_text(const QString& reason) {
    const auto has = [&](const char* w) { return reason.contains(QLatin1String(w)); };
    if (has("login_elsewhere")) return SourceText(QStringLiteral("Hesabınıza başka bir cihazdan (telefon/bilgisayar) giriş yapıldı."));
    if (has("maintenance")) return SourceText(QStringLiteral("Sunucu bakım moduna alındı."));
    if (has("idle") || has("afk") || has("timeout"))
        return SourceText(QStringLiteral("Uzun süre hareketsiz kalındığı için sunucu oturumu sonlandırdı."));
    if (has("banned") || has("blocked")) return SourceText(QStringLiteral("Hesap erişimi geçici/kalıcı olarak durduruldu."));
    return SourceText(QStringLiteral("Sunucu bildirimi: {1}"), {plain(text::plain_line(reason))});
}

net::WsSessionOptions with_default_ca_bundle(net::WsSessionOptions options) {
    if (options.ca_bundle_path.isEmpty()) options.ca_bundle_path = net::GameEndpoints::from_environment().ca_bundle_path;
    return options;
}

}  // namespace

VavUvoWsClient::VavUvoWsClient(QString url) : VavUvoWsClient(std::move(url), net::WsSessionOptions{}) {}

VavUvoWsClient::VavUvoWsClient(QString url, net::WsSessionOptions options)
    : ws_url(url.isEmpty() ? net::GameEndpoints::from_environment().ws_default : std::move(url)),
      clock_(options.wall_now, options.monotonic_now),
      session_(with_default_ca_bundle(std::move(options)), [this](const SourceText& line) { log(line); }) {}

VavUvoWsClient::~VavUvoWsClient() {
    // The owner is going away: nothing may call back into it any more.
    on_log = nullptr;
    on_state_change = nullptr;
    session_.detach();
    stop(0.5);
    // The session member then waits for every socket thread to end.
}

// ---- Log and state ------------------------------------------------------------

void VavUvoWsClient::log(const SourceText& raw) const {
    // Every line passes here: a ticket, token, password or secret that a
    // payload or a server text carries is masked before anyone sees it.
    SourceText msg = fitted_line(safe_log_text(raw));
    const auto emit_line = [this](const SourceText& line) {
        if (on_log) {
            on_log(line);
            return;
        }
        const QByteArray bytes = (QStringLiteral("[WS] ") + line.turkish() + QLatin1Char('\n')).toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    };
    if (session_.on_owner_thread()) {
        emit_line(msg);
        return;
    }
    session_.run_on_owner([emit_line, msg = std::move(msg)] { emit_line(msg); });
}

void VavUvoWsClient::set_state(BotState new_state) {
    state.store(new_state);
    if (is_in_world(new_state)) session_.mark_in_world();
    if (session_.on_owner_thread()) {
        if (on_state_change) on_state_change(new_state);
        return;
    }
    session_.run_on_owner([this, new_state] {
        if (on_state_change) on_state_change(new_state);
    });
}

// ---- Session ------------------------------------------------------------------

std::shared_ptr<net::WsLoop> VavUvoWsClient::loop() const { return session_.loop(); }

bool VavUvoWsClient::thread_alive() const { return session_.thread_alive(); }

bool VavUvoWsClient::connected_for_requests() const {
    const auto l = loop();
    return l && is_running.load() && !l->is_closed();
}

void VavUvoWsClient::start(const QString& new_ticket, const QString& url, const QString& build) {
    // Two connections must never share the client: end the old one first.
    if (thread_alive()) stop();
    // From here on, reports of older sessions are late.
    const std::uint64_t gen = session_.reserve_generation();
    // "A session was started" holds at once, on every thread.
    _manual_stop.store(false);
    last_close_code.store(0);
    last_end_permanent.store(false);
    is_running.store(true);
    session_.run_on_owner([this, gen, new_ticket, url, build] { begin_session(gen, new_ticket, url, build); });
}

void VavUvoWsClient::begin_session(std::uint64_t gen, const QString& new_ticket, const QString& url,
                                   const QString& build) {
    // A stop or a newer start that came before this hand-off wins.
    if (!session_.is_live(gen)) return;
    if (!url.isEmpty()) ws_url = url;
    if (!build.isEmpty()) build_version = build;
    ticket = new_ticket;
    session_.end_tasks();
    if (!keep_steering_across_switch_) steering_.release_all();
    // Again here: the end of an older session may have been handled since
    // `start` (it is never handled after this point).
    last_close_code.store(0);
    last_end_permanent.store(false);
    last_end_permanent_reason = {};
    _last_rx_ts.store(now());
    _unknown_seen.clear();
    failed_types_.clear();
    reported_faults_.clear();
    // Monster ids are the session's: the next one may number its monsters
    // from the same ids.
    killed_ids.clear();

    const QString session_url = ws_url;
    net::WsSessionHooks hooks;
    hooks.connecting = [this, gen, session_url] { session_connecting(gen, session_url); };
    hooks.opened = [this, gen] { session_opened(gen); };
    hooks.message = [this, gen](const Json& m) { session_message(gen, m); };
    hooks.log = [this](const SourceText& line) { log(line); };
    hooks.ended = [this, gen](const WsEndInfo& info) { session_ended(gen, info); };
    hooks.traffic = [this](std::uint64_t in, std::uint64_t out) {
        bytes_received += in;
        bytes_sent += out;
    };
    // A frame's chat lines are read on the socket thread, each run of them
    // one job here.
    hooks.reader = chat_run_reader([this, gen](const ChatRun& run) { session_chat_run(gen, run); });
    is_running.store(true);
    if (!session_.open(gen, QUrl(session_url), std::move(hooks))) {
        // Stopped from another thread meanwhile (a newer start keeps its flag).
        if (session_.is_current(gen)) is_running.store(false);
    }
}

void VavUvoWsClient::start_for_another_character() {
    session_.retire();
    // Its readers tell a new entry by a change of this count: back to 0 it
    // could meet the last character's figure.
    const std::uint64_t entries_read = stats.zone_entries;
    CharacterStates::start_afresh();
    stats.zone_entries = entries_read;
    auto_stat_sent_.reset();
    if (on_stats_update) on_stats_update(stats);
    if (on_entities_update) on_entities_update(entities);
    if (on_buffs_update) on_buffs_update(active_buffs);
}

void VavUvoWsClient::stop(double timeout) {
    _manual_stop.store(true);
    is_running.store(false);
    session_.close(timeout);
    set_state(BotState::DISCONNECTED);
}

void VavUvoWsClient::session_connecting(std::uint64_t gen, const QString& url) {
    // Once stopped, a session announces nothing more: its CONNECTING would
    // follow the DISCONNECTED of the stop.
    if (!session_.is_live(gen)) return;
    set_state(BotState::CONNECTING);
    log(SourceText(QStringLiteral("[*] WebSocket bağlanıyor: {1}..."), {plain(net::loggable_url(url))}));
}

void VavUvoWsClient::session_opened(std::uint64_t gen) {
    if (!session_.is_live(gen)) return;
    session_.mark_open(gen);
    _last_rx_ts.store(now());
    set_state(BotState::HANDSHAKE);
    log(QStringLiteral("[+] WebSocket bağlantısı kuruldu. El sıkışma bekleniyor..."));
}

void VavUvoWsClient::session_message(std::uint64_t gen, const Json& msg) {
    if (!session_.is_live(gen) || !is_running.load()) return;
    _last_rx_ts.store(now());
    message_generation_ = gen;
    handle_message(msg);
    message_generation_ = 0;
}

// A run of a frame's chat lines, handled as its messages would be.
void VavUvoWsClient::session_chat_run(std::uint64_t gen, const ChatRun& run) {
    if (!session_.is_live(gen) || !is_running.load()) return;
    _last_rx_ts.store(now());
    message_generation_ = gen;
    handle_chat_run(run);
    message_generation_ = 0;
}

void VavUvoWsClient::session_ended(std::uint64_t gen, const WsEndInfo& info) {
    // A late report of an older session must not touch the current one.
    if (!session_.is_current(gen)) return;
    session_.mark_ended(gen);
    if (session_.kicked_elsewhere(gen)) {
        // Decided here, not by the socket thread: the kick of this session
        // was handled before its end (both came through the same ordered
        // link), so however the socket ended — a normal close, a drop, our
        // own close after the grace time — the account was taken over
        // elsewhere and the window must not reconnect.
        last_close_code.store(net::close_code::LOGIN_ELSEWHERE);
        log(close_line(net::close_code::LOGIN_ELSEWHERE, {}));
    } else {
        switch (info.kind) {
        case WsEndInfo::Kind::Normal: break;
        case WsEndInfo::Kind::Closed:
            last_close_code.store(info.code);
            log(close_line(info.code, info.reason));
            break;
        case WsEndInfo::Kind::Error:
            last_close_code.store(net::close_code::LOST);
            log(SourceText(QStringLiteral("[-] WebSocket Bağlantı Hatası: {1}"),
                           {mended(info.error_text, &net::redacted_line)}));
            break;
        }
        if (info.permanent) {
            last_end_permanent_reason = mended(info.error_text, &net::redacted_line);
            last_end_permanent.store(true);
        }
    }
    // Not running before DISCONNECTED is announced, so that whoever decides
    // on a reconnect from that announcement sees the session as ended.
    is_running.store(false);
    session_.end_tasks();
    if (!keep_steering_across_switch_) steering_.release_all();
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
    log(SourceText(QStringLiteral("[!] Oturum Kapatıldı: {1}"), {kick_reason_text(reason)}));
    set_state(BotState::DISCONNECTED);
    // The server is ending the session: stop the pings and close the socket
    // unless the server does. A login from elsewhere must not reconnect.
    // How a login elsewhere ends is decided when this session's end is
    // handled (see session_ended); the socket only closes after the grace time.
    if (reason.contains(QLatin1String("login_elsewhere")))
        session_.mark_kicked_elsewhere(message_generation_ != 0 ? message_generation_ : session_.generation());
    session_.post([](net::WsSocketWorker& w) { w.after_kick(); });
}

void VavUvoWsClient::on_msg_pong(const Json&) {}

}  // namespace orvex
