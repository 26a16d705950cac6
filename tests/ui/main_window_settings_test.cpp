// The window's settings glue: one console inside the settings page, the
// account save and load through the login widgets, the language switch
// and the death log.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/window_fixture.h"
#include "ui/bridge_signals.h"
#include "ui/login_page.h"
#include "ui/settings_controller.h"
#include "ui/settings_page.h"

using namespace orvex;

namespace {

MainWindowOptions options_with_login() {
    MainWindowOptions o = test::fake_window_options();
    o.page_factories["page_login"] = [](OrvexMainWindow& w) { return new LoginPage(&w); };
    return o;
}

LoginPage* login_of(OrvexMainWindow& w) { return qobject_cast<LoginPage*>(w.page_login); }

}  // namespace

TEST(MainWindowSettings, SettingsPageHoldsTheOneConsoleWithTheBootLines) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    // A damaged account file is logged while the page is built; the line
    // must reach the console that ends up on the page.
    QDir().mkpath(home.file("data"));
    test::write_all(home.file("data/account_config.json"), "{ not json");
    OrvexMainWindow w(options_with_login());
    auto* page = qobject_cast<SettingsPage*>(w.stacked_pages->widget(17));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w.page_settings, page);
    EXPECT_EQ(w.log_console, page->log_console);
    EXPECT_EQ(w.chk_show_logs, page->chk_show_logs);
    EXPECT_EQ(w.cmb_language, page->cmb_language);
    EXPECT_EQ(w.settings_subtabs, page->settings_subtabs);
    // Every kept line, those from before the page included, is on the console.
    ASSERT_FALSE(w.console_lines_.shown_lines().isEmpty());
    EXPECT_EQ(page->log_console->toPlainText(), w.console_lines_.shown_lines().join('\n') + '\n');
    EXPECT_EQ(w.findChildren<QPlainTextEdit*>().size(), 1);
    w._append_log("after the page");
    EXPECT_TRUE(page->log_console->toPlainText().endsWith("] after the page\n"));
    _reset_i18n_for_tests();
}

TEST(MainWindowSettings, AccountSaveAndLoadGoThroughTheLoginWidgets) {
    test::ScopedLook look;  // the stored light look is applied
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    const QString config = home.file("data/account_config.json");
    {
        OrvexMainWindow w(options_with_login());
        LoginPage* login = login_of(w);
        ASSERT_NE(login, nullptr);
        login->chk_remember->setChecked(true);
        login->txt_username->setText("kullanici");
        login->txt_password->setText("gizli-parola");
        login->txt_auto_char->setText("Gölge");
        login->chk_auto_start_bot->setChecked(true);
        w._apply_theme_mode("light", false);
        ASSERT_TRUE(w._save_account());
        const auto o = json::read_file(config.toStdString())->get_object();
        EXPECT_EQ(o.at("theme").as_string(), "light");
        // The password never lies in the file as typed.
        EXPECT_FALSE(test::read_all(config).contains("gizli-parola"));
    }
    const QByteArray before = test::read_all(config);
    OrvexMainWindow w(options_with_login());
    LoginPage* login = login_of(w);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->txt_username->text(), "kullanici");
    EXPECT_EQ(login->txt_password->text(), "gizli-parola");
    EXPECT_EQ(login->txt_auto_char->text(), "Gölge");
    EXPECT_TRUE(login->chk_auto_start_bot->isChecked());
    EXPECT_TRUE(w._current_theme.isEmpty() || w._current_theme == "dark");  // the theme waits for the loop
    test::drain();
    EXPECT_EQ(w._current_theme, "light");
    EXPECT_EQ(test::read_all(config), before);  // loading writes nothing back
    _reset_i18n_for_tests();
}

TEST(MainWindowSettings, LanguageSwitchSelectsThePagesItemAndSaves) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    OrvexMainWindow w(options_with_login());
    w._apply_language_mode("en", true);
    ASSERT_NE(w.cmb_language, nullptr);
    EXPECT_EQ(w.cmb_language->currentData().toString(), "en");
    const auto o = json::read_file(home.file("data/account_config.json").toStdString())->get_object();
    EXPECT_EQ(o.at("language").as_string(), "en");
    _reset_i18n_for_tests();
}

TEST(MainWindowSettings, PlayerDeathIsRecordedDrawnAndCounted) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    OrvexMainWindow w(options_with_login());
    DeathRecord rec;
    rec.ts = "2026-01-02 03:04:05";
    rec.char_name = "Gölge";
    rec.killer = "Kurt";
    rec.zone = "jangan";
    Q_EMIT w.signals->player_death_signal(rec);
    test::drain();
    ASSERT_EQ(w.death_count(), 1u);
    auto* page = qobject_cast<SettingsPage*>(w.page_settings);
    ASSERT_NE(page, nullptr);
    // The manager's record counts the deaths of the character played.
    EXPECT_EQ(w.manager_telemetry_record("x").deaths, 0);  // none in the game yet
    w.ws->stats.name = QStringLiteral("Gölge");
    EXPECT_EQ(w.manager_telemetry_record("x").deaths, 1);
    w.ws->stats.name = QStringLiteral("Kaan");
    EXPECT_EQ(w.manager_telemetry_record("x").deaths, 0);
    // Drawn once the death-log sub-tab is shown.
    EXPECT_EQ(page->tbl_death_logs->rowCount(), 0);
    page->settings_subtabs->setCurrentIndex(1);
    ASSERT_EQ(page->tbl_death_logs->rowCount(), 1);
    EXPECT_EQ(page->tbl_death_logs->item(0, 2)->text(), "Kurt");
    EXPECT_EQ(w.settings_ctl->death_log().records().at(0).as_object().at("killer").as_string(), "Kurt");
    _reset_i18n_for_tests();
}
