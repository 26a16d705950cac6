// The shipped demo world under churn, the way a manager user runs it: the
// demo simulator started as ./scripts/run starts it (scripts/demo-sim)
// with one account per bot, N release ORVEX processes offscreen with the
// manager's launch variables, M minutes. Every 2 minutes a bot is killed (SIGKILL) and
// started again, every 3 minutes a second ORVEX enters one bot's character
// and takes its place, every 5 minutes a bot is ended by SIGTERM and
// started again. A probe on the demo account pings the simulator once a
// second.
//   bench_sim_soak [--bots N] [--minutes M]     (defaults 20 x 30)
// Prints the simulator's and the bots' crashes, the simulator's RSS growth
// from the 5-minute mark (a third of the run when shorter) to the end, the
// share of bot samples online and hunting (a churned bot's gap until it
// hunts again left out) and the ping answer's p99.
// Runs on the main thread of its own program; its children end with it.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <boost/json.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/prctl.h>
#include <vector>

#include "bench/bench_targets.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "manager/bot_launch.h"
#include "manager/bot_profile.h"
#include "tests/tour/demo_sim_process.h"

namespace {

using namespace orvex;

// A churned bot counts again once it hunts, at the latest this long after
// its restart (then as not hunting).
constexpr double GAP_LIMIT_S = 120.0;
// A telemetry record older than this says the bot is gone.
constexpr qint64 STALE_S = 15;

double steady_s(const QElapsedTimer& t) { return double(t.elapsed()) / 1000.0; }

qint64 rss_kib(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct Bot {
    int number = 0;  // account demo<number>, character Demo<number>
    QString folder;
    QString telemetry;
    std::unique_ptr<QProcess> proc;
    bool ending = false;      // ended by the soak (not a crash)
    int generation = 0;       // second logins so far, each in a folder of its own
    double gap_until = 0.0;   // steady seconds; 0 once it hunts
    int crashes = 0;
};

class Soak {
public:
    Soak(QString build_dir, int bots, double minutes)
        : build_dir_(std::move(build_dir)),
          minutes_(minutes),
          sim_(QStringLiteral(ORVEX_SOURCE_ROOT "/scripts/demo-sim"), build_dir_) {
        bots_.resize(std::size_t(bots));
    }

    int run() {
        if (!root_.isValid()) bench::setup_failed("no temporary folder");
        const QString exe = build_dir_ + QStringLiteral("/app/ORVEX");
        if (!QFileInfo(exe).isExecutable()) bench::setup_failed(("ORVEX not built: " + exe).toStdString());
        if (!sim_.start({QStringLiteral("--accounts"), QString::number(bots_.size())}))
            bench::setup_failed(sim_.error().toStdString());
        clock_.start();
        for (std::size_t i = 0; i < bots_.size(); ++i) {
            Bot& b = bots_[i];
            b.number = int(i) + 1;
            place_bot(b, QStringLiteral("bot%1").arg(b.number));
            start_bot(b);
        }
        start_probe();

        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, [this] { take_sample(); });
        sample.start(5000);
        QTimer ping;
        QObject::connect(&ping, &QTimer::timeout, [this] { send_ping(); });
        ping.start(1000);
        QTimer churn;
        QObject::connect(&churn, &QTimer::timeout, [this] { churn_tick(); });
        churn.start(1000);
        QTimer::singleShot(int(minutes_ * 60000.0), [] { QCoreApplication::quit(); });
        QCoreApplication::exec();

        const qint64 rss_end = sim_.running() ? rss_kib(sim_.pid()) : 0;
        const bool sim_crashed = !sim_.running();
        for (Bot& b : bots_) end_bot(b, SIGTERM);
        for (const std::shared_ptr<QProcess>& p : firsts_) end_process(*p, SIGTERM);
        probe_.reset();
        sim_.stop();

        int crashes = sim_crashed ? 1 : 0;
        for (const Bot& b : bots_) crashes += b.crashes;
        const double growth = rss_mark_ > 0 && rss_end > 0 ? 100.0 * double(rss_end - rss_mark_) / double(rss_mark_) : 0.0;
        const double hunting = samples_ > 0 ? 100.0 * double(hunting_samples_) / double(samples_) : 0.0;
        std::sort(pings_ms_.begin(), pings_ms_.end());
        const double p99 = pings_ms_.empty() ? -1.0 : pings_ms_[std::min(pings_ms_.size() - 1, pings_ms_.size() * 99 / 100)];
        std::printf("sim_soak: %zu bots, %.1f min; simulator %s; churn: %d killed, %d ended, %d second logins; "
                    "RSS %lld KiB at the mark, %lld KiB at the end; %lld of %lld samples hunting; %zu pings, %d lost\n",
                    bots_.size(), minutes_, sim_crashed ? "crashed" : "alive", kills_, terms_, relogins_,
                    (long long)rss_mark_, (long long)rss_end, (long long)hunting_samples_, (long long)samples_,
                    pings_ms_.size(), pings_lost_);
        bench::at_most("sim_soak_crashes", crashes, 0);
        bench::at_most("sim_soak_rss_growth_pct", growth, 20);
        bench::at_least("sim_soak_hunting_pct", hunting, 95);
        bench::figure("sim_soak_ping_p99_ms", p99);
        bench::print_targets();
        return 0;
    }

private:
    // A folder of its own (a fresh data folder) holding a link to the
    // program and the simulator's pack.
    void place_bot(Bot& b, const QString& name) {
        const QString exe = build_dir_ + QStringLiteral("/app/ORVEX");
        b.folder = root_.filePath(name);
        QDir().mkpath(b.folder + QStringLiteral("/data"));
        if (!QFile::link(exe, b.folder + QStringLiteral("/ORVEX")) &&
            !QFile::copy(exe, b.folder + QStringLiteral("/ORVEX")))
            bench::setup_failed("cannot place the program in " + b.folder.toStdString());
        QFile::link(sim_.pack_path(), b.folder + QStringLiteral("/data/assets.pack"));
        b.telemetry = b.folder + QStringLiteral("/telemetry.json");
    }

    void start_bot(Bot& b) {
        BotProfile p = BotProfile::make(QStringLiteral("Soak %1").arg(b.number), QStringLiteral("demo%1").arg(b.number),
                                        QStringLiteral("demo"));
        p.char_name = QStringLiteral("Demo%1").arg(b.number);
        p.start_minimized = true;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const net::GameEndpoints e = sim_.endpoints();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ORVEX_API_URL"), e.api_base);
        env.insert(QStringLiteral("ORVEX_MANIFEST_URL"), e.manifest_url);
        env.insert(QStringLiteral("ORVEX_WS_URL"), e.ws_default);
        QFile::remove(b.telemetry);
        b.proc = std::make_unique<QProcess>();
        b.proc->setProcessEnvironment(BotLaunchEnv::make(p, QStringLiteral("en"), b.telemetry).applied_to(env));
        b.proc->setWorkingDirectory(b.folder);
        // A soak that dies takes its bots along.
        b.proc->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        b.proc->setStandardOutputFile(b.folder + QStringLiteral("/out.log"), QIODevice::Append);
        b.proc->setStandardErrorFile(b.folder + QStringLiteral("/out.log"), QIODevice::Append);
        b.ending = false;
        Bot* bot = &b;
        QObject::connect(b.proc.get(), &QProcess::finished, [bot](int, QProcess::ExitStatus status) {
            if (!bot->ending && status == QProcess::CrashExit) {
                ++bot->crashes;
                std::fprintf(stderr, "sim_soak: bot %d crashed (see %s/out.log)\n", bot->number,
                             qPrintable(bot->folder));
            }
        });
        b.gap_until = steady_s(clock_) + GAP_LIMIT_S;
        b.proc->start(b.folder + QStringLiteral("/ORVEX"), {});
    }

    // Sends `sig` and waits for the end; a process still there is killed.
    static void end_process(QProcess& p, int sig) {
        if (p.state() == QProcess::NotRunning) return;
        ::kill(pid_t(p.processId()), sig);
        if (!p.waitForFinished(sig == SIGKILL ? 5000 : 15000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    void end_bot(Bot& b, int sig) {
        if (!b.proc || b.proc->state() == QProcess::NotRunning) return;
        b.ending = true;
        end_process(*b.proc, sig);
    }

    Bot& pick() { return bots_[std::uniform_int_distribution<std::size_t>(0, bots_.size() - 1)(rng_)]; }

    void churn_tick() {
        if (!sim_.running()) {
            QCoreApplication::quit();
            return;
        }
        const double minute = steady_s(clock_) / 60.0;
        if (rss_mark_ == 0 && minute >= std::min(5.0, minutes_ / 3.0)) rss_mark_ = rss_kib(sim_.pid());
        // Each kind of churn is due at its multiples of minutes; a turn of
        // the loop that comes late still runs what fell due meanwhile.
        while (minute >= next_kill_) {
            Bot& b = pick();
            end_bot(b, SIGKILL);
            ++kills_;
            start_bot(b);
            next_kill_ += 2.0;
        }
        while (minute >= next_relogin_) {
            second_login(pick());
            next_relogin_ += 3.0;
        }
        while (minute >= next_term_) {
            Bot& b = pick();
            end_bot(b, SIGTERM);
            ++terms_;
            start_bot(b);
            next_term_ += 5.0;
        }
    }

    // A second ORVEX on the bot's account and character, in a folder of its
    // own, as a user starting the same profile twice: the simulator sends
    // the first away (4009) and the newcomer hunts on as the bot; the first
    // is ended once the newcomer had its time to log in.
    void second_login(Bot& b) {
        std::shared_ptr<QProcess> first(b.proc.release());
        QObject::disconnect(first.get(), &QProcess::finished, nullptr, nullptr);
        place_bot(b, QStringLiteral("bot%1-%2").arg(b.number).arg(++b.generation));
        start_bot(b);
        ++relogins_;
        // Kept until the end, so one still waiting for its 30 s at the
        // run's end is ended there too.
        firsts_.push_back(first);
        QTimer::singleShot(30000, [first] { end_process(*first, SIGTERM); });
    }

    void start_probe() {
        try {
            net::VavUvoApiClient api(sim_.endpoints());
            api.login(QStringLiteral("demo"), QStringLiteral("demo"));
            const boost::json::object t = api.enter_character(QStringLiteral("11"), 1);
            probe_ = std::make_unique<QWebSocket>();
            const QString ticket = qtext_of(json::get(t, "ticket"));
            QWebSocket* ws = probe_.get();
            QObject::connect(ws, &QWebSocket::connected, [ws, ticket] {
                ws->sendTextMessage(QStringLiteral("{\"t\":\"auth\",\"d\":{\"ticket\":\"%1\"}}").arg(ticket));
            });
            QObject::connect(ws, &QWebSocket::textMessageReceived, [this](const QString& text) {
                if (!text.contains(QLatin1String("\"pong\""))) return;
                const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
                const qint64 sent = qint64(o.value(QStringLiteral("d")).toObject().value(QStringLiteral("t")).toDouble());
                if (sent > 0 && sent == ping_sent_ms_) {
                    pings_ms_.push_back(double(clock_.elapsed() - sent));
                    ping_sent_ms_ = 0;
                }
            });
            ws->open(QUrl(qtext_of(json::get(t, "wsUrl"))));
        } catch (const std::exception& e) {
            bench::setup_failed(std::string("the probe cannot log in: ") + e.what());
        }
    }

    void send_ping() {
        if (!probe_ || probe_->state() != QAbstractSocket::ConnectedState) return;
        if (ping_sent_ms_ != 0) ++pings_lost_;  // unanswered within the second
        ping_sent_ms_ = std::max<qint64>(1, clock_.elapsed());
        probe_->sendTextMessage(QStringLiteral("{\"t\":\"ping\",\"d\":{\"t\":%1}}").arg(ping_sent_ms_));
    }

    void take_sample() {
        const double now = steady_s(clock_);
        const qint64 wall = QDateTime::currentSecsSinceEpoch();
        for (Bot& b : bots_) {
            const boost::json::object rec = [&] {
                QFile f(b.telemetry);
                boost::json::error_code ec;
                const boost::json::value v =
                    f.open(QIODevice::ReadOnly) ? boost::json::parse(f.readAll().toStdString(), ec) : boost::json::value();
                return !ec && v.is_object() ? v.get_object() : boost::json::object{};
            }();
            const auto flag = [&](const char* key) {
                const boost::json::value* v = rec.if_contains(key);
                return v && v->is_bool() && v->get_bool();
            };
            const bool fresh = json::to_int(json::get(rec, "updated_at"), 0) >= wall - STALE_S;
            const bool hunting = fresh && flag("online") && flag("bot_running");
            if (b.gap_until > 0.0) {
                if (!hunting && now < b.gap_until) continue;  // the churn's gap
                b.gap_until = 0.0;
            }
            ++samples_;
            hunting_samples_ += hunting;
        }
    }

    QString build_dir_;
    double minutes_;
    orvex::test::DemoSimProcess sim_;
    QTemporaryDir root_;
    std::vector<Bot> bots_;
    std::unique_ptr<QWebSocket> probe_;
    QElapsedTimer clock_;
    std::mt19937 rng_{20261229};
    double next_kill_ = 2.0, next_relogin_ = 3.0, next_term_ = 5.0;  // minutes
    int kills_ = 0, terms_ = 0, relogins_ = 0;
    std::vector<std::shared_ptr<QProcess>> firsts_;  // sent away by a second login
    qint64 rss_mark_ = 0;
    qint64 samples_ = 0, hunting_samples_ = 0;
    qint64 ping_sent_ms_ = 0;
    int pings_lost_ = 0;
    std::vector<double> pings_ms_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int bots = 20;
    double minutes = 30.0;
    // The benchmark smoke: set up and finish.
    if (orvex::bench::smoke_run()) {
        bots = 1;
        minutes = 0.5;
    }
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == QLatin1String("--bots") && i + 1 < args.size())
            bots = args[++i].toInt(&ok);
        else if (args[i] == QLatin1String("--minutes") && i + 1 < args.size())
            minutes = args[++i].toDouble(&ok);
        else if (args[i].startsWith(QLatin1String("--benchmark_")))
            continue;  // the smoke's flags: no benchmark cases here
        else
            ok = false;
        if (!ok || bots < 1 || bots > 200 || minutes <= 0.0) {
            std::fprintf(stderr, "usage: bench_sim_soak [--bots 1..200] [--minutes M]\n");
            return 2;
        }
    }
    // The build folder above bench/.
    Soak soak(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath(), bots, minutes);
    return soak.run();
}
