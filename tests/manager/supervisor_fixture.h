/*
 * Runs a BotSupervisor with neither real processes nor real time. SetUp makes three profiles, a
 * small program file and a supervisor that reads `clock` and gets its children from a factory of
 * fakes. A test moves time with tick_at, plays the bot's part with write_record, and reads the
 * outcome from the lines, the counters and fake(). The callbacks capture the fixture, so a
 * supervisor made here must not outlive it.
 */
#pragma once

// A supervisor over fake child processes and a clock the test moves: the
// profiles, status lines and refreshes the window would hold.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/atomic_file.h"
#include "core/telemetry/manager_telemetry.h"
#include "manager/bot_supervisor.h"
#include "tests/manager/profile_list_hooks.h"
#include "tests/manager/fake_bot_process.h"
#include "tests/test_support.h"

namespace orvex::test {

class SupervisorFixture : public ::testing::Test {
protected:
    ScopedDataHome keys;
    QTemporaryDir dir;
    double clock = 1000.0;
    std::vector<BotProfile> profiles;
    QStringList lines;
    std::vector<ManagerLine> kept;  // the same lines, for other languages
    int refreshes = 0;
    qint64 next_pid = 100;
    QString fail_next;  // the next made process fails to start with this
    // Held here as well as handed to each fake, so it stays readable once a process object is
    // gone.
    std::shared_ptr<FakeBotProcess::Log> log = std::make_shared<FakeBotProcess::Log>();
    // What a close request does to every new process (default: ignored).
    std::function<void(FakeBotProcess&)> on_close;
    // Declared after the profiles, lines and log, so destruction in reverse order ends the
    // supervisor before them.
    std::unique_ptr<BotSupervisor> sup;
    int all_stopped = 0;

    void SetUp() override {
        for (const char* n : {"Ali", "Bora", "Cem"}) {
            BotProfile p = BotProfile::make(QString::fromUtf8(n), QString::fromUtf8(n).toLower(), QStringLiteral("pw"));
            // The size is read before the push, giving Ali u1, Bora u2 and Cem u3.
            p.uid = QStringLiteral("u") + QString::number(profiles.size() + 1);
            profiles.push_back(p);
        }
        QDir().mkpath(dir.filePath(QStringLiteral("tele")));
        write_all(program(), "#!/bin/sh\n");
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sup = make_supervisor(options());
    }

    QString program() const { return dir.filePath(QStringLiteral("ORVEX")); }

    SupervisorOptions options() {
        SupervisorOptions o;
        o.clock = [this] { return clock; };
        // Reads fail_next and on_close as each process is made, so set them before the start they
        // are meant for.
        o.make_process = [this]() -> std::unique_ptr<BotProcess> {
            auto p = std::make_unique<FakeBotProcess>(next_pid++, log);
            // The exchange empties fail_next, so one process fails and the next starts normally.
            if (!fail_next.isEmpty()) p->fail_next_start(std::exchange(fail_next, QString()));
            p->on_close = on_close;
            return p;
        };
        o.bot_program = program();
        o.tele_dir = dir.filePath(QStringLiteral("tele"));
        o.log_dir = dir.filePath(QStringLiteral("logs"));
        o.working_dir = dir.path();
        return o;
    }

    std::unique_ptr<BotSupervisor> make_supervisor(SupervisorOptions o) {
        BotSupervisor::Hooks h = profile_list_hooks(profiles);
        h.status = [this](const ManagerLine& l) {
            lines << l.turkish();
            kept.push_back(l);
        };
        h.refresh = [this] { ++refreshes; };
        auto s = std::make_unique<BotSupervisor>(h, std::move(o));
        QObject::connect(s.get(), &BotSupervisor::all_stopped, [this] { ++all_stopped; });
        return s;
    }

    // The const is cast away so a test can drive the fake; the result is null when the supervisor
    // has no process for `uid`.
    FakeBotProcess* fake(const QString& uid) const {
        return dynamic_cast<FakeBotProcess*>(const_cast<BotProcess*>(sup->process(uid)));
    }
    BotProfile& profile(const QString& uid) {
        for (BotProfile& p : profiles)
            if (p.uid == uid) return p;
        throw std::runtime_error("no profile");
    }
    // Moves the clock, then runs one tick.
    void tick_at(double t) {
        // Set before the tick, which reads it. Times are absolute from 1000, so tick_at(1005) is
        // five seconds after the start.
        clock = t;
        sup->tick();
    }
    void drain() { QCoreApplication::processEvents(); }
    // The bot's own write of a record naming `pid`.
    void write_record(const QString& uid, qint64 pid, bool online = true) {
        ManagerTelemetry rec;
        rec.pid = pid;
        rec.online = online;
        rec.name = QStringLiteral("Karakter");
        ASSERT_TRUE(write_file_atomic(sup->tele_path(uid), manager_telemetry_bytes(rec)));
    }
    // Returns only the lines since the last call; `kept` is not cleared.
    QString take_lines() {
        const QString s = lines.join(QStringLiteral(" | "));
        lines.clear();
        return s;
    }
};

}  // namespace orvex::test
