// Chat requests and the English message templates of server texts that
// arrive only as a key with parameters.

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/reference_data.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A rendered text ends here (UTF-8 bytes), cut with an ellipsis: each
// parameter value may carry the next parameter's placeholder many times,
// so one server record could otherwise grow the text without bound.
constexpr qsizetype MAX_RENDERED_BYTES = 8 * 1024;

// `text` cut to at most `max` bytes on a character boundary, with "…".
void cut_rendered(QByteArray& text, qsizetype max) {
    qsizetype end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.truncate(end);
    text.append("\xE2\x80\xA6");
}

// Replaces every `placeholder` in `text` by `value`, literally. False (with
// `text` cut) as soon as the result passes `max` bytes.
bool replace_capped(QByteArray& text, const QByteArray& placeholder, const QByteArray& value, qsizetype max) {
    qsizetype at = text.indexOf(placeholder);
    if (at < 0) return true;
    QByteArray out;
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(placeholder, from)) {
        out.append(text.constData() + from, at - from);
        out.append(value);
        from = at + placeholder.size();
        if (out.size() > max) break;
    }
    if (out.size() <= max) out.append(text.constData() + from, text.size() - from);
    text = std::move(out);
    if (text.size() <= max) return true;
    cut_rendered(text, max);
    return false;
}

}  // namespace

bool VavUvoWsClient::send_chat(const QString& channel, const QString& text, const QString& target) {
    if (!requests_reach_server()) return false;
    // An empty channel means "local"; one of only blanks stays a (blank) channel.
    const QString ch = (channel.isEmpty() ? QStringLiteral("local") : channel).toLower().trimmed();
    bj::object data;
    if (ch == QLatin1String("whisper")) {
        const QString to = target.trimmed();
        if (to.isEmpty()) return false;
        data["to"] = to_json_string(to);
        data["text"] = to_json_string(text);
        return _send_msg("chat.whisper", Json(std::move(data)));
    }
    data["ch"] = to_json_string(ch);
    data["text"] = to_json_string(text);
    return _send_msg("chat.send", Json(std::move(data)));
}

QString VavUvoWsClient::_resolve_chat_i18n(const QString& key, const Json* params) {
    if (!_chat_i18n_map) {
        // Loaded once for the life of the client; a missing or damaged file
        // leaves an empty table and every key shows as itself.
        _chat_i18n_map.emplace();
        try {
            if (auto templates = load_chat_templates()) *_chat_i18n_map = std::move(*templates);
        } catch (const std::exception&) {
            _chat_i18n_map->clear();
        }
    }
    const QByteArray k = key.toUtf8();
    QByteArray out = k;
    if (const Json* tpl = json::get(*_chat_i18n_map, std::string_view(k.constData(), std::size_t(k.size()))))
        out = qtext_of(tpl).toUtf8();
    if (out.size() > MAX_RENDERED_BYTES) {
        cut_rendered(out, MAX_RENDERED_BYTES);
        return QString::fromUtf8(out);
    }
    if (const bj::object* p = json::as_object(params)) {
        // Literal replacement, one parameter after the other on the growing text.
        for (const auto& kv : *p) {
            const QByteArray placeholder = '{' + QByteArray(kv.key().data(), qsizetype(kv.key().size())) + '}';
            if (!replace_capped(out, placeholder, qtext_of(&kv.value()).toUtf8(), MAX_RENDERED_BYTES)) break;
        }
    }
    return QString::fromUtf8(out);
}

}  // namespace orvex
