#pragma once

// The chat lines of the server's messages as the client reads them. The
// socket thread reads the lines of a frame ("chat.recv", and the whispers
// that carry their own text) where it parses the frame, so a flood's worth
// of lines costs the interface thread one job; the dispatcher reads the
// same messages with the same functions when they come one by one (a
// test, the fuzz target), and every other chat message itself.
//
// A line's sender and text are kept as one plain line each (the plain-line
// filter: no line break, no direction override), the name cut to
// text::SHOWN_NAME_CHARS and the text to CHAT_TEXT_CHARS code points, "…"
// in place of the rest, before anyone keeps them: a 50 kB line costs its
// cap, and only the part kept is read of it. A line is cut once, here: the
// pages take a ChatLineIn, which only this reader and `ChatLineIn::kept`
// make, and file it as it is. Values; any thread.

#include <QString>
#include <QStringView>
#include <boost/json/fwd.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex {

namespace net {
class WsRunReader;
}

// The most characters (code points) of one chat line's text that are kept
// and shown: a chat message is short.
inline constexpr qsizetype CHAT_TEXT_CHARS = 400;

// A name and a text as a chat line keeps them (idempotent).
QString kept_chat_name(const QString& name);
QString kept_chat_text(const QString& text);
// A sender's label ("[CH n] name", "→ name" or a bare name) with its name
// kept and the client's prefix as it is (idempotent).
QString kept_chat_label(const QString& label);

struct ChatLineReader;

// One chat line as the chat page and the guild box file it, its sender
// and text kept as above. The reader below makes the server's lines, and
// `kept` any other (a notice, a whisper given by key, a server's error),
// keeping what it is given: whoever is handed a line files it as it is,
// never cutting it again. A flood's lines are queued whole, so a line
// holds three texts and no more.
class ChatLineIn {
public:
    // The line of `sender` (a name as given, `as_given`, kept as a label;
    // any other a word of the client's own) and `text` (kept; empty when
    // given none) on `channel` as given.
    static ChatLineIn kept(const QString& channel, const SourceText& sender, const QString& text);

    // Lower case and trimmed as the reader reads it; "local" when the
    // message names none.
    const QString& channel() const { return channel_; }
    // The sender: a label as given, or the client's own word (a Turkish
    // source).
    SourceText sender() const { return given_ ? as_given(sender_) : SourceText(sender_); }
    // The label, or the client's own word in its Turkish form.
    const QString& sender_text() const { return sender_; }
    // Whether the sender is a name as given (the server's).
    bool sender_given() const { return given_; }
    const QString& text() const { return text_; }

private:
    friend struct ChatLineReader;
    ChatLineIn(QString channel, QString sender, bool given, QString text)
        : channel_(std::move(channel)), sender_(std::move(sender)), text_(std::move(text)), given_(given) {}
    QString channel_;
    QString sender_;
    QString text_;
    bool given_ = true;
};

// The line of a "chat.recv" record; none when it carries no text.
std::optional<ChatLineIn> read_chat_recv(const boost::json::object& data);
// The line of a "chat.pm" record that carries its own text ("text", "msg"
// or "raw"); none when it carries none (a whisper given by a template key
// is the dispatcher's: it knows the templates).
std::optional<ChatLineIn> read_chat_pm_text(const boost::json::object& data);

// The chat lines of a message that is one, read as above: `taken` false
// when the message is not such a line (another type, data that is not a
// record, a whisper by key); `line` none when it is one without text.
struct ChatMessageRead {
    bool taken = false;
    std::optional<ChatLineIn> line;
};
ChatMessageRead read_chat_message(const boost::json::value& msg);

// Consecutive chat lines of one frame, read on the socket thread; shared
// and never changed once posted.
struct ChatRun {
    std::vector<ChatLineIn> lines;
};

// The socket thread's reader of chat lines (see net::WsRunReader): the
// lines of consecutive chat messages of a frame become one run, handed to
// `deliver` by one job on the owner thread.
std::shared_ptr<net::WsRunReader> chat_run_reader(std::function<void(const ChatRun&)> deliver);

}  // namespace orvex
