#pragma once

// The caravan of the simulated world: the trade pet, the specialty goods of
// Donwhang and Hotan, the server's walk between the two traders, the pet's
// hits and the goods it drops, the day's trips, and what the server keeps
// of a character's caravan between its connections. Runs on the
// simulator's thread; `SimJobRules` hands it every "trade.*" request and
// "caravan.deposit" (traders only, but for the pot and the pick-up).
//
// Trade pet: "trade.transport" summon, mount, dismount, dismiss (refused
// with the key "trade.cargo_aboard" while goods are aboard) and abandon
// answer "trade.transport_button", "cos.cargo", "trade.mount" and
// "mount.update". The pet is the mount record of the supply rules (one
// object id, HP and status list), so a recovery kit used with "petTarget"
// "mount" heals it ("entity.hp") and the pill clears its statuses
// ("statuses.update" with the pet's id).
//
// Goods: "trade.shop" {npc} within reach of a specialty trader answers its
// four goods ("id", "name", "price", "sellPrice") with the day's "trips";
// "trade.buy" {id, qty} at the trader who sells the good loads it
// ("trade.result" "bought", "cos.cargo", the bag's gold) and is refused
// with "trade.daily_cap" once the day's trips are used; "trade.deliver"
// {npc} at the other city's trader pays the goods ("trade.result"
// "delivered" with payout, profit and trips).
//
// Walk: "trade.walk" "start" moves the character and the pet from where
// the walk began to Donwhang's west gate, enters Hotan at its east side
// half way (a "zone.init" of Hotan) and ends beside Hotan's trader; the
// middle fifth is the river's ferry. Every report ("trade.walk.state" with
// "walking", "ferry" or "arrived" and the progress, "entity.move" towards
// the next point, "cos.cargo" with the pet's place) comes `report_every`
// game seconds after the last, the whole way taking `walk_seconds`.
// "pause" holds the walk where it is ("paused"), a later "start" goes on
// from there; "stop" ends it.
//
// Hits: `hit` takes HP off the pet ("combat.event" with "mountHit" and
// "mountHp"); at 0 the pet is gone and its goods lie 14 m away as a
// "trade.drop" (id, place, goods, "expiresAt" in ms); "trade.pick" {id}
// within 8.5 m with a summoned pet loads them again.

#include <QString>
#include <array>
#include <boost/json.hpp>
#include <map>
#include <string_view>

#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimContext;
class SimTown;

// The specialty goods (the data set names them as items too).
using SimTradeGood = demo::TradeGood;
inline constexpr const auto& SIM_TRADE_GOODS = demo::TRADE_GOODS;

// What the server keeps of a character between its connections: the job
// suit, the pet with its cargo and the walk's share done, the day's trips,
// the goods on the ground, and where a caravan under way stood.
struct SimCaravanKeep {
    bool job_active = false;
    bool transport_out = false;
    bool riding = false;
    qint64 pet_id = 0;
    qint64 pet_hp = 0;
    qint64 pet_max_hp = 0;
    boost::json::array cargo;
    qint64 cargo_cost = 0;
    double walk_done = 0.0;
    int trips_used = 0;
    int trips_limit = 15;
    boost::json::array drops;
    QString zone;
    double x = 0.0;
    double z = 0.0;
};

// The caravan's settings and what it keeps (SimTown::caravan).
struct SimCaravanDesk {
    // The whole server walk and the spacing of its reports, game seconds
    // (tests a few seconds; the demo program about a minute).
    double walk_seconds = 4.0;
    double report_every = 0.25;
    // The share of the way that is the ferry.
    double ferry_from = 0.4;
    double ferry_to = 0.6;
    qint64 pet_max_hp = 2000;
    // Goods on the ground lie this long (game seconds).
    double drop_seconds = 300.0;
    // Every "trade.buy" is answered (and carried out) this many game seconds
    // after it came; 0: at once.
    double hold_buy_seconds = 0.0;
    // The next this many suit casts never end (the server drops the end).
    int cast_ends_to_drop = 0;
    // The day's trip limit a character starts with.
    int trips_limit = 15;
    qint64 next_drop = 1;
    // By character id.
    std::map<QString, SimCaravanKeep> kept;
};

class SimCaravanRules {
public:
    // Answers one caravan request; false for other types.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);

    // World entry: what the server kept of the character comes back (the
    // suit, the pet and its cargo, trips, drops; a caravan under way also
    // its zone and place, written into `zone_init`), before the zone goes
    // out; `after_entry` then reports the day's trips ("trade.trip_limit")
    // and, with the pet out, its cargo.
    static void enter(SimTown& town, SimPlayer& p, boost::json::object& zone_init);
    static void after_entry(const SimPlayer& p, const SimPlayerRules::Send& send);
    // Keeps the character's caravan for its next connection.
    static void keep(SimTown& town, const SimPlayer& p);
    // Whether the server keeps the character in job mode (its world entry
    // is then for the trader channel only).
    static bool kept_in_job_mode(const SimTown& town, const QString& char_id);

    // The caravan's NPCs of a zone as zone objects (empty for other zones),
    // and the pet as the zone entry's "mount" record (null when not out).
    static boost::json::array zone_objects(const QString& zone);
    static boost::json::value mount_record(const SimPlayer& p);

    // A hit of `damage` on the trade pet; at 0 it is lost with its goods.
    static void hit(SimTown& town, SimPlayer& p, qint64 damage, const SimContext& ctx);
    // The day's trips ("trade.trip_limit").
    static void set_trips(SimPlayer& p, int used, int limit, const SimPlayerRules::Send& send);
    // The pet's abnormal statuses ("statuses.update" with its id); `stay`:
    // a pill is taken and they stay.
    static void set_pet_statuses(SimPlayer& p, const QStringList& statuses, bool stay, const SimPlayerRules::Send& send);

    static const SimTradeGood* good(const QString& id);
};

}  // namespace orvex::sim
