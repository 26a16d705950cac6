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
    if (kind == Kind::Failed && refused) return QStringLiteral("Giriş başarısız");
    return retry_reason();
}

LoginOutcome run_login(const std::shared_ptr<net::VavUvoApiClient>& api, const QString& user, const QString& password,
                       const std::function<void(const SourceText&)>& log) {
    const auto say = [&log](const SourceText& line) {
        if (log && !line.is_empty()) log(line);
    };
    LoginOutcome out;
    try {
        const boost::json::object result = api->login(user, password);
        if (!login_succeeded(api->token(), result)) {
            out.kind = LoginOutcome::Kind::NoToken;
            say(SourceText(QStringLiteral("[-] Giriş Başarısız: {1}"), {plain(no_token_failure_text(result))}));
            return out;
        }
        say(QStringLiteral("[+] Giriş Başarılı! Aktif oyun oturumu açıldı. Karakterler getiriliyor..."));
        boost::json::array characters = api->get_characters();
        boost::json::array channels = api->get_channels();
        out.characters = object_records(characters, &out.skipped_records);
        out.channels = object_records(channels);
        out.kind = LoginOutcome::Kind::SignedIn;
        say(skipped_records_line(out.skipped_records));
    } catch (const net::ApiCancelled&) {
        out = LoginOutcome{};
        out.kind = LoginOutcome::Kind::Cancelled;
    } catch (const net::ApiError& e) {
        out = LoginOutcome{};
        out.refused = e.status() == 401 || e.status() == 403;
        say(SourceText(QStringLiteral("[-] Giriş Hatası: {1}"), {plain(loggable_error(QString::fromUtf8(e.what())))}));
    } catch (const std::exception& e) {
        out = LoginOutcome{};
        say(SourceText(QStringLiteral("[-] Giriş Hatası: {1}"), {plain(loggable_error(QString::fromUtf8(e.what())))}));
    } catch (...) {
        out = LoginOutcome{};
        say(SourceText(QStringLiteral("[-] Giriş Hatası: {1}"), {SourceText(QStringLiteral("Bilinmeyen hata"))}));
    }
    return out;
}

}  // namespace orvex::session
