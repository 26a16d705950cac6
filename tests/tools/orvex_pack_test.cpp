/*
 * Runs the pack tool's build, list and cat commands on small folders, mostly in process through
 * run_pack_tool with string streams in place of the console, and once as the real executable. Each
 * test stages files in its own temporary folder, builds a pack from them and reads it back through
 * the tool. Exit code 0 is success, 1 a command that failed on its input and 2 a wrong command
 * line. File contents include NUL and other non-text bytes, so lengths are given explicitly
 * wherever a literal holds them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sstream>

#include "core/assets/asset_pack.h"
#include "tests/test_support.h"
#include "tools/orvex_pack/pack_tool.h"

namespace orvex {
namespace {

struct ToolRun {
    int rc;
    std::string out, err;
};

// New streams for each call, so a test sees the output of that one command only.
ToolRun run(const QStringList& args) {
    std::ostringstream out, err;
    const int rc = run_pack_tool(args, out, err);
    return {rc, out.str(), err.str()};
}

class PackTool : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString stage() const { return tmp.filePath("stage"); }
    // No test creates out/, so a successful build has to create the folder as well.
    QString pack() const { return tmp.filePath("out/assets.pack"); }
};

TEST_F(PackTool, BuildListCat) {
    test::write_all(stage() + "/Data/Items.json", "{\"items\": []}");
    test::write_all(stage() + "/Data/empty.bin", "");
    // The length 7 is needed because the literal holds a NUL; without it QByteArray would stop
    // after the first 4 bytes.
    test::write_all(stage() + "/icon.png", QByteArray("\x89PNG\0\1\2", 7));

    const ToolRun b = run({"build", stage(), pack(), "--level", "3"});
    ASSERT_EQ(b.rc, 0) << b.err;
    // 13 bytes of JSON, 0 of empty.bin and 7 of the icon make 20.
    EXPECT_NE(b.out.find("packed 3 files, 20 bytes"), std::string::npos) << b.out;
    EXPECT_TRUE(AssetPack(pack(), QString()).is_packed());

    const ToolRun l = run({"list", pack()});
    ASSERT_EQ(l.rc, 0) << l.err;
    std::istringstream lines(l.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 3u);
    // A row is the size, the stored size and the path, split by tabs. Items.json comes before
    // empty.bin, so capitals sort ahead of small letters.
    EXPECT_EQ(rows[1], "0\t0\tData/empty.bin");
    // The stored size depends on the compression, so only the size in front and the 15 characters
    // of the path at the end are compared.
    EXPECT_TRUE(rows[0].rfind("13\t", 0) == 0 && rows[0].size() > 3 &&
                rows[0].substr(rows[0].size() - 15) == "Data/Items.json")
        << rows[0];
    EXPECT_EQ(rows[2].substr(0, 2), "7\t");

    // Lookup takes a backslash for a slash and ignores case.
    EXPECT_EQ(run({"cat", pack(), "data\\items.JSON"}).out, "{\"items\": []}");
    const ToolRun bin = run({"cat", pack(), "icon.png"});
    EXPECT_EQ(bin.rc, 0);
    EXPECT_EQ(bin.out, std::string("\x89PNG\0\1\2", 7));
    EXPECT_EQ(run({"cat", pack(), "Data/empty.bin"}).out, "");
}

TEST_F(PackTool, FailuresAndUsage) {
    test::write_all(stage() + "/a.txt", "a");
    test::write_all(tmp.filePath("garbage.pack"), "not a pack at all");
    test::write_all(tmp.filePath("loose/a.txt"), "loose");  // never read by the tool
    // A good pack must exist first, so that the cases using it fail for their own reason and not
    // for a missing file.
    ASSERT_EQ(run({"build", stage(), pack()}).rc, 0);

    struct Case {
        QStringList args;
        int rc;
        const char* err_part;
    } cases[] = {
        {{}, 2, "usage"},
        {{"unpack", pack()}, 2, "usage"},
        {{"build", stage()}, 2, "usage"},
        {{"build", stage(), pack(), "--level"}, 2, "--level"},
        {{"build", stage(), pack(), "--level", "six"}, 2, "--level"},
        {{"build", stage(), tmp.filePath("x.pack"), "--level", "999"}, 1, "level"},
        {{"build", tmp.filePath("missing"), tmp.filePath("x.pack")}, 1, "not a folder"},
        {{"list"}, 2, "usage"},
        {{"list", tmp.filePath("missing.pack")}, 1, "no such file"},
        {{"list", tmp.filePath("garbage.pack")}, 1, "not a usable asset pack"},
        {{"cat", pack()}, 2, "usage"},
        {{"cat", pack(), "b.txt"}, 1, "not in the pack"},
        {{"cat", tmp.filePath("garbage.pack"), "a.txt"}, 1, "not a usable asset pack"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.join(' ').toStdString();
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
        // Errors go to the error stream alone; nothing may reach the output, which for cat is file
        // content.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Both failing builds above aim at x.pack, and neither may leave a file behind.
    EXPECT_FALSE(QFile::exists(tmp.filePath("x.pack")));
}

TEST_F(PackTool, EmptyPackListsNothing) {
    // The folder has to exist: an empty one packs fine, a missing one is an error.
    QDir().mkpath(stage());
    const ToolRun b = run({"build", stage(), pack()});
    ASSERT_EQ(b.rc, 0);
    EXPECT_NE(b.out.find("packed 0 files"), std::string::npos);
    const ToolRun l = run({"list", pack()});
    EXPECT_EQ(l.rc, 0);
    EXPECT_EQ(l.out, "");
    EXPECT_EQ(run({"cat", pack(), "a.txt"}).rc, 1);
}

// The program itself: arguments in, raw bytes out, exit codes.
TEST_F(PackTool, ExecutableEndToEnd) {
    const QString exe = QCoreApplication::applicationDirPath() + "/../tools/orvex_pack/orvex-pack";
    if (!QFileInfo(exe).isExecutable()) GTEST_SKIP() << "orvex-pack not built beside the tests";
    // NUL, 0xff and CR LF would show any text conversion or early stop on the way to standard
    // output.
    const QByteArray binary("\0\1\2\xff\r\n", 6);
    test::write_all(stage() + u"/Ünicode/Data.BIN"_qs, binary);
    // out is replaced only when the caller passes it. The wait is checked with EXPECT because
    // ASSERT cannot be used in a lambda that returns a value.
    auto run_exe = [&](const QStringList& args, QByteArray* out = nullptr) {
        QProcess p;
        p.start(exe, args);
        EXPECT_TRUE(p.waitForFinished(20000));
        if (out) *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    EXPECT_EQ(run_exe({"build", stage(), pack(), "--level", "1"}), 0);
    QByteArray out;
    // Ignoring case has to work beyond ASCII too: ü finds Ü.
    EXPECT_EQ(run_exe({"cat", pack(), u"ünicode/data.bin"_qs}, &out), 0);
    EXPECT_EQ(out, binary);
    EXPECT_EQ(run_exe({"list", pack()}, &out), 0);
    // The stored size is read from the pack itself, since it depends on the compressor.
    EXPECT_EQ(out, QString(u"6\t%1\tÜnicode/Data.BIN\n"_qs)
                       .arg(AssetPack(pack(), QString()).entries().at(0).stored_size)
                       .toUtf8());
    EXPECT_EQ(run_exe({"cat", pack(), "missing"}), 1);
    EXPECT_EQ(run_exe({}), 2);
    // Output that cannot be written (a full disk) is a failure, not success.
    if (QFileInfo::exists("/dev/full")) {
        // Every write to /dev/full fails with "no space left", so the program must notice the
        // failed write to exit with 1.
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(exe, {"cat", pack(), u"ünicode/data.bin"_qs});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 1);
    }
}

}  // namespace
}  // namespace orvex
