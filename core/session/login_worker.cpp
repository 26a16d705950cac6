/*
 * Performs the blocking part of a login and folds each way it can end into one LoginOutcome.
 * run_login signs in, checks for a token, then fetches characters and channels; exceptions from
 * the client become a Failed or Cancelled kind. The outcome's text methods then derive the retry
 * reason and the shown message from kind, refused and server_reason, so those three fields must
 * agree.
 */
#include "core/session/login_worker.h"

#include <boost/json.hpp>
#include <exception>

#include "core/net/api_error.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/char_record.h"
#include "core/session/login_rules.h"

namespace orvex::session {

QString LoginOutcome::retry_reason() const {
    switch (kind) {
        case Kind::SignedIn: return {};
        case Kind::NoToken: return QStringLiteral("Giriş başarısız");
        case Kind::Failed: return QStringLiteral("Sunucuya erişilemedi");
        case Kind::Cancelled: return {};
    }
    return {};
}

QString LoginOutcome::failure_text() const {
    // Only the shown text changes for a refusal; retry_reason still returns the Failed wording for
    // it.
    if (kind == Kind::Failed && refused) return QStringLiteral("Giriş başarısız");
    return retry_reason();
}

SourceText LoginOutcome::failure_line() const {
    const QString text = failure_text();
    if (text.isEmpty()) return {};
    if (server_reason.isEmpty() || kind == Kind::SignedIn) return SourceText(text);
    return SourceText(QStringLiteral("{1}: {2}"), {SourceText(text), plain(server_reason)});
}

namespace {

// The reason a server gave in a JSON reply ("message", else "error"); empty
// for anything else.
QString reason_of(const boost::json::object& reply) {
    // A "message" that is missing, empty or not a string falls through to "error":
    // {"message":"","error":"bad"} gives "bad".
    for (const char* key : {"message", "error"}) {
        const boost::json::value* v = reply.if_contains(key);
        if (v && v->is_string() && !v->get_string().empty())
            return loggable_error(QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size())));
    }
    return {};
}

}  // namespace

QString reply_reason(const QByteArray& body) {
    boost::system::error_code ec;
    // With an error_code, malformed JSON is reported in ec instead of thrown, so an HTML error
    // page simply gives no reason.
    const boost::json::value v = boost::json::parse(std::string_view(body.constData(), std::size_t(body.size())), ec);
    if (ec || !v.is_object()) return {};
    return reason_of(v.get_object());
}

LoginOutcome run_login(const std::shared_ptr<net::VavUvoApiClient>& api, const QString& user, const QString& password,
                       const std::function<void(const SourceText&)>& log) {
    const auto say = [&log](const SourceText& line) {
        if (log && !line.is_empty()) log(line);
    };
    LoginOutcome out;
    try {
        const boost::json::object result = api->login(user, password);
        // A reply that arrives without an exception may still carry no token; that is NoToken, and
        // the lists are not requested.
        if (!login_succeeded(api->token(), result)) {
            out.kind = LoginOutcome::Kind::NoToken;
            out.server_reason = reason_of(result);
            say(SourceText(QStringLiteral("[-] Giriş Başarısız: {1}"), {plain(no_token_failure_text(result))}));
            return out;
        }
        say(QStringLiteral("[+] Giriş Başarılı! Aktif oyun oturumu açıldı. Karakterler getiriliyor..."));
        boost::json::array characters = api->get_characters();
        boost::json::array channels = api->get_channels();
        // The lists enter the outcome only after both requests succeeded. Only the character
        // list's skipped elements are counted.
        out.characters = object_records(characters, &out.skipped_records);
        out.channels = object_records(channels);
        out.kind = LoginOutcome::Kind::SignedIn;
        say(skipped_records_line(out.skipped_records));
    } catch (const net::ApiCancelled&) {
        // Handlers are tried from the top, so a cancellation ends here and logs nothing. Each
        // handler starts from a fresh outcome, whose default kind is Failed, so no half-filled
        // lists or counts leave with an error.
        out = LoginOutcome{};
        out.kind = LoginOutcome::Kind::Cancelled;
    } catch (const net::ApiError& e) {
        out = LoginOutcome{};
        // The reply body is read for a reason only on 401 or 403; other statuses leave
        // server_reason empty and count as the server being out of reach.
        out.refused = e.status() == 401 || e.status() == 403;
        if (out.refused) out.server_reason = reply_reason(e.body());
        say(SourceText(QStringLiteral("[-] Giriş Hatası: {1}"), {error_text(e, &loggable_error)}));
    } catch (const std::exception& e) {
        out = LoginOutcome{};
        say(SourceText(QStringLiteral("[-] Giriş Hatası: {1}"), {error_text(e, &loggable_error)}));
    } catch (...) {
        out = LoginOutcome{};
        say(SourceText(QStringLiteral("[-] Giriş Hatası: {1}"), {SourceText(QStringLiteral("Bilinmeyen hata"))}));
    }
    return out;
}

}  // namespace orvex::session
