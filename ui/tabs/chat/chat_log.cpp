/*
 * Classifies chat lines, keeps them and renders them. A raw channel name becomes a display key,
 * which picks tag and colour, and a bucket, which picks the tab. Filing, counting and selecting
 * all ask in_view, so what a tab shows and what it counts as unread stay consistent. Lines filed
 * in parts are stored unescaped with marks for the page's own words; translation and escaping
 * happen when one is rendered. EchoBook and MinuteStamp stand apart: one recognises a sent line
 * when it comes back, the other caches the time text.
 */
#include "ui/tabs/chat/chat_log.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <initializer_list>

#include "core/i18n/source_text.h"

namespace orvex::chat {

namespace {

bool one_of(const QString& s, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return s == QLatin1String(w); });
}

// The "[CH n] " the client puts before a numbered global channel's author.
const QRegularExpression& channel_prefix() {
    static const QRegularExpression prefix(QStringLiteral("^\\[CH (\\d+)\\] "));
    return prefix;
}

// The sender without that prefix.
QString bare_sender(const QString& sender) {
    // The pattern is anchored, so only a prefix at the very start goes.
    QString s = sender;
    s.remove(channel_prefix());
    return s;
}

}  // namespace

Channel normalize_channel(const QString& raw) {
    // A name of blanks only becomes an empty text here, matches no list and ends at the last
    // return, with the same result as an empty one.
    const QString c = (raw.isEmpty() ? QStringLiteral("local") : raw).toLower().trimmed();
    if (one_of(c, {"all", "general", "say", "normal", "local", "area"})) return {"local", "world"};
    if (one_of(c, {"global", "world", "shout"})) return {"global", "world"};
    if (one_of(c, {"party", "pt"})) return {"party", "party"};
    if (one_of(c, {"guild", "lonca"})) return {"guild", "guild"};
    // All three go to the guild tab, as there is none for unions; "ally" keeps its own tag, while
    // "alliance" is shown as "union".
    if (one_of(c, {"union", "ally", "alliance"})) return {c == QLatin1String("ally") ? c : QStringLiteral("union"), "guild"};
    if (one_of(c, {"whisper", "pm", "private"})) return {"whisper", "whisper"};
    if (one_of(c, {"notice", "event", "broadcast"})) return {"notice", "system"};
    if (one_of(c, {"system", "sys", "err", "error", "auction"})) return {"system", "system"};
    return {"local", "world"};
}

QString escape_html(const QString& s) {
    QString out;
    out.reserve(s.size() + s.size() / 8);
    for (const QChar ch : s) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#x27;"); break;
        default: out += ch;
        }
    }
    return out;
}

ChannelStyle style_of(const QString& display) {
    for (const ChannelStyle& st : CHANNEL_STYLE)
        if (display == QLatin1String(st.channel)) return st;
    return CHANNEL_STYLE.front();
}

QString shown_tag(const QString& display) { return render(SourceText(QString::fromUtf8(style_of(display).tag))); }

SourceText sender_text(const ChatLine& line) {
    if (line.sender.isEmpty()) return as_given(QStringLiteral("?"));
    if (line.sender_ours) return SourceText(line.sender);
    // A global channel's author carries its channel number: the label is
    // ours, the number and the name show as given.
    if (line.display == QLatin1String("global"))
        if (const QRegularExpressionMatch m = channel_prefix().match(line.sender); m.hasMatch())
            return SourceText(QStringLiteral("[CH {1}] {2}"),
                              {plain(m.captured(1)), plain(line.sender.mid(m.capturedEnd(0)))});
    return as_given(line.sender);
}

QString shown_sender(const ChatLine& line) { return render(sender_text(line)); }

QString shown_text(const ChatLine& line) { return line.text_ours ? render(SourceText(line.text)) : line.text; }

// Only the sender and the text are escaped. The time, tag and colour go in as they are, so they
// must hold no markup.
QString build_line(const ChatLine& line) {
    const QString colour = QString::fromLatin1(style_of(line.display).colour);
    return QStringLiteral("<span style='color:#7C8BA1;'>[") + line.hhmm + QStringLiteral("]</span> <span style='color:") +
           colour + QStringLiteral("; font-weight:600;'>[") + shown_tag(line.display) +
           QStringLiteral("]</span> <b><span style='color:") + colour + QStringLiteral(";'>") +
           escape_html(shown_sender(line)) + QStringLiteral(":</span></b> <span style='color:#F1F5F9;'>") +
           escape_html(shown_text(line)) + QStringLiteral("</span>");
}

QString build_line(const QString& display, const QString& sender, const QString& text, const QString& hhmm) {
    return build_line(ChatLine{hhmm, display, sender, text});
}

// Example: "a", blank, tab, "b" gives "a b". A trailing run stays as one space, and a non-breaking
// space is not counted as a blank.
QString collapse_blanks(const QString& s, bool after_space) {
    auto blank = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
    };
    if (std::none_of(s.begin(), s.end(), blank)) return s;
    QString out;
    out.reserve(s.size());
    bool space = after_space;
    for (const QChar c : s) {
        if (blank(c)) {
            if (!space) out += QLatin1Char(' ');
            space = true;
        } else {
            out += c;
            space = false;
        }
    }
    return out;
}

bool in_view(const QString& filter, const QString& bucket) {
    if (filter == QLatin1String("all")) return bucket != QLatin1String("system");
    return filter == bucket;
}

ChatLog::ChatLog() {
    for (const TabDef& t : CHAT_TABS) unread_[QString::fromLatin1(t.key)] = 0;
}

bool ChatLog::add(const QString& bucket, const ChatLine& line, const QString& active) {
    return file({bucket, line, {}}, active);
}

bool ChatLog::add(const QString& bucket, ChatLine&& line, const QString& active) {
    return file({bucket, std::move(line), {}}, active);
}

bool ChatLog::add(const QString& bucket, const QString& html, const QString& active) {
    return file({bucket, std::nullopt, html}, active);
}

// Unread counts follow arrivals, not kept entries: 1500 hidden party lines count 1500 although at
// most 1000 are still in the history.
bool ChatLog::count(const QString& bucket, const QString& active) {
    const bool shown = in_view(active, bucket);
    if (!shown) ++unread_[bucket];
    return shown;
}

bool ChatLog::file(Entry entry, const QString& active) {
    // The bucket is read before the entry is moved into the history.
    const bool shown = count(entry.bucket, active);
    entries_.push_back(std::move(entry));
    if (int(entries_.size()) > CAPACITY) entries_.pop_front();
    return shown;
}

QStringList ChatLog::select(const QString& filter) const {
    QStringList out;
    for (const Entry& e : entries_)
        if (in_view(filter, e.bucket)) out << e.html();
    return out;
}

QStringList ChatLog::select_tab(const QString& key) {
    QStringList reset;
    if (key == QLatin1String("all")) {
        for (const TabDef& t : CHAT_TABS) {
            const QString k = QString::fromLatin1(t.key);
            // The "all" view leaves system lines out, so their count has to survive it.
            if (k == QLatin1String("system")) continue;
            unread_[k] = 0;
            reset << k;
        }
        return reset;
    }
    unread_[key] = 0;
    return {key};
}

QStringList ChatLog::clear(const QString& filter) {
    const bool all = filter == QLatin1String("all");
    std::erase_if(entries_, [&](const Entry& e) {
        return all ? e.bucket != QLatin1String("system") : e.bucket == filter;
    });
    // The lines erased are those in_view shows under this filter, so the counts to reset are those
    // of selecting the tab.
    return select_tab(filter);
}

int ChatLog::unread(const QString& key) const {
    const auto it = unread_.find(key);
    return it == unread_.end() ? 0 : it->second;
}

// The reference is to the member text, which a later call may overwrite; copy it to keep it.
const QString& MinuteStamp::at(qint64 msecs_since_epoch) {
    // Rounds down before the epoch too: -1 ms belongs to minute -1, where plain division would put
    // it in minute 0.
    const qint64 minute = msecs_since_epoch >= 0 ? msecs_since_epoch / 60'000 : (msecs_since_epoch - 59'999) / 60'000;
    if (minute != minute_) {
        minute_ = minute;
        text_ = QDateTime::fromMSecsSinceEpoch(msecs_since_epoch).time().toString(QStringLiteral("HH:mm"));
    }
    return text_;
}

QString badge_text(const QString& base, int count) {
    return count > 0 ? base + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')') : base;
}

void EchoBook::expire(double now) {
    std::erase_if(entries_, [&](const Echo& e) { return now - e.at > ECHO_SECONDS; });
}

void EchoBook::remember(const QString& bucket, const QString& sender, const QString& text, double now) {
    if (sender.trimmed().isEmpty()) return;
    // Expired echoes go first, so that they do not use up the capacity.
    expire(now);
    entries_.push_back({bucket, sender.trimmed(), text, now});
    while (int(entries_.size()) > ECHO_CAPACITY) entries_.pop_front();
}

bool EchoBook::absorb(const QString& bucket, const QString& sender, const QString& text, double now) {
    expire(now);
    if (entries_.empty()) return false;  // the common case: no own line awaits its echo
    const QString who = bare_sender(sender).trimmed();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->bucket == bucket && it->text == text && it->sender.compare(who, Qt::CaseInsensitive) == 0) {
            // One echo absorbs one line: the same text sent twice needs two echoes, and the oldest
            // match goes first.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace orvex::chat
