// The window's login and world entry against the in-process simulator:
// the login page in its row, the login button's guard, the character box,
// the automatic choice after a login, and world entries that are
// superseded or made while a session runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "core/atomic_file.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "core/app_paths.h"
#include "core/json/json_read.h"
#include "core/platform/protected_storage.h"
#include "core/session/launch_env.h"
#include "core/settings/settings_files.h"
#include "tests/ui/login_window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/bridge_signals.h"
#include "ui/login_page.h"
#include "ui/settings_controller.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// A login without an automatic character offers the selection; here it is
// closed without a choice.
class SessionFlow : public LoginWindowTest {
protected:
    // Counts the selections offered in `offered`; each closes without a choice.
    void count_selection_dialogs() {
        w.select_dialog_factory = [this](OrvexMainWindow&, const boost::json::array& chars) {
            ++offered;
            return CharSelectOutcome{false, chars, std::nullopt};
        };
    }
    int offered = 0;
};

}  // namespace

TEST_F(SessionFlow, BlankFieldsWarnAndLeaveTheFlagClear) {
    BoxCloser boxes;
    for (const auto& [user, pass] : {std::pair{"   ", "demo"}, std::pair{"demo", "  "}}) {
        type_account(user, pass);
        page->btn_clientless_login->click();
        ASSERT_TRUE(wait_until([&] { return !boxes.seen.isEmpty(); }, 2000));
        EXPECT_TRUE(boxes.seen.last().startsWith("Hata|Lütfen Account ve Password alanlarını doldurun."));
        EXPECT_FALSE(w._login_in_flight);
        boxes.seen.clear();
    }
    EXPECT_TRUE(sim.requests(sim::GameSimulator::route_login()).empty());
}

TEST_F(SessionFlow, ManualLoginFillsTheBoxAndEntersTheChosenCharacter) {
    // The selection dialog is closed without a choice.
    int dialogs = 0;
    w.select_dialog_factory = [&](OrvexMainWindow&, const boost::json::array& chars) {
        ++dialogs;
        return CharSelectOutcome{false, chars, std::nullopt};
    };
    type_account(" demo", "demo ");
    page->btn_clientless_login->click();
    EXPECT_EQ(w.session_workers_running(), 1);
    ASSERT_TRUE(wait_until([&] { drain(); return page->cmb_characters->count() == 2 && !w._login_in_flight; }, 8000));
    EXPECT_EQ(page->cmb_characters->itemText(0), "Ayla (Lv. 42 - Blader)");
    EXPECT_EQ(page->cmb_characters->itemText(1), "Kaan (Lv. 17 - Archer)");
    EXPECT_EQ(w.characters_data.size(), 2u);
    EXPECT_FALSE(w.channels_data.empty());
    EXPECT_TRUE(log_text().contains("adet karakter,"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(log_text().contains("[+] Karakterler yüklendi. Karakter Seç / Oluştur penceresi açılıyor..."));
    EXPECT_TRUE(log_text().contains("[*] Karakter seçimi iptal edildi."));
    EXPECT_EQ(enter_requests(), 0);

    page->cmb_characters->setCurrentIndex(1);
    page->btn_enter_char->click();
    ASSERT_TRUE(wait_until([&] { drain(); return in_world(); }, 8000));
    EXPECT_EQ(w.selected_char_id, "12");
    EXPECT_EQ(w._last_entered_char_name, "Kaan");
    const auto enters = sim.requests(sim::GameSimulator::route_enter());
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_TRUE(enters[0].request.query.contains("ch=3")) << enters[0].request.query.toStdString();
    EXPECT_EQ(sim.connections_accepted(), 1);
    const auto urls = sim.connection_urls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(QUrlQuery(urls[0]).queryItemValue("ch"), "3") << urls[0].toString().toStdString();
    EXPECT_EQ(w.api->current_channel(), 3);
    EXPECT_TRUE(wait_until([&] { drain(); return w.session_workers_running() == 0; }, 2000));
    EXPECT_TRUE(log_text().contains("[+] Dünya bileti alındı (CH 3)"));

    // In the world: the status bar, the login tiles and the title show what
    // the server reports.
    sim.push(boost::json::object{{"t", "vitals.update"}, {"d", {{"hp", 150}, {"mp", 90}}}});
    ASSERT_TRUE(wait_until([&] { drain(); return w.ws->stats.current_hp == 150; }, 3000));
    w._tick_status_bar();
    // The label keeps its Turkish source beside the text shown.
    EXPECT_EQ(w.lbl_st_state->property("_orvex_i18n_text").toString(), "   Durum: Bağlı");
    EXPECT_TRUE(page->lbl_login_state->styleSheet().contains("#22C55E"));
    EXPECT_TRUE(w.windowTitle().endsWith("  |  Kaan")) << w.windowTitle().toStdString();
    EXPECT_TRUE(w.lbl_st_hp_mp->text().startsWith("HP: 150/")) << w.lbl_st_hp_mp->text().toStdString();
    EXPECT_TRUE(w.lbl_login_hp_mp->text().contains("150")) << w.lbl_login_hp_mp->text().toStdString();

    // The bot runs: buttons, activity and the manager's telemetry follow.
    QTemporaryDir tele;
    ASSERT_TRUE(tele.isValid());
    qputenv("ORVEX_MANAGER_TELEMETRY_FILE", tele.filePath("bot.json").toUtf8());
    w.btn_bot_start->click();
    EXPECT_TRUE(w.is_bot_running);
    EXPECT_EQ(w.btn_bot_start->styleSheet(), "background-color: #166534;");
    w._tick_status_bar();
    EXPECT_TRUE(w.lbl_st_activity->text().contains("⚔️ Farm")) << w.lbl_st_activity->text().toStdString();
    const bool written = wait_until([&] { return read_all(tele.filePath("bot.json")).contains("\"bot_running\": true"); }, 5000);
    qunsetenv("ORVEX_MANAGER_TELEMETRY_FILE");
    EXPECT_TRUE(written) << read_all(tele.filePath("bot.json")).toStdString();
    sim.clear_records();
    w.btn_bot_stop->click();
    EXPECT_TRUE(wait_until([&] { return !sim.frames("move.stop").empty(); }, 3000));
}

TEST_F(SessionFlow, TwoQuickPressesStartOneLogin) {
    sim.set_latency(sim::GameSimulator::route_login(), 400);
    type_account();
    page->btn_clientless_login->click();
    page->btn_clientless_login->click();
    // Enter in the password field takes the same guarded slot.
    QTest::keyClick(page->txt_password, Qt::Key_Return);
    EXPECT_TRUE(w._login_in_flight);
    // The busy cursor shows while the worker runs; the window stays usable.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_TRUE(page->btn_clientless_login->isEnabled());
    ASSERT_TRUE(wait_until([&] { drain(); return !w._login_in_flight; }, 8000));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_login()).size(), 1u);
}

TEST_F(SessionFlow, AutomaticCharacterIsEnteredAfterTheLogin) {
    type_account();
    page->chk_auto_char->setChecked(true);
    page->txt_auto_char->setText("  ayla ");
    page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { drain(); return in_world(); }, 8000));
    EXPECT_EQ(w.selected_char_id, "11");
    EXPECT_EQ(page->cmb_characters->currentIndex(), 0);
    EXPECT_TRUE(log_text().contains("'Ayla' karakteri eşleşti!"));
}

TEST_F(SessionFlow, OnlyTheNewestEntryStartsTheClient) {
    sim.set_latency(sim::GameSimulator::route_enter(), 400);
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    const boost::json::object ayla{{"id", 11}, {"name", "Ayla"}, {"level", 42}};
    const boost::json::object kaan{{"id", 12}, {"name", "Kaan"}, {"level", 17}};
    w._enter_character_world(ayla);
    ASSERT_TRUE(wait_until([&] { return enter_requests() == 1; }, 3000));
    w._enter_character_world(kaan);
    ASSERT_TRUE(wait_until([&] { drain(); return in_world() && w.session_workers_running() == 0; }, 8000));
    drain();
    EXPECT_EQ(sim.connections_accepted(), 1);
    EXPECT_EQ(w.selected_char_id, "12");
}

TEST_F(SessionFlow, EntryWhileConnectedLogsOutBeforeTheNewTicket) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._enter_character_world(boost::json::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
    ASSERT_TRUE(wait_until([&] { drain(); return in_world() && w.session_workers_running() == 0; }, 8000));
    sim.clear_records();
    w._enter_character_world(boost::json::object{{"id", 12}, {"name", "Kaan"}, {"level", 17}});
    ASSERT_TRUE(wait_until([&] { drain(); return enter_requests() == 1 && w.session_workers_running() == 0; }, 10000));
    const auto logouts = sim.frames("world.logout");
    ASSERT_FALSE(logouts.empty());
    const auto enters = sim.requests(sim::GameSimulator::route_enter());
    EXPECT_LE(logouts.front().received_at, enters.front().received_at);
    EXPECT_TRUE(wait_until([&] { drain(); return in_world(); }, 8000));
}

TEST_F(SessionFlow, RefusedChannelsFallBackFollowRedirectsAndTheTraderChannel) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        int times;
        int entered;
    };
    const Case cases[] = {
        {"busy", 409, R"({"code":"ERR_BUSY","retryMs":10})", 3, 1},
        {"redirect", 503, R"({"redirect": 5})", 1, 5},
        {"trader", 409, R"({"code":"ERR_TRADE_MODE"})", 1, 2},
        {"trader, not JSON", 409, "character locked: err_trade (caravan)", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::GameSimulator s;
        ASSERT_TRUE(s.listen());
        OrvexMainWindow win{fake_window_options()};
        win.api = std::make_shared<net::VavUvoApiClient>(s.endpoints());
        ASSERT_NO_THROW(win.api->login("demo", "demo"));
        s.script_enter(3, sim::SimHttpReply::of(c.status, c.body), c.times);
        win._enter_character_world(boost::json::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
        ASSERT_TRUE(wait_until([&] {
            drain();
            return win.ws->state.load() == BotState::IDLE && win.session_workers_running() == 0;
        }, 10000));
        EXPECT_EQ(win.api->current_channel(), c.entered);
        EXPECT_EQ(s.connections_accepted(), 1);
        win.close();
    }
}

TEST_F(SessionFlow, FailedEntryDuringAReconnectAsksForTheNextAttempt) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    QStringList reasons;
    QObject::connect(w.signals.get(), &BridgeSignals::reconnect_retry_signal, &w,
                     [&](const QString& r) { reasons << r; });
    w._in_auto_reconnect = true;
    // A record without an id: every channel refuses it.
    w._enter_character_world(boost::json::object{{"name", "Ayla"}});
    EXPECT_EQ(w.selected_char_id, "None");
    ASSERT_TRUE(wait_until([&] { drain(); return w.session_workers_running() == 0; }, 10000));
    drain();
    EXPECT_EQ(reasons, QStringList{"Dünyaya girilemedi"});
    EXPECT_TRUE(log_text().contains("[-] Dünya Giriş Hatası: "));
    EXPECT_FALSE(in_world());
    w._in_auto_reconnect = false;
}

// A login by hand is no reconnect: it ends a reconnect cycle that is
// waiting (its timer too), so with the automatic choice unticked the user
// gets the selection instead of the character entered last.
TEST_F(SessionFlow, AHandLoginEndsAWaitingReconnect) {
    count_selection_dialogs();
    type_account();
    w._last_entered_char_name = "Ayla";
    w.reconnect_timings.delays_ms = {60000};
    w._schedule_auto_reconnect("Beklenmedik kopma");
    ASSERT_TRUE(w._in_auto_reconnect);
    ASSERT_TRUE(w.reconnect_timer()->isActive());
    for (const bool by_enter : {false, true}) {
        SCOPED_TRACE(by_enter ? "Enter" : "button");
        offered = 0;
        w._in_auto_reconnect = true;  // as a failed reconnect login leaves it
        if (by_enter)
            QTest::keyClick(page->txt_password, Qt::Key_Return);
        else
            page->btn_clientless_login->click();
        EXPECT_FALSE(w._in_auto_reconnect);
        EXPECT_FALSE(w._reconnect_pending);
        EXPECT_FALSE(w.reconnect_timer()->isActive());
        EXPECT_EQ(w._reconnect_attempt, 0);
        ASSERT_TRUE(wait_until([&] { return settled() && !w._login_in_flight; }, 8000));
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(enter_requests(), 0);
    }
}

// A reconnect login that finds no character to enter ends the cycle: the
// next login by hand is a login by hand again.
TEST_F(SessionFlow, AReconnectThatFindsNoCharacterEndsTheCycle) {
    count_selection_dialogs();
    type_account();
    page->chk_auto_char->setChecked(true);
    page->txt_auto_char->setText("Nobody");
    w.reconnect_timings.delays_ms = {10};
    w._schedule_auto_reconnect("Beklenmedik kopma");
    ASSERT_TRUE(wait_until([&] { return !w._reconnect_pending && settled() && !w._login_in_flight; }, 8000));
    ASSERT_EQ(sim.requests(sim::GameSimulator::route_login()).size(), 1u);
    EXPECT_FALSE(w._in_auto_reconnect);
    EXPECT_EQ(offered, 0);  // nobody watches a reconnect
    EXPECT_EQ(enter_requests(), 0);
    EXPECT_TRUE(log_text().contains("[!] 'Nobody' isimli karakter bu hesapta bulunamadı."));
    EXPECT_TRUE(log_text().contains(
        "[!] Yeniden bağlanmada girilecek karakter bulunamadı; otomatik yeniden bağlanma durduruldu."))
        << log_text().toStdString();
    // The next login by hand offers the selection.
    page->chk_auto_char->setChecked(false);
    page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { return settled() && !w._login_in_flight; }, 8000));
    EXPECT_EQ(offered, 1);
}

TEST_F(SessionFlow, LaunchEnvironmentLogsInAndEntersItsCharacter) {
    const std::pair<const char*, const char*> vars[] = {
        {"ORVEX_AUTO_USER", "demo"}, {"ORVEX_AUTO_PASS", "demo"}, {"ORVEX_AUTO_CHAR", "Ayla"}, {"ORVEX_AUTO_LOGIN", "1"},
        {"ORVEX_AUTO_START", "1"}};
    int dialogs = 0;
    w.select_dialog_factory = [&](OrvexMainWindow&, const boost::json::array&) {
        ++dialogs;
        return CharSelectOutcome{};
    };
    // The user's own login, saved by hand earlier in this folder.
    const QByteArray own_login =
        R"({"remember": false, "username": "mine", "password_protected": "", "auto_char": "Mine", "auto_start_bot": false})";
    ASSERT_TRUE(write_file_atomic(settings::config_path(), own_login));
    for (const auto& [k, v] : vars) qputenv(k, v);
    w._apply_manager_launch_env();
    for (const auto& [k, v] : vars) qunsetenv(k);
    EXPECT_EQ(page->txt_username->text(), "demo");
    EXPECT_TRUE(page->chk_auto_char->isChecked());
    EXPECT_TRUE(page->chk_auto_start_bot->isChecked());
    // Nothing happens before the scheduled login.
    EXPECT_TRUE(sim.requests(sim::GameSimulator::route_login()).empty());
    ASSERT_TRUE(wait_until([&] { drain(); return in_world(); }, 10000));
    QElapsedTimer since_in_world;
    since_in_world.start();
    EXPECT_EQ(w.selected_char_id, "11");
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_login()).size(), 1u);
    EXPECT_EQ(dialogs, 0);
    // The engine starts by itself 1.2 s after the client reports it is in.
    EXPECT_FALSE(w.is_bot_running);
    ASSERT_TRUE(wait_until([&] { drain(); return w.is_bot_running; }, 5000));
    EXPECT_GE(since_in_world.elapsed(), 1000);
    // The launch's login values never reach the file: the user's stay byte
    // for byte, the played character's profile is saved as usual.
    ASSERT_TRUE(w._save_account());
    QFile f(settings::config_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    for (const char* line : {"\"remember\": false,\n", "\"username\": \"mine\",\n", "\"password_protected\": \"\",\n",
                             "\"auto_char\": \"Mine\",\n", "\"auto_start_bot\": false,\n"})
        EXPECT_TRUE(saved.contains(line)) << line << saved.toStdString();
    EXPECT_TRUE(saved.contains("\"Ayla\": {"));
}

// A manager-started bot has nobody to answer a box: blank launch values
// schedule no login (which could only ask to fill the fields), just a line.
TEST_F(SessionFlow, BlankLaunchValuesScheduleNoLogin) {
    BoxCloser boxes;
    const std::pair<const char*, const char*> vars[] = {
        {"ORVEX_AUTO_USER", "demo"}, {"ORVEX_AUTO_PASS", "   "}, {"ORVEX_AUTO_LOGIN", "1"}};
    for (const auto& [k, v] : vars) qputenv(k, v);
    w._apply_manager_launch_env();
    for (const auto& [k, v] : vars) qunsetenv(k);
    wait_until([] { return false; }, session::AUTO_LOGIN_DELAY_MS + 300);
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join('|').toStdString();
    EXPECT_TRUE(sim.requests(sim::GameSimulator::route_login()).empty());
    EXPECT_EQ(page->txt_username->text(), "demo");
    EXPECT_EQ(log_text().count("[!] Otomatik giriş yapılmadı: yöneticinin verdiği hesap adı veya şifre boş."), 1);
}

TEST_F(SessionFlow, AnEntryAfterAnUncleanEndWaitsWhileTheServerStillSavesTheCharacter) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    const boost::json::object ayla{{"id", 11}, {"name", "Ayla"}, {"level", 42}};
    w._enter_character_world(ayla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000));
    // The connection vanishes without "world.logout" (unlike a clean stop,
    // after which the next entry is let in at once).
    sim.drop_all();
    ASSERT_TRUE(wait_until([&] { drain(); return w.ws->state.load() == BotState::DISCONNECTED; }, 5000));
    sim.clear_records();
    w._enter_character_world(ayla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 15000));
    EXPECT_GE(enter_requests(), 2);  // refused as busy first, then let in
}

TEST_F(SessionFlow, ClosingWhileAWorkerRunsTakesTheBusyCursorAway) {
    sim.set_latency(sim::GameSimulator::route_login(), 500);
    auto win = std::make_unique<OrvexMainWindow>(fake_window_options());
    win->api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
    auto* p = qobject_cast<LoginPage*>(win->page_login);
    ASSERT_NE(p, nullptr);
    p->txt_username->setText("demo");
    p->txt_password->setText("demo");
    p->btn_clientless_login->click();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // Gone before the worker's posted end could run.
    win.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SessionFlow, TheLoginPagesStartLinesReachTheConsoleOnceInOrder) {
    // Logged while the page was built, before the console existed.
    const QString text = log_text();
    const QStringList lines = LoginPage::start_lines();
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) EXPECT_EQ(text.count(line), 1) << line.toStdString();
    EXPECT_LT(text.indexOf(lines[0]), text.indexOf(lines[1]));
}

TEST_F(SessionFlow, ASaveThatFailsIsLoggedAndTheLoginGoesOnWithTheFlagCleared) {
    // A tab whose settings cannot be gathered makes the account save fail.
    w.settings_ctl->registry().plug("pets", {[]() -> boost::json::value { throw std::runtime_error("tab broke"); },
                                             [](const boost::json::value&) {}, {}});
    page->chk_remember->setChecked(true);
    type_account();
    page->btn_clientless_login->click();
    EXPECT_TRUE(log_text().contains("[-] Ayarlar kaydedilirken hata: ")) << log_text().toStdString();
    ASSERT_TRUE(wait_until([&] { drain(); return page->cmb_characters->count() == 2 && !w._login_in_flight; }, 8000));
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_login()).size(), 1u);
    // Not left set: the next press logs in again.
    page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { drain(); return !w._login_in_flight && settled(); }, 8000));
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_login()).size(), 2u);
}

TEST_F(SessionFlow, AWorldEntryShowsTheBusyCursorWhileItsWorkerRuns) {
    sim.set_latency(sim::GameSimulator::route_enter(), 400);
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._enter_character_world(boost::json::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The window stays usable meanwhile.
    EXPECT_TRUE(page->btn_enter_char->isEnabled());
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A refused login shows in the login page's status tile and the status
// bar with the server's reason, in the user's language, and the log keeps
// its line; the password stays the one of the
// last successful login.
TEST_F(SessionFlow, AWrongPasswordShowsInTheStatusTileAndKeepsTheRememberedPassword) {
    w._apply_language_mode(QStringLiteral("en"), false);
    page->chk_remember->setChecked(true);
    type_account("demo", "demo");
    page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { return settled() && !w._login_in_flight && page->cmb_characters->count() == 2; }, 8000));
    const QString account_file = get_user_data_path(QStringLiteral("account_config.json"));
    const auto stored_password = [&] {
        const QString blob = QString::fromStdString(json::text_of(json::get(read_json_object(account_file), "password_protected")));
        return QString::fromUtf8(_dpapi_unprotect(QByteArray::fromBase64(blob.toLatin1())));
    };
    ASSERT_EQ(stored_password(), "demo");

    type_account("demo", "wrong");
    page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { return settled() && !w._login_in_flight; }, 8000));
    EXPECT_TRUE(log_text().contains("[-] Giriş")) << log_text().toStdString();
    // The server's reason after the window's words, on the tile and in
    // the status bar, both in the language shown.
    EXPECT_EQ(page->lbl_login_state->text(), "Login failed: bad credentials");
    EXPECT_EQ(kept_source(page->lbl_login_state).turkish(), "Giriş başarısız: bad credentials");
    EXPECT_TRUE(page->lbl_login_state->styleSheet().contains("#EF4444"));
    ASSERT_NE(w.lbl_st_state, nullptr);
    EXPECT_EQ(w.lbl_st_state->text(), "   Status: Login failed: bad credentials");
    EXPECT_TRUE(w.lbl_st_state->styleSheet().contains("#EF4444"));
    w._apply_language_mode(QStringLiteral("es"), false);
    EXPECT_EQ(page->lbl_login_state->text(), "Error al iniciar sesión: bad credentials");
    EXPECT_EQ(w.lbl_st_state->text(), "   Estado: Error al iniciar sesión: bad credentials");
    // The press saved the account, but the refused password did not replace
    // the good one, nor does a later save.
    EXPECT_EQ(stored_password(), "demo");
    EXPECT_TRUE(w._save_account());
    EXPECT_EQ(stored_password(), "demo");
    EXPECT_EQ(json::text_of(json::get(read_json_object(account_file), "username")), "demo");

    // A login that succeeds with another password stores it (the account
    // "yeni" has the password "yeni").
    type_account("yeni", "yeni");
    page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { return settled() && !w._login_in_flight; }, 8000));
    EXPECT_EQ(stored_password(), "yeni");
    EXPECT_EQ(json::text_of(json::get(read_json_object(account_file), "username")), "yeni");
}
