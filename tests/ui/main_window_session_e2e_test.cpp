// The session flow end to end over the real socket: the program itself
// stopped by SIGTERM in the world and started again, a first login in a
// fresh data folder, and a manager's hand-over in a shared one.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <boost/json.hpp>
#include <csignal>
#include <unistd.h>

#include "tests/ui/window_fixture.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/platform/protected_storage.h"
#include "core/settings/settings_files.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/timed_figure.h"
#include "tests/ui/program_run.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/login_page.h"
#include "ui/settings_controller.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

int in_world_connections(const sim::GameSimulator& sim) { return int(sim.frames("world.ready").size()); }

}  // namespace

TEST(SessionEndToEnd, SigtermInTheWorldLogsOutQuicklyAndARestartEntersAtOnce) {
    const ProgramBundle bundle;
    if (!bundle.ok()) GTEST_SKIP() << "ORVEX not built";
    const QString exe = bundle.exe();
    ASSERT_TRUE(QDir().mkpath(bundle.file_path("tele")));
    const QString telemetry = bundle.file_path("tele/bot.json");

    // A server that ignores the logout: the stop then waits its full bound.
    // How soon a bot ends is the release program's to meet under load; an
    // ASan build on a busy machine is only held to a margin here.
    sim::SimConfig cfg;
    cfg.close_on_logout = false;
    sim::GameSimulator sim(cfg);
    ASSERT_TRUE(sim.listen());

    {
        ProgramRun run(exe, sim, telemetry, {{"ORVEX_LANG", "tr"}});
        ASSERT_TRUE(run.proc.waitForStarted(10000));
        ASSERT_TRUE(wait_until([&] { return in_world_connections(sim) == 1 && QFileInfo::exists(telemetry); }, 120000))
            << run.proc.readAll().toStdString();
        // In the world its character's profile is held.
        const QStringList held = QDir(bundle.file_path("data/profiles")).entryList({"*.lock"}, QDir::Files);
        EXPECT_EQ(held.size(), 1) << held.join(' ').toStdString();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(::kill(pid_t(run.proc.processId()), SIGTERM), 0);
        ASSERT_TRUE(run.proc.waitForFinished(30000));
        EXPECT_LT(timed_figure("SIGTERM to exit", t.elapsed()), 10000) << run.proc.readAll().toStdString();
        EXPECT_EQ(run.proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.proc.exitCode(), 0);
    }
    // Sent before the exit, read on the simulator's own thread: maybe after it.
    EXPECT_TRUE(wait_until([&] { return !sim.frames("world.logout").empty(); }, 10000));
    // The last record stands whole, with no temporary file beside it.
    EXPECT_TRUE(read_json_object(telemetry).contains("bot_running"));
    EXPECT_EQ(QDir(bundle.file_path("tele")).entryList(QDir::Files | QDir::Hidden), QStringList{"bot.json"});
    // The end let the profile go: no lock file is left for a later start.
    EXPECT_EQ(QDir(bundle.file_path("data/profiles")).entryList({"*.lock"}, QDir::Files), QStringList{});

    // The logout was clean: the next start is let in without a busy wait.
    sim.clear_records();
    ProgramRun again(exe, sim, telemetry, {{"ORVEX_LANG", "tr"}});
    ASSERT_TRUE(again.proc.waitForStarted(10000));
    ASSERT_TRUE(wait_until([&] { return in_world_connections(sim) == 1; }, 120000)) << again.proc.readAll().toStdString();
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_enter()).size(), 1u);
    ::kill(pid_t(again.proc.processId()), SIGTERM);
    EXPECT_TRUE(again.proc.waitForFinished(10000));
}

TEST(SessionEndToEnd, FirstLoginInAFreshDataFolderSavesBeforeTheRequestAndTheProfileAfterTheChoice) {
    ScopedUserDir home;
    ScopedDataHome keys;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    sim.set_latency(sim::GameSimulator::route_login(), 300);
    OrvexMainWindow w{fake_window_options()};
    w.api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
    w.select_dialog_factory = [](OrvexMainWindow&, const bj::array& chars) {
        return CharSelectOutcome{true, chars, chars.at(0).as_object()};
    };
    auto* page = qobject_cast<LoginPage*>(w.page_login);
    ASSERT_NE(page, nullptr);
    const QString config = get_user_data_path(QStringLiteral("account_config.json"));
    const QString profile = settings::char_profile_path(QStringLiteral("Ayla"));
    ASSERT_FALSE(QFileInfo::exists(config));

    page->chk_auto_char->setChecked(false);
    page->chk_remember->setChecked(true);
    page->txt_username->setText("demo");
    page->txt_password->setText("demo");
    page->btn_clientless_login->click();
    // Written by the press itself, before the worker's request went out.
    ASSERT_TRUE(QFileInfo::exists(config));
    EXPECT_TRUE(sim.requests(sim::GameSimulator::route_login()).empty());
    const bj::object saved = read_json_object(config);
    // The built tabs' sections follow (the training area's, the pick-up
    // filter's and the pets page's: the real tabs join every window).
    EXPECT_EQ(keys_of(saved), (std::vector<std::string>{"remember", "theme", "language", "auto_start_bot", "username",
                                                         "password_protected", "training", "loot", "pets"}));
    EXPECT_FALSE(saved.contains("password"));
    const QString blob = QString::fromStdString(json::text_of(json::get(saved, "password_protected")));
    ASSERT_FALSE(blob.isEmpty());
    EXPECT_EQ(QString::fromUtf8(_dpapi_unprotect(QByteArray::fromBase64(blob.toLatin1()))), "demo");
    EXPECT_FALSE(QFileInfo::exists(profile));

    // The choice made in the selection enters Ayla and stores her profile.
    ASSERT_TRUE(wait_until([&] { drain(); return w.ws->state.load() == BotState::IDLE; }, 10000));
    EXPECT_TRUE(QFileInfo::exists(profile));
    EXPECT_EQ(json::text_of(json::get(read_json_object(config), "auto_char")), "Ayla");
    w.close();
}

TEST(SessionEndToEnd, ManagerHandOverInASharedFolderKeepsTheProfileAndAppliesItAtEntry) {
    ScopedUserDir home;
    ScopedDataHome keys;
    const QString config = get_user_data_path(QStringLiteral("account_config.json"));
    const QString ayla = settings::char_profile_path(QStringLiteral("Ayla"));
    const QString kaan = settings::char_profile_path(QStringLiteral("Kaan"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kaan).path()));
    // Another bot of the manager last played Ayla in this folder.
    write_all(config, R"({"remember": false, "auto_char": "Ayla", "quests": {"who": "Ayla"}})");
    write_all(ayla, R"({"quests": {"who": "Ayla"}})");
    write_all(kaan, R"({"quests": {"who": "Kaan"}})");
    const QByteArray kaan_before = read_all(kaan);
    const QByteArray ayla_before = read_all(ayla);

    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    OrvexMainWindow w{fake_window_options()};
    w.api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
    settings::SettingsRegistry& tabs = w.settings_ctl->registry();
    ASSERT_EQ(tabs.get("quests"), bj::value(bj::object{{"who", "Ayla"}}));

    const std::pair<const char*, const char*> vars[] = {
        {"ORVEX_AUTO_USER", "demo"}, {"ORVEX_AUTO_PASS", "demo"}, {"ORVEX_AUTO_CHAR", "Kaan"}, {"ORVEX_AUTO_LOGIN", "1"}};
    for (const auto& [k, v] : vars) qputenv(k, v);
    w._apply_manager_launch_env();
    for (const auto& [k, v] : vars) qunsetenv(k);
    // The login's save happens with Ayla's settings in the tabs: Kaan's
    // profile is not his to overwrite yet.
    ASSERT_TRUE(wait_until([&] { drain(); return !sim.requests(sim::GameSimulator::route_login()).empty(); }, 10000));
    EXPECT_EQ(read_all(kaan), kaan_before);
    ASSERT_TRUE(wait_until([&] { drain(); return w.ws->state.load() == BotState::IDLE; }, 10000));
    EXPECT_EQ(w.selected_char_id, "12");
    EXPECT_EQ(tabs.get("quests"), bj::value(bj::object{{"who", "Kaan"}}));
    EXPECT_TRUE(orvex::test::kept_console_text(w).contains("[+] 'Kaan' karakterine ait özel bot ayarları yüklendi."));
    EXPECT_EQ(read_all(kaan), kaan_before);
    EXPECT_EQ(read_all(ayla), ayla_before);
    w.close();
}
