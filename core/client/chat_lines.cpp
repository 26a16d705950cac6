#include "core/client/chat_lines.h"

#include <boost/json.hpp>
#include <string>
#include <utility>

#include "core/json/json_read.h"
#include "core/net/ws_frame.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The text of a server value as one plain line of at most `cap` code
// points: of a long text only a prefix that surely holds more than `cap`
// (four bytes a code point at most) is decoded.
QString kept_value(const bj::value* v, qsizetype cap) {
    const bj::string* s = v ? v->if_string() : nullptr;
    if (!s) return text::shown_line(qtext_of(v), cap);
    std::string_view bytes(s->data(), s->size());
    const std::size_t most = std::size_t(cap + 1) * 4;
    if (bytes.size() > most) {
        std::size_t end = most;
        // Never inside a character's bytes.
        while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
        bytes = bytes.substr(0, end);
    }
    return text::shown_line(to_qstring(bytes), cap);
}

// The length of a label's prefix of the client's own: "[CH n] " (digits)
// or "→ "; 0 when it has none.
qsizetype label_prefix(const QString& label) {
    if (label.startsWith(QStringLiteral("→ "))) return 2;
    if (!label.startsWith(QLatin1String("[CH "))) return 0;
    qsizetype i = 4;
    while (i < label.size() && label[i].isDigit() && label[i].unicode() < 128) ++i;
    if (i == 4 || i + 1 >= label.size() || label[i] != u']' || label[i + 1] != u' ') return 0;
    return i + 2;
}

// A chat line's channel, lower case and trimmed ("local" when absent). A
// flood's lines mostly share their channel: the last one read on this
// thread is kept, so a line of the same channel costs no new text.
QString chat_channel_of(const bj::value* channel_v) {
    if (!json::truthy(channel_v)) return QStringLiteral("local");
    const bj::string* raw = channel_v->if_string();
    if (!raw) return qtext_of(channel_v).toLower().trimmed();
    struct Last {
        std::string raw;
        QString channel;
        bool set = false;
    };
    thread_local Last last;
    const std::string_view bytes(raw->data(), raw->size());
    if (!last.set || bytes != last.raw) {
        // A channel is a short word: a long one is cut like a name.
        last.raw.assign(bytes);
        last.channel = kept_value(channel_v, text::SHOWN_NAME_CHARS).toLower().trimmed();
        last.set = true;
    }
    return last.channel;
}

class ChatRunReader final : public net::WsRunReader {
public:
    explicit ChatRunReader(std::function<void(const ChatRun&)> deliver) : deliver_(std::move(deliver)) {}

    bool read(const bj::value& msg) override {
        ChatMessageRead r = read_chat_message(msg);
        if (!r.taken) return false;
        if (r.line) run_.lines.push_back(std::move(*r.line));
        return true;
    }

    std::function<void()> take_run() override {
        if (run_.lines.empty()) return {};
        auto run = std::make_shared<const ChatRun>(std::exchange(run_, ChatRun{}));
        return [deliver = deliver_, run] { deliver(*run); };
    }

private:
    std::function<void(const ChatRun&)> deliver_;
    ChatRun run_;
};

}  // namespace

QString kept_chat_name(const QString& name) { return text::shown_line(name, text::SHOWN_NAME_CHARS); }

QString kept_chat_text(const QString& text) { return text::shown_line(text, CHAT_TEXT_CHARS); }

QString kept_chat_label(const QString& label) {
    const qsizetype p = label_prefix(label);
    if (p == 0) return kept_chat_name(label);
    const QString name = label.mid(p);
    const QString kept = kept_chat_name(name);
    return kept == name ? label : label.left(p) + kept;
}

std::optional<ChatLineIn> read_chat_recv(const bj::object& data) {
    // A present "msg" wins even when it is empty.
    const bj::value* msg = json::get(data, "msg");
    const QString text = kept_value((msg && !msg->is_null()) ? msg : json::get(data, "text"), CHAT_TEXT_CHARS);
    if (text.isEmpty()) return std::nullopt;
    const bj::value* from = json::get(data, "from");
    QString label = json::truthy(from) ? kept_value(from, text::SHOWN_NAME_CHARS) : QStringLiteral("?");
    const bj::value* ch = json::get(data, "ch");
    const bj::value* channel_v = json::get(data, "channel");
    if (!json::truthy(channel_v) && ch && ch->is_string()) channel_v = ch;
    QString channel = chat_channel_of(channel_v);
    if (ch && (ch->is_int64() || ch->is_uint64()))
        if (const std::optional<std::int64_t> number = json::try_int(ch);
            number && *number > 0 && channel == QLatin1String("global"))
            label = QStringLiteral("[CH ") + QString::number(*number) + QStringLiteral("] ") + label;
    return ChatLineIn{std::move(channel), as_given(label), text};
}

std::optional<ChatLineIn> read_chat_pm_text(const bj::object& data) {
    const QString text = kept_value(json::first_non_empty(data, {"text", "msg", "raw"}), CHAT_TEXT_CHARS);
    if (text.isEmpty()) return std::nullopt;
    const bj::value* peer_v = json::first_non_empty(data, {"peer", "from"});
    const QString peer = peer_v ? kept_value(peer_v, text::SHOWN_NAME_CHARS) : QStringLiteral("?");
    const bool out = json::truthy(json::get(data, "out"));
    return ChatLineIn{QStringLiteral("whisper"), as_given(out ? QStringLiteral("→ ") + peer : peer), text};
}

ChatMessageRead read_chat_message(const bj::value& msg) {
    const bj::object* o = msg.if_object();
    const bj::value* t = o ? o->if_contains("t") : nullptr;
    const bj::value* d = o ? o->if_contains("d") : nullptr;
    if (!t || !t->is_string() || !d || !d->is_object()) return {};
    const std::string_view type(t->get_string());
    if (type == "chat.recv") return {true, read_chat_recv(d->get_object())};
    if (type == "chat.pm") {
        if (std::optional<ChatLineIn> line = read_chat_pm_text(d->get_object())) return {true, std::move(line)};
    }
    return {};
}

std::shared_ptr<net::WsRunReader> chat_run_reader(std::function<void(const ChatRun&)> deliver) {
    return std::make_shared<ChatRunReader>(std::move(deliver));
}

}  // namespace orvex
