// scripts/demo-sim, the one start of the demo simulator: it packs the demo
// data set once however many launchers start together, starts the
// simulator on that pack with the caller's options (the clock's reading
// beside "listening on" for an accelerated client), and ends non-zero with
// one line naming the pack when the pack cannot be read.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "tests/test_support.h"

namespace orvex {
namespace {

QString built(const QString& rel) { return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + rel; }

// A build folder of its own: the built simulator and generator linked in,
// so the pack it gets is this test's.
class DemoSimLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        sim_ = built(QStringLiteral("tools/vavuvo_sim/vavuvo-sim"));
        datagen_ = built(QStringLiteral("tools/datagen/orvex-datagen"));
        launcher_ = test::source_dir() + QStringLiteral("/scripts/demo-sim");
        if (!QFileInfo::exists(sim_) || !QFileInfo::exists(datagen_)) GTEST_SKIP() << "simulator or generator not built";
        QDir root(build_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("tools/vavuvo_sim")) && root.mkpath(QStringLiteral("tools/datagen")));
        ASSERT_TRUE(QFile::link(QFileInfo(sim_).canonicalFilePath(), root.filePath(QStringLiteral("tools/vavuvo_sim/vavuvo-sim"))));
        ASSERT_TRUE(QFile::link(QFileInfo(datagen_).canonicalFilePath(),
                                root.filePath(QStringLiteral("tools/datagen/orvex-datagen"))));
    }
    std::unique_ptr<QProcess> start(const QStringList& options) {
        auto proc = std::make_unique<QProcess>();
        proc->start(launcher_, QStringList{build_.path()} + options);
        return proc;
    }
    // Standard output up to the "listening on" line (empty when the
    // process ended or said nothing like it in time).
    static QString listening_line(QProcess& proc, int timeout_ms = 60000) {
        QString out;
        test::wait_until(
            [&] {
                proc.waitForReadyRead(10);
                out += QString::fromUtf8(proc.readAllStandardOutput());
                return out.contains(QStringLiteral("listening on")) && out.endsWith('\n');
            },
            timeout_ms);
        for (const QString& line : out.split('\n'))
            if (line.contains(QStringLiteral("listening on"))) return line;
        return {};
    }
    QString pack() const { return build_.filePath(QStringLiteral("app/data/assets.pack")); }

    QTemporaryDir build_;
    QString sim_, datagen_, launcher_;
};

TEST_F(DemoSimLauncher, LaunchersStartedTogetherPackOnceAndAllServeIt) {
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < 3; ++i) procs.push_back(start({}));
    const QRegularExpression listening(QStringLiteral("^vavuvo-sim listening on 127\\.0\\.0\\.1:(\\d+) clock [0-9.]+ scale 1$"));
    QString errors;
    for (auto& p : procs) {
        const QString line = listening_line(*p);
        EXPECT_TRUE(listening.match(line).hasMatch()) << line.toStdString();
    }
    for (auto& p : procs) {
        p->terminate();
        EXPECT_TRUE(p->waitForFinished(10000));
        errors += QString::fromUtf8(p->readAllStandardError());
    }
    EXPECT_EQ(errors.count(QStringLiteral("demo data set packed into")), 1) << errors.toStdString();
    EXPECT_TRUE(QFileInfo(pack()).isFile());
}

TEST_F(DemoSimLauncher, TimeScaleShowsTheClockBesideTheListeningLine) {
    auto proc = start({QStringLiteral("--time-scale"), QStringLiteral("8")});
    const QString line = listening_line(*proc);
    const auto m = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:\\d+ clock ([0-9.]+) scale 8$")).match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    // The simulator's clock starts at its epoch-sized origin and runs on.
    EXPECT_GE(m.captured(1).toDouble(), 1.7e9);
    proc->terminate();
    EXPECT_TRUE(proc->waitForFinished(10000));
}

TEST_F(DemoSimLauncher, AnUnreadablePackEndsItWithOneLineNamingThePack) {
    // Damaged, foreign, empty: newer than the generator, so it is kept.
    const std::pair<const char*, QByteArray> cases[] = {
        {"damaged", QByteArray("ORVXPACK\x01\x00 truncated", 18)},
        {"foreign", QByteArray("PK\x03\x04 a zip file, not a pack")},
        {"empty", QByteArray()},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pack()).path()));
    for (const auto& [name, bytes] : cases) {
        test::write_all(pack(), bytes);
        auto proc = start({});
        ASSERT_TRUE(proc->waitForFinished(30000)) << name;
        EXPECT_NE(proc->exitCode(), 0) << name;
        const QString err = QString::fromUtf8(proc->readAllStandardError()).trimmed();
        EXPECT_EQ(err.count('\n'), 0) << name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(pack())) << name << ": " << err.toStdString();
        EXPECT_FALSE(QString::fromUtf8(proc->readAllStandardOutput()).contains(QStringLiteral("listening on"))) << name;
    }
}

}  // namespace
}  // namespace orvex
