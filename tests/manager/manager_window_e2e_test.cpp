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
#include <deque>
#include <gtest/gtest.h>
#include <memory>

#include "manager/character_card.h"
#include "manager/demo_profiles.h"
#include "manager/manager_window.h"
#include "manager/profile_store.h"
#include "tests/manager/live_supervisor.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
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

// A manager window over real bots of the built program, run from a scratch
// folder (their data goes there) against a loopback simulator with
// `accounts` demo accounts.
class LiveManager {
public:
    LiveManager(int accounts, std::vector<BotProfile> profiles) : s({}, world_with_accounts(accounts)) {
        if (!s.listen()) return;
        at_sim = std::make_unique<test::ScopedGameEndpoints>(s.endpoints());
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
        o.tell = [](QWidget*, QMessageBox::Icon, const QString&, const QString&) {};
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
    static bool bot_built() { return QFileInfo(built_bot_program()).isExecutable(); }
    bool online(const QString& uid) const { return w->card(uid)->lbl_conn->text() == QStringLiteral("Online"); }

    sim::GameSimulator s;
    std::unique_ptr<test::ScopedGameEndpoints> at_sim;
    test::ScopedUserDir home;
    test::ScopedDataHome data_home;
    std::vector<BotProfile> ps;
    std::deque<std::optional<BotProfile>> dialog;
    std::vector<int> quits;
    std::unique_ptr<OrvexManagerWindow> w;
    bool ready = false;
};

TEST(ManagerWindowE2E, StartStopEditRemoveAndExitOverRealBots) {
    if (!LiveManager::bot_built()) GTEST_SKIP() << "no bot program at " << built_bot_program().toStdString();
    LiveManager live(4, make_demo_profiles(3));
    ASSERT_TRUE(live.ready);
    sim::GameSimulator& s = live.s;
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
    EXPECT_EQ(shown.filter(QStringLiteral("✖ Dup: account DEMO1 is in use by Demo1; not started.")).size(), 1)
        << shown.join('\n').toStdString();
    EXPECT_FALSE(w.supervisor().is_running(ps[2].uid));
    EXPECT_EQ(w.card(ps[2].uid)->lbl_conn->text(), QStringLiteral("Offline"));
    int demo1_logins = 0;
    for (const auto& r : live.s.requests(sim::GameSimulator::route_login()))
        demo1_logins += r.request.body.toLower().contains("demo1");
    EXPECT_EQ(demo1_logins, 1);
    // The card's own start is refused the same way while Demo 1 runs.
    QTest::mouseClick(w.card(ps[2].uid)->btn_run, Qt::LeftButton);
    EXPECT_FALSE(w.supervisor().is_running(ps[2].uid));
    EXPECT_EQ(w._shown_event_logs().filter(QStringLiteral("is in use by Demo1")).size(), 2);

    QTest::mouseClick(w.btn_stop_all, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return w._running_count() == 0 && !w.supervisor().busy_stopping(); }, 60000));
    const QByteArray after = test::read_all(account_file);
    for (const char* line : {"\"remember\": false,\n", "\"username\": \"mine\",\n", "\"password_protected\": \"\",\n",
                             "\"auto_char\": \"Mine\",\n", "\"auto_start_bot\": false"})
        EXPECT_TRUE(after.contains(line)) << line << "\n" << after.toStdString();
    EXPECT_FALSE(after.contains("demo1")) << after.toStdString();
}

}  // namespace
}  // namespace orvex
