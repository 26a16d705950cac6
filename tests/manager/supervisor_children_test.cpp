// The supervisor over real children: small shell scripts in place of the
// bot program, with the restart policy shortened.

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include "core/telemetry/manager_telemetry_reader.h"
#include "tests/manager/live_supervisor.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

using test::LiveSupervisor;
using test::timed_figure;
using test::wait_until;

// Each test writes its own script as bot.sh in a fresh temporary directory, starts the single
// profile "sh1" on it, then polls the supervisor's lines, exits and card inputs with a time limit,
// because real processes end at moments the test does not set.
class SupervisorChildrenTest : public ::testing::Test {
protected:
    test::ScopedDataHome keys;
    QTemporaryDir dir;

    // A supervisor whose bot program is `script`, ticked every 100 ms.
    std::unique_ptr<LiveSupervisor> make(const QByteArray& script, RestartPolicy policy, bool auto_restart = true) {
        const QString program = dir.filePath("bot.sh");
        test::write_all(program, "#!/bin/sh\n" + script);
        // Starting the script as a program needs the owner's execute bit, which a plain write does
        // not promise.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SupervisorOptions o;
        o.bot_program = program;
        o.tele_dir = dir.filePath("tele");
        o.log_dir = dir.filePath("logs");
        o.working_dir = dir.path();
        o.policy = policy;
        auto live = std::make_unique<LiveSupervisor>(std::move(o), 100);
        BotProfile p = BotProfile::make(QStringLiteral("Kabuk"), QStringLiteral("k"), QStringLiteral("pw"));
        // The fixed uid is what the tests pass to start_bot, process and card_inputs.
        p.uid = QStringLiteral("sh1");
        p.auto_restart = auto_restart;
        live->profiles.push_back(p);
        return live;
    }
    // The wait doubles from 0.1 s up to the 1.0 s cap: 0.1, 0.2, 0.4, 0.8, then 1.0 instead of
    // 1.6. Fields not set here, such as the kill deadline, keep their defaults.
    static RestartPolicy quick() {
        RestartPolicy p;
        p.first_restart_delay_s = 0.1;
        p.max_restart_delay_s = 1.0;
        p.first_record_within_s = 1.5;
        p.record_stale_after_s = 1.0;
        return p;
    }
};

// A shell runs its trap only after the current foreground command ends, so the short sleep lets a
// script with a TERM handler answer within about 0.05 s. It must stay defined above WRITES_ONCE,
// which is built from it.
const QByteArray LOOP = "while :; do sleep 0.05; done\n";

TEST_F(SupervisorChildrenTest, AChildThatIgnoresTheCloseRequestIsKilledAfterTwoAndAHalfSeconds) {
    // An empty trap makes the shell ignore SIGTERM, so only the kill can end it. The default
    // policy is used because its 2.5 s deadline is what is being measured.
    auto live = make("trap '' TERM\n" + LOOP, RestartPolicy{});
    ASSERT_TRUE(live->sup->start_bot("sh1"));
    // Gives the shell time to install its trap; a TERM arriving earlier would end it at once and
    // no kill would follow.
    QThread::msleep(100);
    const qint64 asked = live->elapsed_ms();
    live->sup->stop_bot("sh1");
    EXPECT_LT(timed_figure("stop_bot returns", live->elapsed_ms() - asked), 100);  // the stop only asks
    ASSERT_TRUE(wait_until([&] { return live->all_stopped_at.has_value(); }, 20000)) << live->all_lines().toStdString();
    // Not before the deadline; how soon after it is the 100 ms tick's, held to
    // the tick on the injected clock (BotSupervisorTest); a margin here.
    const qint64 took = timed_figure("stop to killed", *live->all_stopped_at - asked);
    EXPECT_GE(took, 2500);
    EXPECT_LT(took, 3500);
    EXPECT_TRUE(live->has_line("⏹ Kabuk durduruldu (2.5 sn içinde kapanmadı; sonlandırıldı)."))
        << live->all_lines().toStdString();
    ASSERT_EQ(live->exits.size(), 1u);
    // SIGKILL cannot be trapped, so a killed child shows as ended by signal 9, not by an exit
    // code.
    EXPECT_TRUE(live->exits.begin()->second.by_signal);
    EXPECT_EQ(live->exits.begin()->second.code, 9);
}

// `$$` is the shell's own pid, the one the supervisor started, so the record counts as this run's.
// Writing to .tmp and renaming keeps a reader from meeting half a record. The loop never writes
// again, so the record then goes stale, while the trap still ends the child with code 0 on
// request.
const QByteArray WRITES_ONCE =
    "printf '{\"pid\": %s, \"online\": true}' $$ > \"$ORVEX_MANAGER_TELEMETRY_FILE.tmp\"\n"
    "mv \"$ORVEX_MANAGER_TELEMETRY_FILE.tmp\" \"$ORVEX_MANAGER_TELEMETRY_FILE\"\n"
    "trap 'exit 0' TERM\n" + LOOP;

TEST_F(SupervisorChildrenTest, AChildThatStopsWritingIsUnresponsive) {
    {
        // Without auto-restart the supervisor only warns. The block ends this supervisor before
        // the second one starts in the same directory.
        auto live = make(WRITES_ONCE, quick(), false);
        // The script redirects into this directory and does not create it itself.
        QDir().mkpath(dir.filePath("tele"));
        ASSERT_TRUE(live->sup->start_bot("sh1"));
        // Seeing the record first ties the later warning to a record gone stale, not to a first
        // record that never came.
        ASSERT_TRUE(wait_until([&] { return live->sup->card_inputs("sh1").record_is_this_run; }, 5000));
        EXPECT_FALSE(live->sup->card_inputs("sh1").is_unresponsive);
        ASSERT_TRUE(wait_until([&] { return live->sup->card_inputs("sh1").is_unresponsive; }, 5000));
        EXPECT_EQ(live->lines_starting("⚠ Kabuk ").size(), 1u);
        EXPECT_TRUE(live->has_line("⚠ Kabuk 1 sn'dir yanıt vermiyor.")) << live->all_lines().toStdString();
        // A condition that never holds makes this wait the full 500 ms, about five ticks, in which
        // a repeated warning would show.
        test::wait_until([] { return false; }, 500);
        EXPECT_EQ(live->lines_starting("⚠ Kabuk ").size(), 1u);  // once per streak
        EXPECT_TRUE(live->sup->is_running("sh1"));               // left running
        live->sup->stop_all();
        ASSERT_TRUE(wait_until([&] { return !live->sup->busy_stopping(); }, 5000));
    }
    auto live = make(WRITES_ONCE, quick(), true);
    ASSERT_TRUE(live->sup->start_bot("sh1"));
    // The pid tells the runs apart. The wait below checks is_running before it reads process(),
    // since between the two runs there may be none to read.
    const qint64 first = live->sup->process("sh1")->pid();
    // Closed (it honours the request), then started again as an unasked end.
    ASSERT_TRUE(wait_until([&] { return live->sup->is_running("sh1") && live->sup->process("sh1")->pid() != first; },
                           8000))
        << live->all_lines().toStdString();
    EXPECT_TRUE(live->has_line("⚠ Kabuk 1 sn'dir yanıt vermiyor; kapatılıp yeniden başlatılıyor."))
        << live->all_lines().toStdString();
    // Code 0 comes from the script's own trap, and 0.1 s is the first delay of quick().
    EXPECT_TRUE(live->has_line("🔄 Kabuk kapandı (kod 0) — 0.1 sn sonra yeniden başlatılıyor."))
        << live->all_lines().toStdString();
    EXPECT_EQ(live->exits.at(first).code, 0);
    // Waits for the stop to finish, so the child is gone before the supervisor is destroyed.
    live->sup->stop_all();
    ASSERT_TRUE(wait_until([&] { return !live->sup->busy_stopping(); }, 5000));
}

TEST_F(SupervisorChildrenTest, AChildThatExitsAtOnceBacksOffAndIsCapped) {
    auto live = make("exit 3\n", quick());
    ASSERT_TRUE(live->sup->start_bot("sh1"));
    // The ✖ line is written when the supervisor gives up, so by then the list of restarts is
    // complete.
    ASSERT_TRUE(wait_until([&] { return !live->lines_starting("✖ ").empty(); }, 10000)) << live->all_lines().toStdString();
    std::vector<QString> restarts;
    for (const auto& l : live->lines_starting("🔄 ")) restarts.push_back(l.text);
    EXPECT_EQ(restarts, (std::vector<QString>{
                            "🔄 Kabuk kapandı (kod 3) — 0.1 sn sonra yeniden başlatılıyor.",
                            "🔄 Kabuk kapandı (kod 3) — 0.2 sn sonra yeniden başlatılıyor.",
                            "🔄 Kabuk kapandı (kod 3) — 0.4 sn sonra yeniden başlatılıyor.",
                            "🔄 Kabuk kapandı (kod 3) — 0.8 sn sonra yeniden başlatılıyor.",
                            "🔄 Kabuk kapandı (kod 3) — 1 sn sonra yeniden başlatılıyor.",
                        }));
    // The first start plus five restarts; the sixth exit brings the ✖ line instead of another
    // wait.
    EXPECT_EQ(live->lines_starting("▶ ").size(), 6u);
    EXPECT_TRUE(live->has_line("✖ Kabuk art arda 6 kez kapandı; otomatik yeniden başlatma durduruldu."));
    // Each restart waited its delay on the manager's clock.
    const auto starts = live->lines_starting("▶ ");
    // delays[i - 1] lies between start i - 1 and start i, so the second start comes at least 100
    // ms after the first. Only the lower bound is checked, as ticks and the script's own run add
    // to it.
    const double delays[] = {0.1, 0.2, 0.4, 0.8, 1.0};
    for (int i = 1; i < 6; ++i)
        EXPECT_GE(starts[i].at_ms - starts[i - 1].at_ms, qint64(delays[i - 1] * 1000)) << i;
    test::wait_until([] { return false; }, 500);
    EXPECT_EQ(live->lines_starting("▶ ").size(), 6u);
    // Having given up, the supervisor must leave no run, pending restart or queued start behind.
    const auto in = live->sup->card_inputs("sh1");
    EXPECT_FALSE(in.is_running || in.is_restarting || in.is_queued);
}

TEST_F(SupervisorChildrenTest, AChildThatExitsWithCodeZeroIsStillRestarted) {
    // Nobody asked for this end, so even a clean exit code counts as a reason to restart.
    auto live = make("exit 0\n", quick());
    ASSERT_TRUE(live->sup->start_bot("sh1"));
    ASSERT_TRUE(wait_until([&] { return live->lines_starting("▶ ").size() >= 2; }, 5000)) << live->all_lines().toStdString();
    EXPECT_TRUE(live->has_line("🔄 Kabuk kapandı (kod 0) — 0.1 sn sonra yeniden başlatılıyor."));
    live->sup->stop_all();
}

}  // namespace
}  // namespace orvex
