#pragma once

// The chat page's widget-free half: the six filter tabs, the channel
// styles and send channels, the classification of a raw channel, the line
// builder (outside text escaped), the 1000-entry history with the unread
// counts, and the book of the page's own echoes (a line the server sends
// back for one the page already showed is absorbed once). Interface thread.

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <limits>
#include <map>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex::chat {

struct TabDef {
    const char* key;
    const char* label;
    const char* accent;
};
// The filter tabs in button order.
inline constexpr std::array<TabDef, 6> CHAT_TABS = {{{"all", "Tümü", "#38BDF8"},
                                                     {"world", "World", "#FFF79C"},
                                                     {"party", "Parti", "#38BDF8"},
                                                     {"guild", "Lonca", "#C5F773"},
                                                     {"whisper", "Fısıltı", "#FFAEC3"},
                                                     {"system", "Sistem", "#FF8A7A"}}};

struct ChannelStyle {
    const char* channel;
    const char* tag;
    const char* colour;
};
inline constexpr std::array<ChannelStyle, 9> CHANNEL_STYLE = {{{"local", "YEREL", "#FFFFFF"},
                                                              {"global", "GLOBAL", "#FFF79C"},
                                                              {"party", "PARTİ", "#38BDF8"},
                                                              {"guild", "LONCA", "#C5F773"},
                                                              {"union", "BİRLİK", "#C5F773"},
                                                              {"ally", "MÜTTEFİK", "#C5F773"},
                                                              {"whisper", "FISILTI", "#FFAEC3"},
                                                              {"system", "SİSTEM", "#B9A4FF"},
                                                              {"notice", "DUYURU", "#FF8A7A"}}};

struct SendChannel {
    const char* key;
    const char* label;
};
inline constexpr std::array<SendChannel, 5> SEND_CHANNELS = {{{"local", "Yerel (Local)"},
                                                             {"global", "Global (World)"},
                                                             {"party", "Parti (Party)"},
                                                             {"guild", "Lonca (Guild)"},
                                                             {"whisper", "Fısıltı (PM)"}}};

inline constexpr int AUTO_CHAT_MIN_MINUTES = 10;

struct Channel {
    QString display;  // a key of CHANNEL_STYLE
    QString bucket;   // a filter key other than "all"
};
// Lower-cased and trimmed ("local" when empty), then by the fixed table;
// anything unlisted is local chat on the "world" tab.
Channel normalize_channel(const QString& raw);

// "&", "<", ">", '"' and "'" as character references.
QString escape_html(const QString& s);

// One chat line as it is kept: the time of day, the classified channel
// (a key of CHANNEL_STYLE), the sender and the text, unescaped. A sender
// or text of the page's own ("Ben", "Sistem", its refusal line) is a
// Turkish source shown in the current language; the server's and the
// user's are shown as given.
struct ChatLine {
    QString hhmm;
    QString display;
    QString sender;
    QString text;
    bool sender_ours = false;
    bool text_ours = false;
};

// The channel tag, the sender ("?" when empty) and the text as the line
// shows them in the current language, unescaped.
QString shown_tag(const QString& display);
QString shown_sender(const ChatLine& line);
// The sender as a kept text: the page's own word, a global channel's
// "[CH n] name" label (number and name as given), or the name as given.
SourceText sender_text(const ChatLine& line);
QString shown_text(const ChatLine& line);

// The tag and colour of a classified channel ("YEREL" in white when it is
// not listed).
ChannelStyle style_of(const QString& display);

// The rich-text line (dark colours) for a classified channel at the time
// of day `hhmm`, in the current language; an empty sender shows "?".
QString build_line(const QString& display, const QString& sender, const QString& text, const QString& hhmm);
QString build_line(const ChatLine& line);

// A text as rich text shows it: every run of blanks, tabs and line breaks
// one space; `after_space` drops a leading run (the space before it
// already stands).
QString collapse_blanks(const QString& s, bool after_space);

// Whether a line of `bucket` is shown under the filter `filter`.
bool in_view(const QString& filter, const QString& bucket);

// The history (oldest first, at most CAPACITY entries) and the unread
// count of every filter tab.
class ChatLog {
public:
    static constexpr int CAPACITY = 1000;
    struct Entry {
        QString bucket;
        // The line's parts when the page filed it; the view draws them
        // without parsing rich text.
        std::optional<ChatLine> line;
        // Rich text filed as it is, without parts.
        QString markup;
        // The rich-text line (dark colours, the current language), built
        // when asked for: a line no view shows costs no markup.
        QString html() const { return line ? build_line(*line) : markup; }
    };

    ChatLog();

    // Files a line; when it is not shown under `active` its tab counts it.
    // True when it is shown.
    bool add(const QString& bucket, const QString& html, const QString& active);
    bool add(const QString& bucket, const ChatLine& line, const QString& active);
    bool add(const QString& bucket, ChatLine&& line, const QString& active);
    // A line of `bucket` counted as filed and at once pushed out: its
    // unread count as add keeps it, no entry. True when the view shows it.
    bool count(const QString& bucket, const QString& active);
    // The lines shown under `filter`, in history order.
    QStringList select(const QString& filter) const;
    // Selecting a tab: its count (for "all" every count but the system
    // tab's) back to 0. The keys whose count was reset, in tab order.
    QStringList select_tab(const QString& key);
    // Clearing under `filter`: "all" keeps only the system lines and resets
    // every other count; another tab drops its own lines and count. The
    // keys whose count was reset.
    QStringList clear(const QString& filter);

    int unread(const QString& key) const;
    const std::deque<Entry>& entries() const { return entries_; }

private:
    bool file(Entry entry, const QString& active);
    std::deque<Entry> entries_;
    std::map<QString, int> unread_;
};

// The time of day ("HH:mm") a line is filed at. A busy server sends many
// lines a minute: the text is formatted once a minute, the clock read as
// milliseconds since the epoch (local offsets are whole minutes, so a
// local minute starts with a minute of the epoch).
class MinuteStamp {
public:
    const QString& at(qint64 msecs_since_epoch);

private:
    qint64 minute_ = std::numeric_limits<qint64>::min();
    QString text_;
};

// The badge text: the base label, with " (n)" while n > 0.
QString badge_text(const QString& base, int count);

// The page's own echoes that the server will send back (Mend: a line is
// shown once). Each remembered echo lives ECHO_SECONDS on the automation
// clock; at most ECHO_CAPACITY are kept (the oldest goes first).
class EchoBook {
public:
    static constexpr double ECHO_SECONDS = 10.0;
    static constexpr int ECHO_CAPACITY = 32;

    // `sender` is what the server will show: the own character's name, or
    // "→ " + target for a whisper. An empty sender is not remembered.
    void remember(const QString& bucket, const QString& sender, const QString& text, double now);
    // True (and the entry dropped) when an incoming line matches a live
    // echo: same bucket and text, the sender equal ignoring case (a "[CH n] "
    // prefix of a numbered channel left out).
    bool absorb(const QString& bucket, const QString& sender, const QString& text, double now);
    int size() const { return int(entries_.size()); }

private:
    struct Echo {
        QString bucket, sender, text;
        double at;
    };
    void expire(double now);
    std::deque<Echo> entries_;
};

}  // namespace orvex::chat
