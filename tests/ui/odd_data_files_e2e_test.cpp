// The real program with odd files in its data folder and beside it, as a
// user may leave them: a FIFO at the settings file, at a character's
// profile, at the settings' short lock, at a loose icon or at Qt's own
// settings file, a sparse lock file of gigabytes, a folder at the short
// lock's turn. Each start reaches
// the world within its bound and writes its settings, its memory stays
// small, and SIGTERM ends it (a read waiting in the kernel on a FIFO never
// let it end).

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/lock_holder_child.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "tests/ui/program_run.h"
#include "tools/vavuvo_sim/game_simulator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// The child's peak resident memory, in MiB (0 when unknown).
long peak_rss_of(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return 0;
}

struct OddStart {
    const char* what;
    const char* rel;  // in the program's folder
    std::function<bool(const QString& path)> make;
};

bool fifo(const QString& path) {
    return QDir().mkpath(QFileInfo(path).absolutePath()) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

}  // namespace

TEST(OddDataFilesEndToEnd, EachStartReachesTheWorldAndEndsOnSigterm) {
    const OddStart cases[] = {
        {"a FIFO at the settings file", "data/account_config.json", fifo},
        {"a FIFO at the character's profile", "data/profiles/Ayla.json", fifo},
        {"a FIFO at the settings' short lock", "data/account_config.json.lock", fifo},
        {"a sparse settings lock of 3 GiB", "data/account_config.json.lock",
         [](const QString& path) {
             write_all(path, QByteArray());
             return make_huge(path);
         }},
        // No turn can be taken there: the lock is taken without one.
        {"a folder holding a file at the settings lock's turn", "data/account_config.json.lock.turn",
         [](const QString& path) {
             write_all(path + "/inside.txt", "kept\n");
             return true;
         }},
        {"a FIFO at the loose window icon beside the program", "ui/icons/orvex_icon.png", fifo},
        {"a FIFO at the loose .ico beside the program", "ui/icons/orvex_icon.ico", fifo},
        // Qt's own settings, looked for beside the program while the
        // application object is made, before a termination request is heard.
        {"a FIFO at Qt's settings file beside the program", "qt.conf", fifo},
        {"a FIFO at Qt's versioned settings file beside the program", "qt6.conf", fifo},
    };
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    for (const OddStart& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramBundle bundle;
        if (!bundle.ok()) GTEST_SKIP() << "ORVEX not built";
        ASSERT_TRUE(QDir().mkpath(bundle.file_path("data/profiles")));
        ASSERT_TRUE(QDir().mkpath(bundle.file_path("tele")));
        ASSERT_TRUE(c.make(bundle.file_path(QString::fromLatin1(c.rel))));
        const QString telemetry = bundle.file_path("tele/bot.json");
        sim.clear_records();
        ProgramRun run(bundle.exe(), sim, telemetry, {{"ORVEX_LANG", "en"}});
        ASSERT_TRUE(run.proc.waitForStarted(10000));
        // A margin: some seconds for an ASan build on a loaded machine.
        const bool in_world = wait_until(
            [&] { return !sim.frames("world.ready").empty() && QFileInfo::exists(telemetry); }, 90000);
        EXPECT_TRUE(in_world) << run.proc.readAll().toStdString();
        // The login's save wrote the settings (a save waiting its whole time
        // on a turn nobody can take writes none).
        EXPECT_TRUE(QFileInfo(bundle.file_path("data/account_config.json")).isFile());
        EXPECT_LT(peak_rss_of(run.proc.processId()), 1536);  // a 3 GiB read would pass it twice
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(::kill(pid_t(run.proc.processId()), SIGTERM), 0);
        EXPECT_TRUE(run.proc.waitForFinished(30000));
        EXPECT_LT(timed_figure("SIGTERM to exit", t.elapsed()), 20000);
        EXPECT_EQ(run.proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.proc.exitCode(), 0) << run.proc.readAll().toStdString();
    }
}
