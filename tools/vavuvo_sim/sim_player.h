#pragma once

// The simulated character of one connection and how the world answers its
// requests: walks that converge on the clicked point, potions and grains
// that restore HP and MP under a group cooldown, pills that clear the
// character's or its pet's statuses, scrolls that are used up, the return
// scroll's cast and the town return, quick teleports, respawn after death, and
// the storage keeper with its exchange ("exch.open", "bank.*",
// "guild.bank", "exch.close"). Runs on the simulator's thread.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/nav/nav_tables.h"
#include "tools/vavuvo_sim/sim_zones.h"

namespace orvex {
class GameDataManager;
}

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
    qint64 guild_gold = 0;  // the guild storage's gold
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
    // The bag's fixed capacity, sent with every bag update; 0: not sent.
    int bag_capacity = 0;
    // A resurrection scroll used while dead: empty revives in place, else
    // the scroll is refused with this "err" code ("err.res_scroll.*").
    QString res_scroll_refusal;
    // The resurrection offer waiting for the character's answer.
    QString revive_offer_id;
    // Return scrolls and quick teleports to town get no answer at all.
    bool ignore_returns = false;
    // The next this many respawn requests get no answer (a slow server).
    int respawns_to_ignore = 0;
    int requests_refused = 0;  // storage requests that were not allowed

    // The character as the world names it.
    QString char_id;
    QString name;
    // Wallet: silk in hundredths, gift silk; mall and premium purchase ids
    // already taken; the premium tier bought last.
    qint64 silk_units = 0;
    qint64 gift_silk = 0;
    QStringList purchase_ids;
    QString premium_tier;
    // Nonces of instant sales already taken.
    QStringList sale_nonces;
    // Free stat points, strength and intelligence.
    int stat_points = 0;
    int str_stat = 20;
    int int_stat = 20;
    // Job: its word ("trader", "hunter", "thief"; empty: none), alias,
    // level, the suit, the registration (server seconds) and the serial of
    // the suit cast under way.
    QString job_type;
    QString job_name;
    int job_level = 1;
    bool job_active = false;
    double job_registered_at = 0.0;
    int job_cast_serial = 0;
    // Quests by id text: the status ("active", "done" or "claimed"), the
    // kills counted toward the objective, and for a repeatable quest once
    // claimed the end of its cooldown (the simulator's clock, epoch-sized
    // seconds; 0: none).
    struct Quest {
        QString status;
        qint64 units = 0;
        double cooldown_until = 0.0;
    };
    std::map<QString, Quest> quests;
    // Party: its id (0: none), its leader's character id and the member
    // character ids (the character's own among them); whether it is on the
    // match board.
    qint64 party_id = 0;
    int channel = 1;  // the channel of its world connection
    // A party led by another player (start_party): its members' records
    // say where they are ("x", "z", "zone", "channel").
    bool party_places = false;
    QString party_leader;
    QStringList party_members;
    // The party mate's member record as the buff rules keep it (its HP,
    // buffs and statuses); empty: no mate. In the party while its
    // "charId" is among the members.
    boost::json::object mate_record;
    bool match_registered = false;
    // The party invitations waiting for the character's answer (party id ->
    // the inviter's character id), and the applicant of the match board
    // waiting for one.
    std::map<qint64, QString> party_invites;
    QString match_applicant;
    // The guild whose invitation waits for the character's answer (0: none).
    qint64 guild_invite_id = 0;
    // The server's seconds until which the character may neither join nor
    // found a guild after leaving one (0: no penalty).
    double guild_penalty_until = 0.0;
    // Caravan (sim_caravan.h): whether the trade pet is out (its object id,
    // HP and statuses are the mount's below: one pet record), whether the
    // character rides it, the cargo ({"name", "id", "qty"} per cell), what
    // the cargo cost, the trips of the day, the server walk (running, the
    // share of the way done, where its first stretch began; a newer walk
    // bumps the serial), the goods on the ground ({"id", "zone", "x", "z",
    // "goods", "expiresAt"}) and the caravan pot.
    bool transport_out = false;
    bool riding = false;
    boost::json::array cargo;
    qint64 cargo_cost = 0;
    int trips_used = 0;
    int trips_limit = 15;
    int trade_walk_serial = 0;
    bool trade_walking = false;
    double trade_walk_done = 0.0;
    double trade_walk_fx = 0.0;
    double trade_walk_fz = 0.0;
    boost::json::array trade_drops;
    qint64 caravan_pot = 0;
    // The event the character is registered for or inside.
    QString event_id;
    int walks_stopped = 0;     // walks that ended before their target
    int walks_refused = 0;     // walks blocked from the first step
    // Supply town and mount (sim_supply.h): the worn pieces by equipment
    // slot ({"itemId", "durability", "maxDurability"}), when the character
    // was last hit (server seconds), the mount that is out (its object id,
    // HP and abnormal states; 0: none), when the next recovery kit may be
    // used, and the grab pet's last settings.
    boost::json::object gear;
    double last_hit_at = -1e9;
    qint64 mount_id = 0;
    qint64 mount_hp = 0;
    qint64 mount_max_hp = 0;
    QStringList mount_statuses;
    // A pill is taken but the statuses stay (a test's stubborn status).
    bool mount_statuses_stay = false;
    double kit_ready_at = 0.0;
    boost::json::object pet_settings;
    // Level and race at world entry (the ranking boards show them).
    qint64 level = 1;
    QString race;
    // The pets (sim_pets.h): whether the grab pet is out, the attack pet's
    // state, and whether the pets' records ignore every use (a server that
    // takes the item and changes nothing); the pet items used so far.
    bool grab_pet_out = false;
    bool attack_pet_out = false;
    bool attack_pet_dead = false;
    bool pet_records_frozen = false;
    int pet_uses = 0;
    // The bag goes out as a record of slots ("0": record or null, ...) in
    // place of a list.
    bool bag_as_map = false;
};

// A rectangle of the ground plane.
struct SimArea {
    double x0 = 0.0;
    double z0 = 0.0;
    double x1 = 0.0;
    double z1 = 0.0;
    bool contains(double x, double z) const { return x0 <= x && x <= x1 && z0 <= z && z <= z1; }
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
    // Strips no walk passes: a click beyond one walks only up to half a
    // metre before it (the stuck recovery of a walk meets them).
    std::vector<SimArea> blocked;
    // Item definitions (the server's reference data): what stacks in the
    // storage's moves; null: none known.
    const GameDataManager* data = nullptr;

    // The character as it enters: from the "zone.init" data.
    static void enter(SimPlayer& p, const boost::json::object& zone_init);
    // Puts records that name their "slot" into `list` at those slots
    // (records without a whole slot are left out).
    static void put_at_slots(boost::json::array& list, const boost::json::array& records);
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

    // The bag as a list whose position is the slot (records carry their
    // "slot" too; an empty slot is null); likewise any list of slots.
    static boost::json::array bag_records(const SimPlayer& p);
    static boost::json::array slot_records(const boost::json::array& list);
    // The bag as the character's updates send it: the list, or with
    // `bag_as_map` the record of every slot.
    static boost::json::value bag_value(const SimPlayer& p);
    // The bag and gold as "inv.update".
    static void send_bag(const SimPlayer& p, const Send& send);
    // Puts `qty` of an item into the bag: onto its stack (`stack_of`), else
    // into the first free slot.
    static void add_items(SimPlayer& p, const QString& item_id, qint64 qty);
    // The bag record that fresh pieces of `item_id` join: the first of that
    // id that is the same piece as a fresh one (no plus, blue options or
    // serial of its own); null when there is none.
    static boost::json::value* stack_of(SimPlayer& p, const QString& item_id);
    // Whether the reference data lets an item stack: a stack size above one
    // ("stackMax") or a consumable kind, never a piece of equipment (a
    // definition naming its slot). Without a definition the record's own
    // type and stack size tell, and a record that holds more than one is a
    // stack.
    static bool stackable(const boost::json::value& rec, const GameDataManager* data);
    // Whether bag record `rec` may join the stack `onto` (a pack, a storage
    // move): a stackable item and one and the same piece in every lasting
    // value (items::same_piece: plus, blue options, durability, serial;
    // where it stands and how many it holds aside).
    static bool stacks_with(const boost::json::value& onto, const boost::json::value& rec, const GameDataManager* data);
    // The record in a bag slot; null for an empty or unknown slot.
    static boost::json::object* bag_record(SimPlayer& p, qint64 slot);
    // Takes `qty` from a bag slot holding a record; the slot empties with
    // its last piece. The number taken: `qty`, or 0 (nothing taken) for a
    // quantity below 1 or above the stack, or a slot without a record.
    static qint64 take_items(SimPlayer& p, std::size_t slot, qint64 qty);
    // The lower-case item id of a bag record ("itemId", else "id").
    static QString item_id_of(const boost::json::value& rec);
    // The count of a bag record by the client's quantity keys
    // (items::QTY_KEYS; 1 when it has none).
    static qint64 count_of(const boost::json::value& rec);
    // Sets the count of a record under "count", the only key the
    // simulator's records carry it under.
    static void set_count(boost::json::object& rec, qint64 n);
    // The quantity a request names under `key`: 1 when absent or null,
    // none when it is not a whole number (the request is refused).
    static std::optional<qint64> quantity_arg(const boost::json::value* d, std::string_view key);

    // The teleport row of a preset id (its zone and arrival point).
    static const nav::TeleportPreset* preset(const QString& preset_id);
};

}  // namespace orvex::sim
