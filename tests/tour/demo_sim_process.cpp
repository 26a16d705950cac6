/*
 * Runs a child process and learns its port, and a clock reading if there is one, by searching its
 * printed text. What start() and output() read gathers in one buffer, so text start() consumed
 * while waiting still shows up in output() later. The port stays 0 until start() has returned
 * true, so endpoints() is of use only after that.
 */
#include "tests/tour/demo_sim_process.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <csignal>
#include <sys/prctl.h>

namespace orvex::test {

DemoSimProcess::DemoSimProcess(QString launcher, QString build_dir)
    : launcher_(std::move(launcher)), build_dir_(std::move(build_dir)) {
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    // A test or soak that dies takes its simulator along.
    proc_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

DemoSimProcess::~DemoSimProcess() { stop(); }

bool DemoSimProcess::start(const QStringList& args, int timeout_ms) {
    QElapsedTimer since;
    since.start();
    // The launcher packs the demo data when it must and replaces itself
    // with the simulator, so the process is the simulator's.
    proc_.start(launcher_, QStringList{build_dir_} + args);
    if (!proc_.waitForStarted(10000)) {
        error_ = QStringLiteral("the launcher did not start: ") + proc_.errorString();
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
        // Checked after the read and the match, so the last words of a process that has ended are
        // still searched.
        if (proc_.state() == QProcess::NotRunning) break;
    }
    // After a timeout the state reads "running": the process lives on until stop() or the
    // destructor.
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
}

net::GameEndpoints DemoSimProcess::endpoints() const { return net::GameEndpoints::loopback(port_); }

QString DemoSimProcess::pack_path() const { return build_dir_ + QStringLiteral("/app/data/assets.pack"); }

bool DemoSimProcess::write_line(const QByteArray& line) {
    if (proc_.state() != QProcess::Running) return false;
    const QByteArray all = line + '\n';
    if (proc_.write(all) != all.size()) return false;
    return proc_.waitForBytesWritten(5000);
}

QString DemoSimProcess::output() {
    out_ += proc_.readAll();
    return QString::fromUtf8(out_);
}

QString DemoSimProcess::end_state() const {
    // Exit status and code mean something only once the process has finished.
    if (proc_.state() != QProcess::NotRunning) return QStringLiteral("running");
    if (proc_.exitStatus() == QProcess::CrashExit) return QStringLiteral("crashed");
    return QStringLiteral("exit ") + QString::number(proc_.exitCode());
}

}  // namespace orvex::test
