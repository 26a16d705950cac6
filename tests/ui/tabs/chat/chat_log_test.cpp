// The chat page's widget-free half: channel classification, the escaped
// line, the bounded history with its unread counts, the whisper command,
// the echo book, the once-a-minute time stamp and the auto chat's
// countdown with its clock floor.

#include "ui/tabs/chat/chat_log.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "ui/tabs/chat/auto_chat.h"
#include "ui/tabs/chat/chat_command.h"
#include "core/i18n/i18n.h"

using namespace orvex::chat;

namespace {

TEST(ChatChannels, RawNamesAreFiledByTheTable) {
    struct Case {
        const char* raw;
        const char* display;
        const char* bucket;
    } cases[] = {
        {" PM ", "whisper", "whisper"},  {"Pt", "party", "party"},      {"LONCA", "guild", "guild"},
        {"alliance", "union", "guild"},  {"ally", "ally", "guild"},     {"union", "union", "guild"},
        {"trade", "local", "world"},     {"", "local", "world"},        {"all", "local", "world"},
        {"shout", "global", "world"},    {"broadcast", "notice", "system"}, {"err", "system", "system"},
        {"auction", "system", "system"}, {"partyx", "local", "world"},  {"private", "whisper", "whisper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const Channel ch = normalize_channel(QString::fromUtf8(c.raw));
        EXPECT_EQ(ch.display, QLatin1String(c.display));
        EXPECT_EQ(ch.bucket, QLatin1String(c.bucket));
    }
}

TEST(ChatLine, TagsColoursAndOutsideTextEscaped) {
    orvex::set_language_code("tr");
    EXPECT_EQ(build_line("union", "Kaan", "hi", "12:34"),
              "<span style='color:#7C8BA1;'>[12:34]</span> <span style='color:#C5F773; font-weight:600;'>[BİRLİK]</span> "
              "<b><span style='color:#C5F773;'>Kaan:</span></b> <span style='color:#F1F5F9;'>hi</span>");
    const QString l = build_line("global", "[CH 3] <Bo>", "<b>x</b> & 'y' \"z\"", "01:02");
    EXPECT_TRUE(l.contains("[GLOBAL]"));
    EXPECT_TRUE(l.contains("[CH 3] &lt;Bo&gt;:"));
    EXPECT_TRUE(l.contains("&lt;b&gt;x&lt;/b&gt; &amp; &#x27;y&#x27; &quot;z&quot;"));
    EXPECT_TRUE(build_line("local", "", "", "00:00").contains(">?:</span>"));
    EXPECT_TRUE(build_line("bogus", "a", "b", "00:00").contains("[YEREL]"));
    // The tag and the page's own sender follow the language; the rest stays.
    orvex::set_language_code("en");
    EXPECT_TRUE(build_line("bogus", "a", "b", "00:00").contains("[LOCAL]"));
    EXPECT_TRUE(build_line(ChatLine{"00:00", "party", "Ben", "Ben", true, false}).contains(">Me:</span>"));
    EXPECT_TRUE(build_line(ChatLine{"00:00", "party", "Ben", "Ben", true, false}).contains(">Ben</span>"));
    EXPECT_TRUE(build_line(ChatLine{"00:00", "party", "Ben", "Ben", false, false}).contains(">Ben:</span>"));
    orvex::set_language_code("tr");
}

// A global channel's "[CH n] " label is ours and follows the language;
// the number and the name show as given, and the label is read only on the
// global channel (elsewhere such a name is the server's own).
TEST(ChatLine, ChannelLabelFollowsTheLanguage) {
    struct Case {
        const char* display;
        const char* sender;
        const char* lang;
        const char* shown;
    } cases[] = {
        {"global", "[CH 3] Bora", "tr", "[CH 3] Bora"},
        {"global", "[CH 3] Bora", "vi", "[Kênh 3] Bora"},
        {"global", "[CH 3] Bora", "es", "[Canal 3] Bora"},
        {"global", "[CH 12] [CH 4] {1}", "vi", "[Kênh 12] [CH 4] {1}"},
        {"global", "Bora", "vi", "Bora"},
        {"global", "[CH x] Bora", "vi", "[CH x] Bora"},
        {"local", "[CH 3] Bora", "vi", "[CH 3] Bora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " " + c.sender + " " + c.lang);
        orvex::set_language_code(QString::fromLatin1(c.lang));
        EXPECT_EQ(shown_sender(ChatLine{"00:00", c.display, QString::fromUtf8(c.sender), "x"}), QString::fromUtf8(c.shown));
    }
    orvex::set_language_code("tr");
}

TEST(ChatHistory, ShownCountedSelectedAndCleared) {
    ChatLog log;
    EXPECT_TRUE(log.add("world", "w1", "all"));
    EXPECT_FALSE(log.add("system", "s1", "all"));  // not in the "all" view
    EXPECT_EQ(log.unread("system"), 1);
    EXPECT_EQ(log.unread("all"), 0);
    EXPECT_FALSE(log.add("party", "p1", "guild"));
    EXPECT_FALSE(log.add("world", "w2", "guild"));
    EXPECT_TRUE(log.add("guild", "g1", "guild"));
    EXPECT_EQ(log.select("all"), QStringList({"w1", "p1", "w2", "g1"}));
    EXPECT_EQ(log.select("system"), QStringList({"s1"}));

    // "all" resets every count but the system tab's.
    EXPECT_EQ(log.select_tab("all"), QStringList({"all", "world", "party", "guild", "whisper"}));
    EXPECT_EQ(log.unread("party"), 0);
    EXPECT_EQ(log.unread("system"), 1);
    EXPECT_EQ(log.select_tab("system"), QStringList({"system"}));
    EXPECT_EQ(log.unread("system"), 0);

    log.clear("guild");
    EXPECT_EQ(log.select("all"), QStringList({"w1", "p1", "w2"}));
    log.clear("all");  // the system lines survive
    EXPECT_TRUE(log.select("all").isEmpty());
    EXPECT_EQ(log.select("system"), QStringList({"s1"}));
}

TEST(ChatHistory, TheThousandAndFirstLineDropsTheFirst) {
    ChatLog log;
    for (int i = 0; i < ChatLog::CAPACITY + 1; ++i) log.add("world", QString::number(i), "all");
    ASSERT_EQ(log.entries().size(), size_t(ChatLog::CAPACITY));
    EXPECT_EQ(log.entries().front().html(), "1");
    EXPECT_EQ(log.select("world").size(), ChatLog::CAPACITY);
}

// A filed line keeps its parts; its markup is drawn when read, in the
// language of that moment, as the view draws it.
TEST(ChatHistory, AFiledLinesMarkupIsDrawnWhenRead) {
    ChatLog log;
    const ChatLine line{"09:15", "system", "Sistem", "bakım", true, false};
    EXPECT_FALSE(log.add("system", line, "all"));
    EXPECT_EQ(log.unread("system"), 1);
    orvex::set_language_code("en");
    EXPECT_EQ(log.entries().back().html(), build_line(line));
    EXPECT_TRUE(log.select("system").front().contains("[SYSTEM]"));
    orvex::set_language_code("tr");
    EXPECT_TRUE(log.select("system").front().contains("[SİSTEM]"));
}

// The stamp is formatted once a minute: every instant of one minute gets
// the same text, the next minute (or a clock set back) a new one.
TEST(ChatStamp, OneTextAMinuteAsTheLocalClockShowsIt) {
    const qint64 base = QDateTime(QDate(2026, 3, 14), QTime(21, 7)).toMSecsSinceEpoch();
    MinuteStamp stamp;
    struct Case {
        qint64 at;
        const char* shown;
    } cases[] = {
        {base, "21:07"},         {base + 59'999, "21:07"}, {base + 60'000, "21:08"},
        {base + 3'600'000, "22:07"}, {base + 30'000, "21:07"},  // set back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at - base);
        EXPECT_EQ(stamp.at(c.at), c.shown);
    }
    const QString* first = &stamp.at(base + 1);
    EXPECT_EQ(&stamp.at(base + 2), first);  // formatted once: the same text
}

TEST(ChatBadges, CountOnlyAboveZero) {
    EXPECT_EQ(badge_text("World", 0), "World");
    EXPECT_EQ(badge_text("Parti", 3), "Parti (3)");
}

TEST(WhisperCommand, OnlyTheExactFormsWithNameAndMessage) {
    struct Case {
        const char* msg;
        const char* target;  // nullptr: sent literally
        const char* text;
    } cases[] = {
        {"/w Bob hello there", "Bob", "hello there"},
        {"/pm Bob hi", "Bob", "hi"},
        {"/w Bob    spaced  out", "Bob", "spaced  out"},
        {"/W Bob hi", nullptr, nullptr},
        {"/w", nullptr, nullptr},
        {"/pm", nullptr, nullptr},
        {"/w Bob", nullptr, nullptr},
        {"/w  Bob hi", nullptr, nullptr},  // the name piece is empty
        {"/whisper Bob hi", nullptr, nullptr},
        {"hi /w Bob x", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        const auto w = whisper_command(QString::fromUtf8(c.msg));
        ASSERT_EQ(w.has_value(), c.target != nullptr);
        if (!w) continue;
        EXPECT_EQ(w->target, QLatin1String(c.target));
        EXPECT_EQ(w->text, QLatin1String(c.text));
    }
}

TEST(EchoBook, TheServersEchoIsAbsorbedOnceWithinTenSeconds) {
    EchoBook book;
    book.remember("guild", "Ayla", "selam", 100.0);
    EXPECT_FALSE(book.absorb("party", "Ayla", "selam", 101.0));  // another tab
    EXPECT_FALSE(book.absorb("guild", "Kaan", "selam", 101.0));  // another sender
    EXPECT_FALSE(book.absorb("guild", "Ayla", "selam!", 101.0));
    EXPECT_TRUE(book.absorb("guild", "ayla", "selam", 102.0));
    EXPECT_FALSE(book.absorb("guild", "Ayla", "selam", 102.5));  // only once

    book.remember("world", "Ayla", "hey", 200.0);
    EXPECT_TRUE(book.absorb("world", "[CH 2] Ayla", "hey", 201.0));  // a numbered channel's prefix
    book.remember("whisper", "→ Bora", "psst", 300.0);
    EXPECT_FALSE(book.absorb("whisper", "→ Bora", "psst", 310.5));  // too late
    book.remember("world", "", "nameless", 400.0);
    EXPECT_EQ(book.size(), 0);
}

TEST(EchoBook, HoldsAtMost32) {
    EchoBook book;
    for (int i = 0; i < 40; ++i) book.remember("world", "Ayla", QString::number(i), 10.0);
    EXPECT_EQ(book.size(), EchoBook::ECHO_CAPACITY);
    EXPECT_FALSE(book.absorb("world", "Ayla", "0", 10.0));
    EXPECT_TRUE(book.absorb("world", "Ayla", "39", 10.0));
}

TEST(AutoChatClock, CountsDownAndHoldsTheFloorOnTheClock) {
    EXPECT_EQ(safe_interval_sec(3), 600);
    EXPECT_EQ(countdown_text(600).turkish(), "Aktif • Sonraki: 10:00");
    EXPECT_EQ(countdown_text(599).turkish(), "Aktif • Sonraki: 09:59");
    EXPECT_EQ(countdown_text(1440 * 60).turkish(), "Aktif • Sonraki: 24:00:00");
    EXPECT_EQ(countdown_text(-4).turkish(), "Aktif • Sonraki: 00:00");
    EXPECT_EQ(render(countdown_text(599), "en"), "Active • Next: 09:59");

    AutoChatClock c;
    c.restart(3);
    c.sent(0.0);
    EXPECT_FALSE(c.tick(599.0));
    EXPECT_FALSE(c.tick(599.5));
    // The count is at its end but the clock says 599.8 s since the last
    // send (a burst of late ticks): it waits.
    EXPECT_FALSE(c.tick(599.8));
    EXPECT_EQ(c.remaining(), 1);
    EXPECT_TRUE(c.tick(600.0));

    AutoChatClock fresh;  // nothing sent yet: no floor
    fresh.restart(1);
    EXPECT_TRUE(fresh.tick(0.0));
}

}  // namespace
