#pragma once

// The supply side of the simulated Jangan, for the town supply trip and the
// mount and pet requests. Runs on the simulator's thread.
//
// Town: the city's potion seller, stable keeper, blacksmith and storage
// keeper stand inside Jangan's safe rectangle, made from the client's own
// town NPC tables (names from its shop table; each NPC answers to its table
// id and to any of its aliases). Decoys stand before them in the zone's
// object list: a player named like the potion seller, a guide carrying the
// seller's code, a potion on the ground. The training field with its
// monsters lies east of the town, outside the rectangle. A test chooses
// where the character enters: the demo's spawn (the supply town is then
// not part of the zone), in town, or on the training field.
//
// Shops: "shop.open" answers "shop.info" with the NPC's stock; "shop.buy"
// {npcId, itemId, qty} sells from that stock at the prices of the demo
// data's shop_data.json (read once), pays in gold and stacks the items into
// the bag ("inv.update"). "item.repair" {npcId, all} at the blacksmith
// restores the worn pieces' durability for gold. Refusals are "err" as the
// client reads them: "ERR_RANGE" beyond an NPC's reach; "err.busy.in_combat"
// while the character was hit within `combat_seconds`; too little gold, a
// full bag, an item not sold there.
//
// Mount and pets: "mount.use" with a mount scroll brings the mount out
// ("mount.update" with its object id, a wounded mount with an abnormal
// state); "mount.dismount" sends it away; "inv.use" of a recovery kit with
// "petTarget" "mount" heals it ("entity.hp"), uses the kit and answers
// "trade.kit_cooldown"; another kit within the cooldown is refused with
// "err" key "err.trade.kit_cooldown" and its remaining milliseconds; an
// abnormal pill given to the mount clears its statuses ("statuses.update"
// with the mount's id; a test's stubborn status stays), one given to the
// grab pet answers "pet.state"; "pet.settings" belongs to the pets' rules
// (sim_pets.h). The mount is the caravan's trade pet too (sim_caravan.h).
// The caravan cities' stable keepers sell within their reach in their own
// zones.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <map>
#include <optional>
#include <vector>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimContext;
class SimTown;

enum class SimStart { Demo, Town, TrainingField };

struct SimSupplyNpc {
    qint64 entity_id = 0;
    QString npc_id;      // the client's table id
    QString role;        // "potion", "stable", "smith", "storage"
    QString name;        // as the client's table names it
    QString model_key;   // a code of its alias row
    QStringList aliases; // table id and alias texts, lower case
    double x = 0.0;
    double z = 0.0;
    double reach = 6.0;  // metres; "shop.buy" and "item.repair" beyond it are out of range
    // Where its zone object shows it, relative to where the server serves
    // from (a test's position mismatch: walking to the object then leaves
    // the character out of reach).
    double shown_dx = 0.0;
    double shown_dz = 0.0;
    // The zone it stands in; empty: the supply town's (Jangan).
    QString zone;
};

struct SimSupplyTown {
    // Jangan's supply NPCs at the demo places, the decoys, the training field.
    static SimSupplyTown demo();

    SimStart start = SimStart::Demo;
    double town_x = 0.0;  // where a character enters in town
    double town_z = 0.0;
    double field_x = 0.0;  // the middle of the training field
    double field_z = 0.0;
    std::vector<SimSupplyNpc> npcs;
    // The caravan cities' stable keepers (always in their zones, never in
    // the supply town's objects), who sell the trade pet's kits and pills.
    std::vector<SimSupplyNpc> stables;
    boost::json::array decoys;    // zone object records, before the NPCs
    boost::json::array monsters;  // on the training field
    double combat_seconds = 4.0;
    qint64 repair_gold_per_point = 3;
    std::size_t bag_capacity = 96;
    // A shop that stays silent: "shop.buy" gets no answer at all, neither
    // the items nor a refusal.
    bool buys_unanswered = false;
    double kit_cooldown = 1.1;  // seconds
    qint64 kit_heal = 400;
    qint64 mount_max_hp = 1000;

    bool active() const { return start != SimStart::Demo; }
    // The NPC named by its table id or any of its aliases (any letter case).
    const SimSupplyNpc* npc(const QString& id) const;
    SimSupplyNpc* npc(const QString& id);
    // The zone objects of the town: decoys, NPCs, the field's monsters.
    boost::json::array entities() const;
    // An NPC as a zone object (its table id as the model key).
    static boost::json::object npc_object(qint64 entity_id, const QString& name, const QString& model_key, double x,
                                          double z);
    // The worn pieces a character enters with ("equip" of zone.init), and
    // what its bag holds besides the demo's: a mount scroll, recovery kits,
    // abnormal pills, arrows (records with their "slot", after slot 3).
    static boost::json::object gear();
    static boost::json::array bag_extras();
    // The NPC's stock: item id -> price in gold, from `shop_data`.
    std::map<QString, qint64> stock_of(const SimSupplyNpc& npc) const;
    // The reference data's shop table ("shop_data.json": "npcs", "prices");
    // the server sets it before it serves, null: every shop is empty.
    const boost::json::value* shop_data = nullptr;
};

class SimSupplyRules {
public:
    // The worn pieces of the zone entry become the character's gear; the
    // mount is not out.
    static void enter(SimPlayer& p, const boost::json::object& zone_init);
    // Answers one request; false when `type` (or the NPC it names) is none
    // of this family's.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);
    // A test: the character was hit now / its gear wears down to `percent`.
    static void hit(SimPlayer& p, const SimContext& ctx);
    static void wear(SimPlayer& p, int percent, const SimContext& ctx);
};

}  // namespace orvex::sim
