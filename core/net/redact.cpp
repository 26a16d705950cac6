#include "core/net/redact.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <boost/json.hpp>
#include <cctype>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/api_routes.h"

namespace orvex::net {

namespace bj = boost::json;

namespace {

bool icontains(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() &&
               std::tolower(static_cast<unsigned char>(hay[i + k])) == static_cast<unsigned char>(needle[k]))
            ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

// Whether `text` at `at` starts with `word` (lower-case ASCII), ASCII
// letters compared without case.
bool starts_with_word(QStringView text, qsizetype at, std::string_view word) {
    if (text.size() - at < qsizetype(word.size())) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        const char16_t c = text[at + qsizetype(k)].unicode();
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != char16_t(word[k])) return false;
    }
    return true;
}

// Whether free text may hold a secret key at all: one of the words in any
// case. The two characters outside ASCII that fold into their letters
// (long s, Kelvin sign) send the text to the full search.
bool may_name_a_secret(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case 0x017F: case 0x212A: return true;
        case u't': case u'T':
            if (starts_with_word(text, i, "ticket") || starts_with_word(text, i, "token")) return true;
            break;
        case u'p': case u'P':
            if (starts_with_word(text, i, "password")) return true;
            break;
        case u's': case u'S':
            if (starts_with_word(text, i, "secret")) return true;
            break;
        default: break;
        }
    }
    return false;
}

void mask_in_place(bj::value& v, bool& changed) {
    if (v.is_object()) {
        for (auto& kv : v.get_object()) {
            if (is_secret_key(kv.key())) {
                if (!(kv.value().is_string() && kv.value().get_string() == REDACTED)) {
                    kv.value() = bj::string(REDACTED);
                    changed = true;
                }
            } else {
                mask_in_place(kv.value(), changed);
            }
        }
    } else if (v.is_array()) {
        for (auto& e : v.get_array()) mask_in_place(e, changed);
    }
}

}  // namespace

bool is_secret_key(std::string_view key) {
    return icontains(key, "ticket") || icontains(key, "token") || icontains(key, "password") ||
           icontains(key, "secret");
}

bj::value redacted(const bj::value& v, bool* changed) {
    bj::value out = v;
    bool any = false;
    mask_in_place(out, any);
    if (changed) *changed = any;
    return out;
}

QString redact_text(const QString& text) {
    if (text.isEmpty()) return text;
    const QChar first = text.front();
    const QByteArray utf8 = (first == '{' || first == '[') ? text.toUtf8() : QByteArray();
    if (auto parsed = utf8.isEmpty() ? std::nullopt : json::try_parse(std::string_view(utf8.constData(), size_t(utf8.size())));
        parsed && (parsed->is_object() || parsed->is_array())) {
        bool changed = false;
        bj::value masked = redacted(*parsed, &changed);
        if (!changed) return text;
        return QString::fromStdString(json::dump_compact(masked));
    }
    // Free text (or JSON cut short): mask the value after a secret key.
    if (!may_name_a_secret(text)) return text;
    static const QRegularExpression pair(
        QStringLiteral(R"((["']?[A-Za-z0-9_\-]*(?:ticket|token|password|secret)[A-Za-z0-9_\-]*["']?\s*[:=]\s*))"
                       R"(("(?:[^"\\]|\\.)*"?|'[^']*'?|[^\s,;&}\]"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    auto it = pair.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString value = m.captured(2);
        const QChar quote = value.startsWith('"') || value.startsWith('\'') ? value.front() : QChar();
        out += QStringView(text).mid(last, m.capturedStart(2) - last);
        if (!quote.isNull()) out += quote;
        out += QLatin1String(REDACTED.data(), qsizetype(REDACTED.size()));
        if (!quote.isNull()) out += quote;
        last = m.capturedEnd(2);
    }
    out += QStringView(text).mid(last);
    return out;
}

QString quoted_body(const QByteArray& body) {
    QString text = redact_text(QString::fromUtf8(body));
    if (text.size() > MAX_QUOTED_BODY) {
        int cut = MAX_QUOTED_BODY;
        if (text.at(cut - 1).isHighSurrogate()) --cut;
        text = text.left(cut) + QStringLiteral("…");
    }
    return text;
}

QString loggable_url(const QUrl& url) {
    if (!url.isValid()) return QStringLiteral("<geçersiz adres>");
    QUrl out;
    out.setScheme(url.scheme());
    out.setHost(url.host());
    out.setPort(url.port());
    out.setPath(url.path());
    if (url.hasQuery()) {
        const QUrlQuery in(url);
        QUrlQuery kept;
        const QString ch = QString::fromLatin1(routes::CHANNEL_QUERY.data(), qsizetype(routes::CHANNEL_QUERY.size()));
        for (const auto& [k, v] : in.queryItems(QUrl::FullyDecoded))
            kept.addQueryItem(k, k == ch ? v : QString::fromLatin1(REDACTED.data(), qsizetype(REDACTED.size())));
        out.setQuery(kept);
    }
    return out.toString();
}

QString loggable_url(const QString& url) { return loggable_url(QUrl(url)); }

}  // namespace orvex::net
