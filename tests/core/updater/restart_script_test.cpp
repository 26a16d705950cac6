#include "core/updater/restart_script.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/i18n/source_text.h"
#include "tests/core/client/rendered_line_check.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

const QString kHostile = QStringLiteral("in st'all \"$(touch PWNED)\" `touch PWNED2`;dir");

void put(const QString& path, const QByteArray& data, unsigned mode = 0644) {
    test::write_all(path, data);
    ::chmod(QFile::encodeName(path).constData(), mode);
}

unsigned mode_of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

bool exists_anywhere(const QString& root, const QString& name) {
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).fileName() == name) return true;
    return false;
}

// A temporary installation with a hostile folder name, a staged release and
// a running stand-in for the old program.
class RestartScript : public ::testing::Test {
protected:
    void SetUp() override {
        app = tmp.filePath(kHostile);
        stage = app + "/data/_update_stage";
        src = stage + "/files/release";
        put(app + "/prog", "#!/bin/sh\necho old > \"$(dirname -- \"$0\")/relaunched\"\n", 0755);
        put(app + "/keep.txt", "kept");
        put(app + "/data/account_config.json", "{\"language\": \"tr\"}");
        put(app + "/data/assets.pack", "old pack");

        // The new program notes its folder and its session: it runs in the
        // script's own session, not in ours.
        put(src + "/prog",
            "#!/bin/sh\nset -- \"$0\" $(cat /proc/$$/stat)\n"
            "printf 'new\\n%s\\n%s\\n' \"$PWD\" \"$7\" > \"$(dirname -- \"$1\")/relaunched\"\n",
            0755);
        put(src + "/lib/$(touch PWNED3) x/lib.so", "lib", 0644);
        put(src + "/.hidden", "h");
        put(src + "/data/assets.pack", "new pack");
        put(src + "/data/other.json", "never installed");
        put(src + "/sub/data/deep.txt", "never installed");
        put(src + "/sub/kept.txt", "sub");
        put(src + "/_update_stage/x", "never installed");
        put(stage + "/update.zip", "zip");

        old.start("sleep", {"60"});
        ASSERT_TRUE(old.waitForStarted());
        plan.pid = old.processId();
        plan.program_path = QFileInfo(QStringLiteral("/proc/%1/exe").arg(plan.pid)).canonicalFilePath();
        plan.source_dir = src;
        plan.app_dir = app;
        plan.stage_root = stage;
        plan.script_path = app + "/data/" + restart_script_name();
        plan.relaunch_target = app + "/prog";
    }
    void TearDown() override {
        if (old.state() != QProcess::NotRunning) {
            old.kill();
            old.waitForFinished();
        }
    }
    void expect_installed() {
        ASSERT_TRUE(test::wait_until([&] { return test::read_all(app + "/relaunched").startsWith("new"); }, 30000));
        EXPECT_TRUE(test::wait_until([&] { return !QFileInfo::exists(plan.script_path); }, 5000));
        EXPECT_EQ(mode_of(app + "/prog"), 0755u);
        EXPECT_EQ(test::read_all(app + "/keep.txt"), "kept");
        EXPECT_EQ(test::read_all(app + "/lib/$(touch PWNED3) x/lib.so"), "lib");
        EXPECT_EQ(test::read_all(app + "/.hidden"), "h");
        EXPECT_EQ(test::read_all(app + "/sub/kept.txt"), "sub");
        EXPECT_FALSE(QFileInfo::exists(app + "/sub/data"));
        EXPECT_FALSE(QFileInfo::exists(app + "/_update_stage"));
        EXPECT_EQ(test::read_all(app + "/data/account_config.json"), "{\"language\": \"tr\"}");
        EXPECT_EQ(test::read_all(app + "/data/assets.pack"), "new pack");
        EXPECT_FALSE(QFileInfo::exists(app + "/data/other.json"));
        EXPECT_FALSE(QFileInfo::exists(stage));
        EXPECT_FALSE(QFileInfo::exists(app + "/data/_update_failed.txt"));
        for (const char* bad : {"PWNED", "PWNED2", "PWNED3"}) {
            EXPECT_FALSE(exists_anywhere(tmp.path(), bad)) << bad;
            EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(bad))) << bad;
        }
        // The relaunched program runs in the folder the program was started
        // from, in a session other than ours.
        const QList<QByteArray> lines = test::read_all(app + "/relaunched").split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], QDir::currentPath().toUtf8());
        EXPECT_NE(lines[2].toLongLong(), qint64(::getsid(0)));
        EXPECT_GT(lines[2].toLongLong(), 0);
    }

    QTemporaryDir tmp;
    QString app, stage, src;
    QProcess old;
    RestartPlan plan;
};

TEST_F(RestartScript, InstallsTheReleaseAndRelaunches) {
    start_restart_script(plan);
    // The stand-in still runs our "program" after 2 s, so it is ended.
    EXPECT_TRUE(old.waitForFinished(10000));
    expect_installed();
}

// A release file where the installation has a folder, and a release folder
// where it has a file: the rest is installed and the program relaunched,
// but the install is not reported as done: the stage stays and the paths
// that could not be written are listed for the next start.
TEST_F(RestartScript, FileFolderClashKeepsTheStageAndListsWhatFailed) {
    put(src + "/conf", "new conf");
    put(app + "/conf/inner.txt", "old folder");
    put(src + "/plugins/p.so", "plugin");
    put(app + "/plugins", "old file");
    start_restart_script(plan);
    ASSERT_TRUE(test::wait_until([&] { return test::read_all(app + "/relaunched").startsWith("new"); }, 30000));
    EXPECT_TRUE(test::wait_until([&] { return !QFileInfo::exists(plan.script_path); }, 5000));
    const QString list = app + "/data/_update_failed.txt";
    ASSERT_TRUE(QFileInfo::exists(list));
    QStringList listed = QString::fromUtf8(test::read_all(list)).split('\n', Qt::SkipEmptyParts);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{app + "/conf", app + "/plugins/"}));
    EXPECT_TRUE(QFileInfo::exists(src + "/prog"));  // the stage is kept for another try
    EXPECT_TRUE(QFileInfo::exists(stage + "/update.zip"));
    EXPECT_FALSE(QFileInfo::exists(app + "/data/_update_failed.txt.part"));
    // What could be installed was.
    EXPECT_EQ(test::read_all(app + "/sub/kept.txt"), "sub");
    EXPECT_EQ(test::read_all(app + "/data/assets.pack"), "new pack");
    EXPECT_EQ(test::read_all(app + "/conf/inner.txt"), "old folder");
    EXPECT_EQ(test::read_all(app + "/plugins"), "old file");
}

// A later install that succeeds clears the list an earlier one left.
TEST_F(RestartScript, ASuccessfulInstallRemovesAnEarlierList) {
    put(app + "/data/_update_failed.txt", "/old/path\n");
    start_restart_script(plan);
    expect_installed();
}

TEST_F(RestartScript, LeavesAProcessAloneThatRunsAnotherProgram) {
    plan.program_path = plan.relaunch_target;  // the id now names some other program
    start_restart_script(plan);
    expect_installed();
    EXPECT_EQ(old.state(), QProcess::Running);
}

TEST_F(RestartScript, WithoutAssetPackTheDataFolderIsUntouched) {
    QFile::remove(src + "/data/assets.pack");
    QDir(app + "/data").rename("assets.pack", "kept.pack");
    start_restart_script(plan);
    ASSERT_TRUE(test::wait_until([&] { return test::read_all(app + "/relaunched").startsWith("new"); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(app + "/data/assets.pack"));
    EXPECT_EQ(test::read_all(app + "/data/kept.pack"), "old pack");
}

// A plan of absolute paths that nobody starts (the tests spoil one part).
RestartPlan absolute_plan() {
    RestartPlan p;
    p.pid = 1;
    p.program_path = "/a";
    p.source_dir = "/b";
    p.app_dir = "/o";
    p.stage_root = "/c";
    p.script_path = "/d";
    p.relaunch_target = "/e";
    return p;
}

TEST(RestartScriptText, IsFixedAndRefusesBadPlans) {
    const QString text = QString::fromUtf8(restart_script_text());
    EXPECT_TRUE(text.startsWith("#!/bin/sh\n"));
    EXPECT_TRUE(text.contains("src=$3\n"));  // paths come as arguments only
    RestartPlan p = absolute_plan();
    p.app_dir = "relative";
    EXPECT_THROW(start_restart_script(p), OrvexError);
}

// A refused plan names what is wrong in the reader's language: the path's
// role is a word of the program, a path as given.
TEST(RestartScriptText, RefusalsSayWhyInTheReadersLanguage) {
    struct Case {
        const char* what;
        std::function<void(RestartPlan&)> spoil;
        bool windows;  // the command-script form
        const char* turkish;
        const char* english;
    };
    const Case cases[] = {
        {"no process id", [](RestartPlan& p) { p.pid = 0; }, false, "yeniden başlatma betiği: süreç kimliği yok",
         "restart script: no process id"},
        {"relative program folder", [](RestartPlan& p) { p.app_dir = "relative"; }, false,
         "yeniden başlatma betiği: tam bir yol değil: program klasörü",
         "restart script: not an absolute path: program folder"},
        {"no relaunch target", [](RestartPlan& p) { p.relaunch_target.clear(); }, false,
         "yeniden başlatma betiği: tam bir yol değil: yeniden başlatılacak program",
         "restart script: not an absolute path: program to restart"},
        {"a quote in a path", [](RestartPlan& p) { p.app_dir = "C:\\a\" & calc"; }, true,
         "yeniden başlatma betiği: bu yol bir komut betiğine yazılamaz: C:\\a\" & calc",
         "restart script: this path cannot be written into a command script: C:\\a\" & calc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartPlan p = absolute_plan();
        c.spoil(p);
        SourceText why;
        try {
            if (c.windows)
                windows_restart_script(p);
            else
                start_restart_script(p);
        } catch (const OrvexError& e) {
            why = e.text();
        }
        EXPECT_EQ(render(why, "tr"), QString::fromUtf8(c.turkish));
        test::expect_renders_whole(why, c.english);
    }
}

TEST(RestartScriptText, WindowsFormEscapesPercentAndRefusesQuotes) {
    RestartPlan p;
    p.pid = 4242;
    p.source_dir = "C:\\O 100%\\data\\_update_stage\\files";
    p.app_dir = "C:\\O 100%";
    p.stage_root = "C:\\O 100%\\data\\_update_stage";
    p.relaunch_target = "C:\\O 100%\\ORVEX.EXE";
    const QString s = windows_restart_script(p);
    const QStringList lines = s.split("\r\n");
    ASSERT_EQ(lines.size(), 19);  // 18 lines, each ended by CR LF
    EXPECT_EQ(lines[3], "taskkill /PID 4242 /F >nul 2>&1");
    EXPECT_EQ(lines[7],
              "robocopy \"C:\\O 100%%\\data\\_update_stage\\files\" \"C:\\O 100%%\" /E /IS /IT /XD data _update_stage "
              "/R:3 /W:1 /NP /NFL /NDL /NJH /NJS /LOG:\"C:\\O 100%%\\data\\_update_failed.txt\" >nul");
    // A failed copy keeps the stage and the list; only a clean install
    // removes both.
    EXPECT_EQ(lines[8], "if errorlevel 8 set \"orvex_failed=1\"");
    EXPECT_EQ(lines[10],
              "    copy /Y \"C:\\O 100%%\\data\\_update_stage\\files\\data\\assets.pack\" \"C:\\O 100%%\\data\\assets.pack\" "
              ">nul || (set \"orvex_failed=1\" & echo \"C:\\O 100%%\\data\\assets.pack\">>\"C:\\O 100%%\\data\\_update_failed.txt\")");
    EXPECT_EQ(lines[12], "if \"%orvex_failed%\"==\"0\" (");
    EXPECT_EQ(lines[14], "    rmdir /S /Q \"C:\\O 100%%\\data\\_update_stage\" >nul 2>&1");
    EXPECT_EQ(lines[16], "start \"\" \"C:\\O 100%%\\ORVEX.EXE\"");
    EXPECT_EQ(lines[17], "del \"%~f0\" >nul 2>&1");
    p.app_dir = "C:\\a\" & calc & \"";
    EXPECT_THROW(windows_restart_script(p), OrvexError);
}

}  // namespace
}  // namespace orvex
