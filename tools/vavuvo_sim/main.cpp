// vavuvo-sim: the loopback game simulator as a program.
//   vavuvo-sim --port N      (0 or no option: any free port)
//              --assets PACK (an asset pack or loose tree: its zones stop walks)
// Prints "vavuvo-sim listening on 127.0.0.1:<port>" once it listens, then
// serves until it is ended. Demo accounts: "demo" (password "demo") with two
// characters, and "yeni" (password "yeni") without, for character creation.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vavuvo-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback VavUVO game simulator (REST + WebSocket)"));
    parser.addHelpOption();
    QCommandLineOption port_opt(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any)."),
                                QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(port_opt);
    QCommandLineOption assets_opt(QStringLiteral("assets"),
                                  QStringLiteral("Asset pack (or loose tree) whose zones stop walks at walls and water."),
                                  QStringLiteral("PACK"));
    parser.addOption(assets_opt);
    parser.process(app);
    bool ok = false;
    const uint port = parser.value(port_opt).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "vavuvo-sim: bad port: %s\n", qPrintable(parser.value(port_opt)));
        return 2;
    }
    orvex::sim::SimConfig config;
    config.assets = parser.value(assets_opt);
    orvex::sim::GameSimulator sim(config);
    if (!sim.listen(quint16(port))) {
        std::fprintf(stderr, "vavuvo-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Bora walks his loop by the spawn, so a new user can follow him at once.
    sim.walk_route(QStringLiteral("Bora"), {orvex::demo::BORA_LOOP.begin(), orvex::demo::BORA_LOOP.end()}, true, 2.0);
    std::printf("vavuvo-sim listening on 127.0.0.1:%u\n", unsigned(sim.port()));
    std::fflush(stdout);
    return app.exec();
}
