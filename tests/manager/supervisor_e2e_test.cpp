// The supervisor driving real ORVEX processes against the simulator over
// the real socket: three bots come online, one killed is restarted, all
// stop gracefully, and none outlives a killed manager.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <map>
#include <unistd.h>

#include "core/app_paths.h"
#include "core/session/launch_env.h"
#include "core/settings/profile_lock.h"
#include "core/telemetry/manager_telemetry_reader.h"
#include "tests/manager/live_supervisor.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "tests/ui/program_run.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

using test::LiveSupervisor;
using test::timed_figure;
using test::read_all;
using test::wait_until;

// Sets environment variables for the life of the object.
class ScopedEnv {
public:
    void set(const char* name, const QString& value) {
        if (!saved_.count(name)) saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() {
        for (const auto& [k, v] : saved_) {
            if (v)
                qputenv(k.c_str(), *v);
            else
                qunsetenv(k.c_str());
        }
    }

private:
    std::map<std::string, std::optional<QByteArray>> saved_;
};

// The bots find the simulator through the environment the manager hands on.
void point_at(ScopedEnv& env, const sim::GameSimulator& sim) {
    const net::GameEndpoints e = sim.endpoints();
    env.set("ORVEX_API_URL", e.api_base);
    env.set("ORVEX_MANIFEST_URL", e.manifest_url);
    env.set("ORVEX_WS_URL", e.ws_default);
    env.set("QT_QPA_PLATFORM", "offscreen");
    env.set("ASAN_OPTIONS", "detect_leaks=0");
}

std::vector<BotProfile> demo_profiles(int n) {
    std::vector<BotProfile> out;
    for (int i = 1; i <= n; ++i) {
        BotProfile p = BotProfile::make(QStringLiteral("Profil %1").arg(i), QStringLiteral("demo%1").arg(i),
                                        QStringLiteral("demo"));
        p.char_name = QStringLiteral("Demo%1").arg(i);
        p.uid = QStringLiteral("bot%1").arg(i);
        p.start_minimized = true;
        p.auto_start = false;  // online is enough; no hunting load
        out.push_back(p);
    }
    return out;
}

sim::SimWorld accounts_world(int n) {
    sim::SimWorld w = sim::SimWorld::demo();
    w.add_bot_accounts(n);
    return w;
}

// The bot's record names this pid and says online.
bool online_as(ManagerTelemetryReader& reader, const QString& path, qint64 pid) {
    const auto& rec = reader.read(path).values;
    return telemetry_value::pid(rec) == pid && telemetry_value::truth(rec, "online");
}

int frames_of(const sim::GameSimulator& sim, const char* type, const QString& account) {
    int n = 0;
    for (const auto& f : sim.frames(QString::fromLatin1(type)))
        if (f.account == account) ++n;
    return n;
}

QByteArray environ_of(qint64 pid) { return read_all(QStringLiteral("/proc/%1/environ").arg(pid)); }

// Processes whose program lies in `dir` (zombies have none).
std::vector<qint64> processes_in(const QString& dir) {
    std::vector<qint64> out;
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok) continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (!exe.isEmpty() && exe.startsWith(canonical + "/")) out.push_back(pid);
    }
    return out;
}

class SupervisorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bundle.ok()) GTEST_SKIP() << "ORVEX not built";
        set_user_dir_override(QFileInfo(bundle.exe()).path());
    }
    void TearDown() override { set_user_dir_override({}); }

    test::ScopedDataHome keys;
    test::ProgramBundle bundle;
    ScopedEnv env;
};

TEST_F(SupervisorEndToEnd, ThreeBotsComeOnlineRestartAfterAKillAndStopGracefully) {
    sim::GameSimulator sim({}, accounts_world(3));
    ASSERT_TRUE(sim.listen());
    point_at(env, sim);
    SupervisorOptions options;
    options.policy.stop_kill_after_s = test::REAL_BOT_STOP_KILL_AFTER_S;
    LiveSupervisor live{std::move(options)};
    live.profiles = demo_profiles(3);
    BotSupervisor& sup = *live.sup;
    EXPECT_EQ(sup.launch_command(), QStringList{bundle.exe()});
    sup.set_launch_delay_sec(1);
    live.start_all();

    // 1. Three bots come online, each started at least 1 s after the one before.
    ManagerTelemetryReader reader;
    auto all_online = [&] {
        for (const BotProfile& p : live.profiles) {
            const BotProcess* proc = sup.process(p.uid);
            if (!proc || !online_as(reader, sup.tele_path(p.uid), proc->pid())) return false;
        }
        return sim.in_world_accounts().size() == 3;
    };
    ASSERT_TRUE(wait_until(all_online, 150000)) << live.all_lines().toStdString();
    const auto starts = live.lines_starting("▶ ");
    ASSERT_EQ(starts.size(), 3u) << live.all_lines().toStdString();
    // Measured between the ticks that launched them (a line comes after the
    // process start, whose own time varies); the moments are taken just
    // before the supervisor reads its clock.
    for (int i = 1; i < 3; ++i) EXPECT_GE(starts[i].tick_ms - starts[i - 1].tick_ms, 999.0) << i;
    QStringList in_world = sim.in_world_accounts();
    in_world.sort();
    EXPECT_EQ(in_world, (QStringList{"demo1", "demo2", "demo3"}));
    for (const BotProfile& p : live.profiles) {
        EXPECT_TRUE(sup.card_inputs(p.uid).record_is_this_run);
        // The password went only protected: no variable holds it in the clear.
        const QList<QByteArray> vars = environ_of(sup.process(p.uid)->pid()).split('\0');
        QByteArray pass;
        for (const QByteArray& v : vars) {
            EXPECT_FALSE(v.endsWith("=demo")) << v.toStdString();
            if (v.startsWith("ORVEX_AUTO_PASS=")) pass = v.mid(16);
        }
        EXPECT_EQ(session::decode_launch_password(QString::fromLatin1(pass)), "demo");
        EXPECT_NE(pass, "demo");
    }
    EXPECT_EQ(int(sim.requests(sim::GameSimulator::route_login()).size()), 3);

    // 2. SIGKILL one: the next tick tells, the first tick 5 s on restarts it
    // (to the tick on the supervisor's clock: BotSupervisorTest.StateTable;
    // over real processes the ticks may come late, so the upper bounds here
    // are margins).
    const int ready1 = frames_of(sim, "world.ready", "demo1");
    const int ready3 = frames_of(sim, "world.ready", "demo3");
    const qint64 old_pid = sup.process("bot2")->pid();
    const qint64 killed_at = live.elapsed_ms();
    ASSERT_EQ(::kill(pid_t(old_pid), SIGKILL), 0);
    // Its lock file stays behind; make it name a thread of another live bot
    // as a reused process id would: the restart still enters the world.
    QString thread_of_bot1;
    for (const QString& tid : QDir(QStringLiteral("/proc/%1/task").arg(sup.process("bot1")->pid())).entryList(QDir::Dirs))
        if (tid.toLongLong() > 0 && tid.toLongLong() != sup.process("bot1")->pid()) thread_of_bot1 = tid;
    ASSERT_FALSE(thread_of_bot1.isEmpty());
    test::write_all(get_user_data_path("profiles") + "/Demo2.lock", thread_of_bot1.toLatin1() + "\nORVEX\n\n");
    const QString restart_line = "🔄 Demo2 kapandı (sinyal 9) — 5 sn sonra yeniden başlatılıyor.";
    ASSERT_TRUE(wait_until([&] { return live.has_line(restart_line); }, 10000)) << live.all_lines().toStdString();
    ASSERT_TRUE(wait_until(
        [&] {
            const BotProcess* p = sup.process("bot2");
            return p && p->pid() != old_pid && online_as(reader, sup.tele_path("bot2"), p->pid());
        },
        90000))
        << live.all_lines().toStdString();
    const auto restarted = live.lines_starting("▶ Demo2 ");
    ASSERT_EQ(restarted.size(), 2u);
    qint64 told_at = 0;
    for (const auto& l : live.lines)
        if (l.text == restart_line) told_at = l.at_ms;
    EXPECT_LE(timed_figure("kill to its line", told_at - killed_at), 6000);
    EXPECT_GE(restarted[1].at_ms - told_at, 5000);
    EXPECT_LE(timed_figure("line to the restart", restarted[1].at_ms - told_at), 10000);
    EXPECT_EQ(frames_of(sim, "world.ready", "demo1"), ready1);
    EXPECT_EQ(frames_of(sim, "world.ready", "demo3"), ready3);

    // 3. Stop-all asks at once: one logout per account, every process ends
    // with code 0 by itself, none killed.
    const QString profiles_dir = get_user_data_path("profiles");
    const QStringList lock_files{"Demo1.lock", "Demo2.lock", "Demo3.lock"};
    EXPECT_EQ(QDir(profiles_dir).entryList({"*.lock"}, QDir::Files, QDir::Name), lock_files);
    sim.clear_records();
    std::vector<qint64> pids;
    for (const BotProfile& p : live.profiles) pids.push_back(sup.process(p.uid)->pid());
    const qint64 asked = live.elapsed_ms();
    sup.stop_all();
    EXPECT_LT(timed_figure("stop_all returns", live.elapsed_ms() - asked), 1000);
    // Past the kill deadline: a bot that did not end by itself shows as killed.
    ASSERT_TRUE(wait_until([&] { return live.all_stopped_at.has_value(); }, 30000)) << live.all_lines().toStdString();
    timed_figure("stop_all to all_stopped", *live.all_stopped_at - asked);
    // A bot ends a short pause after its logout, without an answer: the
    // simulator's thread may read the frame after the exit is seen here.
    const auto logged_out = [&] {
        for (const char* a : {"demo1", "demo2", "demo3"})
            if (frames_of(sim, "world.logout", a) == 0) return false;
        return true;
    };
    EXPECT_TRUE(wait_until(logged_out, 10000));
    for (const char* a : {"demo1", "demo2", "demo3"}) EXPECT_EQ(frames_of(sim, "world.logout", a), 1) << a;
    for (qint64 pid : pids) {
        ASSERT_TRUE(live.exits.count(pid)) << pid;
        EXPECT_FALSE(live.exits[pid].by_signal);
        EXPECT_EQ(live.exits[pid].code, 0);
    }
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(live.has_line(QStringLiteral("⏹ Demo%1 durduruldu.").arg(i)));
        EXPECT_TRUE(live.lines_starting(QStringLiteral("⏹ Demo%1 durduruldu (").arg(i)).empty()) << i;  // no kill
    }
    EXPECT_EQ(sup.running_count(), 0);
    // Each bot let its profile go: the next Start All finds none held.
    EXPECT_EQ(QDir(profiles_dir).entryList({"*.lock"}, QDir::Files), QStringList{});
    // The bots' output went to their log files.
    EXPECT_TRUE(QFileInfo(get_user_data_path("manager_logs") + "/Profil_1.log").isFile());
}

// A bot whose character's profile another program holds ends before the
// world: the manager names the holder from the bot's last record and does
// not start it again.
TEST_F(SupervisorEndToEnd, ABotRefusedItsProfileIsNamedOnceAndNotRestarted) {
    sim::GameSimulator sim({}, accounts_world(1));
    ASSERT_TRUE(sim.listen());
    point_at(env, sim);
    settings::ProfileLock holder;
    ASSERT_FALSE(holder.take(QStringLiteral("Demo1")).has_value());
    SupervisorOptions options;
    options.policy.stop_kill_after_s = test::REAL_BOT_STOP_KILL_AFTER_S;
    LiveSupervisor live{std::move(options)};
    live.profiles = demo_profiles(1);
    live.profiles[0].auto_restart = true;
    BotSupervisor& sup = *live.sup;
    live.start_all();
    const QString line = QStringLiteral("✖ Demo1: profil başka bir programda açık: %1 (işlem %2); yeniden başlatılmadı.")
                             .arg(QCoreApplication::applicationName())
                             .arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(wait_until([&] { return live.has_line(line); }, 150000)) << live.all_lines().toStdString();
    // Long past the first restart's delay: nothing started again.
    wait_until([] { return false; }, 7000);
    EXPECT_FALSE(sup.is_running("bot1"));
    EXPECT_EQ(live.lines_starting("▶ Demo1 ").size(), 1u) << live.all_lines().toStdString();
    EXPECT_TRUE(live.lines_starting("🔄").empty()) << live.all_lines().toStdString();
    EXPECT_TRUE(sim.in_world_accounts().isEmpty());
}

// Parent mode: the test binary run again as the manager by the test below.
TEST(SupervisorParentMode, StartsTwoBotsAndWaits) {
    const QString bundle_dir = qEnvironmentVariable("ORVEX_SUPERVISOR_PARENT_BUNDLE");
    if (bundle_dir.isEmpty()) GTEST_SKIP() << "run by NoBotOutlivesAKilledManager only";
    set_user_dir_override(bundle_dir);
    LiveSupervisor live{SupervisorOptions{}};
    live.profiles = demo_profiles(2);
    live.sup->set_launch_delay_sec(1);
    live.start_all();
    wait_until([] { return false; }, 300000);  // killed by the test long before
}

TEST_F(SupervisorEndToEnd, NoBotOutlivesAKilledManager) {
    sim::GameSimulator sim({}, accounts_world(2));
    ASSERT_TRUE(sim.listen());
    point_at(env, sim);
    const QString dir = QFileInfo(bundle.exe()).path();
    QProcess parent;
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert("ORVEX_SUPERVISOR_PARENT_BUNDLE", dir);
    parent.setProcessEnvironment(penv);
    parent.setProcessChannelMode(QProcess::MergedChannels);
    parent.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SupervisorParentMode.StartsTwoBotsAndWaits"});
    ASSERT_TRUE(parent.waitForStarted(10000));
    const QString tele = dir + "/data/manager_telemetry/";
    ManagerTelemetryReader reader;
    auto both_online = [&] {
        for (const char* uid : {"bot1", "bot2"}) {
            const auto& rec = reader.read(tele + uid + ".json").values;
            if (!telemetry_value::truth(rec, "online")) return false;
        }
        return sim.in_world_accounts().size() == 2;
    };
    ASSERT_TRUE(wait_until(both_online, 150000)) << parent.readAll().toStdString();
    std::vector<qint64> bots;
    for (const char* uid : {"bot1", "bot2"})
        bots.push_back(*telemetry_value::pid(reader.read(tele + uid + ".json").values));
    EXPECT_EQ(processes_in(dir).size(), 2u);

    ASSERT_EQ(::kill(pid_t(parent.processId()), SIGKILL), 0);
    ASSERT_TRUE(parent.waitForFinished(5000));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(wait_until([&] { return processes_in(dir).empty(); }, 30000));
    timed_figure("parent killed to bots gone", t.elapsed());
    EXPECT_TRUE(wait_until([&] { return sim.in_world_accounts().isEmpty(); }, 10000));
    EXPECT_EQ(frames_of(sim, "world.logout", "demo1"), 1);
    EXPECT_EQ(frames_of(sim, "world.logout", "demo2"), 1);
    for (qint64 pid : bots)
        if (::kill(pid_t(pid), 0) == 0 && !processes_in(dir).empty()) ::kill(pid_t(pid), SIGKILL);
}

}  // namespace
}  // namespace orvex
