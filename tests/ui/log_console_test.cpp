// The console's line append: the block cap kept exactly with the oldest
// lines dropped (also for lines that hold line breaks), and a console that
// took lines while hidden shows them scrollable once it is shown. The
// window's console keeps its lines as sources: a language switch shows
// every kept line again in the new language (names as given), it keeps the
// newest 4,000, and "Copy" copies what is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <vector>

#include "core/i18n/i18n.h"
#include "tests/ui/window_fixture.h"
#include "ui/log_console.h"
#include "ui/main_window.h"

using namespace orvex;

namespace {

TEST(LogConsole, AppendKeepsTheBlockCapAndDropsTheOldestLines) {
    struct Case {
        QStringList lines;
        QString expected;
    };
    const Case cases[] = {
        {{"a", "b"}, "a\nb\n"},
        {{"a", "b", "c", "d", "e"}, "c\nd\ne\n"},
        {{"a", "b", "c", "x\ny"}, "c\nx\ny\n"},
        {{"a", "1\n2\n3\n4\n5"}, "3\n4\n5\n"},
    };
    for (const Case& c : cases) {
        QPlainTextEdit console;
        console.setMaximumBlockCount(4);  // three lines and the empty last block
        for (const QString& l : c.lines) append_console_line(console, l);
        EXPECT_EQ(console.toPlainText(), c.expected) << c.lines.join('|').toStdString();
        EXPECT_LE(console.document()->blockCount(), 4);
    }
}

TEST(LogConsole, LinesTakenWhileHiddenAreScrollableOnceShownAndAVisibleConsoleFollowsTheEnd) {
    QWidget top;
    top.resize(400, 200);
    auto* console = new QPlainTextEdit(&top);
    console->setGeometry(0, 0, 400, 200);
    console->setMaximumBlockCount(500);
    console->hide();
    top.show();
    for (int i = 0; i < 800; ++i) append_console_line(*console, QStringLiteral("[12:00:00] ✨ satır %1").arg(i));
    EXPECT_EQ(console->document()->blockCount(), 500);
    EXPECT_EQ(console->document()->firstBlock().text(), "[12:00:00] ✨ satır 301");
    console->show();
    QApplication::processEvents();
    EXPECT_GT(console->verticalScrollBar()->maximum(), 0);

    append_console_line(*console, QStringLiteral("son"));
    QApplication::processEvents();
    EXPECT_TRUE(console->textCursor().atEnd());
    EXPECT_GT(console->verticalScrollBar()->value(), 0);
}

}  // namespace

namespace {

class LogConsoleLanguage : public ::testing::Test {
protected:
    void SetUp() override { _reset_i18n_for_tests(); }
    void TearDown() override { _reset_i18n_for_tests(); }
};

// The console's lines without the empty block after the last one.
QStringList console_lines(const OrvexMainWindow& w) {
    QStringList lines = w.log_console->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

TEST_F(LogConsoleLanguage, OldLinesFollowEveryLanguageSwitch) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    ASSERT_NE(w.log_console, nullptr);
    w._clear_logs();
    const std::vector<SourceText> logged{
        SourceText(QStringLiteral("[+] Kanal listesi güncellendi ({1} kanal)."), {plain(QStringLiteral("4"))}),
        // Outside text holding places, markup or a Turkish word stays as given.
        SourceText(QStringLiteral("[*] Zaten Kanal {1}'desiniz."), {plain(QStringLiteral("{2}"))}),
        SourceText(QStringLiteral("[-] Kanal geçiş hatası: {1}"), {plain(QStringLiteral("Aktif %1 <b>x</b>"))}),
        // A nested text is rendered in the same language.
        SourceText(QStringLiteral("[-] Kanal geçiş hatası: {1}"), {SourceText(QStringLiteral("Evet"))}),
        // A line written the old way, as one Turkish text.
        SourceText(QStringLiteral("[+] Loglar panoya kopyalandı!")),
    };
    for (const SourceText& t : logged) w._append_log(t);
    ASSERT_EQ(w.console_lines_.size(), int(logged.size()));

    for (const char* lang : {"en", "es", "en", "tr", "ar"}) {
        w._apply_language_mode(QString::fromLatin1(lang), false);
        QStringList want;
        for (const LogLine& l : w.console_lines_.lines()) want << l.stamp + render(l.text, QString::fromLatin1(lang));
        EXPECT_EQ(console_lines(w), want) << lang;
    }
    w._apply_language_mode(QStringLiteral("en"), false);
    const QStringList shown = console_lines(w);
    ASSERT_GE(shown.size(), 5);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("] [+] Channel list updated (4 channels).")));
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("] [*] You are already on channel {2}.")));
    EXPECT_TRUE(shown[2].endsWith(QStringLiteral("] [-] Channel switch error: Aktif %1 <b>x</b>")));
    EXPECT_TRUE(shown[3].endsWith(QStringLiteral("] [-] Channel switch error: Yes")));
    EXPECT_TRUE(shown[4].endsWith(QStringLiteral("] [+] Logs copied to the clipboard!")));
    // A line logged now comes in the current language.
    w._append_log(SourceText(QStringLiteral("[+] Başarıyla Kanal {1}'e geçildi!"), {plain(QStringLiteral("3"))}));
    EXPECT_TRUE(console_lines(w).last().endsWith(QStringLiteral("] [+] Switched to channel 3!")));
}

TEST_F(LogConsoleLanguage, KeepsTheNewestLinesAndShowsTheSameOnesAgain) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    ASSERT_NE(w.log_console, nullptr);
    w._apply_language_mode(QStringLiteral("tr"), false);
    for (int i = 0; i < OrvexMainWindow::LOG_CONSOLE_MAX_BLOCKS + 50; ++i)
        w._append_log(SourceText(QStringLiteral("[+] Kanal listesi güncellendi ({1} kanal)."),
                                 {plain(QString::number(i))}));
    EXPECT_EQ(w.console_lines_.size(), OrvexMainWindow::LOG_CONSOLE_MAX_BLOCKS);
    const QStringList before = console_lines(w);
    ASSERT_GE(before.size(), OrvexMainWindow::LOG_CONSOLE_MAX_BLOCKS - 1);
    EXPECT_TRUE(before.last().endsWith(QStringLiteral("(4049 kanal).")));
    w._apply_language_mode(QStringLiteral("es"), false);
    const QStringList after = console_lines(w);
    // The same window of lines, each in the new language.
    ASSERT_EQ(after.size(), before.size());
    const QStringList kept = w.console_lines_.shown_lines();
    EXPECT_EQ(after, kept.mid(kept.size() - after.size()));
    EXPECT_TRUE(after.last().endsWith(QStringLiteral("] [+] Lista de canales actualizada (4049 canales).")));
    w._clear_logs();
    EXPECT_EQ(w.console_lines_.size(), 0);
    w._apply_language_mode(QStringLiteral("en"), false);
    EXPECT_TRUE(w.log_console->toPlainText().isEmpty());
}

TEST_F(LogConsoleLanguage, CopyCopiesWhatIsShown) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    ASSERT_NE(w.log_console, nullptr);
    w._apply_language_mode(QStringLiteral("es"), false);
    w._append_log(SourceText(QStringLiteral("[*] Zaten Kanal {1}'desiniz."), {plain(QStringLiteral("2"))}));
    const QString shown = w.log_console->toPlainText();
    w._copy_all_logs();
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("[*] Ya está en el canal 2.")));
    EXPECT_TRUE(console_lines(w).last().endsWith(QStringLiteral("[+] ¡Registros copiados al portapapeles!")));
}
