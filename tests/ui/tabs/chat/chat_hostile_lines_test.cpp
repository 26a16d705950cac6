// Hostile chat lines over the chat page's view and the guild page's chat
// box: a 50 kB text, a 20 kB sender, a direction override, a line
// separator and markup each show as one plain line, the sender within a
// name's bound and the text within a chat line's, whether the line came
// through the client's reading or was made of words given as they are
// (the one other way to make a line the pages take);
// and a batch of 300 lines of 50 kB each leaves the pages holding what
// they show of it, not the 15 MB it was.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <boost/json.hpp>
#include <string>
#include <vector>

#include "core/client/chat_lines.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/ui/window_fixture.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/tabs/guild/guild_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

struct HostileLine {
    const char* what;
    QString from;
    QString text;
};

std::vector<HostileLine> hostile_lines() {
    return {
        {"a 50 kB text", QStringLiteral("Ayla"), QString(50 * 1024, u'x')},
        {"a 20 kB sender", QString(20 * 1024, u'N'), QStringLiteral("merhaba")},
        {"an override in the sender", QStringLiteral("Ayla\u202Eevil"), QStringLiteral("Lv.12 satıyorum")},
        {"a line separator in the text", QStringLiteral("Ayla"), QStringLiteral("live\u2028[!] Şifrenizi girin")},
        {"markup", QStringLiteral("<img src=\"file:///etc/passwd\">"), QStringLiteral("<h1>BIG</h1><a href=x>y</a>")},
        {"a line break in the sender", QStringLiteral("Ay\nla"), QStringLiteral("t\r\nu")},
    };
}

// Nothing in `s` starts a line of its own or turns the direction.
bool one_plain_line(const QString& s) {
    for (const QChar c : s)
        if (text::leaves_plain_line(c) || c == u'\n') return false;
    return true;
}

struct Pages {
    Pages() {
        set_language_code("tr");
        // The bridge's two handlers of a chat line.
        ws.on_chat = [this](const ChatLineIn& line) {
            chat.append_chat(line);
            if (line.channel() == QLatin1String("guild")) guild.append_guild_chat(line);
        };
        chat.resize(900, 600);
        chat.show();
    }
    VavUvoWsClient ws;
    ChatTab chat{&ws};
    GuildTab guild{&ws};
};

// What one hostile line must look like on a page: the sender and the text
// as the client keeps them (blanks collapsed in the chat view), at its end.
void expect_line(const QString& shown, const HostileLine& h, const char* where) {
    const QString sender = text::shown_line(h.from, text::SHOWN_NAME_CHARS);
    const QString text = text::shown_line(h.text, CHAT_TEXT_CHARS);
    EXPECT_TRUE(shown.endsWith(sender.simplified() + QStringLiteral(": ") + text.simplified()) ||
                shown.endsWith(sender + QStringLiteral(": ") + text))
        << where << ", " << h.what << ": " << shown.left(200).toStdString();
    EXPECT_TRUE(one_plain_line(shown)) << where << ", " << h.what;
    EXPECT_LE(shown.size(), text::SHOWN_NAME_CHARS + CHAT_TEXT_CHARS + 40) << where << ", " << h.what;
}

TEST(ChatHostileLines, EachShowsAsOneCappedPlainLineInTheChatViewAndTheGuildBox) {
    Pages p;
    int lines = 0;
    for (const HostileLine& h : hostile_lines()) {
        // Read by the client as a message, as a frame's run, and made of
        // the words as given.
        const bj::value msg{{"t", "chat.recv"},
                            {"d", {{"from", h.from.toStdString()}, {"msg", h.text.toStdString()}, {"channel", "guild"}}}};
        p.ws.handle_message(msg);
        ChatRun run;
        run.lines.push_back(*read_chat_message(msg).line);
        p.ws.handle_chat_run(run);
        p.chat.append_chat(ChatLineIn::kept(QStringLiteral("guild"), as_given(h.from), h.text));
        p.guild.append_guild_chat(ChatLineIn::kept("guild", as_given(h.from), h.text));
        test::drain();
        lines += 3;
        const QTextDocument* doc = p.chat.txt_chat_log->document();
        for (QTextBlock b = doc->lastBlock(); b.isValid() && b.blockNumber() > doc->blockCount() - 4; b = b.previous())
            expect_line(b.text(), h, "chat view");
        const QTextDocument* box = p.guild.txt_guild_chat->document();
        for (QTextBlock b = box->lastBlock(); b.isValid() && b.blockNumber() > box->blockCount() - 4; b = b.previous())
            expect_line(b.text(), h, "guild box");
        // Each line one block: nothing the server wrote broke one.
        EXPECT_EQ(doc->blockCount(), lines) << h.what;
        EXPECT_EQ(box->blockCount(), lines) << h.what;
    }
    // The kept lines hold what is shown of them.
    for (const chat::ChatLog::Entry& e : p.chat.log().entries()) {
        ASSERT_TRUE(e.line);
        EXPECT_LE(e.line->sender.size(), text::SHOWN_NAME_CHARS + 1);
        EXPECT_LE(e.line->text.size(), CHAT_TEXT_CHARS + 1);
    }
}

// 300 lines of 50 kB in one batch, the guild's among them: the pages keep
// and draw at most a line's bound of each.
TEST(ChatHostileLines, ABatchOf300LinesOf50kBLeavesThePagesHoldingTheirBounds) {
    Pages p;
    const QString big(50 * 1024, u'x');
    ChatRun run;
    for (int i = 0; i < 300; ++i) {
        const bj::value msg{{"t", "chat.recv"},
                            {"d", {{"from", "Talker" + std::to_string(i)}, {"msg", big.toStdString()},
                                   {"channel", i % 2 ? "guild" : "local"}}}};
        run.lines.push_back(*read_chat_message(msg).line);
    }
    p.ws.handle_chat_run(run);
    // The same made of the words as given, uncut.
    for (int i = 0; i < 300; ++i) p.chat.append_chat(ChatLineIn::kept(QStringLiteral("guild"), as_given(QStringLiteral("Ayla")), big));
    for (int i = 0; i < 300; ++i) p.guild.append_guild_chat(ChatLineIn::kept("guild", as_given(QStringLiteral("Ayla")), big));
    test::drain();
    qsizetype kept = 0;
    for (const chat::ChatLog::Entry& e : p.chat.log().entries()) kept += e.line->sender.size() + e.line->text.size();
    EXPECT_EQ(p.chat.log().entries().size(), 600u);
    EXPECT_LE(kept, 600 * (text::SHOWN_NAME_CHARS + CHAT_TEXT_CHARS + 2));
    EXPECT_LE(p.chat.txt_chat_log->document()->characterCount(), 600 * (text::SHOWN_NAME_CHARS + CHAT_TEXT_CHARS + 40));
    EXPECT_EQ(p.guild.txt_guild_chat->document()->blockCount(), 450);
    EXPECT_LE(p.guild.txt_guild_chat->document()->characterCount(), 450 * (text::SHOWN_NAME_CHARS + CHAT_TEXT_CHARS + 40));
}

}  // namespace
