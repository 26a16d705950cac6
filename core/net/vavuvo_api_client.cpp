#include "core/net/vavuvo_api_client.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <condition_variable>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/api_error.h"
#include "core/net/http_exchange.h"
#include "core/net/redact.h"
#include "core/text.h"

namespace orvex::net {

namespace bj = boost::json;

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
bj::string_view bs(std::string_view s) { return bj::string_view(s.data(), s.size()); }

std::optional<bj::value> parse_body(const QByteArray& body) {
    return json::try_parse(std::string_view(body.constData(), size_t(body.size())));
}

const bj::object* object_of(const std::optional<bj::value>& v) {
    return v && v->is_object() ? &v->get_object() : nullptr;
}

QString text_member(const bj::object* obj, std::string_view key) {
    if (!obj) return {};
    const bj::value* v = json::get(*obj, key);
    if (json::is_empty(v)) return {};
    return QString::fromStdString(json::text_of(v));
}

// The first of `keys` whose value is not empty, as text.
QString first_text(const bj::object* obj, std::initializer_list<std::string_view> keys) {
    if (!obj) return {};
    return QString::fromStdString(json::text_of(json::first_non_empty(*obj, keys)));
}

// "retryMs" of a reply in milliseconds; `dflt` when missing or unreadable.
double retry_ms_of(const bj::object* obj, double dflt) {
    if (!obj) return dflt;
    const auto ms = json::try_float(json::get(*obj, keys::RETRY_MS));
    return ms && std::isfinite(*ms) ? *ms : dflt;
}

// Wait after a "busy" reply: retryMs (default 2000) + 0.5 s, at least 1.5 s,
// at most 5 s; 2 s when the reply cannot be read.
double busy_wait(double retry_ms) { return std::min(5.0, std::max(1.5, retry_ms / 1000.0 + 0.5)); }
double busy_wait_of(const QByteArray& body) {
    const auto parsed = parse_body(body);
    const bj::object* obj = object_of(parsed);
    return obj ? busy_wait(retry_ms_of(obj, 2000.0)) : 2.0;
}

// "<what failed> (HTTP <status>): <quoted body>"; `head` holds places {1}
// (the status) and {2} (the body).
SourceText status_text(const char* head, int status, const QByteArray& body) {
    return SourceText(QString::fromUtf8(head), {plain(QString::number(status)), plain(quoted_body(body))});
}

QByteArray to_body(const bj::object& obj) {
    const std::string text = json::dump_compact(obj);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Overwrites a buffer that held a password before it is released.
void wipe(QByteArray& bytes) {
    volatile char* p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) p[i] = 0;
    bytes.clear();
}

int channel_of(const bj::value* v) {
    const auto ch = json::try_int(v);
    if (!ch || *ch < std::numeric_limits<int>::min() || *ch > std::numeric_limits<int>::max()) return 1;
    return int(*ch);
}

}  // namespace

VavUvoApiClient::VavUvoApiClient() : VavUvoApiClient(GameEndpoints::from_environment()) {}

VavUvoApiClient::VavUvoApiClient(GameEndpoints endpoints, Limits limits)
    : endpoints_(std::move(endpoints)), limits_(limits), build_version_(qs(BUILD_VERSION)) {}

QString VavUvoApiClient::token() const {
    std::lock_guard lock(fields_mutex_);
    return token_;
}

QString VavUvoApiClient::session_token() const {
    std::lock_guard lock(fields_mutex_);
    return session_token_;
}

QString VavUvoApiClient::build_version() const {
    std::lock_guard lock(fields_mutex_);
    return build_version_;
}

bool VavUvoApiClient::set_build_version(const QString& build) {
    static const QRegularExpression plausible(QStringLiteral("^[0-9A-Za-z._-]{1,64}$"));
    const QString b = build.trimmed();
    if (!plausible.match(b).hasMatch()) return false;
    std::lock_guard lock(fields_mutex_);
    build_version_ = b;
    return true;
}

SourceText VavUvoApiClient::format_wait(double retry_ms) {
    // Whole seconds, ties to even.
    const double s_f = std::nearbyint(std::max(0.0, retry_ms) / 1000.0);
    return units::duration(std::min(s_f, 1e12));
}

void VavUvoApiClient::set_cancel_token(std::stop_token token) {
    std::lock_guard lock(fields_mutex_);
    cancel_ = std::move(token);
}

std::stop_token VavUvoApiClient::cancel_token() const {
    std::lock_guard lock(fields_mutex_);
    return cancel_;
}

void VavUvoApiClient::sleep(double seconds) const {
    const std::stop_token cancel = cancel_token();
    if (sleeper_) {
        sleeper_(seconds);
    } else {
        // Wakes at once when the token is stopped.
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        cv.wait_for(lock, cancel, std::chrono::duration<double>(seconds), [] { return false; });
    }
    if (cancel.stop_requested()) throw ApiCancelled();
}

HttpReply VavUvoApiClient::send(const QByteArray& method, const QString& path_and_query, const QByteArray& body,
                                int timeout_ms, const QString& bearer) const {
    HttpRequest req;
    req.method = method;
    req.url = QUrl(endpoints_.api_base + path_and_query, QUrl::StrictMode);
    req.timeout_ms = timeout_ms;
    req.max_reply_bytes = limits_.max_reply_bytes;
    req.add_header("Accept", "application/json");
    if (!body.isEmpty() || method == "POST") {
        req.add_header("Content-Type", "application/json");
        req.body = body;
    }
    if (!bearer.isEmpty()) req.add_header("Authorization", "Bearer " + bearer.toUtf8());
    req.cancel = cancel_token();
    return HttpExchange::perform(req);
}

void VavUvoApiClient::fetch_manifest_build() {
    if (endpoints_.manifest_url.isEmpty()) return;
    try {
        HttpRequest req;
        req.url = QUrl(endpoints_.manifest_url);
        req.timeout_ms = limits_.manifest_timeout_ms;
        req.max_reply_bytes = limits_.max_reply_bytes;
        req.add_header("Accept", "application/json");
        req.cancel = cancel_token();
        const HttpReply reply = HttpExchange::perform(req);
        if (reply.status != 200) return;
        const auto parsed = parse_body(reply.body);
        const bj::object* obj = object_of(parsed);
        if (!obj) return;
        const bj::value* build = json::get(*obj, keys::BUILD);
        if (build && build->is_string()) set_build_version(QString::fromStdString(std::string(build->get_string())));
    } catch (const ApiCancelled&) {
        throw;
    } catch (const std::exception&) {
        // The manifest is advisory: the login goes on with the current build,
        // and a "426" reply repairs an outdated one.
    }
}

bj::object VavUvoApiClient::login(const QString& user_id, const QString& password, const QString& device_name) {
    {
        std::lock_guard lock(fields_mutex_);
        token_.clear();
        session_token_.clear();
    }
    fetch_manifest_build();

    HttpReply reply;
    bool adopted_min_build = false;
    for (;;) {
        bj::object body;
        body[bs(keys::USER_ID)] = user_id.toStdString();
        QByteArray pw = password.toUtf8();
        body[bs(keys::PASSWORD)] = bj::string_view(pw.constData(), size_t(pw.size()));
        body[bs(keys::DEVICE_NAME)] = device_name.toStdString();
        body[bs(keys::BUILD)] = build_version().toStdString();
        QByteArray payload = to_body(body);
        wipe(pw);
        if (auto* p = body.if_contains(bs(keys::PASSWORD))) {
            auto& s = p->get_string();
            std::fill(s.begin(), s.end(), '\0');
        }
        try {
            reply = send("POST", qs(routes::LOGIN), payload, limits_.login_timeout_ms, {});
        } catch (...) {
            wipe(payload);
            throw;
        }
        wipe(payload);
        if (reply.status == 426 && !adopted_min_build) {
            const auto parsed = parse_body(reply.body);
            adopted_min_build = true;
            if (set_build_version(text_member(object_of(parsed), keys::MIN_BUILD))) continue;
        }
        break;
    }

    if (reply.status == 429) {
        const auto parsed = parse_body(reply.body);
        if (const bj::object* obj = object_of(parsed)) {
            throw ApiError(SourceText(QStringLiteral("Sunucu güvenlik kısıtlaması (Rate Limit): Çok sık giriş denendi. "
                                                     "Lütfen {1} bekleyip tekrar 'Giriş' butonuna tıklayın."),
                                      {format_wait(retry_ms_of(obj, 60000.0))}),
                           reply.status, reply.body);
        }
        throw ApiError(status_text("Giriş kısıtlandı (HTTP {1}): {2}", 429, reply.body), reply.status, reply.body);
    }
    if (reply.status != 200) throw ApiError(status_text("Giriş Başarısız (HTTP {1}): {2}", reply.status, reply.body), reply.status, reply.body);

    const auto parsed = parse_body(reply.body);
    bj::object result = object_of(parsed) ? *object_of(parsed) : bj::object();
    const QString session = text_member(&result, keys::SESSION_TOKEN);
    if (session.isEmpty()) throw ApiError(SourceText(QStringLiteral("Sunucu sessionToken döndürmedi!")), reply.status, reply.body);
    const int channel = result.contains(bs(keys::CHANNEL)) ? channel_of(json::get(result, keys::CHANNEL)) : 1;
    {
        std::lock_guard lock(fields_mutex_);
        session_token_ = session;
    }
    current_channel_.store(channel);

    const bj::object granted = create_session(channel);
    for (const auto& kv : granted) result[kv.key()] = kv.value();
    return result;
}

bj::object VavUvoApiClient::create_session(int channel, int max_retries) {
    std::lock_guard renew(session_mutex_);
    const int budget = std::max(1, max_retries);
    HttpReply reply;
    for (int attempt = 1; attempt <= budget; ++attempt) {
        bj::object body;
        body[bs(keys::CHANNEL)] = channel;
        body[bs(keys::BUILD)] = build_version().toStdString();
        reply = send("POST", qs(routes::SESSION), to_body(body), limits_.session_timeout_ms, session_token());
        if (reply.status == 409) {
            if (attempt < budget) sleep(busy_wait_of(reply.body));
            continue;
        }
        if (reply.status != 200)
            throw ApiError(status_text("Oturum Alınamadı (HTTP {1}): {2}", reply.status, reply.body), reply.status, reply.body);
        const auto parsed = parse_body(reply.body);
        bj::object result = object_of(parsed) ? *object_of(parsed) : bj::object();
        const QString game_token = text_member(&result, keys::TOKEN);
        if (!game_token.isEmpty()) {
            std::lock_guard lock(fields_mutex_);
            token_ = game_token;
            current_channel_.store(channel);
        }
        return result;
    }
    throw ApiError(SourceText(QStringLiteral("Önceki oturumun sunucuda kaydedilmesi bekleniyor (HTTP 409 ERR_BUSY).")),
                   reply.status, reply.body);
}

bj::array VavUvoApiClient::get_characters(int max_retries) {
    const int budget = std::max(1, max_retries);
    HttpReply reply;
    for (int attempt = 1; attempt <= budget; ++attempt) {
        const QString bearer = token();
        if (bearer.isEmpty()) throw ApiError(SourceText(QStringLiteral("Giriş yapılmamış (Token yok)!")));
        reply = send("GET", qs(routes::CHARACTERS), {}, limits_.list_timeout_ms, bearer);
        if (reply.status == 409) {
            if (attempt < budget) sleep(busy_wait_of(reply.body));
            continue;
        }
        if (reply.status != 200)
            throw ApiError(status_text("Karakterler alınamadı (HTTP {1}): {2}", reply.status, reply.body), reply.status,
                           reply.body);
        const auto parsed = parse_body(reply.body);
        if (!parsed)
            throw ApiError(status_text("Karakter listesi okunamadı (HTTP {1}): {2}", reply.status, reply.body), reply.status,
                           reply.body);
        if (parsed->is_array()) return parsed->get_array();
        if (const bj::object* obj = object_of(parsed)) {
            for (std::string_view key : {keys::CHARACTERS, keys::CHARS}) {
                const bj::value* list = json::get(*obj, key);
                if (list && list->is_array() && !list->get_array().empty()) return list->get_array();
            }
        }
        return {};
    }
    throw ApiError(SourceText(QStringLiteral(
                       "Önceki cihazın oturum kaydı bekleniyor (HTTP 409). Lütfen birkaç saniye sonra tekrar deneyin.")),
                   reply.status, reply.body);
}

bj::array VavUvoApiClient::get_channels(std::optional<int> channel_id) {
    const int channel = channel_id.value_or(current_channel());
    const QString path = qs(routes::CHANNELS) + QStringLiteral("?%1=%2").arg(qs(routes::CHANNEL_QUERY)).arg(channel);
    const HttpReply reply = send("GET", path, {}, limits_.list_timeout_ms, token());
    if (reply.status != 200) return {};
    const auto parsed = parse_body(reply.body);
    if (!parsed)
        throw ApiError(status_text("Kanal listesi okunamadı (HTTP {1}): {2}", reply.status, reply.body), reply.status,
                       reply.body);
    if (parsed->is_array()) return parsed->get_array();
    if (const bj::object* obj = object_of(parsed)) {
        for (std::string_view key : {keys::KANALLAR, keys::CHANNELS}) {
            const bj::value* list = json::get(*obj, key);
            if (list && list->is_array() && !list->get_array().empty()) return list->get_array();
        }
    }
    return {};
}

QString VavUvoApiClient::ws_url_with_channel(const QString& ws_url, int channel) const {
    QUrl url(ws_url.isEmpty() ? endpoints_.ws_default : ws_url);
    QUrlQuery query(url);
    const QString ch = qs(routes::CHANNEL_QUERY);
    if (!query.hasQueryItem(ch)) {
        query.addQueryItem(ch, QString::number(channel));
        url.setQuery(query);
    }
    return url.toString(QUrl::FullyEncoded);
}

bj::object VavUvoApiClient::enter_character(const QString& char_id, int channel_id, int max_retries) {
    const int channel = channel_id;
    const std::uint64_t entry = ++entries_asked_;
    const int budget = std::max(1, max_retries);
    if (current_channel() != channel) create_session(channel, budget);

    // The id goes into the path as one segment: '/', '?' and '#' are
    // encoded, and a dot segment (which URL normalisation would resolve)
    // is refused, so that no id can change the request's target.
    if (char_id.isEmpty() || char_id == QLatin1String(".") || char_id == QLatin1String(".."))
        throw ApiError(SourceText(QStringLiteral("Geçersiz karakter kimliği: '{1}'"), {plain(text::plain_line(char_id))}));
    const QString path = qs(routes::CHARACTERS) + QLatin1Char('/') +
                         QString::fromLatin1(QUrl::toPercentEncoding(char_id)) + qs(routes::ENTER_SUFFIX) +
                         QStringLiteral("?%1=%2").arg(qs(routes::CHANNEL_QUERY)).arg(channel);

    HttpReply reply;
    QString busy_detail;
    bool renewed_session = false;
    bool adopted_min_build = false;
    for (int attempt = 1; attempt <= budget; ++attempt) {
        bj::object body;
        body[bs(keys::CHANNEL)] = channel;
        body[bs(keys::CH)] = channel;
        body[bs(keys::BUILD)] = build_version().toStdString();
        reply = send("POST", path, to_body(body), limits_.enter_timeout_ms, token());
        const bool last = attempt == budget;

        if (reply.status == 426 && !adopted_min_build) {
            adopted_min_build = true;
            if (set_build_version(text_member(object_of(parse_body(reply.body)), keys::MIN_BUILD))) continue;
            break;
        }
        if (reply.status == 401 && !renewed_session) {
            renewed_session = true;
            if (!last) create_session(channel, budget);
            continue;
        }
        if (reply.status == 409) {
            const auto parsed = parse_body(reply.body);
            if (const bj::object* obj = object_of(parsed)) {
                QString code = first_text(obj, {keys::CODE, keys::ERR});
                if (code.isEmpty()) code = QStringLiteral("ERR_BUSY");
                const QString reason = first_text(obj, {keys::REASON, keys::MESSAGE});
                busy_detail = redact_text(reason.isEmpty() ? code : code + QStringLiteral(": ") + reason);
                if (code.contains(QLatin1String("trade"), Qt::CaseInsensitive))
                    throw ApiError(as_given(QStringLiteral("409 ") + busy_detail), reply.status, reply.body);
                if (!last) sleep(busy_wait(retry_ms_of(obj, 2000.0)));
            } else {
                busy_detail = redact_text(QString::fromUtf8(reply.body).trimmed().left(120));
                if (busy_detail.contains(QLatin1String("err_trade"), Qt::CaseInsensitive))
                    throw ApiError(as_given(QStringLiteral("409 ") + busy_detail), reply.status, reply.body);
                if (!last) sleep(2.0);
            }
            continue;
        }
        break;
    }

    if (reply.status == 409) {
        throw ApiError(busy_detail.isEmpty()
                           ? SourceText(QStringLiteral("Dünyaya giriş zaman aşımına uğradı (409 ERR_BUSY)."))
                           : SourceText(QStringLiteral("Dünyaya giriş zaman aşımına uğradı (409 ERR_BUSY) [{1}]."),
                                        {plain(busy_detail)}),
                       reply.status, reply.body);
    }
    if (reply.status != 200)
        throw ApiError(status_text("Dünyaya giriş bileti alınamadı (HTTP {1}): {2}", reply.status, reply.body), reply.status,
                       reply.body);

    if (entries_asked_.load() == entry) current_channel_.store(channel);
    const auto parsed = parse_body(reply.body);
    bj::object result = object_of(parsed) ? *object_of(parsed) : bj::object();
    result[bs(keys::WS_URL)] = ws_url_with_channel(text_member(&result, keys::WS_URL), channel).toStdString();
    return result;
}

bj::object VavUvoApiClient::create_character(const CharacterCreateRequest& request) {
    if (token().isEmpty()) throw ApiError(SourceText(QStringLiteral("Karakter oluşturmak için önce giriş yapmalısınız.")));
    const QString name = request.name.trimmed();
    bj::object body;
    body[bs(keys::NAME)] = name.toStdString();
    body[bs(keys::STYLE)] = request.style.trimmed().toStdString();
    body[bs(keys::PRESET_ID)] = request.style.trimmed().toStdString();
    body[bs(keys::WEAPON)] = request.weapon.trimmed().toStdString();
    body[bs(keys::ARMOR_CLASS)] = request.armor_class.trimmed().toStdString();
    body[bs(keys::HEIGHT)] = request.height;
    body[bs(keys::BODY)] = request.body;
    if (request.ref_obj_id != 0) body[bs(keys::REF_OBJ_ID)] = request.ref_obj_id;
    if (const QString race = request.race.trimmed().toLower(); !race.isEmpty()) body[bs(keys::RACE)] = race.toStdString();
    if (const QString gender = request.gender.trimmed().toLower(); !gender.isEmpty())
        body[bs(keys::GENDER)] = gender.toStdString();
    const QByteArray payload = to_body(body);

    HttpReply reply = send("POST", qs(routes::CHARACTERS), payload, limits_.create_timeout_ms, token());
    if (reply.status == 401 && !session_token().isEmpty()) {
        const int channel = current_channel();
        create_session(channel ? channel : 1);
        reply = send("POST", qs(routes::CHARACTERS), payload, limits_.create_timeout_ms, token());
    }

    const auto parsed = parse_body(reply.body);
    if (reply.status == 200 || reply.status == 201) {
        if (!parsed) return {};
        if (const bj::object* obj = object_of(parsed)) {
            for (std::string_view key : {keys::CHARACTER, keys::CHAR}) {
                const bj::value* rec = json::get(*obj, key);
                if (!json::is_empty(rec) && rec->is_object()) return rec->get_object();
            }
            return *obj;
        }
        bj::object only_name;
        only_name[bs(keys::NAME)] = name.toStdString();
        return only_name;
    }

    const bj::object* obj = object_of(parsed);
    const QString err_code = first_text(obj, {keys::ERR, keys::CODE}).toLower();
    QString err_msg = first_text(obj, {keys::MESSAGE, keys::REASON});
    // The raw reply stands in for the message only when it is not JSON: the
    // member names of a JSON reply ("name", "slot") must not pick a group.
    if (err_msg.isEmpty() && !parsed) err_msg = QString::fromUtf8(reply.body);
    err_msg = redact_text(err_msg.trimmed()).left(MAX_QUOTED_BODY);
    const QString msg_lower = err_msg.toLower();
    const auto matches = [&](std::initializer_list<const char*> words) {
        for (const char* w : words) {
            const QLatin1String word(w);
            if (err_code.contains(word) || msg_lower.contains(word)) return true;
        }
        return false;
    };
    const QString detail = err_msg.isEmpty() ? err_code : err_msg;
    SourceText text;
    if (matches({"bad_style"}))
        text = SourceText(QStringLiteral("bad_style: Bu karakter modeli sunucuda henüz aktif değil, başka bir görünüm seçin."));
    else if (matches({"taken", "exists", "duplicate", "in_use", "name_used"}))
        text = SourceText(QStringLiteral("name_taken: '{1}' ismi zaten kullanılıyor."), {plain(text::plain_line(name))});
    else if (matches({"bad_name", "invalid_name", "name"}))
        text = SourceText(QStringLiteral("bad_name: Geçersiz karakter adı ({1})."), {plain(detail)});
    else if (matches({"limit", "max", "full", "slot"}))
        text = SourceText(QStringLiteral("max_characters: Maksimum karakter slotuna ulaşıldı."));
    else
        text = SourceText(QStringLiteral("Karakter oluşturulamadı (HTTP {1}): {2}"),
                          {plain(QString::number(reply.status)), plain(detail)});
    throw ApiError(text, reply.status, reply.body);
}

}  // namespace orvex::net
