#pragma once

// A supervisor over real child processes on the steady clock, ticked by a
// timer as the window ticks it, with the profiles, status lines and exit
// facts a test looks at.

#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "manager/bot_supervisor.h"
#include "tests/manager/profile_list_hooks.h"
#include "tests/test_support.h"

namespace orvex::test {

// The kill deadline a supervisor over real ORVEX processes is given in the
// test build: an ASan bot on a loaded machine may not end inside the
// product's 2.5 s. The deadline itself is held by fake children on the
// injected clock and by a child that ignores the request; a kill here still
// fails the tests that look for none.
inline constexpr double REAL_BOT_STOP_KILL_AFTER_S = 20.0;

class LiveSupervisor {
public:
    struct Line {
        qint64 at_ms;    // since the harness was made
        QString text;
        double tick_ms;  // when the tick (or start-all) that gave it began
    };

    explicit LiveSupervisor(SupervisorOptions options, int tick_ms = 1000) {
        clock_.start();
        BotSupervisor::Hooks h = profile_list_hooks(profiles);
        h.status = [this](const ManagerLine& logged) {
            const QString l = logged.turkish();
            lines.push_back({clock_.elapsed(), l, tick_began_ms_});
            watch_new_processes();
        };
        sup = std::make_unique<BotSupervisor>(h, std::move(options));
        QObject::connect(sup.get(), &BotSupervisor::all_stopped, [this] { all_stopped_at = clock_.elapsed(); });
        timer_.setInterval(tick_ms);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            tick_began_ms_ = clock_.nsecsElapsed() / 1e6;
            sup->tick();
        });
        timer_.start();
    }

    ~LiveSupervisor() {
        timer_.stop();
        sup.reset();  // kills what still runs, before the records go
    }

    void stop_ticking() { timer_.stop(); }
    // start_all with its moment noted, as a tick's.
    void start_all() {
        tick_began_ms_ = clock_.nsecsElapsed() / 1e6;
        sup->start_all();
    }
    qint64 elapsed_ms() const { return clock_.elapsed(); }

    bool has_line(const QString& text) const {
        for (const Line& l : lines)
            if (l.text == text) return true;
        return false;
    }
    std::vector<Line> lines_starting(const QString& prefix) const {
        std::vector<Line> out;
        for (const Line& l : lines)
            if (l.text.startsWith(prefix)) out.push_back(l);
        return out;
    }
    QString all_lines() const {
        QString s;
        for (const Line& l : lines) s += QString::number(l.at_ms) + " " + l.text + "\n";
        return s;
    }

    std::vector<BotProfile> profiles;
    std::unique_ptr<BotSupervisor> sup;
    std::vector<Line> lines;
    std::optional<qint64> all_stopped_at;
    // Every child's end as it happened, by process id.
    std::map<qint64, BotProcess::ExitFacts> exits;

private:
    // Called on every status line (a start's line comes right after it).
    void watch_new_processes() {
        for (const BotProfile& p : profiles) {
            const BotProcess* proc = sup->process(p.uid);
            if (!proc || watched_.count(proc->pid())) continue;
            const qint64 pid = proc->pid();
            watched_.insert(pid);
            QObject::connect(proc, &BotProcess::finished, [this, proc, pid] {
                exits[pid] = proc->exit_facts().value_or(BotProcess::ExitFacts{-1, false});
            });
        }
    }

    QElapsedTimer clock_;
    QTimer timer_;
    std::set<qint64> watched_;
    double tick_began_ms_ = 0.0;
};

}  // namespace orvex::test
