// scripts/bench-smoke over a build folder of stand-in benchmark programs
// (shell scripts): which endings fail the smoke, with which words, and that
// every program runs whatever the others did.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "tests/test_support.h"

namespace orvex {
namespace {

// The start of every stand-in: it fails with exit code 3 unless the smoke
// ran it as CI needs (offscreen, the shortest run, the smoke's switch, a
// JSON report asked for); OUT is the report's path.
const char* const kPrologue =
    "#!/bin/sh\n"
    "[ \"$QT_QPA_PLATFORM\" = offscreen ] && [ \"$ORVEX_BENCH_SMOKE\" = 1 ] || exit 3\n"
    "OUT=\n"
    "for a in \"$@\"; do case \"$a\" in --benchmark_out=*) OUT=\"${a#--benchmark_out=}\";; esac; done\n"
    "case \" $* \" in *' --benchmark_min_time=0 '*) ;; *) exit 3;; esac\n"
    "[ -n \"$OUT\" ] || exit 3\n";

// A report as Google Benchmark 1.7 writes it: one key per line.
QByteArray report(const char* name, const char* error) {
    QByteArray j = "{\n  \"context\": {\n    \"executable\": \"x\"\n  },\n  \"benchmarks\": [\n    {\n"
                   "      \"name\": \"";
    j += name;
    j += "\",\n      \"run_name\": \"";
    j += name;
    j += "\",\n      \"run_type\": \"iteration\",\n      \"threads\": 1,\n";
    if (error) {
        j += "      \"error_occurred\": true,\n      \"error_message\": \"";
        j += error;
        j += "\",\n";
    }
    j += "      \"iterations\": 1,\n      \"time_unit\": \"ns\"\n    }\n  ]\n}\n";
    return j;
}

QByteArray writes_report(const char* name, const char* error) {
    return QByteArray("cat > \"$OUT\" <<'EOF'\n") + report(name, error) + "EOF\n";
}

struct Program {
    const char* name;
    QByteArray body;        // after the prologue
    const char* status;     // the end of its "bench NAME: S s ..." line
};

const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"bench_sets_up_not", "echo 'error: cannot set up: no zone jangan' >&2\nexit 2\n",
         "FAILED (exit code 2: error: cannot set up: no zone jangan)"},
        {"bench_aborts", "echo 'figures so far'\nulimit -c 0\nkill -ABRT $$\n", "FAILED (ended by signal 6)"},
        {"bench_case_error", writes_report("BM_PartyDelta/300", "member not located") + "echo 'target t: 1 (<= 2) met'\n",
         "FAILED (case BM_PartyDelta/300: member not located)"},
        {"bench_misses", writes_report("BM_Slow", nullptr) + "echo 'target slow_ms: 9 (<= 1) missed'\n", "ok"},
        {"bench_no_cases", "echo 'target zone_ms: 1.000 ms (2.000 ms) met'\n", "ok"},
        {"bench_hangs", "exec sleep 30\n", "FAILED (timed out after 2 s)"},
    };
    return all;
}

class BenchSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(build.isValid());
        // A folder and a file that are no programs: never run.
        ASSERT_TRUE(QDir(build.path()).mkpath(QStringLiteral("bench/bench_ui_bridge_autogen")));
        test::write_all(build.filePath(QStringLiteral("bench/bench_notes.txt")), "exit 1\n");
    }
    void put(const Program& p) {
        const QString path = build.filePath(QStringLiteral("bench/") + QString::fromLatin1(p.name));
        test::write_all(path, QByteArray(kPrologue) + p.body);
        ::chmod(QFile::encodeName(path).constData(), 0755);
    }
    // Runs the smoke over the folder; its exit code and output.
    std::pair<int, QString> run() {
        QProcess smoke;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("BENCH_SMOKE_TIMEOUT"), QStringLiteral("2"));
        env.insert(QStringLiteral("BENCH_SMOKE_JOBS"), QStringLiteral("3"));
        smoke.setProcessEnvironment(env);
        smoke.setProcessChannelMode(QProcess::MergedChannels);
        // The folder named from where the caller stands, as CI names it.
        const QFileInfo folder(build.path());
        smoke.setWorkingDirectory(folder.absolutePath());
        smoke.start(QStringLiteral("bash"), {test::source_dir() + QStringLiteral("/scripts/bench-smoke"), folder.fileName()});
        EXPECT_TRUE(smoke.waitForFinished(120000));
        return {smoke.exitCode(), QString::fromUtf8(smoke.readAll())};
    }
    QTemporaryDir build;
};

TEST_F(BenchSmoke, EachEndingIsJudgedAndEveryProgramRuns) {
    for (const Program& p : programs()) put(p);
    const auto [code, out] = run();
    EXPECT_EQ(code, 1) << out.toStdString();
    for (const Program& p : programs()) {
        // "bench NAME: 0.1 s STATUS", once.
        const QRegularExpression line(QStringLiteral("^bench %1: [0-9.]+ s %2$")
                                          .arg(QRegularExpression::escape(QString::fromLatin1(p.name)),
                                               QRegularExpression::escape(QString::fromLatin1(p.status))),
                                      QRegularExpression::MultilineOption);
        EXPECT_EQ(out.count(line), 1) << p.name << "\n" << out.toStdString();
        // A failure is listed again at the end, with its reason.
        const QString status = QString::fromLatin1(p.status);
        if (status.startsWith(QLatin1String("FAILED"))) {
            EXPECT_TRUE(out.contains(QStringLiteral("\n  %1: %2\n").arg(QString::fromLatin1(p.name), status.mid(8).chopped(1))))
                << p.name << "\n" << out.toStdString();
        }
    }
    EXPECT_TRUE(out.contains(QStringLiteral("bench-smoke: 6 programs in "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("bench-smoke: 4 failed:"))) << out.toStdString();
    // The programs' own output is shown: figures are printed, not judged.
    EXPECT_TRUE(out.contains(QStringLiteral("target slow_ms: 9 (<= 1) missed"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("bench_notes.txt"))) << out.toStdString();
}

TEST_F(BenchSmoke, PassesWhenNoProgramFails) {
    for (const Program& p : programs())
        if (QByteArray(p.status) == "ok") put(p);
    const auto [code, out] = run();
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("bench-smoke: 2 programs in "))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("FAILED"))) << out.toStdString();
}

TEST(BenchSmokeFolder, AFolderWithoutProgramsFailsTheSmoke) {
    QTemporaryDir empty;
    QProcess smoke;
    smoke.setProcessChannelMode(QProcess::MergedChannels);
    smoke.start(QStringLiteral("bash"), {test::source_dir() + QStringLiteral("/scripts/bench-smoke"), empty.path()});
    ASSERT_TRUE(smoke.waitForFinished(30000));
    EXPECT_EQ(smoke.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(smoke.readAll()).contains(QStringLiteral("no bench_* program")));
}

}  // namespace
}  // namespace orvex
