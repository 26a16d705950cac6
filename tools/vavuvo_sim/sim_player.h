#pragma once

// The simulated character of one connection and how the world answers its
// requests: walks that converge on the clicked point, potions and grains
// that restore HP and MP under a group cooldown, pills that clear the
// character's or its pet's statuses, scrolls that are used up, the return
// scroll's cast and the town return, quick teleports, respawn after death, and
// the storage keeper with its exchange ("exch.open", "bank.*",
// "guild.bank", "exch.close"). Runs on the simulator's thread.

#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "core/nav/nav_tables.h"
#include "tools/vavuvo_sim/sim_zones.h"

namespace orvex::sim {

struct SimPlayer {
    int connection = 0;  // the server's connection of this character
    qint64 entity_id = 0;
    QString zone;  // the zone the character is in (its walls and water stop walks)
    double x = 0.0;
    double z = 0.0;
    qint64 hp = 0;
    qint64 max_hp = 0;
    qint64 mp = 0;
    qint64 max_mp = 0;
    boost::json::array bag;      // item records; the position is the slot
    boost::json::array storage;  // likewise for the storage
    boost::json::array guild_storage;
    qint64 gold = 0;
    qint64 storage_gold = 0;
    bool exchange_open = false;
    // The storage keeper of the zone: where it stands and its reach.
    QString keeper_id;
    double keeper_x = 0.0;
    double keeper_z = 0.0;
    double keeper_range = 22.0;
    // The walk under way: where and when it started, its target and speed,
    // and a serial that a newer walk bumps.
    bool walking = false;
    double walk_fx = 0.0;
    double walk_fz = 0.0;
    double walk_t0 = 0.0;
    double walk_speed = 0.0;
    double walk_tx = 0.0;
    double walk_tz = 0.0;
    int walk_serial = 0;
    // Abnormal statuses of the character and of its pet (the mount entity
    // `pet_id`), as last sent; pills clear them.
    boost::json::array statuses;
    qint64 pet_id = 0;
    boost::json::array pet_statuses;
    // Potion group -> the game time from which its next item is taken.
    std::map<QString, double> potion_ready;
    bool returning = false;  // a return scroll is being cast
    int items_used = 0;      // bag items the world took
    int requests_refused = 0;  // storage requests that were not allowed
    int walks_stopped = 0;     // walks that ended before their target
    int walks_refused = 0;     // walks blocked from the first step
};

class SimPlayerRules {
public:
    using Send = std::function<void(std::string_view type, const boost::json::value& data)>;

    // Walking speed of every character, metres per second.
    double move_speed = 7.5;
    // Game-time seconds (the simulator's clock; tests set their own).
    std::function<double()> clock;
    // Runs `then` on the character `seconds` of game time later, while its
    // connection lives (the server sets it; unset: never).
    using Later = std::function<void(const SimPlayer& p, double seconds,
                                     std::function<void(SimPlayer& p, const Send& send)> then)>;
    Later later;
    // "potion.cooldown" of a potion or grain (game ms; 0: none).
    int potion_cooldown_ms = 1000;
    // Cast time of a return scroll (game ms).
    int return_cast_ms = 3000;
    // The zones whose blockers and deep water stop walks; without them (or
    // in a zone they do not hold) walks are free.
    std::shared_ptr<const SimZones> zones;

    // The character as it enters: from the "zone.init" data.
    static void enter(SimPlayer& p, const boost::json::object& zone_init);
    // Answers one request. A walk returns the seconds until arrival; the
    // server then calls `arrive` with the walk's serial. A walk ends at the
    // last free point before a solid blocker or deep water; one blocked
    // from its first step is refused ("entity.stop" where the character
    // stands, no "entity.move").
    std::optional<double> handle(SimPlayer& p, const QString& type, const boost::json::value* d, const Send& send) const;
    void arrive(SimPlayer& p, int serial, const Send& send) const;
    // Ground height under the character's position in its zone (0 without data).
    double ground(const SimPlayer& p, double x, double z) const;
    // New vitals from outside (a test hurting the character).
    static void set_vitals(SimPlayer& p, qint64 hp, qint64 mp, const Send& send);
    // Statuses from outside: on the character, or with `pet_id` on its pet.
    static void set_statuses(SimPlayer& p, const boost::json::array& statuses, qint64 pet_id, const Send& send);

    // "inv.use": potions, grains, pills, scrolls and the return scroll.
    void use_item(SimPlayer& p, const boost::json::value* d, const Send& send) const;

    // Puts a walking character where its walk has brought it by now.
    void settle(SimPlayer& p) const;

    // The teleport row of a preset id (its zone and arrival point).
    static const nav::TeleportPreset* preset(const QString& preset_id);
};

}  // namespace orvex::sim
