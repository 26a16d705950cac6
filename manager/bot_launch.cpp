#include "manager/bot_launch.h"

#include <QFileInfo>

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/platform/protected_storage.h"

namespace orvex {

QString default_bot_program_path() {
#ifdef Q_OS_WIN
    return join_path(get_user_dir(), {QStringLiteral("ORVEX.exe")});
#else
    return join_path(get_user_dir(), {QStringLiteral("ORVEX")});
#endif
}

std::optional<ManagerLine> bot_program_problem(const QString& path, const QString& name) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isExecutable())
        return ManagerLine(QStringLiteral("st_bot_missing"), {{"name", name}, {"path", path}});
    return std::nullopt;
}

namespace {
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

BotLaunchEnv BotLaunchEnv::make(const BotProfile& p, const QString& lang, const QString& telemetry_path) {
    BotLaunchEnv env;
    env.lang = lang;
    env.auto_user = p.vavuvo_user;
    const QByteArray raw = p.vavuvo_pass.toUtf8();
    const QByteArray blob = _dpapi_protect(raw);  // throws when it cannot protect
    if (blob == raw) throw OrvexError(SourceText(QStringLiteral("koruma, veriyi korumasız döndürdü")));
    env.auto_pass = QString::fromLatin1(blob.toBase64());
    env.auto_char = p.char_name;
    env.auto_login = flag(p.auto_login);
    env.auto_start = flag(p.auto_start);
    env.start_minimized = flag(p.start_minimized);
    env.telemetry_file = telemetry_path;
    return env;
}

std::vector<std::pair<QString, QString>> BotLaunchEnv::variables() const {
    return {
        {QStringLiteral("ORVEX_LANG"), lang},
        {QStringLiteral("ORVEX_AUTO_USER"), auto_user},
        {QStringLiteral("ORVEX_AUTO_PASS"), auto_pass},
        {QStringLiteral("ORVEX_AUTO_CHAR"), auto_char},
        {QStringLiteral("ORVEX_AUTO_LOGIN"), auto_login},
        {QStringLiteral("ORVEX_AUTO_START"), auto_start},
        {QStringLiteral("ORVEX_START_MINIMIZED"), start_minimized},
        {QStringLiteral("ORVEX_MANAGER_TELEMETRY_FILE"), telemetry_file},
    };
}

QProcessEnvironment BotLaunchEnv::applied_to(QProcessEnvironment base) const {
    for (const auto& [k, v] : variables()) base.insert(k, v);
    return base;
}

QString bot_log_safe_name(const BotProfile& p) {
    QString out;
    int points = 0;
    for (auto it = p.name.cbegin(); it != p.name.cend() && points < BOT_LOG_NAME_MAX_CODE_POINTS; ++it) {
        char32_t cp = it->unicode();
        const bool pair = it->isHighSurrogate() && (it + 1) != p.name.cend() && (it + 1)->isLowSurrogate();
        if (pair) cp = QChar::surrogateToUcs4(*it, *(it + 1));
        const bool keep = QChar::isLetter(cp) || QChar::isNumber(cp) || cp == U'_' || cp == U'-';
        if (keep) {
            out.append(*it);
            if (pair) out.append(*(it + 1));
        } else {
            out.append(u'_');
        }
        if (pair) ++it;
        ++points;
    }
    if (out.isEmpty()) return p.uid;
    return out;
}

QString bot_log_file_name(const BotProfile& p) { return bot_log_safe_name(p) + QStringLiteral(".log"); }

}  // namespace orvex
