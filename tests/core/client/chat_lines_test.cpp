// The chat lines as the socket thread and the dispatcher read them: a
// hostile sender or text is kept as one plain line within its bound, a
// character outside the basic plane never cut in half, and a frame's
// consecutive lines make one run.

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/client/chat_lines.h"
#include "core/json/json_writer.h"
#include "core/net/ws_frame.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {
namespace {

namespace bj = boost::json;

bj::value chat(const std::string& from, const std::string& text, const char* channel = "local") {
    return bj::object{{"t", "chat.recv"}, {"d", bj::object{{"from", from}, {"msg", text}, {"channel", channel}}}};
}

bool one_plain_line(const QString& s) {
    for (const QChar c : s)
        if (text::leaves_plain_line(c)) return false;
    return true;
}

qsizetype code_points(const QString& s) { return QStringView(s).toUcs4().size(); }

struct HostileLine {
    const char* what;
    std::string from;
    std::string text;
    QString sender;  // as kept
    QString kept;    // the text as kept
};

std::vector<HostileLine> hostile_lines() {
    const std::string big(50 * 1024, 'x');
    const std::string wide(20 * 1024, 'N');
    // Each face two UTF-16 units: the cut must fall between two of them.
    std::string faces;
    for (int i = 0; i < 500; ++i) faces += "\xF0\x9F\x98\x80";
    QString faces_kept;
    for (int i = 0; i < CHAT_TEXT_CHARS; ++i) faces_kept += QString::fromUtf8("\xF0\x9F\x98\x80");
    return {
        {"a 50 kB text", "Ayla", big, QStringLiteral("Ayla"), QString(CHAT_TEXT_CHARS, u'x') + QChar(0x2026)},
        {"a 20 kB sender", wide, "hi", QString(text::SHOWN_NAME_CHARS, u'N') + QChar(0x2026), QStringLiteral("hi")},
        {"an override in the sender", "Ayla\xE2\x80\xAE" "evil", "Lv.12", QStringLiteral("Ayla evil"), QStringLiteral("Lv.12")},
        {"a line separator in the text", "Ayla", "one\xE2\x80\xA8[!] two", QStringLiteral("Ayla"), QStringLiteral("one [!] two")},
        {"markup", "<b>Ayla</b>", "<img src=x>", QStringLiteral("<b>Ayla</b>"), QStringLiteral("<img src=x>")},
        {"faces past the cap", "Ayla", faces, QStringLiteral("Ayla"), faces_kept + QChar(0x2026)},
        // Plain ASCII at the cap's edges, and the ASCII controls the table
        // of a character's kind is not asked for.
        {"an ASCII text of exactly the cap", "Ayla", std::string(CHAT_TEXT_CHARS, 'y'), QStringLiteral("Ayla"),
         QString(CHAT_TEXT_CHARS, u'y')},
        {"an ASCII text one past the cap", "Ayla", std::string(CHAT_TEXT_CHARS + 1, 'y'), QStringLiteral("Ayla"),
         QString(CHAT_TEXT_CHARS, u'y') + QChar(0x2026)},
        {"ASCII controls", "Ay\x7Fla", "a\tb\x01" "c\x1F", QStringLiteral("Ay la"), QStringLiteral("a b c ")},
    };
}

TEST(ChatLineReading, AHostileLineIsKeptAsOnePlainLineWithinItsBounds) {
    for (const HostileLine& h : hostile_lines()) {
        const ChatMessageRead r = read_chat_message(chat(h.from, h.text));
        ASSERT_TRUE(r.taken && r.line) << h.what;
        EXPECT_EQ(r.line->sender().turkish(), h.sender) << h.what;
        EXPECT_EQ(r.line->text(), h.kept) << h.what;
        for (const QString& s : {r.line->sender().turkish(), r.line->text()}) {
            EXPECT_TRUE(one_plain_line(s)) << h.what;
            EXPECT_FALSE(s.back().isHighSurrogate()) << h.what;
        }
        EXPECT_LE(code_points(r.line->sender().turkish()), text::SHOWN_NAME_CHARS + 1) << h.what;
        EXPECT_LE(code_points(r.line->text()), CHAT_TEXT_CHARS + 1) << h.what;
        // Kept twice is kept once.
        EXPECT_EQ(kept_chat_text(r.line->text()), r.line->text()) << h.what;
        EXPECT_EQ(kept_chat_label(r.line->sender().turkish()), r.line->sender().turkish()) << h.what;
    }
}

// A line the pages take is one the reader or `kept` made: nothing else
// builds one, so no page cuts it again.
static_assert(!std::is_constructible_v<ChatLineIn, QString, SourceText, QString>);
static_assert(!std::is_constructible_v<ChatLineIn, QString, QString, bool, QString>);
static_assert(!std::is_aggregate_v<ChatLineIn>);

// A line made of words given as they are keeps them as the reader does: a
// name as given as a label, the client's own word as it is.
TEST(ChatLineReading, ALineMadeOfGivenWordsIsKeptAsTheReaderKeepsOne) {
    const QString wide(300, u'N');
    const QString cut = QString(text::SHOWN_NAME_CHARS, u'N') + QChar(0x2026);
    const QString big(50 * 1024, u'x');
    const QString big_kept = QString(CHAT_TEXT_CHARS, u'x') + QChar(0x2026);
    struct Case {
        const char* what;
        SourceText sender;
        QString text;
        bool given;
        QString sender_kept;
        QString text_kept;
    };
    const Case cases[] = {
        {"a long name", as_given(wide), QStringLiteral("hi"), true, cut, QStringLiteral("hi")},
        {"a whisper's label", as_given(QStringLiteral("→ ") + wide), QStringLiteral("hi"), true, QStringLiteral("→ ") + cut,
         QStringLiteral("hi")},
        {"an override and a break", as_given(QStringLiteral("Ay\u202Ela")), QStringLiteral("a\nb\u2028c"), true,
         QStringLiteral("Ay la"), QStringLiteral("a b c")},
        {"the client's own word, a long text", SourceText(QStringLiteral("Sistem")), big, false, QStringLiteral("Sistem"),
         big_kept},
    };
    for (const Case& c : cases) {
        const ChatLineIn line = ChatLineIn::kept(QStringLiteral("guild"), c.sender, c.text);
        EXPECT_EQ(line.channel(), QStringLiteral("guild")) << c.what;
        EXPECT_EQ(line.sender_given(), c.given) << c.what;
        EXPECT_EQ(line.sender_text(), c.sender_kept) << c.what;
        EXPECT_EQ(line.sender().turkish(), c.sender_kept) << c.what;
        EXPECT_EQ(line.text(), c.text_kept) << c.what;
    }
}

// The client's prefixes stay whole; the name after them is cut as a name.
TEST(ChatLineReading, ALabelsPrefixStaysAndItsNameIsCut) {
    const std::string wide(300, 'N');
    const QString cut = QString(text::SHOWN_NAME_CHARS, u'N') + QChar(0x2026);
    const bj::value global{{"t", "chat.recv"}, {"d", {{"from", wide}, {"msg", "m"}, {"channel", "global"}, {"ch", 7}}}};
    EXPECT_EQ(read_chat_message(global).line->sender().turkish(), QStringLiteral("[CH 7] ") + cut);
    const bj::value sent{{"t", "chat.pm"}, {"d", {{"peer", wide}, {"text", "m"}, {"out", true}}}};
    EXPECT_EQ(read_chat_message(sent).line->sender().turkish(), QStringLiteral("→ ") + cut);
    for (const QString& label : {QStringLiteral("[CH 7] ") + QString(300, u'N'), QStringLiteral("→ ") + QString(300, u'N')}) {
        const QString kept = kept_chat_label(label);
        EXPECT_TRUE(kept.endsWith(cut)) << kept.toStdString();
        EXPECT_EQ(kept_chat_label(kept), kept);
    }
    // A bracket that is no channel's is part of the name.
    EXPECT_EQ(kept_chat_label(QStringLiteral("[CH x] ") + QString(300, u'N')).size(), text::SHOWN_NAME_CHARS + 1);
}

// What the socket thread takes: chat lines and whispers with their text;
// a whisper by key, another type or data that is no record stays for the
// dispatcher. A line without text is taken and yields nothing.
TEST(ChatLineReading, TheReaderTakesOnlyTheLinesItCanReadAlone) {
    struct Case {
        const char* frame;
        bool taken;
        bool line;
    };
    const Case cases[] = {
        {R"({"t": "chat.recv", "d": {"from": "A", "msg": "m"}})", true, true},
        {R"({"t": "chat.recv", "d": {"from": "A", "msg": ""}})", true, false},
        {R"({"t": "chat.recv", "d": [1]})", false, false},
        {R"({"t": "chat.pm", "d": {"peer": "A", "text": "m"}})", true, true},
        {R"({"t": "chat.pm", "d": {"peer": "A", "key": "sys.greet"}})", false, false},
        {R"({"t": "sys.notice", "d": {"text": "m"}})", false, false},
        {R"({"d": {"msg": "m"}})", false, false},
    };
    for (const Case& c : cases) {
        const ChatMessageRead r = read_chat_message(bj::parse(c.frame));
        EXPECT_EQ(r.taken, c.taken) << c.frame;
        EXPECT_EQ(r.line.has_value(), c.line) << c.frame;
    }
}

// A frame's consecutive lines are one run, in order; another message closes
// the run before it.
TEST(ChatLineReading, AFramesConsecutiveLinesMakeOneRunEach) {
    std::vector<QString> runs;
    const auto reader = chat_run_reader([&](const ChatRun& run) {
        QString r;
        for (const ChatLineIn& l : run.lines) r += l.text();
        runs.push_back(r);
    });
    std::vector<std::string> order;
    bj::array frame{chat("A", "1"), chat("A", "2"), bj::object{{"t", "zz.x"}}, chat("A", "3")};
    net::for_each_read(
        json::dump_compact(frame), reader.get(), [&](bj::value&& m) { order.push_back(json::text_of(json::get(m, "t"))); },
        [&](std::function<void()>&& job) {
            order.push_back("run");
            job();
        });
    EXPECT_EQ(order, (std::vector<std::string>{"run", "zz.x", "run"}));
    EXPECT_EQ(runs, (std::vector<QString>{QStringLiteral("12"), QStringLiteral("3")}));
}

}  // namespace
}  // namespace orvex
