#pragma once

// The real program as a child process, the way the manager and
// ./scripts/run start it: a folder of its own beside the build (a hard link
// to the built executable, so its data folder is fresh), offscreen, pointed
// at an in-process simulator and logging in through the launch
// environment.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <unistd.h>

#include <initializer_list>
#include <utility>

#include "core/net/game_endpoints.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {

// A folder holding the program: empty when the program is not built.
class ProgramBundle {
public:
    ProgramBundle() : dir_(QCoreApplication::applicationDirPath() + QStringLiteral("/orvex-run-XXXXXX")) {
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/ORVEX");
        if (!QFileInfo::exists(built) || !dir_.isValid()) return;
        exe_ = dir_.filePath(QStringLiteral("ORVEX"));
        // Beside the build, on the same file system: a link is instant.
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(exe_).constData()) != 0 &&
            !QFile::copy(built, exe_))
            exe_.clear();
    }
    bool ok() const { return !exe_.isEmpty(); }
    const QString& exe() const { return exe_; }
    QString file_path(const QString& rel) const { return dir_.filePath(rel); }

private:
    QTemporaryDir dir_;
    QString exe_;
};

class ProgramRun {
public:
    using Env = std::initializer_list<std::pair<const char*, const char*>>;

    ProgramRun(const QString& exe, const sim::GameSimulator& sim, const QString& telemetry, Env extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const net::GameEndpoints e = sim.endpoints();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert("ORVEX_API_URL", e.api_base);
        env.insert("ORVEX_MANIFEST_URL", e.manifest_url);
        env.insert("ORVEX_WS_URL", e.ws_default);
        env.insert("ORVEX_AUTO_USER", "demo");
        env.insert("ORVEX_AUTO_PASS", "demo");
        env.insert("ORVEX_AUTO_CHAR", "Ayla");
        env.insert("ORVEX_AUTO_LOGIN", "1");
        env.insert("ORVEX_MANAGER_TELEMETRY_FILE", telemetry);
        for (const auto& [k, v] : extra) env.insert(QString::fromUtf8(k), QString::fromUtf8(v));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(exe, {});
    }
    ~ProgramRun() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    QProcess proc;
};

}  // namespace orvex::test
