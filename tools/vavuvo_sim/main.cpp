// vavuvo-sim: the loopback game simulator as a program.
//   vavuvo-sim --port N      (0 or no option: any free port)
//              --assets PACK (an asset pack or loose tree: its zones stop walks)
//              --accounts N  (0 to 200: accounts demo1..demoN for several bots)
// Prints "vavuvo-sim listening on 127.0.0.1:<port>" once it listens (and, with
// accounts, "accounts demo1..demoN (password demo)"), then serves until it is
// ended. Demo accounts: "demo" (password "demo") with two characters, and
// "yeni" (password "yeni") without, for character creation.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "tools/datagen/demo_places.h"
#include "tools/datagen/game_data_gen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_pets.h"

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
    QCommandLineOption accounts_opt(QStringLiteral("accounts"),
                                    QStringLiteral("Accounts demo1..demoN (password demo) for several bots, 0 to 200."),
                                    QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(accounts_opt);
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
    orvex::sim::SimConfig config;
    config.assets = parser.value(assets_opt);
    // The demo town talks: a line of its chatter every 20 seconds.
    config.chatter_every_s = 20.0;
    // The program's world: the demo's, with the shipped skill trees, Ayla's
    // party mate Aria at the edge of the hunting ground (within party-buff
    // range of the default training area) and a shield in every bag.
    orvex::sim::SimWorld world = orvex::sim::SimWorld::demo();
    world.add_bot_accounts(accounts);
    world.skill_trees = orvex::datagen::skill_tree_masteries();
    world.add_mate(7700, orvex::demo::JANGAN_HUNTING_GROUND.x + 40.0, orvex::demo::JANGAN_HUNTING_GROUND.z);
    // A bag of the game's size: the tabs' demo items below fill thirty slots,
    // which the client would take for a full bag of its assumed 32.
    world.bag_capacity = 96;
    world.extra_bag.push_back(boost::json::object{{"slot", 4}, {"itemId", "shield_01"}, {"count", 1}});
    // Consumables of every count the protection page shows.
    const std::pair<const char*, int> consumables[] = {
        {"hp_grain_01", 10},     {"mp_grain_01", 10},     {"pill_universal_03", 5}, {"pill_purification_04", 5},
        {"speed_105", 3},        {"gift_speed_105", 2},   {"res_scroll_01", 2},
    };
    int slot = 6;  // 5 holds the character page's arena coins
    for (const auto& [id, count] : consumables)
        world.extra_bag.push_back(boost::json::object{{"slot", slot++}, {"itemId", id}, {"count", count}});
    world.add_character_page_demo();
    world.add_storage_demo();
    world.add_shop_tab_demo();
    world.add_quests_tab_demo();
    // Boran answers the taxi's advert with a payment of 1,000,000 gold.
    world.town.taxi_fare = 1000000;
    // The alchemy tab's materials and a second weapon, after the consumables.
    const boost::json::array alchemy = orvex::sim::SimAlchemyRules::demo_bag(slot);
    for (const auto& rec : alchemy) world.extra_bag.push_back(rec);
    slot += int(alchemy.size());
    // The pets page's scrolls, flute and grasses; the bag goes out as a
    // record of slots, which the pets page searches.
    const boost::json::array pets = orvex::sim::SimPetRules::demo_bag(slot);
    for (const auto& rec : pets) world.extra_bag.push_back(rec);
    slot += int(pets.size());
    // The job page's caravan: the trade pet's kits and pills in the bag, the
    // suit's cast of the game's ten seconds, and a server walk from
    // Donwhang's trader to Hotan's of about a minute, so one click runs a
    // whole trip in about two.
    world.extra_bag.push_back(boost::json::object{{"slot", slot++}, {"itemId", "cos_hp_potion_03"}, {"count", 40}});
    world.extra_bag.push_back(boost::json::object{{"slot", slot++}, {"itemId", "cos_cure_all_02"}, {"count", 20}});
    // The inventory page's wardrobe, stones and sealed pieces after them.
    slot = world.add_inventory_tab_demo(slot);
    world.town.job_cast_seconds = 10.0;
    world.town.caravan.walk_seconds = 60.0;
    world.town.caravan.report_every = 0.5;
    world.bag_as_map = true;
    // "Sort" packs the bag, as the game's server does.
    world.buffs.autostack = true;
    // Now and then a seal item on the hunting ground (every third Lang
    // drop), for the drop log's gold row and its alert.
    world.add_seal_drops(3);
    orvex::sim::GameSimulator sim(config, std::move(world));
    if (!sim.listen(quint16(port))) {
        std::fprintf(stderr, "vavuvo-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Bora walks his loop by the spawn, so a new user can follow him at once.
    sim.walk_route(QStringLiteral("Bora"), {orvex::demo::BORA_LOOP.begin(), orvex::demo::BORA_LOOP.end()}, true, 2.0);
    std::printf("vavuvo-sim listening on 127.0.0.1:%u\n", unsigned(sim.port()));
    if (accounts > 0) std::printf("accounts demo1..demo%d (password demo)\n", accounts);
    std::fflush(stdout);
    return app.exec();
}
