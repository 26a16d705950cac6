#pragma once

// The demo simulator as a child process, started the one way a user's
// ./scripts/run starts it (scripts/demo-sim), and the address and clock
// its "listening on" line gives.
// Owned by the thread that starts it (a test's, or a benchmark's main
// thread); the process ends with the object.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/net/game_endpoints.h"

namespace orvex::test {

class DemoSimProcess {
public:
    // `launcher`: scripts/demo-sim; `build_dir`: the build folder whose
    // simulator, generator and pack serve (build/test for the tests,
    // build/release for the soak).
    DemoSimProcess(QString launcher, QString build_dir);
    ~DemoSimProcess();
    DemoSimProcess(const DemoSimProcess&) = delete;
    DemoSimProcess& operator=(const DemoSimProcess&) = delete;

    // Starts the simulator with the extra options `args` and waits up to
    // `timeout_ms` (a first start packs the demo data) for its "listening
    // on" line; false (with `error()` set) when it ends first or never says
    // it.
    [[nodiscard]] bool start(const QStringList& args = {}, int timeout_ms = 60000);
    // SIGTERM, then SIGKILL after `grace_ms`.
    void stop(int grace_ms = 5000);

    bool running() const { return proc_.state() != QProcess::NotRunning; }
    qint64 pid() const { return proc_.processId(); }
    quint16 port() const { return port_; }
    // The clock's reading beside the "listening on" line, when the
    // simulator runs on a scaled clock.
    std::optional<double> clock_reading() const { return clock_; }
    net::GameEndpoints endpoints() const;
    // The pack the simulator serves, which the client reads too.
    QString pack_path() const;
    // One line to the simulator's standard input (read when it was started
    // with "--control-stdin"); false when it could not be written.
    bool write_line(const QByteArray& line);
    // Everything the simulator printed so far.
    QString output();
    const QString& error() const { return error_; }
    // How the process ended, once it has ("crashed" for a signal).
    QString end_state() const;

private:
    QString launcher_;
    QString build_dir_;
    QProcess proc_;
    QByteArray out_;
    quint16 port_ = 0;
    std::optional<double> clock_;
    QString error_;
};

}  // namespace orvex::test
