#include "core/session/launch_env.h"

#include <QStringDecoder>

#include "core/platform/protected_storage.h"

namespace orvex::session {

EnvSource process_environment() {
    return [](const char* name) -> std::optional<QByteArray> {
        if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
        // The Unicode form (on Windows qgetenv would give the ANSI code page).
        return qEnvironmentVariable(name).toUtf8();
    };
}

namespace {

QString utf8_value(const EnvSource& env, const char* name) {
    const auto v = env ? env(name) : std::nullopt;
    return v ? QString::fromUtf8(*v) : QString();
}

bool flag_on(const EnvSource& env, const char* name) {
    const auto v = env ? env(name) : std::nullopt;
    return v && *v == "1";
}

}  // namespace

LaunchEnv read_launch_env(const EnvSource& env) {
    LaunchEnv e;
    e.user = utf8_value(env, "ORVEX_AUTO_USER").trimmed();
    e.raw_password = utf8_value(env, "ORVEX_AUTO_PASS");
    e.char_name = utf8_value(env, "ORVEX_AUTO_CHAR").trimmed();
    e.auto_start = flag_on(env, "ORVEX_AUTO_START");
    e.auto_login = flag_on(env, "ORVEX_AUTO_LOGIN");
    return e;
}

std::optional<QByteArray> strict_base64(const QString& text) {
    if (text.isEmpty() || text.size() % 4 != 0) return std::nullopt;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
                        u == '/' || u == '=';
        if (!ok) return std::nullopt;
    }
    const auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding |
                                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return std::nullopt;
    // Padding only at the end and canonical: the text is exactly what
    // encoding the bytes gives back.
    if (QString::fromLatin1(r.decoded.toBase64()) != text) return std::nullopt;
    return r.decoded;
}

QString decode_launch_password(const QString& raw) {
    if (raw.isEmpty()) return {};
    const auto blob = strict_base64(raw);
    if (!blob) return raw;
    const QByteArray plain = _dpapi_unprotect(*blob);
    if (plain == *blob) return raw;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(plain);
    if (utf8.hasError()) return raw;
    return text;
}

LaunchPlan plan_launch(const LaunchEnv& env) {
    LaunchPlan plan;
    QString password = decode_launch_password(env.raw_password);
    // The login trims the password; one of blanks only is none.
    if (password.trimmed().isEmpty()) password.clear();
    if (!env.user.isEmpty()) plan.username = env.user;
    if (!password.isEmpty()) plan.password = password;
    if (!env.char_name.isEmpty()) plan.auto_char = env.char_name;
    plan.tick_auto_start = env.auto_start;
    plan.schedule_login = env.auto_login && !env.user.isEmpty() && !password.isEmpty();
    if (env.auto_login && !plan.schedule_login)
        plan.note = QStringLiteral("[!] Otomatik giriş yapılmadı: yöneticinin verdiği hesap adı veya şifre boş.");
    return plan;
}

}  // namespace orvex::session
