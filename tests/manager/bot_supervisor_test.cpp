// The supervisor's states, queue, restarts, stops and card inputs over fake
// child processes and a clock the test moves.

#include "manager/bot_supervisor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <chrono>

#include "core/session/launch_env.h"
#include "tests/manager/supervisor_fixture.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

using test::FakeBotProcess;
using test::SupervisorFixture;
using BotSupervisorTest = SupervisorFixture;

TEST_F(BotSupervisorTest, AStartHandsTheLaunchOverAndRecordsTheEntry) {
    profile("u1").char_name = QStringLiteral("Ayla");
    profile("u1").name = QStringLiteral("Ali Veli.2");
    const int before = refreshes;
    EXPECT_TRUE(sup->start_bot("u1"));
    EXPECT_EQ(take_lines(), "▶ Ayla başlatıldı (PID 100).");
    EXPECT_GT(refreshes, before);
    FakeBotProcess* p = fake("u1");
    ASSERT_NE(p, nullptr);
    const BotProcess::StartSpec& spec = p->spec();
    EXPECT_EQ(spec.program, program());
    EXPECT_EQ(sup->launch_command(), QStringList{program()});
    EXPECT_EQ(spec.working_dir, dir.path());
    EXPECT_EQ(spec.log_path, dir.filePath("logs/Ali_Veli_2.log"));
    EXPECT_TRUE(QFileInfo(dir.filePath("logs")).isDir());
    EXPECT_EQ(spec.env.value("ORVEX_MANAGER_TELEMETRY_FILE"), dir.filePath("tele/u1.json"));
    EXPECT_EQ(spec.env.value("ORVEX_AUTO_USER"), "ali");
    EXPECT_EQ(spec.env.value("ORVEX_AUTO_CHAR"), "Ayla");
    EXPECT_EQ(spec.env.value("ORVEX_LANG"), "tr");
    EXPECT_EQ(session::decode_launch_password(spec.env.value("ORVEX_AUTO_PASS")), "pw");
    EXPECT_NE(spec.env.value("ORVEX_AUTO_PASS"), "pw");
    EXPECT_TRUE(spec.env.contains("PATH"));  // the manager's own environment under it

    // Already running: nothing at all, the uptime keeps its start.
    clock += 30;
    EXPECT_FALSE(sup->start_bot("u1"));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(sup->card_inputs("u1").uptime_sec, 30);
    EXPECT_EQ(log->starts, 1);
    // An unknown uid: nothing.
    EXPECT_FALSE(sup->start_bot("nope"));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(BotSupervisorTest, StartFailuresLeaveTheEntryAndAreNotRetried) {
    // The bot program is missing.
    QFile::remove(program());
    EXPECT_FALSE(sup->start_bot("u1"));
    EXPECT_EQ(take_lines(), "! Başlatma hatası (Ali): bot programı bulunamadı: " + program());
    EXPECT_EQ(sup->process("u1"), nullptr);
    EXPECT_EQ(log->starts, 0);
    test::write_all(program(), "#!/bin/sh\n");
    QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner);

    // A log folder that cannot be made.
    {
        test::write_all(dir.filePath("file"), "x");
        SupervisorOptions o = options();
        o.log_dir = dir.filePath("file/logs");
        auto s = make_supervisor(std::move(o));
        kept.clear();
        EXPECT_FALSE(s->start_bot("u1"));
        EXPECT_EQ(take_lines(), "! Başlatma hatası (Ali): " + dir.filePath("file/logs") + ": klasör oluşturulamadı");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].text("en"), "! Start failed (Ali): " + dir.filePath("file/logs") + ": the folder could not be created");
        EXPECT_EQ(s->process("u1"), nullptr);
    }
    // A log folder below a data folder that cannot be made: the data
    // folder's own error, in the reader's language.
    {
        test::ScopedUserDir home;
        test::write_all(home.file("data"), "x");
        SupervisorOptions o = options();
        o.log_dir.clear();
        auto s = make_supervisor(std::move(o));
        kept.clear();
        EXPECT_FALSE(s->start_bot("u1"));
        const QString data = home.file("data");
        EXPECT_EQ(take_lines(), "! Başlatma hatası (Ali): Veri klasörü oluşturulamadı: " + data);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].text("en"), "! Start failed (Ali): Could not create the data folder: " + data);
        EXPECT_EQ(kept[0].text("es"), "! Error al iniciar (Ali): No se pudo crear la carpeta de datos: " + data);
        EXPECT_EQ(s->process("u1"), nullptr);
    }
    // No process to start: the supervisor's own reason.
    {
        SupervisorOptions o = options();
        o.make_process = [] { return std::unique_ptr<BotProcess>(); };
        auto s = make_supervisor(std::move(o));
        kept.clear();
        EXPECT_FALSE(s->start_bot("u1"));
        EXPECT_EQ(take_lines(), "! Başlatma hatası (Ali): süreç başlatılamadı");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].text("es"), "! Error al iniciar (Ali): no se pudo iniciar el proceso");
    }
    // A password that cannot be protected: no process, never a plain password.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("file")));
    EXPECT_FALSE(sup->start_bot("u1"));
    EXPECT_TRUE(take_lines().startsWith("! Başlatma hatası (Ali): "));
    EXPECT_EQ(log->starts, 0);
    keys.use(QStringLiteral("me"));

    // A process that cannot be started, as a restart: told once, not tried again.
    profile("u1").char_name = QStringLiteral("Ayla");
    ASSERT_TRUE(sup->start_bot("u1"));
    lines.clear();
    fake("u1")->end(1);
    tick_at(clock + 1);
    EXPECT_EQ(take_lines(), "🔄 Ayla kapandı (kod 1) — 5 sn sonra yeniden başlatılıyor.");
    fail_next = QStringLiteral("exec failed\nsecond line");
    tick_at(clock + 5);
    EXPECT_EQ(take_lines(), "! Başlatma hatası (Ali): exec failed second line");  // the name, not the character
    for (int i = 0; i < 10; ++i) tick_at(clock + 10);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(sup->card_inputs("u1").is_restarting);
    EXPECT_FALSE(sup->is_running("u1"));

    // From the queue: the failure costs its delay and the queue goes on.
    fail_next = QStringLiteral("boom");
    sup->set_launch_delay_sec(3);
    sup->start_all();
    EXPECT_EQ(take_lines(), "! Başlatma hatası (Ali): boom");
    tick_at(clock + 2);
    EXPECT_TRUE(lines.isEmpty());
    tick_at(clock + 1);
    EXPECT_EQ(take_lines(), "▶ Bora başlatıldı (PID 103).");
}

TEST_F(BotSupervisorTest, StateTable) {
    // Idle -> Running (the card's request).
    sup->toggle_bot("u1");
    ASSERT_TRUE(sup->is_running("u1"));
    lines.clear();

    // Running -> Restart pending (ended, auto_restart on), exit code 0 too.
    fake("u1")->end(0);
    EXPECT_FALSE(sup->card_inputs("u1").is_running);  // seen before the tick handles it
    tick_at(2000);
    EXPECT_EQ(take_lines(), "🔄 Ali kapandı (kod 0) — 5 sn sonra yeniden başlatılıyor.");
    EXPECT_TRUE(sup->card_inputs("u1").is_restarting);
    // Restart pending -> Running on the first tick at or past the deadline.
    tick_at(2004.9);
    EXPECT_FALSE(sup->is_running("u1"));
    tick_at(2005.0);
    EXPECT_TRUE(sup->is_running("u1"));
    EXPECT_EQ(take_lines(), "▶ Ali başlatıldı (PID 101).");

    // Running -> Idle, ended on its own with auto_restart off: told once.
    profile("u1").auto_restart = false;
    fake("u1")->end(3);
    tick_at(2010);
    tick_at(2020);
    EXPECT_EQ(take_lines(), "○ Ali kapandı.");
    EXPECT_FALSE(sup->card_inputs("u1").is_restarting);

    // Running -> Stopping -> Idle (stopped through the manager).
    profile("u1").auto_restart = true;
    sup->toggle_bot("u1");
    lines.clear();
    const int refreshed = refreshes;
    sup->toggle_bot("u1");
    EXPECT_GT(refreshes, refreshed);
    EXPECT_EQ(fake("u1")->close_requests(), 1);
    EXPECT_TRUE(lines.isEmpty());  // the line comes with the end
    EXPECT_TRUE(sup->busy_stopping());
    fake("u1")->end(0);
    drain();
    EXPECT_EQ(take_lines(), "⏹ Ali durduruldu.");
    EXPECT_FALSE(sup->busy_stopping());
    for (int i = 1; i <= 20; ++i) tick_at(2100 + i);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(sup->is_running("u1"));

    // Restart pending -> Idle through a stop: no line, never restarted.
    sup->start_bot("u1");
    fake("u1")->end(1);
    tick_at(2200);
    lines.clear();
    sup->stop_bot("u1");
    EXPECT_FALSE(sup->card_inputs("u1").is_restarting);
    for (int i = 1; i <= 20; ++i) tick_at(2200 + i);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(sup->is_running("u1"));

    // Idle without an entry: a stop only leaves the queue, no refresh.
    const int r = refreshes;
    sup->stop_bot("u3");
    EXPECT_EQ(refreshes, r);
}

TEST_F(BotSupervisorTest, AnEntryWhoseProfileIsGoneIsLeftAlone) {
    sup->start_bot("u2");
    fake("u2")->end(1);
    profiles.erase(profiles.begin() + 1);
    lines.clear();
    for (int i = 1; i <= 10; ++i) tick_at(clock + 1);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_NE(sup->process("u2"), nullptr);  // its end is not even looked at
}

TEST_F(BotSupervisorTest, TheQueueSpacesItsLaunches) {
    sup->set_launch_delay_sec(3);
    std::vector<double> started;
    sup->start_all();
    auto count = [&] {
        int n = 0;
        for (const char* u : {"u1", "u2", "u3"}) n += sup->is_running(u);
        return n;
    };
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(sup->card_inputs("u2").is_queued);
    EXPECT_FALSE(sup->card_inputs("u1").is_queued);
    for (double t = 1001; t <= 1010; t += 1) {
        const int before = count();
        tick_at(t);
        if (count() > before) started.push_back(t);
    }
    EXPECT_EQ(started, (std::vector<double>{1003, 1006}));
    EXPECT_TRUE(sup->queue().empty());
}

TEST_F(BotSupervisorTest, StartAllTwiceAndAroundRunningAndQueuedBots) {
    sup->set_launch_delay_sec(10);
    sup->start_bot("u2");
    sup->start_all();  // u1 starts, u3 waits; u2 runs and is left out
    EXPECT_TRUE(sup->is_running("u1"));
    EXPECT_EQ(std::vector<QString>(sup->queue().begin(), sup->queue().end()), std::vector<QString>{"u3"});
    tick_at(clock + 1);
    EXPECT_FALSE(sup->is_running("u3"));
    // The second press: the next queued bot starts at once, none is added twice.
    sup->start_all();
    EXPECT_TRUE(sup->is_running("u3"));
    EXPECT_TRUE(sup->queue().empty());
    EXPECT_EQ(log->starts, 3);
}

// One account, one bot: a second profile on an account (case and blanks
// at the ends do not count) does not start while the first one's bot runs,
// waits in the queue or waits for a restart.
class AccountInUseTest : public SupervisorFixture {
protected:
    void SetUp() override {
        SupervisorFixture::SetUp();
        BotProfile dup = BotProfile::make(QStringLiteral("Dup"), QStringLiteral(" ALI "), QStringLiteral("pw"));
        dup.uid = QStringLiteral("u4");
        // The refusal names profiles, not the characters they play.
        dup.char_name = QStringLiteral("Gölge");
        profiles.push_back(dup);
    }
    static constexpr const char* REFUSED = "✖ Dup: ALI hesabını Ali kullanıyor; başlatılmadı.";
};

TEST_F(AccountInUseTest, StartAllStartsTheFirstAndReportsTheOtherOnce) {
    sup->set_launch_delay_sec(1);
    sup->start_all();
    EXPECT_EQ(lines.count(REFUSED), 1);
    EXPECT_EQ(std::vector<QString>(sup->queue().begin(), sup->queue().end()), (std::vector<QString>{"u2", "u3"}));
    for (int i = 1; i <= 10; ++i) tick_at(clock + 1);
    EXPECT_TRUE(sup->is_running("u1"));
    EXPECT_FALSE(sup->is_running("u4"));
    EXPECT_EQ(lines.count(REFUSED), 1);
    EXPECT_EQ(log->starts, 3);
    // The second profile first in display order: it is the one that starts.
    sup->stop_all();
    fake("u1")->end(0);
    drain();
    std::rotate(profiles.begin(), profiles.begin() + 3, profiles.end());
    lines.clear();
    sup->start_all();
    EXPECT_TRUE(sup->is_running("u4"));
    EXPECT_EQ(lines.count("✖ Ali: ali hesabını Dup kullanıyor; başlatılmadı."), 1);
}

TEST_F(AccountInUseTest, AManualStartIsRefusedWhileTheAccountIsTaken) {
    struct Case {
        const char* what;
        std::function<void()> take;  // what u1 does with the account
    };
    const std::vector<Case> cases = {
        {"runs", [this] { ASSERT_TRUE(sup->start_bot("u1")); }},
        {"is stopping", [this] {
             ASSERT_TRUE(sup->start_bot("u1"));
             sup->stop_bot("u1");
         }},
        {"waits in the queue", [this] {
             sup->set_launch_delay_sec(30);
             std::swap(profiles[0], profiles[1]);  // Bora first: it starts, Ali waits
             sup->start_all();
             std::swap(profiles[0], profiles[1]);
             ASSERT_TRUE(sup->is_queued("u1"));
         }},
        {"waits for a restart", [this] {
             ASSERT_TRUE(sup->start_bot("u1"));
             fake("u1")->end(1);
             tick_at(clock + 1);
             ASSERT_TRUE(sup->card_inputs("u1").is_restarting);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock = 1000;
        sup = make_supervisor(options());
        c.take();
        lines.clear();
        EXPECT_FALSE(sup->start_bot("u4"));
        EXPECT_FALSE(sup->is_running("u4"));
        EXPECT_EQ(take_lines(), REFUSED);
    }
    // Free again once u1 has ended for good.
    sup->stop_bot("u1");
    tick_at(clock + 1);
    EXPECT_TRUE(sup->start_bot("u4"));
}

// A restart that comes due on an account another bot took meanwhile (the
// profile's account was changed to it) is dropped with the same line.
TEST_F(AccountInUseTest, ARestartOnATakenAccountIsDropped) {
    ASSERT_TRUE(sup->start_bot("u1"));
    ASSERT_TRUE(sup->start_bot("u2"));
    fake("u1")->end(1);
    tick_at(1001);
    ASSERT_TRUE(sup->card_inputs("u1").is_restarting);
    profile("u1").vavuvo_user = QStringLiteral("Bora");
    lines.clear();
    const int starts = log->starts;
    tick_at(1010);
    EXPECT_EQ(take_lines(), "✖ Ali: Bora hesabını Bora kullanıyor; başlatılmadı.");
    EXPECT_FALSE(sup->is_running("u1"));
    EXPECT_FALSE(sup->card_inputs("u1").is_restarting);
    for (int i = 1; i <= 20; ++i) tick_at(1010 + i);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(log->starts, starts);
}

TEST_F(BotSupervisorTest, QueuedAndRestartingBotsStartOnlyOnce) {
    sup->start_bot("u1");
    fake("u1")->end(1);
    tick_at(1001);
    ASSERT_TRUE(sup->card_inputs("u1").is_restarting);
    sup->set_launch_delay_sec(1);
    sup->start_all();  // u1 is queued as well, and starts from the queue now
    EXPECT_TRUE(sup->is_running("u1"));
    const int starts = log->starts;
    for (int i = 1; i <= 10; ++i) tick_at(1001 + i);
    EXPECT_TRUE(sup->is_running("u1"));
    EXPECT_EQ(log->starts, starts + 2);  // u2 and u3, no second u1
}

TEST_F(BotSupervisorTest, TwoEndsInOneTickRestartTogether) {
    sup->start_bot("u1");
    sup->start_bot("u2");
    fake("u1")->end(1);
    fake("u2")->end(2);
    tick_at(1001);
    tick_at(1005.5);
    EXPECT_FALSE(sup->is_running("u1"));
    EXPECT_FALSE(sup->is_running("u2"));
    tick_at(1006);
    EXPECT_TRUE(sup->is_running("u1"));
    EXPECT_TRUE(sup->is_running("u2"));
}

TEST_F(BotSupervisorTest, StopAllCancelsAPendingRestart) {
    sup->start_bot("u1");
    sup->start_bot("u2");
    fake("u1")->end(1);
    tick_at(1001);
    lines.clear();
    sup->stop_all();
    EXPECT_EQ(fake("u2")->close_requests(), 1);
    fake("u2")->end(0);
    drain();
    for (int i = 1; i <= 20; ++i) tick_at(1001 + i);
    EXPECT_EQ(take_lines(), "⏹ Bora durduruldu.");
    EXPECT_FALSE(sup->is_running("u1"));
}

TEST_F(BotSupervisorTest, TurningAutoRestartOffDoesNotCancelAPendingRestart) {
    sup->start_bot("u1");
    fake("u1")->end(1);
    tick_at(1001);
    profile("u1").auto_restart = false;
    tick_at(1006);
    EXPECT_TRUE(sup->is_running("u1"));
}

TEST_F(BotSupervisorTest, ToggleCancelsAQueuedLaunchOrAPendingRestart) {
    sup->set_launch_delay_sec(30);
    sup->start_all();
    ASSERT_TRUE(sup->is_queued("u2"));
    sup->toggle_bot("u2");
    EXPECT_FALSE(sup->is_queued("u2"));
    EXPECT_FALSE(sup->is_running("u2"));
    fake("u1")->end(1);
    tick_at(1001);
    ASSERT_TRUE(sup->card_inputs("u1").is_restarting);
    sup->toggle_bot("u1");
    EXPECT_FALSE(sup->card_inputs("u1").is_restarting);
    tick_at(1010);
    EXPECT_FALSE(sup->is_running("u1"));
}

// Stops never block: every request goes out in one call, each with its
// own kill deadline.
TEST_F(BotSupervisorTest, StopAllArmsEveryDeadlineInOneCallAndKillsWhatStillRuns) {
    for (const char* u : {"u1", "u2", "u3"}) sup->start_bot(u);
    fake("u3")->on_close = [](test::FakeBotProcess& p) { p.end(0); };  // this one closes at once
    lines.clear();
    using clock_t_ = std::chrono::steady_clock;
    const auto t0 = clock_t_::now();
    sup->stop_all();
    EXPECT_LT(test::timed_figure("stop_all returns",
                                 std::chrono::duration_cast<std::chrono::milliseconds>(clock_t_::now() - t0).count()),
              200);
    for (const char* u : {"u1", "u2", "u3"}) EXPECT_EQ(log->close_requests, 3) << u;
    EXPECT_TRUE(sup->busy_stopping());
    drain();
    EXPECT_EQ(take_lines(), "⏹ Cem durduruldu.");
    tick_at(1002.4);
    EXPECT_EQ(log->kills, 0);
    EXPECT_TRUE(sup->busy_stopping());
    EXPECT_EQ(all_stopped, 0);
    tick_at(1002.5);
    EXPECT_EQ(log->kills, 2);
    drain();
    EXPECT_EQ(take_lines(),
              "⏹ Ali durduruldu (2.5 sn içinde kapanmadı; sonlandırıldı). | "
              "⏹ Bora durduruldu (2.5 sn içinde kapanmadı; sonlandırıldı).");
    EXPECT_FALSE(sup->busy_stopping());
    EXPECT_EQ(all_stopped, 1);
    for (int i = 1; i <= 10; ++i) tick_at(1003 + i);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(sup->running_count(), 0);
}

// The stop line says "ended" only when the kill is what ended the child,
// not whenever the deadline passed and a kill was sent.
TEST_F(BotSupervisorTest, TheStopLineFollowsHowTheChildEnded) {
    struct Case {
        const char* what;
        std::function<void(FakeBotProcess&)> before_deadline;  // runs at 1001
        const char* line;
        int kills;
    };
    const std::vector<Case> cases = {
        {"closes by itself", [](FakeBotProcess& p) { p.end(0); }, "⏹ Ali durduruldu.", 0},
        {"ignores the request and is killed", [](FakeBotProcess&) {},
         "⏹ Ali durduruldu (2.5 sn içinde kapanmadı; sonlandırıldı).", 1},
        {"exited, not yet reaped at the deadline", [](FakeBotProcess& p) { p.ended_unseen(0); },
         "⏹ Ali durduruldu.", 1},
        {"ends by another signal after the kill", [](FakeBotProcess& p) { p.ended_unseen(15, true); },
         "⏹ Ali durduruldu.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock = 1000;
        log = std::make_shared<FakeBotProcess::Log>();
        sup = make_supervisor(options());
        ASSERT_TRUE(sup->start_bot("u1"));
        sup->stop_bot("u1");
        lines.clear();
        clock = 1001;
        c.before_deadline(*fake("u1"));
        drain();
        tick_at(1002.5);
        drain();
        EXPECT_EQ(take_lines(), c.line);
        EXPECT_EQ(log->kills, c.kills);
        EXPECT_FALSE(sup->busy_stopping());
    }
}

TEST_F(BotSupervisorTest, BackOffAndCapOfAStreak) {
    sup->start_bot("u1");
    std::vector<QString> got;
    for (int i = 0; i < 6; ++i) {
        lines.clear();
        fake("u1")->end(1, i % 2 == 1);
        tick_at(clock + 1);
        got.push_back(lines.value(0));
        // Started on the first tick at or after the deadline only.
        if (i < 5) {
            const double due = clock + (5 << i);
            tick_at(due - 0.5);
            EXPECT_FALSE(sup->is_running("u1")) << i;
            tick_at(due);
            EXPECT_TRUE(sup->is_running("u1")) << i;
        }
    }
    EXPECT_EQ(got, (std::vector<QString>{
                       "🔄 Ali kapandı (kod 1) — 5 sn sonra yeniden başlatılıyor.",
                       "🔄 Ali kapandı (sinyal 1) — 10 sn sonra yeniden başlatılıyor.",
                       "🔄 Ali kapandı (kod 1) — 20 sn sonra yeniden başlatılıyor.",
                       "🔄 Ali kapandı (sinyal 1) — 40 sn sonra yeniden başlatılıyor.",
                       "🔄 Ali kapandı (kod 1) — 80 sn sonra yeniden başlatılıyor.",
                       "✖ Ali art arda 6 kez kapandı; otomatik yeniden başlatma durduruldu.",
                   }));
    const auto in = sup->card_inputs("u1");
    EXPECT_FALSE(in.is_running || in.is_restarting || in.is_queued);  // offline
    for (int i = 1; i <= 10; ++i) tick_at(clock + 60);
    EXPECT_FALSE(sup->is_running("u1"));

    // A start the user asks for begins a new streak.
    sup->start_bot("u1");
    lines.clear();
    fake("u1")->end(1);
    tick_at(clock + 1);
    EXPECT_EQ(take_lines(), "🔄 Ali kapandı (kod 1) — 5 sn sonra yeniden başlatılıyor.");
}

// A bot that ends because another program holds its profile says so in its
// last record: the manager names the holder and does not restart it. A
// reason left by an earlier run, a record without one or an end by a
// signal restarts as before.
TEST_F(BotSupervisorTest, ABotRefusedItsProfileIsNamedAndNotRestarted) {
    struct Case {
        const char* name;
        bool this_run;
        const char* reason;
        QString app;
        bool by_signal;
        const char* line;  // the first line of the end
    };
    const Case cases[] = {
        {"held", true, "profile_held", QStringLiteral("ORVEX"), false,
         "✖ Ali: profil başka bir programda açık: ORVEX (işlem 5738); yeniden başlatılmadı."},
        {"holder's name as markup on two lines", true, "profile_held", QStringLiteral("<b>OR</b>\nVEX"), false,
         "✖ Ali: profil başka bir programda açık: <b>OR</b> VEX (işlem 5738); yeniden başlatılmadı."},
        {"reason of an earlier run", false, "profile_held", QStringLiteral("ORVEX"), false,
         "🔄 Ali kapandı (kod 0) — 5 sn sonra yeniden başlatılıyor."},
        {"no reason", true, "", QString(), false, "🔄 Ali kapandı (kod 0) — 5 sn sonra yeniden başlatılıyor."},
        {"killed on its way out", true, "profile_held", QStringLiteral("ORVEX"), true,
         "🔄 Ali kapandı (sinyal 9) — 5 sn sonra yeniden başlatılıyor."},
    };
    // The bot's last record, then its end.
    const auto last_record = [&](bool this_run, const char* reason, const QString& app) {
        ManagerTelemetry rec;
        rec.pid = this_run ? sup->process("u1")->pid() : 1;
        rec.end_reason = QString::fromLatin1(reason);
        rec.held_by_app = app;
        rec.held_by_pid = 5738;
        return write_file_atomic(sup->tele_path("u1"), manager_telemetry_bytes(rec));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sup->start_bot("u1");
        ASSERT_TRUE(sup->is_running("u1"));
        ASSERT_TRUE(last_record(c.this_run, c.reason, c.app));
        lines.clear();
        kept.clear();
        fake("u1")->end(c.by_signal ? 9 : 0, c.by_signal);
        tick_at(clock + 1);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], QString::fromUtf8(c.line));
        const bool restarts = QString::fromUtf8(c.line).startsWith("🔄");
        EXPECT_EQ(sup->card_inputs("u1").is_restarting, restarts);
        // Long past any restart: only the restarting ones run again.
        tick_at(clock + 30);
        EXPECT_EQ(sup->is_running("u1"), restarts);
        sup->stop_bot("u1");
        if (FakeBotProcess* f = fake("u1")) f->end(0);
        tick_at(clock + 10);
    }
    // In the user's language.
    sup->start_bot("u1");
    ASSERT_TRUE(last_record(true, "profile_held", QStringLiteral("ORVEX")));
    kept.clear();
    fake("u1")->end(0);
    tick_at(clock + 1);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept[0].text("en"), "✖ Ali: the profile is held by ORVEX (process 5738); not restarted.");
    EXPECT_EQ(kept[0].text("es"), "✖ Ali: el perfil está abierto en otro programa: ORVEX (proceso 5738); no se reinicia.");
}

TEST_F(BotSupervisorTest, ALongRunEndsTheStreakAndTheDelayHasItsCeiling) {
    RestartPolicy pol;
    EXPECT_EQ(pol.restart_delay(0), 5.0);
    EXPECT_EQ(pol.restart_delay(4), 80.0);
    EXPECT_EQ(pol.restart_delay(6), 300.0);
    EXPECT_EQ(pol.restart_delay(60), 300.0);

    sup->start_bot("u1");
    for (int i = 0; i < 3; ++i) {
        fake("u1")->end(1);
        tick_at(clock + 1);
        tick_at(clock + (5 << i));
    }
    lines.clear();
    // A run of ten minutes: the next end is the first of a new streak.
    clock += 600;
    fake("u1")->end(1);
    tick_at(clock);
    EXPECT_EQ(take_lines(), "🔄 Ali kapandı (kod 1) — 5 sn sonra yeniden başlatılıyor.");
}

TEST_F(BotSupervisorTest, AHungBotWithAutoRestartIsStoppedAndRestarted) {
    sup->start_bot("u1");
    const qint64 pid = fake("u1")->pid();
    // An old run's record (another pid) does not count.
    write_record("u1", 1);
    tick_at(1119);
    EXPECT_FALSE(sup->card_inputs("u1").is_unresponsive);
    lines.clear();
    tick_at(1120);
    EXPECT_EQ(take_lines(), "⚠ Ali 120 sn'dir yanıt vermiyor; kapatılıp yeniden başlatılıyor.");
    EXPECT_EQ(fake("u1")->close_requests(), 1);
    tick_at(1121);
    EXPECT_EQ(fake("u1")->close_requests(), 1);  // asked once
    EXPECT_TRUE(lines.isEmpty());
    tick_at(1122.4);
    EXPECT_EQ(log->kills, 0);
    tick_at(1122.5);  // it ignores the request: killed at its deadline
    EXPECT_EQ(log->kills, 1);
    drain();
    // An unasked end: the restart line with its signal, no stop line.
    EXPECT_EQ(take_lines(), "🔄 Ali kapandı (sinyal 9) — 5 sn sonra yeniden başlatılıyor.");
    tick_at(1127.4);
    EXPECT_FALSE(sup->is_running("u1"));
    tick_at(1127.5);
    ASSERT_TRUE(sup->is_running("u1"));
    EXPECT_NE(fake("u1")->pid(), pid);

    // Records of this run keep it responsive; 60 s without a newer one do not.
    lines.clear();
    const qint64 pid2 = fake("u1")->pid();
    write_record("u1", pid2);
    tick_at(1130);
    for (double t = 1140; t <= 1180; t += 10) {
        write_record("u1", pid2);
        tick_at(t);
    }
    tick_at(1239);
    EXPECT_TRUE(lines.isEmpty());
    tick_at(1240);
    EXPECT_EQ(take_lines(), "⚠ Ali 60 sn'dir yanıt vermiyor; kapatılıp yeniden başlatılıyor.");
}

TEST_F(BotSupervisorTest, AHungBotWithoutAutoRestartIsLeftRunningAndShown) {
    profile("u1").auto_restart = false;
    sup->start_bot("u1");
    const qint64 pid = fake("u1")->pid();
    write_record("u1", pid);
    tick_at(1001);
    lines.clear();
    tick_at(1060);
    EXPECT_FALSE(sup->card_inputs("u1").is_unresponsive);
    tick_at(1061);
    EXPECT_EQ(take_lines(), "⚠ Ali 60 sn'dir yanıt vermiyor.");
    EXPECT_TRUE(sup->card_inputs("u1").is_unresponsive);
    for (int i = 1; i <= 30; ++i) tick_at(1061 + i);
    EXPECT_TRUE(lines.isEmpty());  // once per streak
    EXPECT_TRUE(sup->is_running("u1"));
    EXPECT_EQ(fake("u1")->close_requests(), 0);
    // It writes again: responsive; a new silence is told again.
    write_record("u1", pid);
    tick_at(1100);
    EXPECT_FALSE(sup->card_inputs("u1").is_unresponsive);
    tick_at(1160);
    EXPECT_EQ(take_lines(), "⚠ Ali 60 sn'dir yanıt vermiyor.");
}

TEST_F(BotSupervisorTest, CardInputsForEveryState) {
    sup->set_launch_delay_sec(30);
    write_record("u1", 7);  // a record of an earlier run
    using In = BotSupervisor::CardInputs;
    auto same = [](const In& a, const In& b) {
        return a.is_running == b.is_running && a.is_queued == b.is_queued && a.is_restarting == b.is_restarting &&
               a.uptime_sec == b.uptime_sec && a.is_unresponsive == b.is_unresponsive &&
               a.record_is_this_run == b.record_is_this_run;
    };
    EXPECT_TRUE(same(sup->card_inputs("u1"), In{}));  // never started: offline, no uptime
    sup->start_all();
    EXPECT_TRUE(same(sup->card_inputs("u2"), In{false, true, false, 0, false, false}));
    clock += 12.7;
    // Running with the old record on file: not this run's, so not online.
    EXPECT_TRUE(same(sup->card_inputs("u1"), In{true, false, false, 12, false, false}));
    write_record("u1", fake("u1")->pid());
    EXPECT_TRUE(same(sup->card_inputs("u1"), In{true, false, false, 12, false, true}));
    EXPECT_TRUE(sup->read_telemetry("u1").contains("online"));
    // One `now` for a whole refresh.
    EXPECT_EQ(sup->card_inputs("u1", clock + 100).uptime_sec, 112);
    EXPECT_EQ(sup->card_inputs("u1", clock - 100).uptime_sec, 0);
    // The statistics reset: the uptime counts again from now.
    sup->reset_uptime("u1");
    clock += 3;
    EXPECT_EQ(sup->card_inputs("u1").uptime_sec, 3);
    // Restarting, then stopped: the record of the ended run is no longer "this run's".
    fake("u1")->end(1);
    tick_at(clock + 1);
    EXPECT_TRUE(same(sup->card_inputs("u1"), In{false, false, true, 0, false, false}));
    sup->stop_all();
    EXPECT_TRUE(same(sup->card_inputs("u1"), In{}));
    EXPECT_TRUE(same(sup->card_inputs("u2"), In{}));
    EXPECT_EQ(sup->tele_path("u1"), dir.filePath("tele/u1.json"));
}

// "Starting" lasts until the first online record of this run, at most
// first_record_within_s after the start; a bot logged out later is not
// starting again.
TEST_F(BotSupervisorTest, TheStartEndsAtTheFirstOnlineRecordOrItsBound) {
    write_record("u1", 7, true);  // an earlier run's online record says nothing
    ASSERT_TRUE(sup->start_bot("u1"));
    ASSERT_TRUE(sup->start_bot("u2"));
    const qint64 pid1 = fake("u1")->pid(), pid2 = fake("u2")->pid();
    EXPECT_TRUE(sup->card_inputs("u1").is_starting);
    struct Step {
        double at;
        const char* uid;
        std::optional<bool> online;  // a record of this run written first
        bool starting;
    };
    const Step steps[] = {
        {1010, "u1", false, true},   // at its login page, within the bound
        {1030, "u1", true, false},   // in the game: the start is over
        {1040, "u1", false, false},  // logged out elsewhere: not "starting" again
        {1030, "u2", false, true},
        {1119.5, "u2", false, true},
        {1120, "u2", false, false},  // the bound passed without an online record
        {1125, "u2", std::nullopt, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QString::number(s.at).toStdString() + " " + s.uid);
        if (s.online) write_record(s.uid, QString(s.uid) == "u1" ? pid1 : pid2, *s.online);
        tick_at(s.at);
        EXPECT_EQ(sup->card_inputs(s.uid).is_starting, s.starting);
    }
    // A new run starts again.
    sup->stop_bot("u2");
    fake("u2")->end(0);
    drain();
    tick_at(1130);
    ASSERT_TRUE(sup->start_bot("u2"));
    EXPECT_TRUE(sup->card_inputs("u2").is_starting);
}

TEST_F(BotSupervisorTest, TheDefaultClockIsMonotonic) {
    SupervisorOptions o = options();
    o.clock = nullptr;
    auto s = make_supervisor(std::move(o));
    using namespace std::chrono;
    const double steady = duration<double>(steady_clock::now().time_since_epoch()).count();
    const double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(s->now(), steady, 1.0);
    if (std::abs(steady - wall) > 10) {
        EXPECT_GT(std::abs(s->now() - wall), 5.0);
    }
}

TEST_F(BotSupervisorTest, AWallClockStepChangesNothing) {
    // Every deadline is on the manager's clock: a restart, the queue and the
    // uptime only follow it, whatever the wall clock does meanwhile.
    sup->set_launch_delay_sec(3);
    sup->start_all();
    fake("u1")->end(1);
    tick_at(1001);
    tick_at(1003);
    EXPECT_TRUE(sup->is_running("u2"));
    EXPECT_TRUE(sup->card_inputs("u1").is_restarting);
    tick_at(1006);
    EXPECT_TRUE(sup->is_running("u1"));
    EXPECT_TRUE(sup->is_running("u3"));
    EXPECT_EQ(sup->card_inputs("u2").uptime_sec, 3);
}

TEST_F(BotSupervisorTest, AForgottenProfilesStoppingBotStaysWatched) {
    sup->start_bot("u1");
    sup->start_bot("u2");
    sup->stop_bot("u1");
    sup->forget("u1");
    profiles.erase(profiles.begin());
    EXPECT_EQ(sup->process("u1"), nullptr);
    EXPECT_TRUE(sup->busy_stopping());
    lines.clear();
    tick_at(1002.5);
    drain();
    EXPECT_EQ(take_lines(), "⏹ Ali durduruldu (2.5 sn içinde kapanmadı; sonlandırıldı).");
    EXPECT_FALSE(sup->busy_stopping());
    EXPECT_EQ(all_stopped, 1);
    EXPECT_EQ(sup->running_count(), 1);
    // Forgetting a running bot that was not stopped asks it to close too.
    sup->forget("u2");
    EXPECT_EQ(log->close_requests, 2);
    EXPECT_TRUE(sup->busy_stopping());
}

TEST_F(BotSupervisorTest, BringToFrontOnlyForARunningBot) {
    sup->bring_to_front("u1");
    sup->start_bot("u1");
    sup->bring_to_front("u1");
    EXPECT_EQ(fake("u1")->raises(), 1);
    fake("u1")->end(0);
    sup->bring_to_front("u1");
    EXPECT_EQ(log->raises, 1);
}

}  // namespace
}  // namespace orvex
