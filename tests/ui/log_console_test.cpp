// The console's line append: the block cap kept exactly with the oldest
// lines dropped (also for lines that hold line breaks), and a console that
// took lines while hidden shows them scrollable once it is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "ui/log_console.h"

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
