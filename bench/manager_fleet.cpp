// The manager at scale: the demo simulator started as ./scripts/run starts
// it (scripts/demo-sim --accounts N + idle), a real manager window
// offscreen over N headless demo profiles that hunt and a tenth as many
// (at least one) that log in and stand idle, the release bot program run
// from one folder as a user's manager runs it. "Start All" at the default
// spacing, a minute of hunting, then "Stop All" beside 2 x (usable cores)
// busy loops of its own.
//   bench_manager_fleet [--accounts N] [--hunt-s S] [--quiet-stop] [--full-data]
// (defaults 50 x 60 s; the smoke runs 3 bots for 10 s). --quiet-stop
// leaves the busy loops out of the stop; --full-data gives the bots the
// full generated data set (orvex-datagen --full) in place of the demo's.
// Targets: the slowest bot's online after its own start, proportional and
// resident memory per hunting bot, CPU per idle and per hunting bot, the
// manager's CPU, the stop's logouts and kills, the CPU a bot spends ending.
// Runs on the main thread of its own program; its children end with it.

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <sched.h>
#include <vector>

#include "bench/bench_targets.h"
#include "core/app_paths.h"
#include "core/platform/bot_process.h"
#include "manager/character_card.h"
#include "manager/demo_profiles.h"
#include "manager/manager_window.h"
#include "manager/profile_store.h"
#include "tests/tour/demo_sim_process.h"

namespace {

using namespace orvex;

// A bot that is not online this long after its start fails the run.
constexpr double ONLINE_LIMIT_S = 120.0;
// After the last bot came online, the fleet settles (first hunt, first
// pages drawn) before the measured minute.
constexpr double SETTLE_S = 10.0;
// A stop that has not ended this long after the click fails the run.
constexpr double STOP_LIMIT_S = 60.0;

double ticks_per_s() { return double(::sysconf(_SC_CLK_TCK)); }

// utime + stime of a process in seconds (0 when it is gone).
double cpu_s(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0.0;
    const QByteArray s = f.readAll();
    // The command name may hold blanks: fields count from its closing ")".
    const QList<QByteArray> rest = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 13) return 0.0;
    return double(rest[11].toLongLong() + rest[12].toLongLong()) / ticks_per_s();
}

struct Memory {
    double rss_mib = 0.0;
    double pss_mib = 0.0;
};

Memory memory_of(qint64 pid) {
    Memory m;
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return m;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto kib = [&] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble(); };
        if (line.startsWith("Rss:")) m.rss_mib = kib() / 1024.0;
        if (line.startsWith("Pss:")) m.pss_mib = kib() / 1024.0;
    }
    return m;
}

// CPU seconds of the reaped children so far.
double reaped_children_cpu_s() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(::sysconf(_SC_NPROCESSORS_ONLN));
}

// Busy loops as child processes of the benchmark (not of the manager's
// threads), ended and reaped by `end`.
class BusyLoops {
public:
    void start(int n) {
        for (int i = 0; i < n; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long x = 0;
                for (;;) x = x + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    void end() {
        for (pid_t p : pids_) ::kill(p, SIGKILL);
        for (pid_t p : pids_) ::waitpid(p, nullptr, 0);
        pids_.clear();
    }
    ~BusyLoops() { end(); }

private:
    std::vector<pid_t> pids_;
};

struct Bot {
    QString uid;
    bool hunts = true;
    qint64 pid = 0;
    double started_at = -1.0;  // the benchmark's seconds
    double online_at = -1.0;
    double ended_at = -1.0;
    double cpu_before_stop = 0.0;
    std::optional<BotProcess::ExitFacts> facts;
};

class Fleet {
public:
    Fleet(QString build_dir, int hunting, double hunt_s, bool loaded_stop, bool full_data)
        : build_dir_(std::move(build_dir)),
          hunting_(hunting),
          idle_(std::max(1, hunting / 10)),
          hunt_s_(hunt_s),
          loaded_stop_(loaded_stop),
          full_data_(full_data),
          sim_(QStringLiteral(ORVEX_SOURCE_ROOT "/scripts/demo-sim"), build_dir_) {}

    int run() {
        set_up();
        clock_.start();

        // Start All: each start and each card's first "Online".
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { watch_starts(); });
        poll.start(100);
        w_->btn_start_all->click();
        const int total = hunting_ + idle_;
        const double start_deadline = double(total * w_->supervisor().launch_delay_sec()) + ONLINE_LIMIT_S;
        wait_for([&] { return online_count() == total; }, start_deadline);
        poll.stop();
        if (online_count() != total)
            bench::setup_failed(QStringLiteral("%1 of %2 bots online after %3 s")
                                    .arg(online_count())
                                    .arg(total)
                                    .arg(start_deadline)
                                    .toStdString());
        const double start_all_s = now();

        // A minute of hunting, nothing of the benchmark's own between its
        // two readings.
        wait_for([] { return false; }, SETTLE_S);
        std::map<QString, double> cpu0;
        for (const Bot& b : bots_) cpu0[b.uid] = cpu_s(b.pid);
        const double manager0 = cpu_s(::getpid());
        const double t0 = now();
        wait_for([] { return false; }, hunt_s_);
        const double span = now() - t0;
        const double manager_pct = 100.0 * (cpu_s(::getpid()) - manager0) / span;
        std::vector<double> hunt_pct, idle_pct;
        std::vector<Memory> hunt_mem;
        for (const Bot& b : bots_) {
            const double pct = 100.0 * (cpu_s(b.pid) - cpu0[b.uid]) / span;
            (b.hunts ? hunt_pct : idle_pct).push_back(pct);
            if (b.hunts) hunt_mem.push_back(memory_of(b.pid));
        }
        const Memory manager_mem = memory_of(::getpid());
        int hunting_records = 0;
        int idle_running = 0;
        for (const Bot& b : bots_) {
            const boost::json::object& rec = w_->supervisor().read_telemetry(b.uid);
            const auto flag = [&](const char* key) {
                const boost::json::value* v = rec.if_contains(key);
                return v && v->is_bool() && v->get_bool();
            };
            hunting_records += b.hunts && flag("online") && flag("bot_running");
            // An idle bot whose engine runs is measured as idle while it hunts.
            idle_running += !b.hunts && flag("bot_running");
        }
        const int running_after_hunt = w_->supervisor().running_count();

        // Stop All beside the busy loops.
        const int loops = loaded_stop_ ? 2 * usable_cores() : 0;
        BusyLoops busy;
        busy.start(loops);
        for (Bot& b : bots_) {
            b.cpu_before_stop = cpu_s(b.pid);
            if (const BotProcess* p = w_->supervisor().process(b.uid)) {
                Bot* bot = &b;
                QObject::connect(p, &BotProcess::finished, p, [this, bot, p] {
                    bot->ended_at = now();
                    bot->facts = p->exit_facts();
                });
            }
        }
        const double children0 = reaped_children_cpu_s();
        const double stop_at = now();
        w_->btn_stop_all->click();
        wait_for([&] { return w_->supervisor().running_count() == 0 && !w_->supervisor().busy_stopping(); },
                 STOP_LIMIT_S);
        const double children1 = reaped_children_cpu_s();
        busy.end();

        int by_themselves = 0, killed = 0, ended = 0;
        double slowest_end = 0.0, lives_before = 0.0;
        for (const Bot& b : bots_) {
            if (b.ended_at < 0.0) continue;
            ++ended;
            lives_before += b.cpu_before_stop;
            slowest_end = std::max(slowest_end, b.ended_at - stop_at);
            if (b.facts && b.facts->by_signal && b.facts->code == SIGKILL) ++killed;
            if (b.facts && !b.facts->by_signal && b.facts->code == 0) ++by_themselves;
        }
        const double exit_cpu = ended > 0 ? (children1 - children0 - lives_before) / double(ended) : -1.0;
        const QStringList lines = w_->_shown_event_logs();
        const int stop_lines = int(lines.filter(QStringLiteral("⏹ ")).size());
        const int kill_lines = int(lines.filter(QStringLiteral("; ended)")).size());

        double slowest_online = 0.0;
        for (const Bot& b : bots_) slowest_online = std::max(slowest_online, b.online_at - b.started_at);
        const auto mean = [](const std::vector<double>& v) {
            double s = 0.0;
            for (double x : v) s += x;
            return v.empty() ? 0.0 : s / double(v.size());
        };
        std::vector<double> pss, rss;
        for (const Memory& m : hunt_mem) {
            pss.push_back(m.pss_mib);
            rss.push_back(m.rss_mib);
        }
        std::printf("manager_fleet: %d hunting + %d idle bots (%s data set) on %d cores; Start All %.1f s; %.0f s measured, "
                    "%d running after it; Stop All beside %d busy loops: %d of %zu ended (%d by themselves with "
                    "code 0, %d killed), %d stop lines, %d of them killed\n",
                    hunting_, idle_, full_data_ ? "full" : "demo", usable_cores(), start_all_s, span, running_after_hunt, loops, ended,
                    bots_.size(), by_themselves, killed, stop_lines, kill_lines);
        bench::at_most("fleet_online_after_start_s", slowest_online, 10);
        bench::at_most("fleet_pss_per_bot_mib", mean(pss), 60);
        bench::at_most("fleet_rss_per_bot_mib", mean(rss), 100);
        bench::at_most("fleet_cpu_idle_pct", mean(idle_pct), 0.3);
        bench::at_most("fleet_cpu_hunting_pct", mean(hunt_pct), 1.0);
        bench::at_most("fleet_manager_cpu_pct", manager_pct, 1);
        bench::at_least("fleet_stop_all_logouts", by_themselves, double(bots_.size()));
        bench::at_most("fleet_stop_all_killed", killed, 0);
        bench::at_least("fleet_stop_all_plain_lines", stop_lines - kill_lines, double(bots_.size()));
        bench::at_most("bot_exit_cpu_s", exit_cpu, 0.1);
        bench::figure("fleet_pss_per_bot_max_mib", pss.empty() ? 0.0 : *std::max_element(pss.begin(), pss.end()));
        bench::figure("fleet_rss_per_bot_max_mib", rss.empty() ? 0.0 : *std::max_element(rss.begin(), rss.end()));
        bench::figure("fleet_cpu_hunting_max_pct",
                      hunt_pct.empty() ? 0.0 : *std::max_element(hunt_pct.begin(), hunt_pct.end()));
        bench::figure("fleet_manager_rss_mib", manager_mem.rss_mib);
        bench::figure("fleet_hunting_at_the_end", hunting_records);
        bench::figure("fleet_idle_running_at_the_end", idle_running);
        bench::figure("fleet_start_all_s", start_all_s);
        bench::figure("fleet_stop_all_slowest_end_s", slowest_end);
        bench::figure("fleet_stop_busy_loops", loops);
        bench::print_targets();
        w_.reset();
        sim_.stop();
        return 0;
    }

private:
    double now() const { return double(clock_.nsecsElapsed()) / 1e9; }

    // Runs the event loop until `done` (asked every 100 ms) or `seconds`.
    template <class Done>
    void wait_for(Done done, double seconds) {
        if (done()) return;
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        check.start(100);
        QTimer::singleShot(int(seconds * 1000.0), &loop, &QEventLoop::quit);
        loop.exec();
    }

    int online_count() const {
        int n = 0;
        for (const Bot& b : bots_) n += b.online_at >= 0.0;
        return n;
    }

    void watch_starts() {
        for (Bot& b : bots_) {
            const BotProcess* p = w_->supervisor().process(b.uid);
            if (b.started_at < 0.0 && p && p->running()) {
                b.started_at = now();
                b.pid = p->pid();
            }
            manager::CharacterCard* c = w_->card(b.uid);
            if (b.started_at >= 0.0 && b.online_at < 0.0 && c && c->lbl_conn->text() == QStringLiteral("Online"))
                b.online_at = now();
        }
    }

    // The simulator, the folder a user's manager runs from (the program,
    // the simulator's pack beside it, the profiles) and the window.
    void set_up() {
        if (!root_.isValid()) bench::setup_failed("no temporary folder");
        const QString exe = build_dir_ + QStringLiteral("/app/ORVEX");
        if (!QFileInfo(exe).isExecutable()) bench::setup_failed(("ORVEX not built: " + exe).toStdString());
        if (!sim_.start({QStringLiteral("--accounts"), QString::number(hunting_ + idle_)}))
            bench::setup_failed(sim_.error().toStdString());
        const net::GameEndpoints e = sim_.endpoints();
        qputenv("ORVEX_API_URL", e.api_base.toUtf8());
        qputenv("ORVEX_MANIFEST_URL", e.manifest_url.toUtf8());
        qputenv("ORVEX_WS_URL", e.ws_default.toUtf8());
        qputenv("ORVEX_UPDATE_URL", "");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_.filePath(QStringLiteral("xdg"))));
        set_user_dir_override(root_.path());
        QDir().mkpath(root_.filePath(QStringLiteral("data")));
        // A copy, not a link: the bot's folder is where its program really
        // lies, so through a link every bot read and wrote the build's own
        // data folder (its saved login ticked the idle bots' automatic
        // start). The interface's icons are linked beside it.
        const QString linked = root_.filePath(QStringLiteral("ORVEX"));
        if (!QFile::copy(exe, linked))
            bench::setup_failed("cannot place the program in " + root_.path().toStdString());
        QFile::link(build_dir_ + QStringLiteral("/app/ui"), root_.filePath(QStringLiteral("ui")));
        const QString pack = root_.filePath(QStringLiteral("data/assets.pack"));
        if (!full_data_) {
            QFile::link(sim_.pack_path(), pack);
        } else {
            // The bots read the full generated data set; the simulator's
            // world stays the demo's (the full set holds all of it).
            QProcess gen;
            gen.start(build_dir_ + QStringLiteral("/tools/datagen/orvex-datagen"),
                      {root_.filePath(QStringLiteral("full-data")), QStringLiteral("--full"), QStringLiteral("--pack"), pack});
            if (!gen.waitForFinished(300000) || gen.exitStatus() != QProcess::NormalExit || gen.exitCode() != 0)
                bench::setup_failed("orvex-datagen could not pack the full data set: " +
                                    QString::fromUtf8(gen.readAllStandardError()).toStdString());
        }

        std::vector<BotProfile> profiles = make_demo_profiles(std::min(hunting_ + idle_, DEMO_PROFILES_MAX));
        for (int i = int(profiles.size()) + 1; i <= hunting_ + idle_; ++i) {
            BotProfile p = BotProfile::make(QStringLiteral("Demo %1").arg(i), QStringLiteral("demo%1").arg(i),
                                            QStringLiteral("demo"));
            p.char_name = QStringLiteral("Demo%1").arg(i);
            p.start_minimized = true;
            profiles.push_back(p);
        }
        for (int i = hunting_; i < int(profiles.size()); ++i) profiles[size_t(i)].auto_start = false;
        ProfileStore store(get_user_data_path("manager_profiles.dat"));
        store.profiles() = profiles;
        if (!store.save()) bench::setup_failed("cannot save the profiles");
        for (int i = 0; i < int(store.profiles().size()); ++i)
            bots_.push_back(Bot{store.profiles()[size_t(i)].uid, i < hunting_});

        ManagerWindowOptions o;
        o.supervisor.bot_program = linked;
        o.tray_available = [] { return false; };
        o.ask = [](QWidget*, const QString&, const QString&) { return QMessageBox::Yes; };
        o.tell = [](QWidget*, QMessageBox::Icon, const QString&, const QString&) {};
        o.quit = [](int) {};
        w_ = std::make_unique<OrvexManagerWindow>(QStringLiteral("en"), QIcon(), std::move(o));
        w_->resize(1120, 660);
        w_->show();
        QCoreApplication::processEvents();
    }

    QString build_dir_;
    int hunting_;
    int idle_;
    double hunt_s_;
    bool loaded_stop_;
    bool full_data_;
    test::DemoSimProcess sim_;
    QTemporaryDir root_;
    QElapsedTimer clock_;
    std::vector<Bot> bots_;
    std::unique_ptr<OrvexManagerWindow> w_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int accounts = 50;
    double hunt_s = 60.0;
    bool loaded_stop = true;
    bool full_data = false;
    // The benchmark smoke: three bots, set up and finish.
    if (orvex::bench::smoke_run()) {
        accounts = 3;
        hunt_s = 10.0;
    }
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == QLatin1String("--accounts") && i + 1 < args.size())
            accounts = args[++i].toInt(&ok);
        else if (args[i] == QLatin1String("--hunt-s") && i + 1 < args.size())
            hunt_s = args[++i].toDouble(&ok);
        else if (args[i] == QLatin1String("--quiet-stop"))
            loaded_stop = false;
        else if (args[i] == QLatin1String("--full-data"))
            full_data = true;
        else if (args[i].startsWith(QLatin1String("--benchmark_")))
            continue;  // the smoke's flags: no benchmark cases here
        else
            ok = false;
        if (!ok || accounts < 1 || accounts > 200 || hunt_s <= 0.0) {
            std::fprintf(stderr, "usage: bench_manager_fleet [--accounts 1..200] [--hunt-s S] [--quiet-stop] [--full-data]\n");
            return 2;
        }
    }
    // The build folder above bench/.
    Fleet fleet(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath(), accounts, hunt_s,
                loaded_stop, full_data);
    return fleet.run();
}
