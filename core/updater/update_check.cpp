/*
 * Asks the update service about a newer release and turns the reply into an offer, an up-to-date
 * result or a failure reason. check_for_update settles the base address, runs one GET inside a
 * local event loop and hands the body to read_update_answer. That function leaves at the first
 * member that rules an offer out, so the order of its tests decides between up to date and
 * unusable. The rule in is_allowed_update_url is applied three times: to the base, to redirect
 * targets and to the download address.
 */
#include "core/updater/update_check.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include "core/json/json_read.h"
#include "core/updater/update_http.h"

#ifndef ORVEX_UPDATE_URL_DEFAULT
#define ORVEX_UPDATE_URL_DEFAULT ""
#endif

namespace orvex {

namespace {

namespace bj = boost::json;

constexpr int CHECK_TIMEOUT_MS = 3500;
// A version answer is a few hundred bytes; anything past this is not one.
constexpr qint64 MAX_ANSWER_BYTES = 1 << 20;

QString strip_trailing_slashes(QString s) {
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// Text of a member that should hold text: a string as it is, a number by
// its text form, anything else (absent, null, bool, list, object) empty.
QString text_member(const bj::object& obj, std::string_view key) {
    const bj::value* v = json::get(obj, key);
    if (!v) return {};
    switch (v->kind()) {
    case bj::kind::string:
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_: return QString::fromStdString(json::text_of(v));
    default: return {};
    }
}

// The download address: an absolute reference is used as it is; a relative
// one is resolved against the base (taken as a folder) and must stay on the
// base's scheme, host and port.
std::optional<QUrl> resolve_download_url(const QString& raw, const QString& base) {
    const QUrl base_url(base);
    if (raw.isEmpty()) return base_url;
    const QUrl ref(raw);
    if (!ref.isValid()) return std::nullopt;
    if (!ref.isRelative()) return ref;
    // The added "/" makes the last part of the base path a folder: with a base path of /app,
    // "pkg/a.zip" becomes /app/pkg/a.zip, and without it /pkg/a.zip.
    const QUrl resolved = QUrl(base + QLatin1Char('/')).resolved(ref);
    // A reference starting with "//" has no scheme, so it counts as relative and still names its
    // own host. That is why the resolved address is compared, not the raw text.
    if (resolved.scheme() != base_url.scheme() || resolved.host() != base_url.host() ||
        resolved.port() != base_url.port())
        return std::nullopt;
    return resolved;
}

}  // namespace

bool is_sha256_hex(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{64}$"));
    return re.match(s).hasMatch();
}

QString update_service_base_url() {
    const QString raw = qEnvironmentVariableIsSet("ORVEX_UPDATE_URL")
                            ? qEnvironmentVariable("ORVEX_UPDATE_URL")
                            : QString::fromUtf8(ORVEX_UPDATE_URL_DEFAULT);
    return strip_trailing_slashes(raw.trimmed());
}

bool is_allowed_update_url(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// The result holds at least one number, since splitting an empty text still gives one empty
// segment, which counts as "0". "v1.04.0-rc2" gives 1, 4, 0: the last segment stops at "-".
VersionValue _parse_ver(const QString& v) {
    QString s = (v.isEmpty() ? QStringLiteral("0") : v).trimmed();
    qsizetype lead = 0;
    while (lead < s.size() && (s[lead] == QLatin1Char('v') || s[lead] == QLatin1Char('V'))) ++lead;
    s.remove(0, lead);
    VersionValue out;
    for (const QString& segment : s.split(QLatin1Char('.'))) {
        std::string digits;
        for (QChar c : segment) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
            if (digits.empty() && c == QLatin1Char('0')) continue;  // leading zeros carry no weight
            digits.push_back(char(c.unicode()));
        }
        out.push_back(digits.empty() ? std::string("0") : std::move(digits));
    }
    return out;
}

int compare_versions(const VersionValue& a, const VersionValue& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Without leading zeros the longer digit text is the larger number, so 1.10 is newer than
        // 1.9. Text comparison is right only for equal lengths, so the lengths must be compared
        // first.
        if (a[i].size() != b[i].size()) return a[i].size() < b[i].size() ? -1 : 1;
        if (const int c = a[i].compare(b[i]); c != 0) return c < 0 ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

UpdateAnswer read_update_answer(const QByteArray& body, const QString& base, const QString& current_version) {
    const UpdateAnswer unusable{std::nullopt, true};
    const auto doc = json::try_parse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!doc || !doc->is_object()) return unusable;
    const bj::object& obj = doc->get_object();
    if (!json::truthy(json::get(obj, "ok"))) return unusable;
    // A default answer has no release and is not unusable, which the caller reads as up to date.
    if (!json::truthy(json::get(obj, "has_release"))) return {};

    const QString version = text_member(obj, "version").trimmed();
    if (version.isEmpty()) return unusable;
    // This has to come before the digest, size and address tests: a release that is not newer
    // means up to date even when those members are missing or malformed.
    if (!is_newer_version(version, current_version)) return {};

    // Downloaded code is never run unchecked: no digest, no update.
    const QString sha = json::truthy(json::get(obj, "sha256")) ? text_member(obj, "sha256").toLower() : QString();
    if (!is_sha256_hex(sha)) return unusable;

    std::int64_t size = 0;
    // A size that is absent or not truthy stays 0, meaning not announced, and a negative one is
    // raised to 0. A present value that gives no integer makes the whole answer unusable.
    if (const bj::value* sv = json::get(obj, "size_bytes"); json::truthy(sv)) {
        if (sv->is_bool()) return unusable;
        const auto n = json::try_int(sv);
        if (!n) return unusable;
        size = std::max<std::int64_t>(*n, 0);
    }

    const auto url = resolve_download_url(text_member(obj, "download_url"), base);
    // resolve_download_url returns absolute references without comparing them to the base, so this
    // test is what refuses plain http to a remote host. An https address on another host passes.
    if (!url || !is_allowed_update_url(*url)) return unusable;

    UpdateInfo info{
        version,
        json::truthy(json::get(obj, "mandatory")),
        json::truthy(json::get(obj, "changelog")) ? text_member(obj, "changelog") : QString(),
        sha,
        size,
        url->toString(QUrl::FullyEncoded),
    };
    return {info, false};
}

UpdateCheckResult check_for_update(const QString& base_url, const QString& current_version) {
    auto failed = [](UpdateCheckFailure why) {
        UpdateCheckResult r;
        r.failure = why;
        return r;
    };
    try {
        // A base given by the caller needs the same stripping, because "/api/version" is appended
        // to it and read_update_answer expects it without a trailing slash.
        const QString base = strip_trailing_slashes(base_url.isEmpty() ? update_service_base_url() : base_url);
        if (base.isEmpty() || !is_allowed_update_url(QUrl(base))) return failed(UpdateCheckFailure::NoService);
        const QUrl url(base + QStringLiteral("/api/version"));
        if (!url.isValid()) return failed(UpdateCheckFailure::NoService);

        QNetworkAccessManager nam;
        QNetworkReply* reply = start_update_get(nam, url, CHECK_TIMEOUT_MS);
        QByteArray body;
        bool over_cap = false, redirect_refused = false;
        // Declared after the locals the lambdas capture and used as their context object, so the
        // connections end before those locals do.
        QEventLoop loop;
        // start_update_get aborts a redirect off the allowed addresses; this
        // only notes why the reply ended.
        QObject::connect(reply, &QNetworkReply::redirected, &loop,
                         [&](const QUrl& target) { redirect_refused = !is_allowed_update_url(target); });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            // Bytes still waiting are counted before they are read, so the body does not grow past
            // the cap here. Exactly 1048576 bytes still pass.
            if (body.size() + reply->bytesAvailable() > MAX_ANSWER_BYTES) {
                over_cap = true;
                reply->abort();
            } else {
                body += reply->readAll();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished will not signal again, and entering the loop would
        // then wait forever. User input is held back meanwhile, so a click cannot start other work
        // from inside this call.
        if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Stays 0 when no HTTP response arrived, since the attribute is then unset.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QNetworkReply::NetworkError error = reply->error();
        const QString error_text = reply->errorString();
        if (error == QNetworkReply::NoError && status == 200) body += reply->readAll();
        delete reply;
        // The cap and the redirect refusal both end the reply by abort, which also shows as a
        // cancelled operation. They must be tested before the time-out branch or they would be
        // reported as time-outs.
        if (over_cap || body.size() > MAX_ANSWER_BYTES) return failed(UpdateCheckFailure::TooLarge);
        if (redirect_refused) return failed(UpdateCheckFailure::Redirect);
        // Tested before the network error because Qt also sets an error for statuses such as 404,
        // which would otherwise be told as unreachable.
        if (status != 0 && status != 200) {
            UpdateCheckResult r = failed(UpdateCheckFailure::HttpStatus);
            r.http_status = status;
            return r;
        }
        // A transfer time-out ends the reply as cancelled.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            return failed(UpdateCheckFailure::TimedOut);
        if (error != QNetworkReply::NoError) {
            UpdateCheckResult r = failed(UpdateCheckFailure::Unreachable);
            r.detail = error_text;
            return r;
        }
        const UpdateAnswer answer = read_update_answer(body, base, current_version);
        if (answer.unusable) return failed(UpdateCheckFailure::Unusable);
        UpdateCheckResult r;
        r.release = answer.release;
        return r;
    } catch (...) {
        return failed(UpdateCheckFailure::Unusable);
    }
}

}  // namespace orvex
