// vavuvo-sim: the loopback game simulator as a program, serving the shipped
// demo world (shipped_world.h). scripts/demo-sim is how it is started.
//   vavuvo-sim --port N         (0 or no option: any free port)
//              --assets PACK    (the asset pack or loose tree all reference
//                                data comes from: skills, items, shops, zones)
//              --accounts N     (0 to 200: accounts demo1..demoN for several bots)
//              --time-scale K   (game time K times faster than real time)
//              --control-stdin  (world changes read from standard input, one
//                                a line, for tests: "monster NAME X Z" places
//                                a monster of the shipped kind there, "fell
//                                NAME" drops the character NAME's HP to 0)
// Prints "vavuvo-sim listening on 127.0.0.1:<port> clock <seconds> scale <K>"
// once it listens (the clock's reading then, so that an accelerated client
// can run on the same clock) and, with accounts, "accounts demo1..demoN
// (password demo)", then serves until it is ended. An --assets that cannot
// be read ends it at once with one line naming the file (exit status 1).
// Demo accounts: "demo" (password "demo") with two characters, and "yeni"
// (password "yeni") without, for character creation.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/shipped_world.h"
#include "tools/vavuvo_sim/sim_reference_data.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vavuvo-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback VavUVO game simulator (REST + WebSocket)"));
    parser.addHelpOption();
    QCommandLineOption port_opt(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any)."),
                                QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(port_opt);
    QCommandLineOption assets_opt(
        QStringLiteral("assets"),
        QStringLiteral("Asset pack (or loose tree) of every reference table: skills, items, shops, zones."),
        QStringLiteral("PACK"));
    parser.addOption(assets_opt);
    QCommandLineOption accounts_opt(QStringLiteral("accounts"),
                                    QStringLiteral("Accounts demo1..demoN (password demo) for several bots, 0 to 200."),
                                    QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(accounts_opt);
    QCommandLineOption scale_opt(QStringLiteral("time-scale"),
                                 QStringLiteral("Game time runs K times faster than real time (0.01 to 1000)."),
                                 QStringLiteral("K"), QStringLiteral("1"));
    parser.addOption(scale_opt);
    QCommandLineOption control_opt(QStringLiteral("control-stdin"),
                                   QStringLiteral("Read world changes from standard input (tests): \"monster NAME X Z\", \"fell NAME\"."));
    parser.addOption(control_opt);
    parser.process(app);
    bool ok = false;
    const uint port = parser.value(port_opt).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "vavuvo-sim: bad port: %s\n", qPrintable(parser.value(port_opt)));
        return 2;
    }
    const int accounts = parser.value(accounts_opt).toInt(&ok);
    if (!ok || accounts < 0 || accounts > 200) {
        std::fprintf(stderr, "vavuvo-sim: bad account count (0 to 200): %s\n", qPrintable(parser.value(accounts_opt)));
        return 2;
    }
    const double time_scale = parser.value(scale_opt).toDouble(&ok);
    if (!ok || !(time_scale >= 0.01 && time_scale <= 1000.0)) {
        std::fprintf(stderr, "vavuvo-sim: bad time scale (0.01 to 1000): %s\n", qPrintable(parser.value(scale_opt)));
        return 2;
    }
    const QString assets = parser.value(assets_opt);
    if (parser.isSet(assets_opt)) {
        if (const QString problem = orvex::sim::SimReferenceData::unreadable(assets); !problem.isEmpty()) {
            std::fprintf(stderr, "vavuvo-sim: %s\n", qPrintable(problem));
            return 1;
        }
    }
    orvex::sim::SimConfig config = orvex::sim::ShippedWorld::config(assets, time_scale);
    // Nobody reads this process's records: keep a window, not hours of frames.
    config.record_limit = 20000;
    orvex::sim::GameSimulator sim(config, orvex::sim::ShippedWorld::world(accounts));
    if (!sim.listen(quint16(port))) {
        std::fprintf(stderr, "vavuvo-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    orvex::sim::ShippedWorld::start_life(sim);
    std::printf("vavuvo-sim listening on 127.0.0.1:%u clock %.3f scale %g\n", unsigned(sim.port()), sim.now(), time_scale);
    if (accounts > 0) std::printf("accounts demo1..demo%d (password demo)\n", accounts);
    std::fflush(stdout);
    // The tests' world changes, one a line; unknown or malformed lines are
    // said and skipped, the end of the input ends only the reading.
    QByteArray pending;
    QSocketNotifier control(STDIN_FILENO, QSocketNotifier::Read);
    control.setEnabled(parser.isSet(control_opt));
    QObject::connect(&control, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            control.setEnabled(false);
            return;
        }
        pending.append(buf, qsizetype(n));
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QStringList words = QString::fromUtf8(pending.left(end)).simplified().split(QLatin1Char(' '));
            pending.remove(0, end + 1);
            if (words.size() == 2 && words[0] == QLatin1String("fell")) {
                sim.set_hp_of(words[1], 0);
                std::printf("control: %s fell\n", qPrintable(words[1].left(80)));
                std::fflush(stdout);
                continue;
            }
            bool okx = false, okz = false;
            const double x = words.size() == 4 ? words[2].toDouble(&okx) : 0.0;
            const double z = words.size() == 4 ? words[3].toDouble(&okz) : 0.0;
            if (words.size() != 4 || words[0] != QLatin1String("monster") || !okx || !okz || !std::isfinite(x) ||
                !std::isfinite(z)) {
                std::printf("control: skipped \"%s\"\n", qPrintable(words.join(QLatin1Char(' ')).left(80)));
                std::fflush(stdout);
                continue;
            }
            orvex::sim::SimMonsterSpec spec;
            spec.name = words[1];
            spec.x = x;
            spec.z = z;
            sim.add_monster(spec);
            std::printf("control: monster %s at %.2f %.2f\n", qPrintable(spec.name), x, z);
            std::fflush(stdout);
        }
        if (pending.size() >= (1 << 16)) pending.clear();  // no line that long is ever meant
    });
    return app.exec();
}
