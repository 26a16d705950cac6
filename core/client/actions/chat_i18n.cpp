// Chat requests and the English message templates of server texts that
// arrive only as a key with parameters.

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/reference_data.h"

namespace orvex {

namespace bj = boost::json;

void VavUvoWsClient::send_chat(const QString& channel, const QString& text, const QString& target) {
    if (!requests_reach_server()) return;
    // An empty channel means "local"; one of only blanks stays a (blank) channel.
    const QString ch = (channel.isEmpty() ? QStringLiteral("local") : channel).toLower().trimmed();
    bj::object data;
    if (ch == QLatin1String("whisper")) {
        const QString to = target.trimmed();
        if (to.isEmpty()) return;
        data["to"] = to_json_string(to);
        data["text"] = to_json_string(text);
        _send_msg("chat.whisper", Json(std::move(data)));
        return;
    }
    data["ch"] = to_json_string(ch);
    data["text"] = to_json_string(text);
    _send_msg("chat.send", Json(std::move(data)));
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
    QString out = key;
    const QByteArray k = key.toUtf8();
    if (const Json* tpl = json::get(*_chat_i18n_map, std::string_view(k.constData(), std::size_t(k.size()))))
        out = qtext_of(tpl);
    if (const bj::object* p = json::as_object(params)) {
        // Literal replacement, one parameter after the other on the growing text.
        for (const auto& kv : *p) {
            const QString placeholder =
                QLatin1Char('{') + to_qstring(std::string_view(kv.key().data(), kv.key().size())) + QLatin1Char('}');
            out.replace(placeholder, qtext_of(&kv.value()));
        }
    }
    return out;
}

}  // namespace orvex
