// The manager at scale: the demo simulator started as ./scripts/run starts
// it (scripts/demo-sim --accounts N + idle), a real manager window
// offscreen over N headless demo profiles that hunt and a tenth as many
// (at least one) that log in and stand idle, the release bot program run
// from one folder as a user's manager runs it. "Start All" at the default
// spacing, a minute of hunting, then "Stop All" beside 2 x (usable cores)
// busy loops of its own; then all of it again on the same folder, as a
// user starts the fleet every day. The folder holds a full death list of
// other characters from the start, and every other hunting bot dies once
// in each round (the simulator fells its character once the fleet is
// online), so its own death is merged into that full list. The second
// round gives the targets.
//   bench_manager_fleet [--accounts N] [--hunt-s S] [--quiet-stop] [--full-data]
// (defaults 50 x 60 s; the smoke runs 3 bots for 10 s). --quiet-stop
// leaves the busy loops out of the stop; --full-data gives the bots the
// full generated data set (orvex-datagen --full) in place of the demo's.
// Targets: every bot online and none given up, the slowest bot's online
// after its own start, every death recorded, proportional and resident
// memory per hunting bot (and per bot that died), CPU per idle and per hunting bot, the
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
#include "core/atomic_file.h"
#include "core/settings/death_log.h"
#include "core/world/death_record.h"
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
// A fallen bot whose record has not counted the death this long after the
// fall is counted as not recorded.
constexpr double DEATH_LIMIT_S = 30.0;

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
    QString char_name;
    bool falls = false;  // dies once in each round
    qint64 pid = 0;
    double started_at = -1.0;  // the benchmark's seconds
    double online_at = -1.0;
    double ended_at = -1.0;
    double cpu_before_stop = 0.0;
    std::optional<BotProcess::ExitFacts> facts;
};

double mean(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / double(v.size());
}

double max_of(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

// The notification lines shown since it began: the window keeps its
// newest 300, so the list is read every 100 ms (but for the measured
// minute, where the bench runs nothing of its own) and what follows the
// last line seen is new.
class LineTally {
public:
    void take(const QStringList& shown) {
        qsizetype from = 0;
        if (!last_.isEmpty())
            if (const qsizetype at = shown.lastIndexOf(last_); at >= 0) from = at + 1;
        for (qsizetype i = from; i < shown.size(); ++i) lines_.append(shown[i]);
        if (!shown.isEmpty()) last_ = shown.back();
    }
    // Starts a new tally whose lines begin after those shown now.
    void restart(const QStringList& shown) {
        lines_.clear();
        last_ = shown.isEmpty() ? QString() : shown.back();
    }
    int count(const QString& part) const { return int(lines_.filter(part).size()); }

private:
    QStringList lines_;
    QString last_;
};

// What one Start All, minute of hunting and Stop All measured.
struct Round {
    int online = 0;
    double start_all_s = 0.0;
    double slowest_online = 0.0;
    double span = 0.0;
    double manager_pct = 0.0;
    std::vector<double> hunt_pct, idle_pct, pss, rss;
    // Of the hunting bots: those that died in the round and the others.
    std::vector<double> pss_died, pss_lived;
    int fallen = 0;
    int deaths_recorded = 0;
    Memory manager_mem;
    int hunting_records = 0;
    int idle_running = 0;
    int running_after_hunt = 0;
    int loops = 0;
    int ended = 0;
    int by_themselves = 0;
    int killed = 0;
    double exit_cpu = -1.0;
    double slowest_end = 0.0;
    // Notification lines of this round.
    int stop_lines = 0;
    int kill_lines = 0;
    int restart_lines = 0;
    int gave_up_lines = 0;

    void summary(const char* name, std::size_t bots) const {
        std::printf("  %s: %d of %zu online, Start All %.1f s; %.0f s measured, %d running after it; PSS %.1f MiB, "
                    "RSS %.1f MiB a hunting bot (PSS %.1f MiB of the %d that died, %d of them recorded, %.1f MiB "
                    "of the others); hunting %.2f %%, idle %.2f %%, manager %.2f %%; %d restart and %d given-up "
                    "lines; Stop All beside %d busy loops: %d ended (%d by themselves with code 0, %d killed), %d "
                    "stop lines, %d of them killed\n",
                    name, online, bots, start_all_s, span, running_after_hunt, mean(pss), mean(rss), mean(pss_died),
                    fallen, deaths_recorded, mean(pss_lived), mean(hunt_pct), mean(idle_pct), manager_pct,
                    restart_lines, gave_up_lines, loops, ended, by_themselves, killed, stop_lines, kill_lines);
    }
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
        // Twice on the same folder, as a user starts the fleet every day:
        // the first round writes what a used folder holds (every
        // character's settings, the profiles, the records, the locks left
        // behind), the second round meets it and gives the targets.
        const Round first = round();
        const Round second = round();
        std::printf("manager_fleet: %d hunting + %d idle bots (%s data set) on %d cores, twice on one folder\n",
                    hunting_, idle_, full_data_ ? "full" : "demo", usable_cores());
        first.summary("first round (fresh folder)", bots_.size());
        second.summary("second round (used folder)", bots_.size());
        std::printf("account_config.json after the rounds: %.0f KB\n", double(QFileInfo(config_file()).size()) / 1000.0);
        const double total = double(bots_.size());
        bench::at_least("fleet_online", second.online, total);
        bench::at_most("fleet_given_up", second.gave_up_lines, 0);
        bench::at_most("fleet_online_after_start_s", second.slowest_online, 10);
        bench::at_most("fleet_pss_per_bot_mib", mean(second.pss), 40);
        bench::at_least("fleet_deaths_recorded", second.deaths_recorded, second.fallen);
        bench::at_most("fleet_pss_per_bot_that_died_mib", mean(second.pss_died), 40);
        bench::at_most("fleet_rss_per_bot_mib", mean(second.rss), 90);
        bench::at_most("fleet_cpu_idle_pct", mean(second.idle_pct), 0.3);
        bench::at_most("fleet_cpu_hunting_pct", mean(second.hunt_pct), 1.0);
        bench::at_most("fleet_manager_cpu_pct", second.manager_pct, 0.6);
        bench::at_least("fleet_stop_all_logouts", second.by_themselves, total);
        bench::at_most("fleet_stop_all_killed", second.killed, 0);
        bench::at_least("fleet_stop_all_plain_lines", second.stop_lines - second.kill_lines, total);
        bench::at_most("bot_exit_cpu_s", second.exit_cpu, 0.1);
        bench::figure("fleet_pss_per_bot_max_mib", max_of(second.pss));
        bench::figure("fleet_pss_per_bot_that_lived_mib", mean(second.pss_lived));
        bench::figure("fleet_bots_that_died", second.fallen);
        bench::figure("fleet_rss_per_bot_max_mib", max_of(second.rss));
        bench::figure("fleet_cpu_hunting_max_pct", max_of(second.hunt_pct));
        bench::figure("fleet_manager_rss_mib", second.manager_mem.rss_mib);
        bench::figure("fleet_hunting_at_the_end", second.hunting_records);
        bench::figure("fleet_idle_running_at_the_end", second.idle_running);
        bench::figure("fleet_start_all_s", second.start_all_s);
        bench::figure("fleet_restart_lines", second.restart_lines);
        bench::figure("fleet_stop_all_slowest_end_s", second.slowest_end);
        bench::figure("fleet_stop_busy_loops", second.loops);
        // The fresh folder's figures, to compare.
        bench::figure("fleet_first_online", first.online);
        bench::figure("fleet_first_given_up", first.gave_up_lines);
        bench::figure("fleet_first_pss_per_bot_mib", mean(first.pss));
        bench::figure("fleet_first_rss_per_bot_mib", mean(first.rss));
        bench::figure("fleet_first_cpu_hunting_pct", mean(first.hunt_pct));
        bench::figure("fleet_first_manager_cpu_pct", first.manager_pct);
        bench::figure("fleet_first_stop_all_killed", first.killed);
        bench::print_targets();
        w_.reset();
        sim_.stop();
        return 0;
    }

private:
    // Start All, the settle, the measured minute, Stop All.
    Round round() {
        Round r;
        for (Bot& b : bots_) b = Bot{b.uid, b.hunts, b.char_name, b.falls};
        LineTally tally;
        tally.restart(w_->_shown_event_logs());
        QTimer lines;
        QObject::connect(&lines, &QTimer::timeout, [&] { tally.take(w_->_shown_event_logs()); });
        lines.start(100);
        const double round_at = now();

        // Start All: each start and each card's first "Online".
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { watch_starts(); });
        poll.start(100);
        w_->btn_start_all->click();
        const int total = hunting_ + idle_;
        const double start_deadline = double(total * w_->supervisor().launch_delay_sec()) + ONLINE_LIMIT_S;
        wait_for([&] { return online_count() == total; }, start_deadline);
        poll.stop();
        r.online = online_count();
        r.start_all_s = now() - round_at;
        fell_and_wait(r);

        // A minute of hunting, nothing of the benchmark's own between its
        // two readings: the line tally (which renders every shown line)
        // rests from the settle to the end of the minute.
        tally.take(w_->_shown_event_logs());
        lines.stop();
        rest(SETTLE_S);
        std::map<QString, double> cpu0;
        for (const Bot& b : bots_) cpu0[b.uid] = b.pid > 0 ? cpu_s(b.pid) : 0.0;
        const double manager0 = cpu_s(::getpid());
        const double t0 = now();
        rest(hunt_s_);
        r.span = now() - t0;
        r.manager_pct = 100.0 * (cpu_s(::getpid()) - manager0) / r.span;
        tally.take(w_->_shown_event_logs());
        lines.start(100);
        for (const Bot& b : bots_) {
            if (b.pid <= 0) continue;
            const double pct = 100.0 * (cpu_s(b.pid) - cpu0[b.uid]) / r.span;
            (b.hunts ? r.hunt_pct : r.idle_pct).push_back(pct);
            if (!b.hunts) continue;
            const Memory m = memory_of(b.pid);
            r.pss.push_back(m.pss_mib);
            r.rss.push_back(m.rss_mib);
            (b.falls ? r.pss_died : r.pss_lived).push_back(m.pss_mib);
        }
        r.manager_mem = memory_of(::getpid());
        for (const Bot& b : bots_) {
            const boost::json::object& rec = w_->supervisor().read_telemetry(b.uid);
            const auto flag = [&](const char* key) {
                const boost::json::value* v = rec.if_contains(key);
                return v && v->is_bool() && v->get_bool();
            };
            r.hunting_records += b.hunts && flag("online") && flag("bot_running");
            // An idle bot whose engine runs is measured as idle while it hunts.
            r.idle_running += !b.hunts && flag("bot_running");
        }
        r.running_after_hunt = w_->supervisor().running_count();

        // Stop All beside the busy loops.
        r.loops = loaded_stop_ ? 2 * usable_cores() : 0;
        BusyLoops busy;
        busy.start(r.loops);
        for (Bot& b : bots_) {
            b.cpu_before_stop = b.pid > 0 ? cpu_s(b.pid) : 0.0;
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

        double lives_before = 0.0;
        for (const Bot& b : bots_) {
            if (b.ended_at < 0.0) continue;
            ++r.ended;
            lives_before += b.cpu_before_stop;
            r.slowest_end = std::max(r.slowest_end, b.ended_at - stop_at);
            if (b.facts && b.facts->by_signal && b.facts->code == SIGKILL) ++r.killed;
            if (b.facts && !b.facts->by_signal && b.facts->code == 0) ++r.by_themselves;
        }
        r.exit_cpu = r.ended > 0 ? (children1 - children0 - lives_before) / double(r.ended) : -1.0;
        tally.take(w_->_shown_event_logs());
        r.stop_lines = tally.count(QStringLiteral("⏹ "));
        r.kill_lines = tally.count(QStringLiteral("; ended)"));
        r.restart_lines = tally.count(QStringLiteral("🔄 "));
        r.gave_up_lines = tally.count(QStringLiteral("automatic restart stopped"));
        for (const Bot& b : bots_)
            if (b.online_at >= 0.0) r.slowest_online = std::max(r.slowest_online, b.online_at - b.started_at);
        return r;
    }

    // The death count of a bot's record; -1 when it has none.
    qint64 deaths_of(const Bot& b) {
        const boost::json::value* v = w_->supervisor().read_telemetry(b.uid).if_contains("deaths");
        return v && v->is_int64() ? v->as_int64() : -1;
    }

    // The simulator fells the characters of the bots that fall; each bot
    // records its death (merged into the folder's full list) and its
    // record counts it, within DEATH_LIMIT_S.
    void fell_and_wait(Round& r) {
        std::map<QString, qint64> before;
        for (const Bot& b : bots_) {
            if (!b.falls || b.online_at < 0.0) continue;
            before[b.uid] = deaths_of(b);
            if (sim_.write_line(QStringLiteral("fell %1").arg(b.char_name).toUtf8())) ++r.fallen;
        }
        const auto recorded = [&] {
            int n = 0;
            for (const Bot& b : bots_)
                if (const auto it = before.find(b.uid); it != before.end()) n += deaths_of(b) > std::max<qint64>(0, it->second);
            return n;
        };
        wait_for([&] { return recorded() >= r.fallen; }, DEATH_LIMIT_S);
        r.deaths_recorded = recorded();
    }

    static QString config_file() { return get_user_data_path("account_config.json"); }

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

    // Runs the event loop for `seconds` with no timer of the benchmark's
    // own waking it in between.
    static void rest(double seconds) {
        QEventLoop loop;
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
        if (!sim_.start({QStringLiteral("--accounts"), QString::number(hunting_ + idle_), QStringLiteral("--control-stdin")}))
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
        write_full_death_list();
        ProfileStore store(get_user_data_path("manager_profiles.dat"));
        store.profiles() = profiles;
        if (!store.save()) bench::setup_failed("cannot save the profiles");
        // Every other hunting bot falls, the first among them.
        for (int i = 0; i < int(store.profiles().size()); ++i)
            bots_.push_back(Bot{store.profiles()[size_t(i)].uid, i < hunting_, store.profiles()[size_t(i)].char_name,
                                i < hunting_ && i % 2 == 0});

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

    // A folder used for long holds a full death list: 500 deaths of other
    // characters (the list's cap) and their counts, which every bot of the
    // folder shares.
    static void write_full_death_list() {
        boost::json::array list;
        boost::json::object counts;
        for (int i = 0; i < int(settings::DeathLog::CAP); ++i) {
            DeathRecord r;
            r.ts = QStringLiteral("2026-12-%1 %2:00:00").arg(1 + i % 28, 2, 10, QChar('0')).arg(i % 24, 2, 10, QChar('0'));
            r.char_name = QStringLiteral("Fallen%1").arg(i % 60);
            r.char_level = 20 + i % 40;
            r.killer = i % 3 ? QStringLiteral("Kaplan Ruhu") : QStringLiteral("Rakip%1").arg(i % 17);
            r.killer_type = i % 3 ? QStringLiteral("Canavar") : QStringLiteral("Oyuncu");
            r.killer_level = 30 + i % 20;
            r.dmg = 400 + i;
            r.skill = QStringLiteral("Normal Saldırı");
            r.zone = i % 2 ? QStringLiteral("jangan") : QStringLiteral("hotan");
            r.channel = QStringLiteral("CH 1");
            r.x = 9600.0 + i;
            r.z = 1400.0 - i;
            list.push_back(r.to_json());
            const std::string name = r.char_name.toStdString();
            const boost::json::value* n = counts.if_contains(name);
            counts[name] = (n ? n->as_int64() : 0) + 1;
        }
        if (!write_json_atomic(settings::DeathLog::path(), list) ||
            !write_json_atomic(settings::DeathLog::counts_path(), counts))
            bench::setup_failed("cannot write the death list");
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
