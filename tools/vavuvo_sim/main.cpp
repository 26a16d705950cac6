// vavuvo-sim: the loopback game simulator as a program, serving the shipped
// demo world (shipped_world.h). scripts/demo-sim is how it is started.
//   vavuvo-sim --port N         (0 or no option: any free port)
//              --assets PACK    (the asset pack or loose tree all reference
//                                data comes from: skills, items, shops, zones)
//              --accounts N     (0 to 200: accounts demo1..demoN for several bots)
//              --time-scale K   (game time K times faster than real time)
// Prints "vavuvo-sim listening on 127.0.0.1:<port> clock <seconds> scale <K>"
// once it listens (the clock's reading then, so that an accelerated client
// can run on the same clock) and, with accounts, "accounts demo1..demoN
// (password demo)", then serves until it is ended. An --assets that cannot
// be read ends it at once with one line naming the file (exit status 1).
// Demo accounts: "demo" (password "demo") with two characters, and "yeni"
// (password "yeni") without, for character creation.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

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
    return app.exec();
}
