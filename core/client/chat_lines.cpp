#include "core/client/chat_lines.h"

#include <algorithm>
#include <array>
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

// Whether `bytes` are printable ASCII only: a text the plain-line filter
// leaves as it is, one code point a byte.
bool printable_ascii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The text of a server value as one plain line of at most `cap` code
// points: of a long text only a prefix that surely holds more than `cap`
// (four bytes a code point at most) is decoded. A short printable ASCII
// text, most of a chat's, is taken as it is.
QString kept_value(const bj::value* v, qsizetype cap) {
    const bj::string* s = v ? v->if_string() : nullptr;
    if (!s) return text::shown_line(qtext_of(v), cap);
    std::string_view bytes(s->data(), s->size());
    if (bytes.size() <= std::size_t(cap) && printable_ascii(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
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
// flood's lines mostly share a few channels: the last two read on this
// thread are kept, so a line of one of them costs no new text.
QString chat_channel_of(const bj::value* channel_v) {
    if (!json::truthy(channel_v)) return QStringLiteral("local");
    const bj::string* raw = channel_v->if_string();
    if (!raw) return qtext_of(channel_v).toLower().trimmed();
    struct Read {
        std::string raw;
        QString channel;
        bool set = false;
    };
    thread_local std::array<Read, 2> last;  // the latest first
    const std::string_view bytes(raw->data(), raw->size());
    if (last[0].set && bytes == last[0].raw) return last[0].channel;
    std::swap(last[0], last[1]);
    if (!last[0].set || bytes != last[0].raw) {
        // A channel is a short word: a long one is cut like a name.
        last[0].raw.assign(bytes);
        last[0].channel = kept_value(channel_v, text::SHOWN_NAME_CHARS).toLower().trimmed();
        last[0].set = true;
    }
    return last[0].channel;
}

// Whether a sender is a name as given (`as_given`: the server's), not a
// word of the client's own.
bool chat_sender_given(const SourceText& sender) {
    return sender.source() == QLatin1String("{1}") && sender.args().size() == 1 && sender.args().front().is_plain();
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

// The reader's lines, their parts kept where they were read.
struct ChatLineReader {
    static ChatLineIn line(QString channel, QString sender, bool given, QString text) {
        return ChatLineIn(std::move(channel), std::move(sender), given, std::move(text));
    }
};

ChatLineIn ChatLineIn::kept(const QString& channel, const SourceText& sender, const QString& text) {
    const bool given = chat_sender_given(sender);
    return ChatLineIn(channel, given ? kept_chat_label(sender.args().front().plain_text()) : sender.source(), given,
                      kept_chat_text(text));
}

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
    return ChatLineReader::line(std::move(channel), std::move(label), true, text);
}

std::optional<ChatLineIn> read_chat_pm_text(const bj::object& data) {
    const QString text = kept_value(json::first_non_empty(data, {"text", "msg", "raw"}), CHAT_TEXT_CHARS);
    if (text.isEmpty()) return std::nullopt;
    const bj::value* peer_v = json::first_non_empty(data, {"peer", "from"});
    const QString peer = peer_v ? kept_value(peer_v, text::SHOWN_NAME_CHARS) : QStringLiteral("?");
    const bool out = json::truthy(json::get(data, "out"));
    return ChatLineReader::line(QStringLiteral("whisper"), out ? QStringLiteral("→ ") + peer : peer, true, text);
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
