// The main window's rows of the Return table: Ctrl+Q while the bot runs
// asks, and Return answers No; with the bot stopped it closes at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QKeySequence>
#include <QTest>

#include "tests/test_support.h"
#include "tests/ui/enter_cases.h"
#include "tests/ui/window_fixture.h"

namespace orvex::test {

namespace {

// The user's "quit": the platform's quit keys (Ctrl+Q on Linux desktops)
// on the active window, or, where the platform names none (the offscreen
// one), the menu's "Çıkış" that carries them.
void press_quit(OrvexMainWindow& w) {
    const QKeySequence keys = w.act_file_exit->shortcut();
    if (keys.isEmpty()) {
        w.act_file_exit->trigger();
        return;
    }
    QTest::keySequence(&w, keys);
}

}  // namespace

std::vector<EnterCase> quit_cases() {
    return {
        {"Ctrl+Q while the bot runs asks, and Return answers No", {}, {"Çıkış"},
         [](const ReturnOnModals& press) {
             ScopedUserDir home;
             OrvexMainWindow w(fake_window_options());
             w.show();
             w.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
             w.is_bot_running = true;  // what a start in the world sets
             press_quit(w);
             EXPECT_FALSE(w.closing());
             EXPECT_TRUE(w.is_bot_running);
             EXPECT_TRUE(w.isVisible());
             ASSERT_EQ(press.texts.size(), 1);
             EXPECT_EQ(press.texts[0], "Bot şu anda çalışıyor. Bot durdurulup ORVEX kapatılsın mı?");
             w.is_bot_running = false;
         }},
        {"Ctrl+Q with the bot stopped closes at once", {}, {},
         [](const ReturnOnModals&) {
             ScopedUserDir home;
             OrvexMainWindow w(fake_window_options());
             w.show();
             w.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
             press_quit(w);
             EXPECT_TRUE(w.closing());
         }},
    };
}

}  // namespace orvex::test
