// One bot child process over real shell children: its own process group,
// the close request, the kill, the raise and the parent-death signal.

#include "core/platform/bot_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include "tests/test_support.h"

namespace orvex {
namespace {

using test::read_all;
using test::wait_until;
using test::write_all;

// Writes the body under a shell first line, so the file can be started by its path alone. The
// owner's execute bit is added after writing, since a newly written file lacks it.
QString write_script(const QString& path, const QByteArray& body) {
    write_all(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Waits on the shell's own loop so a trapped signal runs within 0.05 s.
const QByteArray LOOP = "while :; do sleep 0.05; done\n";

// The member order matters: mark and log are built from dir, so dir has to be declared before
// them.
class BotProcessTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString mark = dir.filePath("mark");
    QString log = dir.filePath("logs/bot.log");

    // Each call writes bot.sh anew, so a test has one script at a time. The script gets the mark
    // path through its environment, which spares the body from quoting it.
    BotProcess::StartSpec spec(const QByteArray& body) {
        QDir().mkpath(dir.filePath("logs"));
        BotProcess::StartSpec s;
        s.program = write_script(dir.filePath("bot.sh"), body);
        s.working_dir = dir.path();
        s.env = QProcessEnvironment::systemEnvironment();
        s.env.insert("MARK", mark);
        s.log_path = log;
        return s;
    }
};

TEST_F(BotProcessTest, TheChildLeadsItsOwnGroupAndWritesToTheLog) {
    write_all(log, "earlier run\n");
    BotProcess p;
    QString error;
    // The read fails at once only if the child's input is at its end. An open, silent input would
    // block it there, and the mark path, echoed last, would never come.
    ASSERT_TRUE(p.start(spec("echo out; echo err >&2; pwd; read x || echo no-input; echo \"$MARK\"\n" + LOOP), &error))
        << error.toStdString();
    ASSERT_GT(p.pid(), 0);
    EXPECT_TRUE(p.running());
    EXPECT_NE(::getpgid(pid_t(p.pid())), ::getpgrp());
    // A group leader's group id equals its own pid. Together with the check above, this keeps a
    // signal sent to one group from reaching the other.
    EXPECT_EQ(::getpgid(pid_t(p.pid())), pid_t(p.pid()));
    ASSERT_TRUE(wait_until([&] { return read_all(log).contains(mark.toUtf8()); }));
    // The mark path is the script's last output, so the lines before it are in the log by now.
    const QByteArray text = read_all(log);
    EXPECT_TRUE(text.startsWith("earlier run\nout\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("err\n"));
    EXPECT_TRUE(text.contains(dir.path().toUtf8() + "\n"));
    EXPECT_TRUE(text.contains("no-input\n"));
    p.kill();
    ASSERT_TRUE(wait_until([&] { return !p.running(); }));
}

TEST_F(BotProcessTest, CloseRequestKillAndRaise) {
    {
        BotProcess p;
        int finished = 0;
        QObject::connect(&p, &BotProcess::finished, [&] { ++finished; });
        ASSERT_TRUE(p.start(spec("trap 'echo usr1 >> \"$MARK\"' USR1\n"
                                 "trap 'echo term >> \"$MARK\"; exit 0' TERM\n" + LOOP),
                            nullptr));
        EXPECT_FALSE(p.exit_facts());
        // An untrapped USR1 ends a process by default, so one sent before the trap is set would
        // kill the child instead of leaving a mark.
        QThread::msleep(100);  // the traps are set
        p.bring_to_front();
        ASSERT_TRUE(wait_until([&] { return read_all(mark) == "usr1\n"; }));
        EXPECT_TRUE(p.running());
        p.request_close();
        ASSERT_TRUE(wait_until([&] { return finished == 1; }));
        EXPECT_EQ(read_all(mark), "usr1\nterm\n");
        ASSERT_TRUE(p.exit_facts());
        // The TERM trap ends the shell with its own exit 0, so this counts as a normal exit
        // although a signal led to it.
        EXPECT_EQ(p.exit_facts()->code, 0);
        EXPECT_FALSE(p.exit_facts()->by_signal);
        // Nothing happens to an ended child.
        p.request_close();
        p.kill();
        p.bring_to_front();
    }
    BotProcess stubborn;
    // An empty trap makes the shell ignore TERM, and the sleep it starts inherits that, so the
    // close request has no effect.
    ASSERT_TRUE(stubborn.start(spec("trap '' TERM\n" + LOOP), nullptr));
    QThread::msleep(100);
    stubborn.request_close();
    QThread::msleep(200);
    // Waiting events are handled first, so that an exit reported through the event loop would show
    // in running().
    QCoreApplication::processEvents();
    EXPECT_TRUE(stubborn.running());
    stubborn.kill();
    ASSERT_TRUE(wait_until([&] { return !stubborn.running(); }));
    ASSERT_TRUE(stubborn.exit_facts());
    EXPECT_TRUE(stubborn.exit_facts()->by_signal);
    // For a child ended by a signal, code holds the signal's number instead of an exit status.
    EXPECT_EQ(stubborn.exit_facts()->code, SIGKILL);
}

TEST_F(BotProcessTest, AProgramThatCannotStartIsReported) {
    BotProcess p;
    BotProcess::StartSpec s = spec("exit 0\n");
    s.program = dir.filePath("missing");
    QString error;
    EXPECT_FALSE(p.start(s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(p.running());

    BotProcess q;
    s = spec("exit 0\n");
    // The script itself is fine here. spec() makes only the logs folder, and a log that cannot be
    // opened fails the start.
    s.log_path = dir.filePath("no-such-folder/bot.log");
    EXPECT_FALSE(q.start(s, &error));
    EXPECT_FALSE(q.running());
}

// Parent mode: the test binary started again by the test below starts one
// child through BotProcess and waits to be killed.
TEST(BotProcessParentMode, StartsAChildAndWaits) {
    const QString where = qEnvironmentVariable("ORVEX_BOT_PROCESS_PARENT_DIR");
    if (where.isEmpty()) GTEST_SKIP() << "run by ParentDeathEndsTheChild only";
    BotProcess p;
    BotProcess::StartSpec s;
    s.program = where + "/child.sh";
    s.working_dir = where;
    s.env = QProcessEnvironment::systemEnvironment();
    s.log_path = where + "/child.log";
    ASSERT_TRUE(p.start(s, nullptr));
    // Written only after a successful start, so a filled file tells the waiting test that the
    // child exists.
    write_all(where + "/child.pid", QByteArray::number(p.pid()));
    // The condition is never true; the limit ends this process after 60 s if no kill comes.
    wait_until([] { return false; }, 60000);
}

#if defined(Q_OS_LINUX)
TEST_F(BotProcessTest, ParentDeathEndsTheChildThroughItsClosePath) {
    // The mark path is written into the script because the parent mode sets no MARK variable.
    write_script(dir.filePath("child.sh"), "trap 'echo term > \"" + dir.filePath("mark").toUtf8() +
                                               "\"; exit 0' TERM\n" + LOOP);
    QProcess parent;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVEX_BOT_PROCESS_PARENT_DIR", dir.path());
    parent.setProcessEnvironment(env);
    parent.setProcessChannelMode(QProcess::MergedChannels);
    parent.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=BotProcessParentMode.StartsAChildAndWaits"});
    ASSERT_TRUE(parent.waitForStarted(10000));
    ASSERT_TRUE(wait_until([&] { return !read_all(dir.filePath("child.pid")).isEmpty(); }, 20000))
        << parent.readAll().toStdString();
    const pid_t child = pid_t(read_all(dir.filePath("child.pid")).toLongLong());
    // A pid of 0 would make the later kill() probe the test's own process group.
    ASSERT_GT(child, 0);
    QThread::msleep(150);  // the child's trap is set
    // SIGKILL lets no destructor or handler run in the parent, so its own cleanup cannot be what
    // ends the child.
    ASSERT_EQ(::kill(pid_t(parent.processId()), SIGKILL), 0);
    ASSERT_TRUE(parent.waitForFinished(5000));
    EXPECT_TRUE(wait_until([&] { return read_all(mark) == "term\n"; }, 5000));
    // Gone (or, where nothing reaps orphans, a zombie).
    EXPECT_TRUE(wait_until(
        [&] {
            // Signal 0 delivers nothing and only asks whether the pid still exists.
            if (::kill(child, 0) != 0) return true;
            const QByteArray stat = read_all(QStringLiteral("/proc/%1/stat").arg(child));
            // The name in parentheses may itself hold spaces or brackets, so the last one is
            // sought. In "4711 (child.sh) Z" it is at 14 and the state at 16.
            const int close = stat.lastIndexOf(')');
            return close > 0 && stat.mid(close + 2, 1) == "Z";
        },
        5000));
}
#endif

}  // namespace
}  // namespace orvex
