#pragma once

// The monsters of one character's world and the fight with them: monsters
// that walk up to the character when attacked or when it comes within their
// aggro radius and hit it at their interval (vitals, and now and then a
// status); the basic attack and skill casts with the game data's ranges,
// cooldowns and cast times and the server's refusals; deaths by a lethal
// combat event or a "combat.death", the experience effect, a drop left on
// the ground, experience and skill points with the level-up, and the
// respawn under a new id; a monster given a healing rate heals while hurt.
// Runs on the simulator's thread, on game time.

#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex {
class AssetPack;
class GameDataManager;
}  // namespace orvex

namespace orvex::sim {

// A monster as the zone or a test places it.
struct SimMonsterSpec {
    qint64 id = 0;
    QString name = QStringLiteral("Mangyang");
    QString kind = QStringLiteral("monster");  // "monster", "unique", or "player" for an opponent
    QString rarity;                            // "" for ordinary monsters
    QString model_key;                         // "modelKey" ("" none)
    QString team;                              // an opponent's team or cape colour ("" none)
    QString job;                               // an opponent's job word ("" none)
    double x = 0.0;
    double z = 0.0;
    qint64 hp = 320;
    qint64 max_hp = 320;
    double move_speed = 5.0;     // metres per second
    qint64 damage = 40;          // one hit on the character
    double hit_interval = 1.5;   // seconds between hits
    double aggro_radius = 8.0;   // metres; 0: only when attacked
    double respawn_s = 10.0;     // after its death, under a new id
    double regen_per_s = 0.0;    // HP healed per second while below its maximum
    // Every `status_every`-th hit also gives the character this status
    // ("statuses.update"); 0: never.
    QString status_on_hit;
    int status_every = 0;
    QString drop_item = QStringLiteral("hp_potion_01");
    int drop_every = 1;  // a drop at its first death, then at every n-th
    // Every `seal_every`-th drop of the monsters of this name (counted over
    // all of them and their respawns) is `seal_item` instead; 0: never.
    QString seal_item;
    int seal_every = 0;
    qint64 xp = 150;
    qint64 sp = 20;
    qint64 gold = 0;     // given to the killer ("inv.update")
};

// A monster in the world now.
struct SimMonster {
    SimMonsterSpec spec;
    qint64 id = 0;  // the current id (a respawn gets a new one)
    double x = 0.0;
    double z = 0.0;
    qint64 hp = 0;
    bool alive = true;
    bool chasing = false;
    double last_hit = -1e18;
    int hits = 0;
    int deaths = 0;  // of this monster, over its respawns
    double healed_at = 0.0;  // the last step of its healing (0: none yet)
    // The walk under way toward the character.
    bool moving = false;
    double fx = 0.0, fz = 0.0, tx = 0.0, tz = 0.0, t0 = 0.0;
};

// What happened in the fight, for tests.
struct SimHuntStats {
    int attacks = 0;        // basic attacks that hit
    int casts = 0;          // casts that started
    int refused = 0;        // requests answered with an "err"
    int pickups = 0;        // drops that went into the bag
    int kills = 0;
    int hits_taken = 0;
    std::vector<QString> refusals;  // the codes, in order
};

// One character's monsters, skills and progress.
// The character's masteries and the skill requests' test hooks
// (sim_skills.h).
struct SimSkillBook {
    std::map<QString, int> masteries;  // mastery id -> level
    QString race;                      // the character's race, lower case
    // Refuse the next this many raise and learn requests with `refuse_code`
    // ("err"), or leave them unanswered when the code is empty.
    int refuse_left = 0;
    QString refuse_code;
    // Every raise of these masteries and learn of these skill groups (by
    // id): refused with the code, or left unanswered when it is empty.
    std::map<QString, QString> refuse_ids;
    // The second frame of each pair ("mastery.up", "skill.up"): recorded,
    // not acted on.
    std::vector<QString> second_frames;
};

struct SimHunt {
    SimSkillBook book;
    std::vector<SimMonster> monsters;
    // The zone its monsters stand in: they act only while the character is
    // there (a teleport away leaves them behind). Empty: wherever she is.
    QString zone;
    std::vector<boost::json::object> drops;  // drop records left on the ground
    std::map<QString, double> skill_ready;   // skill group -> game time it is ready again
    std::map<QString, int> known_skills;     // skill group -> level
    std::map<QString, int> drops_by_name;    // monster name -> drops left so far
    QString weapon_type = QStringLiteral("sword");
    qint64 level = 1;
    qint64 xp = 0;
    qint64 xp_to_next = 500;
    // Stat points each level-up grants ("stats.update" with "unspent").
    int stat_points_per_level = 0;
    qint64 sp = 0;
    qint64 next_id = 900000;  // ids of respawned monsters and of drops
    // The next this many casts on a monster find it just out of reach
    // (it stepped away as the cast went out): answered "ERR_RANGE".
    int casts_out_of_reach = 0;
    SimHuntStats stats;
};

class SimHuntRules {
public:
    using Send = SimPlayerRules::Send;

    // Game-time seconds (the simulator's clock).
    std::function<double()> clock;
    // Runs `then` on the hunt `seconds` of game time later, while the
    // character's connection lives (the server sets it; unset: at once).
    using Later = std::function<void(const SimPlayer& p, double seconds,
                                     std::function<void(SimPlayer& p, SimHunt& h, const Send& send)> then)>;
    Later later;
    // Where the character stands now (the player rules settle walks).
    const SimPlayerRules* players = nullptr;
    // Skill ranges, timings and cooldowns, weapon reaches (the server's
    // reference data); null: none known, every reach the default.
    const GameDataManager* data = nullptr;
    // Told of each monster the character kills, by its name (the server
    // counts quest kills with it); unset: nothing.
    std::function<void(SimPlayer& p, const QString& name, const Send& send)> on_kill;

    // Damage of the character's basic attack and of a skill.
    qint64 attack_damage = 80;
    qint64 skill_damage = 160;
    // Added to the game data's reach before a request counts as too far.
    double range_tolerance = 0.6;
    // A monster stops this close to the character and hits from up to the
    // second distance.
    double melee_stop = 1.0;
    double melee_reach = 2.5;
    // Deaths end with a lethal "combat.event" (false) or a "combat.death".
    bool death_by_message = false;
    // A drop belongs to its owner (the killer) this long; after that anyone
    // may pick it up, within the reach.
    double loot_owner_window_s = 30.0;
    double loot_reach = 4.0;
    // false: pick-up requests are left unanswered.
    bool answer_pickups = true;
    // The items a drop record names: the item id (lower case) -> its name
    // and, when sealed, its seal ("bronze", "silver", "gold"); empty: drop
    // records carry the item id alone. A drop of "gold" is gold: its
    // pick-up adds GOLD_DROP_AMOUNT to the character's gold.
    struct ItemLook {
        QString name;
        QString seal;
    };
    std::shared_ptr<const std::map<QString, ItemLook>> items;
    static constexpr qint64 GOLD_DROP_AMOUNT = 250;
    // The names and seals of the item file below an asset tree or pack.
    static std::shared_ptr<const std::map<QString, ItemLook>> load_items(const AssetPack& assets);
    // Cast time when the game data gives none (milliseconds).
    int default_cast_ms = 0;

    // The monster records of "zone.init" (and of a respawn).
    static boost::json::object monster_record(const SimMonster& m);
    static SimMonster make(const SimMonsterSpec& spec);

    // Answers "combat.attack" and "skill.cast"; false for any other type.
    bool handle(SimPlayer& p, SimHunt& h, const QString& type, const boost::json::value* d, const Send& send) const;
    // One step of the world (every tenth of a second of game time): walks
    // of chasing monsters, their hits, aggro.
    void tick(SimPlayer& p, SimHunt& h, const Send& send) const;
    // A monster placed after world entry: it arrives as a new object.
    void add(SimHunt& h, const SimMonsterSpec& spec, const Send& send) const;
    // The monster `id` leaves the world at once ("state.delta" "rem"): no
    // drop, no experience, no respawn; false when there is none.
    bool remove(SimHunt& h, qint64 id, const Send& send) const;
    // A drop of `item_id` owned by `owner_id` (another character's when it
    // is not the character's own id) placed after world entry.
    void add_drop(SimHunt& h, const QString& item_id, double x, double z, qint64 owner_id, const Send& send) const;

private:
    double now() const;
    // The record of a new drop on the ground.
    boost::json::object drop_record(qint64 id, const QString& item_id, double x, double z, qint64 owner_id) const;
    // "loot.pickup": the drop into the bag, or a refusal.
    bool pick_up(SimPlayer& p, SimHunt& h, const boost::json::value* d, const Send& send) const;
    SimMonster* find(SimHunt& h, qint64 id) const;
    // Answers with an "err" of `code`; true (the request was handled).
    bool refuse(SimHunt& h, const char* code, const Send& send) const;
    // `dmg` to a monster from the character: its hp, or its death.
    void damage(SimPlayer& p, SimHunt& h, SimMonster& m, qint64 dmg, const QString& skill, const Send& send) const;
    void die(SimPlayer& p, SimHunt& h, SimMonster& m, qint64 dmg, const QString& skill, const Send& send) const;
    // Where a monster is now on its walk.
    void settle(SimMonster& m) const;
    // A monster below its maximum heals at its rate.
    void heal(SimMonster& m, const Send& send) const;
    double reach_of_skill(const QString& group, const SimHunt& h) const;
    // `data`, or an empty store when none is set.
    const GameDataManager& game_data() const;
};

}  // namespace orvex::sim
