#pragma once

// The simulator's game content: the demo account, its characters, the
// channel list, the zone the characters enter and the life of its town
// (sim_town.h).

#include <QString>
#include <boost/json.hpp>
#include <map>
#include <utility>
#include <vector>

#include "tools/vavuvo_sim/sim_town.h"
#include "tools/vavuvo_sim/sim_buffs.h"
#include "tools/vavuvo_sim/sim_hunt.h"

namespace orvex::sim {

struct SimAccount {
    QString user_id;
    QString password;
    int channel = 1;                  // channel of the login reply
    boost::json::array characters;    // character records as listed
};

class SimWorld {
public:
    // Account "demo" (password "demo") with two characters, account "yeni"
    // (password "yeni") with none, for trying character creation; five
    // channels: activity (1), trader (2), hunting (3 and 5) and a town
    // channel named "... Spot" (4).
    static SimWorld demo();

    std::vector<SimAccount> accounts;
    // The channel records as listed. Their "population" is the base figure:
    // the list adds the characters in the world on that channel and marks a
    // channel "full" once that reaches its "hardCap" (400 when absent).
    boost::json::array channels;
    // The looks a new character may take, by race and gender (the data
    // generator's shipped looks by default). A request that names no race
    // or gender is checked against the look key alone.
    struct Look {
        QString key, race, gender;
    };
    std::vector<Look> shipped_looks;
    // Further objects of the zone (zone.init entity records), after the
    // demo's and the town's.
    boost::json::array extra_entities;
    // Other players, shop NPCs, guilds, quests and events of the town.
    SimTown town;
    // Further bag records of every character (each with its "slot"), after the demo's.
    boost::json::array extra_bag;
    // Further worn pieces of every character at world entry, keyed by the
    // server's equipment slot names ("necklace", "ringL", "avatarDress" ...);
    // a key the demo wears already is replaced.
    boost::json::object extra_equip;
    // What the character page shows a new user (add_character_page_demo):
    // records put into every storage at world entry ({"slot", "itemId",
    // "count"}), buffs running at world entry (group id, game seconds left),
    // and the stat points each level-up of the fight grants.
    boost::json::array extra_storage;
    // The guild storage's records ({"slot", "itemId", "count"}) and the
    // gold of both storages at world entry (add_storage_demo).
    boost::json::array extra_guild_storage;
    qint64 storage_gold = 0;
    qint64 guild_storage_gold = 0;
    std::vector<std::pair<QString, double>> start_buffs;
    int stat_points_per_level = 0;
    // The zone's monsters (the demo's three on the training field beyond
    // the river and twelve on the hunting ground south of the town); they
    // fight back (sim_hunt.h).
    std::vector<SimMonsterSpec> monsters;
    // The skills every character knows (group -> level), sent with the
    // character at world entry.
    std::map<QString, int> known_skills;
    // Every character's mastery levels and skill points at world entry.
    std::map<QString, int> masteries;
    qint64 sp = 340;
    // The skill trees the raise and learn requests are checked against
    // (mastery id -> record with "cells", as the reference data ships them;
    // empty: every learn is refused), the level cap of masteries and skills,
    // and the cost of each mastery level (level text -> SP; the level times 5
    // when missing).
    boost::json::object skill_trees;
    int skill_max_level = 80;
    boost::json::object mastery_cost;
    // Where characters enter the world (x, z); the demo's spawn by default.
    std::pair<double, double> spawn;
    // Buffs, equipment and the party mate (sim_buffs.h).
    SimBuffWorld buffs;
    // Every character's fixed bag capacity, carried by its bag updates;
    // 0: the updates carry none.
    int bag_capacity = 0;
    // Every character's bag goes out as a record of slots, not a list.
    bool bag_as_map = false;

    // Every `every`-th drop of the hunting ground's Langs is the sealed
    // blade "blade_seal_08" instead of their ring, so a hunt there now and
    // then finds a seal item.
    void add_seal_drops(int every);
    SimAccount* find_account(const QString& user_id);
    // Accounts for several bots at once: "demo1" ... "demo<n>", each with
    // the password "demo" and one character "Demo1" ... "Demo<n>" (ids
    // 1001 + i, clear of created characters; levels, classes and looks
    // vary, the looks among the shipped ones so portraits exist).
    void add_bot_accounts(int n);
    // The character page's demo: 25 Arena Coins in the bag and 100 in the
    // storage, a 30-minute scroll buff and a 10-minute skill buff at world
    // entry, 3 stat points a level, and the demo account's friends "Bora"
    // (online) and "Cem" (offline) with one blocked name.
    void add_character_page_demo();
    // The inventory page's demo: Ayla wears, besides the sword and the
    // vest, a sealed star necklace, a ring on the left ring slot and an
    // avatar dress; her bag gets, from `first_slot` on, a stack of 1,250
    // potions, a shield, a two-handed spear, a European robe, an avatar
    // attachment and hat, two alchemy stones (one with a degree, one whose
    // id ends "_05"), three sealed pieces (star, moon, sun) and a second
    // ring. Returns the first slot after them.
    int add_inventory_tab_demo(int first_slot);
    // The storage pages' demo: beside the character page's arena coins
    // (storage slot 0) a few items and 50,000 gold in the storage, a few
    // items and 80,000 gold in the guild storage.
    void add_storage_demo();
    // The party mate Aria (`buffs.mate`, sim_buffs.h) with entity id `id`,
    // standing at (x, z) in view as a player at full HP.
    void add_mate(qint64 id, double x, double z);
    // The shop tab's demo: the Jangan gift silk and job shop NPCs of the
    // town (SimTown::add_jangan_shops).
    void add_shop_tab_demo();
    // The quests tab's demo: four more quests (SimTown::add_quest_demo).
    void add_quests_tab_demo();
    // The "zone.init" data for a character entering the world: the town
    // "jangan" with its objects.
    boost::json::object zone_init_for(const boost::json::object& character) const;
    // The same for another zone (an event's): the character at (x, z)
    // with `state`'s bag and gold, and none of the town's objects.
    boost::json::object zone_init_for(const boost::json::object& character, const SimPlayer& state,
                                      const QString& zone_id, double x, double z) const;
    // The "world.ready" data (vitals and position of the character).
    boost::json::object world_ready_for(const boost::json::object& character) const;
};

}  // namespace orvex::sim
