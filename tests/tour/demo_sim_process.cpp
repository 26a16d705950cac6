#include "tests/tour/demo_sim_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <sys/prctl.h>

namespace orvex::test {
namespace {

// The demo data set packed where ./scripts/run packs it, when missing or
// older than the generator; parallel tests wait on the lock instead of
// writing it twice.
bool ensure_demo_pack(const QString& build_dir, QString& error) {
    const QString pack = build_dir + QStringLiteral("/app/data/assets.pack");
    const QString datagen = build_dir + QStringLiteral("/tools/datagen/orvex-datagen");
    if (!QDir().mkpath(QFileInfo(pack).absolutePath())) {
        error = QStringLiteral("cannot make the folder of ") + pack;
        return false;
    }
    QLockFile lock(pack + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000)) {
        error = QStringLiteral("the pack's lock stayed taken: ") + pack;
        return false;
    }
    const QFileInfo pack_info(pack);
    if (pack_info.isFile() && pack_info.lastModified() >= QFileInfo(datagen).lastModified()) return true;
    QTemporaryDir stage;
    QProcess gen;
    gen.setProcessChannelMode(QProcess::MergedChannels);
    gen.start(datagen, {stage.path(), QStringLiteral("--pack"), pack});
    if (!gen.waitForFinished(240000) || gen.exitStatus() != QProcess::NormalExit || gen.exitCode() != 0) {
        error = QStringLiteral("orvex-datagen failed: ") + QString::fromUtf8(gen.readAll());
        return false;
    }
    return true;
}

}  // namespace

DemoSimProcess::DemoSimProcess(QString build_dir) : build_dir_(std::move(build_dir)) {
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    // A test or soak that dies takes its simulator along.
    proc_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

DemoSimProcess::~DemoSimProcess() { stop(); }

bool DemoSimProcess::start(const QStringList& args, int timeout_ms) {
    QElapsedTimer since;
    since.start();
    if (!ensure_demo_pack(build_dir_, error_)) return false;
    // From an empty folder: nothing beside the process may stand in for
    // the pack it is given.
    QTemporaryDir run_dir;
    run_dir.setAutoRemove(false);
    run_dir_ = run_dir.path();
    proc_.setWorkingDirectory(run_dir_);
    QStringList full{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--assets"), pack_path()};
    full += args;
    proc_.start(build_dir_ + QStringLiteral("/tools/vavuvo_sim/vavuvo-sim"), full);
    if (!proc_.waitForStarted(10000)) {
        error_ = QStringLiteral("the simulator did not start: ") + proc_.errorString();
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)([^\\n]*)\\n"));
    static const QRegularExpression clock(QStringLiteral("clock\\D*(\\d+(?:\\.\\d+)?)"));
    while (since.elapsed() < timeout_ms) {
        proc_.waitForReadyRead(100);
        out_ += proc_.readAll();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(out_));
        if (m.hasMatch()) {
            port_ = quint16(m.captured(1).toUInt());
            const QRegularExpressionMatch c = clock.match(m.captured(2));
            if (c.hasMatch()) clock_ = c.captured(1).toDouble();
            return true;
        }
        if (proc_.state() == QProcess::NotRunning) break;
    }
    error_ = QStringLiteral("no \"listening on\" line (") + end_state() + QStringLiteral("): ") + QString::fromUtf8(out_);
    return false;
}

void DemoSimProcess::stop(int grace_ms) {
    if (proc_.state() != QProcess::NotRunning) {
        proc_.terminate();
        if (!proc_.waitForFinished(grace_ms)) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }
    if (!run_dir_.isEmpty()) {
        QDir(run_dir_).removeRecursively();
        run_dir_.clear();
    }
}

net::GameEndpoints DemoSimProcess::endpoints() const { return net::GameEndpoints::loopback(port_); }

QString DemoSimProcess::pack_path() const { return build_dir_ + QStringLiteral("/app/data/assets.pack"); }

QString DemoSimProcess::output() {
    out_ += proc_.readAll();
    return QString::fromUtf8(out_);
}

QString DemoSimProcess::end_state() const {
    if (proc_.state() != QProcess::NotRunning) return QStringLiteral("running");
    if (proc_.exitStatus() == QProcess::CrashExit) return QStringLiteral("crashed");
    return QStringLiteral("exit ") + QString::number(proc_.exitCode());
}

}  // namespace orvex::test
