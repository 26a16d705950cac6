// The manager's window over real ORVEX processes against the loopback
// simulator: a person's clicks on Start All, a card's stop, an edit and a
// removal while bots run, and Exit.

#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "manager/character_card.h"
#include "manager/demo_profiles.h"
#include "manager/manager_window.h"
#include "manager/profile_store.h"
#include "tests/manager/live_supervisor.h"
#include "tests/manager/update_check_cases.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "tests/tour/demo_sim_process.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

namespace bj = boost::json;

// The bot program built beside the tests.
QString built_bot_program() {
    const QString dir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    return QDir::cleanPath(dir + QStringLiteral("/../app/ORVEX"));
}

sim::SimWorld world_with_accounts(int n) {
    sim::SimWorld w = sim::SimWorld::demo();
    const bj::object model = w.accounts.at(0).characters.at(0).as_object();
    for (int i = 1; i <= n; ++i) {
        sim::SimAccount a;
        a.user_id = QStringLiteral("demo%1").arg(i);
        a.password = QStringLiteral("demo");
        bj::object c = model;
        c["id"] = 100 + i;
        c["name"] = QStringLiteral("Demo%1").arg(i).toStdString();
        c["refObjId"] = 2000 + i;
        a.characters.push_back(c);
        w.accounts.push_back(std::move(a));
    }
    return w;
}

int logouts(const sim::GameSimulator& s) { return int(s.frames(QStringLiteral("world.logout")).size()); }

bool has_line(const OrvexManagerWindow& w, const QString& part) {
    for (const QString& l : w._shown_event_logs())
        if (l.contains(part)) return true;
    return false;
}

// The demo world as ./scripts/run starts it: the simulator through
// scripts/demo-sim from this build folder, with `accounts` accounts
// demo1..demoN beside the demo account.
struct DemoWorld {
    int accounts = 0;
};

// A manager window over real bots of the built program, run from a scratch
// folder (their data goes there) against a loopback simulator: the
// in-process one with `accounts` demo accounts, or the demo world's.
class LiveManager {
public:
    LiveManager(int accounts, std::vector<BotProfile> profiles)
        : in_process(std::make_unique<sim::GameSimulator>(sim::SimConfig{}, world_with_accounts(accounts))) {
        if (in_process->listen()) open(in_process->endpoints(), std::move(profiles));
    }
    LiveManager(DemoWorld world, std::vector<BotProfile> profiles)
        : demo(std::make_unique<test::DemoSimProcess>(test::source_dir() + QStringLiteral("/scripts/demo-sim"),
                                                      QStringLiteral(ORVEX_MANAGER_TESTS_BUILD_DIR))) {
        if (!demo->start({QStringLiteral("--accounts"), QString::number(world.accounts)})) return;
        // The bots read the simulator's own pack from their data folder.
        if (!QDir().mkpath(home.file(QStringLiteral("data"))) ||
            !QFile::link(demo->pack_path(), home.file(QStringLiteral("data/assets.pack"))))
            return;
        open(demo->endpoints(), std::move(profiles));
    }
    static bool bot_built() { return QFileInfo(built_bot_program()).isExecutable(); }
    bool online(const QString& uid) const { return w->card(uid)->lbl_conn->text() == QStringLiteral("Online"); }
    // Why the fixture is not ready (the demo simulator's output).
    std::string error() { return demo ? (demo->error() + demo->output()).toStdString() : std::string(); }

    std::unique_ptr<sim::GameSimulator> in_process;
    std::unique_ptr<test::DemoSimProcess> demo;
    std::unique_ptr<test::ScopedGameEndpoints> at_sim;
    test::ScopedUserDir home;
    test::ScopedDataHome data_home;
    std::vector<BotProfile> ps;
    std::deque<std::optional<BotProfile>> dialog;
    std::vector<std::pair<QMessageBox::Icon, QString>> told;
    std::vector<int> quits;
    std::unique_ptr<OrvexManagerWindow> w;
    bool ready = false;

private:
    void open(const net::GameEndpoints& endpoints, std::vector<BotProfile> profiles) {
        at_sim = std::make_unique<test::ScopedGameEndpoints>(endpoints);
        const QString linked = home.file(QStringLiteral("ORVEX"));
        if (::link(QFile::encodeName(built_bot_program()).constData(), QFile::encodeName(linked).constData()) != 0)
            return;
        ProfileStore store(home.file(QStringLiteral("data/manager_profiles.dat")));
        store.profiles() = std::move(profiles);
        if (!store.save()) return;
        ps = store.profiles();

        ManagerWindowOptions o;
        o.supervisor.bot_program = linked;
        o.supervisor.policy.stop_kill_after_s = test::REAL_BOT_STOP_KILL_AFTER_S;
        o.tray_available = [] { return false; };
        o.ask = [](QWidget*, const QString&, const QString&) { return QMessageBox::Yes; };
        o.tell = [this](QWidget*, QMessageBox::Icon icon, const QString&, const QString& text) {
            told.emplace_back(icon, text);
        };
        o.profile_dialog = [this](QWidget*, const QString&, const BotProfile*,
                                  const std::vector<BotProfile>&) -> std::optional<BotProfile> {
            if (dialog.empty()) return std::nullopt;
            auto r = dialog.front();
            dialog.pop_front();
            return r;
        };
        o.quit = [this](int code) { quits.push_back(code); };
        w = std::make_unique<OrvexManagerWindow>(QStringLiteral("en"), QIcon(), std::move(o));
        w->supervisor().set_launch_delay_sec(1);
        w->show();
        ready = QTest::qWaitForWindowExposed(w.get());
    }
};

TEST(ManagerWindowE2E, StartStopEditRemoveAndExitOverRealBots) {
    if (!LiveManager::bot_built()) GTEST_SKIP() << "no bot program at " << built_bot_program().toStdString();
    LiveManager live(4, make_demo_profiles(3));
    ASSERT_TRUE(live.ready);
    sim::GameSimulator& s = *live.in_process;
    OrvexManagerWindow& w = *live.w;
    const std::vector<BotProfile>& ps = live.ps;
    std::deque<std::optional<BotProfile>>& dialog = live.dialog;
    std::vector<int>& quits = live.quits;

    // 1. Start All: each card goes "Starting..." and then "Online".
    QTest::mouseClick(w.btn_start_all, Qt::LeftButton);
    EXPECT_EQ(w.card(ps[0].uid)->lbl_conn->text(), QStringLiteral("Starting..."));
    ASSERT_TRUE(test::wait_until(
        [&] {
            for (const auto& p : ps)
                if (w.card(p.uid)->lbl_conn->text() != QStringLiteral("Online")) return false;
            return true;
        },
        120000))
        << w._shown_event_logs().back().toStdString();
    for (const auto& p : ps) {
        manager::CharacterCard* c = w.card(p.uid);
        EXPECT_EQ(c->lbl_name->text(), p.char_name);
        EXPECT_NE(c->lbl_lvl->text(), QStringLiteral("Level: —"));
        EXPECT_NE(c->lbl_zone->text(), QStringLiteral("—"));
        EXPECT_NE(c->lbl_hp->text(), QStringLiteral("HP: — / —"));
        EXPECT_NE(c->lbl_gold->text(), QStringLiteral("Gold: —"));
    }
    const QString up0 = w.card(ps[0].uid)->lbl_uptime->text();
    ASSERT_TRUE(test::wait_until([&] { return w.card(ps[0].uid)->lbl_uptime->text() != up0; }, 5000));
    EXPECT_EQ(w.lbl_footer_slots->text(), QStringLiteral("Slots: 3"));

    // 2. One card's stop: its logout, then "Offline" with its last figures.
    const int before = logouts(s);
    const QString level0 = w.card(ps[0].uid)->lbl_lvl->text();
    QTest::mouseClick(w.card(ps[0].uid)->btn_run, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return !w.supervisor().is_running(ps[0].uid); }, 30000));
    // The bot ends a short pause after its logout, without an answer: the
    // simulator's thread may read the frame after the exit is seen here.
    EXPECT_TRUE(test::wait_until([&] { return logouts(s) > before; }, 10000));
    EXPECT_EQ(logouts(s), before + 1);
    ASSERT_TRUE(test::wait_until([&] { return w.card(ps[0].uid)->lbl_conn->text() == QStringLiteral("Offline"); }));
    EXPECT_EQ(w.card(ps[0].uid)->lbl_lvl->text(), level0);

    // 3. Edit a running profile: it keeps running; its next start uses the
    // new account.
    BotProfile edited = ps[1];
    edited.vavuvo_user = QStringLiteral("demo4");
    edited.char_name = QStringLiteral("Demo4");
    dialog.push_back(edited);
    w._edit_profile(ps[1].uid);
    EXPECT_TRUE(w.supervisor().is_running(ps[1].uid));
    QTest::mouseClick(w.card(ps[1].uid)->btn_run, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return !w.supervisor().is_running(ps[1].uid); }, 30000));
    s.clear_records();
    QTest::mouseClick(w.card(ps[1].uid)->btn_run, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until(
        [&] { return w.card(ps[1].uid)->lbl_conn->text() == QStringLiteral("Online"); }, 120000));
    bool new_account = false;
    for (const auto& r : s.requests(sim::GameSimulator::route_login()))
        new_account |= r.request.body.contains("demo4");
    EXPECT_TRUE(new_account);
    EXPECT_EQ(w.card(ps[1].uid)->lbl_name->text(), QStringLiteral("Demo4"));

    // 4. Remove a running profile from its context menu.
    const int before_remove = logouts(s);
    auto menu = w.card(ps[2].uid)->make_context_menu();
    menu->actions().back()->trigger();
    menu.reset();
    EXPECT_FALSE(w.card(ps[2].uid));
    ASSERT_TRUE(test::wait_until([&] { return logouts(s) == before_remove + 1; }, 10000));
    ASSERT_TRUE(test::wait_until([&] { return has_line(w, QStringLiteral("⏹ ")); }, 30000));
    EXPECT_TRUE(has_line(w, QStringLiteral("- Demo 3 removed.")));  // the window shows English

    // 5. Exit with a bot running, answered Yes: it logs out, no kill, and
    // the window closes and ends the loop. (The close's bound when no bot
    // ends is ManagerWindow.CloseIsBoundedWhenEveryBotIgnoresTheRequest's.)
    const int before_exit = logouts(s);
    ASSERT_EQ(w._running_count(), 1);
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w.btn_exit, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return !quits.empty(); }, 30000));
    test::timed_figure("Exit to quit", t.elapsed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(test::wait_until([&] { return logouts(s) > before_exit; }, 10000));  // as in step 2
    EXPECT_EQ(logouts(s), before_exit + 1);
    EXPECT_FALSE(has_line(w, QStringLiteral("; ended)")));  // no bot was killed
    EXPECT_EQ(w._running_count(), 0);
}

// Two profiles on one account with Start All: one bot goes online, the
// other is refused with one line and never logs in. The user's own login
// in the folder's account file stays byte for byte through Start All and
// Stop All of bots the manager started with its launch values.
TEST(ManagerWindowE2E, OneBotPerAccountAndTheUsersLoginStays) {
    if (!LiveManager::bot_built()) GTEST_SKIP() << "no bot program at " << built_bot_program().toStdString();
    std::vector<BotProfile> profiles = make_demo_profiles(2);
    BotProfile dup = BotProfile::make(QStringLiteral("Dup"), QStringLiteral(" DEMO1 "), QStringLiteral("demo"));
    dup.start_minimized = true;
    profiles.push_back(dup);
    LiveManager live(2, profiles);
    ASSERT_TRUE(live.ready);
    OrvexManagerWindow& w = *live.w;
    const std::vector<BotProfile>& ps = live.ps;

    const QString account_file = live.home.file(QStringLiteral("data/account_config.json"));
    const QByteArray own =
        "{\n  \"remember\": false,\n  \"username\": \"mine\",\n  \"password_protected\": \"\",\n"
        "  \"auto_char\": \"Mine\",\n  \"auto_start_bot\": false\n}\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(account_file).absolutePath()));
    test::write_all(account_file, own);

    QTest::mouseClick(w.btn_start_all, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return live.online(ps[0].uid) && live.online(ps[1].uid); }, 120000))
        << w._shown_event_logs().join('\n').toStdString();
    const QStringList shown = w._shown_event_logs();
    EXPECT_EQ(shown.filter(QStringLiteral("✖ Dup: account DEMO1 is in use by Demo 1; not started.")).size(), 1)
        << shown.join('\n').toStdString();
    EXPECT_FALSE(w.supervisor().is_running(ps[2].uid));
    EXPECT_EQ(w.card(ps[2].uid)->lbl_conn->text(), QStringLiteral("Offline"));
    int demo1_logins = 0;
    for (const auto& r : live.in_process->requests(sim::GameSimulator::route_login()))
        demo1_logins += r.request.body.toLower().contains("demo1");
    EXPECT_EQ(demo1_logins, 1);
    // The card's own start is refused the same way while Demo 1 runs.
    QTest::mouseClick(w.card(ps[2].uid)->btn_run, Qt::LeftButton);
    EXPECT_FALSE(w.supervisor().is_running(ps[2].uid));
    EXPECT_EQ(w._shown_event_logs().filter(QStringLiteral("is in use by Demo 1;")).size(), 2);

    QTest::mouseClick(w.btn_stop_all, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return w._running_count() == 0 && !w.supervisor().busy_stopping(); }, 60000));
    const QByteArray after = test::read_all(account_file);
    for (const char* line : {"\"remember\": false,\n", "\"username\": \"mine\",\n", "\"password_protected\": \"\",\n",
                             "\"auto_char\": \"Mine\",\n", "\"auto_start_bot\": false"})
        EXPECT_TRUE(after.contains(line)) << line << "\n" << after.toStdString();
    EXPECT_FALSE(after.contains("demo1")) << after.toStdString();
}

// A second client on a bot's account enters its character elsewhere:
// the simulator sends the bot away, the bot does not come back by itself
// and waits at its login page, and its card says "Offline" with the
// running look, not "Starting...".
TEST(ManagerWindowE2E, ABotSentAwayByASecondClientShowsOffline) {
    if (!LiveManager::bot_built()) GTEST_SKIP() << "no bot program at " << built_bot_program().toStdString();
    LiveManager live(DemoWorld{2}, make_demo_profiles(2));
    ASSERT_TRUE(live.ready) << live.error();
    OrvexManagerWindow& w = *live.w;
    const std::vector<BotProfile>& ps = live.ps;
    QTest::mouseClick(w.btn_start_all, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return live.online(ps[0].uid) && live.online(ps[1].uid); }, 120000))
        << w._shown_event_logs().join('\n').toStdString();
    const QString running_look = w.card(ps[1].uid)->btn_run->text();

    // The second client: demo2's login, its character's entry and the
    // socket's authentication, as the game's own client does them.
    net::VavUvoApiClient api(live.demo->endpoints());
    bj::object ticket;
    try {
        api.login(QStringLiteral("demo2"), QStringLiteral("demo"));
        const bj::array chars = api.get_characters();
        ASSERT_FALSE(chars.empty());
        ticket = api.enter_character(qtext_of(json::get(chars.at(0).as_object(), "id")), 1);
    } catch (const std::exception& e) {
        FAIL() << "the second client cannot enter: " << e.what();
    }
    QWebSocket other;
    bool in_world = false;
    const QString t = qtext_of(json::get(ticket, "ticket"));
    QObject::connect(&other, &QWebSocket::connected, [&] {
        other.sendTextMessage(QStringLiteral("{\"t\":\"auth\",\"d\":{\"ticket\":\"%1\"}}").arg(t));
    });
    QObject::connect(&other, &QWebSocket::textMessageReceived, [&](const QString& text) {
        in_world |= text.contains(QLatin1String("\"auth.ok\""));
    });
    other.open(QUrl(qtext_of(json::get(ticket, "wsUrl"))));
    ASSERT_TRUE(test::wait_until([&] { return in_world; }, 30000));

    manager::CharacterCard* sent_away = w.card(ps[1].uid);
    ASSERT_TRUE(test::wait_until([&] { return sent_away->lbl_conn->text() == QStringLiteral("Offline"); }, 60000))
        << sent_away->lbl_conn->text().toStdString();
    EXPECT_TRUE(w.supervisor().is_running(ps[1].uid));
    EXPECT_EQ(sent_away->btn_run->text(), running_look);
    // It stays so over several refreshes and records, and the other bot
    // plays on.
    bool started_again = false;
    test::wait_until(
        [&] {
            started_again |= sent_away->lbl_conn->text() != QStringLiteral("Offline");
            return false;
        },
        5000);
    EXPECT_FALSE(started_again);
    EXPECT_TRUE(live.online(ps[0].uid));
    EXPECT_TRUE(w.supervisor().is_running(ps[1].uid));
}

// The kills a card shows ("EXP: 12% · Kills: 7"); -1 when none is shown.
int shown_kills(const manager::CharacterCard& c) {
    const QString text = c.lbl_exp->text();
    const qsizetype at = text.lastIndexOf(QStringLiteral("Kills: "));
    bool ok = false;
    const int n = at < 0 ? -1 : text.mid(at + 7).trimmed().toInt(&ok);
    return ok ? n : -1;
}

// "Reset Statistics" from the statistics dialog of a hunting bot: 0 kills
// right after, then the kills since the reset, not the bot's own total.
TEST(ManagerWindowE2E, ResetStatisticsOnAHuntingBotCountsFromZero) {
    if (!LiveManager::bot_built()) GTEST_SKIP() << "no bot program at " << built_bot_program().toStdString();
    LiveManager live(DemoWorld{1}, make_demo_profiles(1));
    ASSERT_TRUE(live.ready) << live.error();
    OrvexManagerWindow& w = *live.w;
    const QString uid = live.ps[0].uid;
    manager::CharacterCard& card = *w.card(uid);
    QTest::mouseClick(card.btn_run, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return live.online(uid) && shown_kills(card) >= 2; }, 180000))
        << card.lbl_conn->text().toStdString() << " " << card.lbl_exp->text().toStdString();
    const auto record_kills = [&] { return json::to_int(json::get(w.supervisor().read_telemetry(uid), "kills"), -1); };
    // The bot's counters only grow: what it had counted before the click
    // is at most the reset's zero.
    const int before = record_kills();
    ASSERT_GE(before, 2);

    int kills_right_after = -1;
    QTimer::singleShot(0, qApp, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnResetStats")), Qt::LeftButton);
        kills_right_after = shown_kills(card);
    });
    w._open_stats_dialog(uid);
    EXPECT_EQ(kills_right_after, 0);
    EXPECT_TRUE(has_line(w, QStringLiteral("Statistics reset for Demo1.")));

    // The bot hunts on; the card counts from the reset.
    ASSERT_TRUE(test::wait_until([&] { return shown_kills(card) >= 2; }, 120000)) << card.lbl_exp->text().toStdString();
    const int total = record_kills();
    const int shown = shown_kills(card);
    EXPECT_LE(shown, total - before);
    EXPECT_LT(shown, total);
    EXPECT_TRUE(w.supervisor().is_running(uid));
}

// The manual update check of the manager as a user starts it, with the
// update service of the environment: down, answering 500, none set,
// answering that nothing is newer. Only the last is "the latest version".
TEST(ManagerWindowE2E, TheManualUpdateCheckTellsAFailureFromNothingNewer) {
    LiveManager live(DemoWorld{0}, make_demo_profiles(1));
    ASSERT_TRUE(live.ready) << live.error();
    OrvexManagerWindow& w = *live.w;
    test::LoopbackHttpServer server;
    for (const test::UpdateCheckCase& c : test::manual_update_check_cases(server)) {
        SCOPED_TRACE(c.what);
        c.serve(server);
        test::ScopedEnvironment service({{"ORVEX_UPDATE_URL", c.base}});
        live.told.clear();
        QTimer::singleShot(0, qApp, [&] {
            QTest::mouseClick(w.settings_check_button(), Qt::LeftButton);
            test::wait_until([&] { return !live.told.empty(); }, 20000);
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
        });
        w._open_settings_dialog();
        ASSERT_EQ(live.told.size(), 1u);
        EXPECT_EQ(live.told[0].first, c.icon);
        EXPECT_TRUE(live.told[0].second.startsWith(c.text)) << live.told[0].second.toStdString();
    }
    EXPECT_EQ(w._running_count(), 0);
}

}  // namespace
}  // namespace orvex
