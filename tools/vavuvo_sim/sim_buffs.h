#pragma once

// Buffs, equipment and a party mate of one character: casts of buffs,
// imbues, heals and cures on the character itself or on the mate, effects
// that last their game-data duration ("buffs.update", "buff.ended", the
// mate's "buffs" in "party.update"), the refusals of an effect already on,
// of a target out of range and of a weapon or shield that is not worn; the
// weapon and shield slots with "inv.move" and its "inv.update" (a shield
// refused beside a two-handed weapon or without a weapon, or, configurably,
// no answer at all); and "revive.result" when a dead character respawns.
// Runs on the simulator's thread, on game time.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tools/vavuvo_sim/sim_hunt.h"
#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

// A second character in a party with the test's character, standing still
// as a nearby "player" object.
struct SimMate {
    qint64 id = 0;  // its object id
    QString name = QStringLiteral("Aria");
    int level = 38;
    double x = 0.0;
    double z = 0.0;
    qint64 hp = 1000;
    qint64 max_hp = 1000;
    boost::json::array statuses;
    // Its character id, as party records name it.
    QString char_id() const { return QStringLiteral("c") + QString::number(id); }
};

// The buff and equipment settings of the world (every character gets them).
struct SimBuffWorld {
    // Worn at world entry: "weapon" and "shield" -> item record ({"itemId"});
    // empty: the zone entry's equipment stands and no update is sent.
    boost::json::object equip;
    // Effects on the character at entry that the server keeps but never
    // lists (a stronger one from elsewhere): skill group, game seconds.
    std::vector<std::pair<QString, double>> hidden_effects;
    // The party mate; none: no party.
    std::optional<SimMate> mate;
    // An effect already on answers {"key": "err.skill.overlap_active"}
    // instead of {"code": "ERR_BUFF_ACTIVE"}.
    bool active_as_key = false;
    // A shield while no weapon is worn: "ERR_REQ_WEAPON".
    bool shield_needs_weapon = true;
    // The bag and equipment update after an equipment move waits this
    // many game seconds (the move itself is made at once).
    double equipment_update_delay_s = 0.0;
    // False: equipment moves get no answer at all (and change nothing).
    bool answer_equipment = true;
    // True: "inv.autostack" merges and packs the bag; false: it reports the
    // bag as it stands. The client asks for it at every world entry
    // ("world.activate") and with the inventory page's sort button, so
    // worlds whose flows count on their bag's places leave it off; the
    // shipped world serves it.
    bool autostack = false;
    qint64 heal_amount = 400;
    // Effect length of a buff whose record states none (game seconds).
    double default_duration_s = 60.0;
    // Casts of these skill groups get no answer at all, whatever their
    // kind: no cast start, no confirmation, no effect.
    QStringList unanswered_casts;
    int bag_capacity = 96;
    // Added to a skill's range before a cast on the mate is too far.
    double range_tolerance = 0.6;
};

// An effect on the character (target 0) or on the mate.
struct SimEffect {
    QString group;
    qint64 target = 0;
    double ends_at = 0.0;
    int serial = 0;
    bool hidden = false;  // kept, never listed
};

// One character's buffs, equipment and mate, and what happened to them.
struct SimGear {
    SimBuffWorld world;
    boost::json::object equip;  // "weapon", "shield": record or null
    std::vector<SimEffect> effects;
    std::optional<SimMate> mate;
    int serial = 0;
    // Records for tests.
    QStringList self_casts;  // buff, heal and cure casts that started on the character
    QStringList mate_casts;  // ... on the mate
    QStringList refusals;    // codes and keys, in order
    QStringList ended;       // effects that ran out
    int equipment_moves = 0;          // moves carried out
    int equipment_unanswered = 0;     // moves left without an answer
};

class SimBuffRules {
public:
    using Send = SimPlayerRules::Send;

    std::function<double()> clock;
    // Runs `then` `seconds` of game time later while the connection lives.
    using Later = std::function<void(const SimPlayer& p, double seconds,
                                     std::function<void(SimPlayer& p, SimGear& g, const Send& send)> then)>;
    Later later;
    // Where the character stands now (the player rules settle walks).
    const SimPlayerRules* players = nullptr;
    // Item definitions (the server's reference data); null: none known.
    const GameDataManager* data = nullptr;
    // The skill records by group (the server: its reference data); empty:
    // only the trees below.
    std::function<const boost::json::object*(const QString& group)> skills;
    // The party record of a character, the social rules' one model of a
    // party (the server sets it); unset: the rules' record over a town of
    // nobody else.
    std::function<boost::json::object(const SimPlayer& p)> party_record;
    // Records of the skills that only the world's trees describe (the
    // demo's party skills): asked when the table above has none.
    std::map<QString, boost::json::object> tree_skills;
    // A record for every cell of `trees` (mastery id -> {"cells"}): its first
    // level's kind ("k"), range ("r"), cooldown ("cd") and cast time ("c")
    // under the reference table's keys.
    static std::map<QString, boost::json::object> tree_skill_records(const boost::json::object& trees);

    // The character enters (`zone_init`: what it was sent): the equipment
    // and bag when the world sets equipment, and the party when there is a
    // mate, go out. A character in no party leads one with its mate.
    void enter(SimPlayer& p, SimGear& g, const SimBuffWorld& w, const boost::json::object& zone_init,
               const Send& send) const;
    // The mate's HP becomes `hp` (within 0 and its maximum) where it
    // stands: "entity.hp" and the party record; 0 is its death.
    void set_mate_hp(SimPlayer& p, SimGear& g, qint64 hp, const Send& send) const;
    void kill_mate(SimPlayer& p, SimGear& g, const Send& send) const { set_mate_hp(p, g, 0, send); }
    // Answers buff, heal and cure casts on the character or the mate,
    // equipment moves, and notes a respawn; false for anything else (a
    // cast on a monster, a dash, another request).
    bool handle(SimPlayer& p, SimHunt& h, SimGear& g, const QString& type, const boost::json::value* d,
                const Send& send) const;

    // "inv.update" with the whole bag as slots and both equipment slots.
    static void send_inventory(const SimPlayer& p, const SimGear& g, const Send& send);
    // "inv.autostack": the stacks of one stackable item merged
    // (SimPlayerRules::stacks_with), the bag packed from slot 0.
    void autostack(SimPlayer& p, SimGear& g, const Send& send) const;
    // The weapon type of an item: the item table's, else the id's prefix.
    static QString weapon_type_of(const QString& item_id, const GameDataManager* data);
    bool is_two_handed(const QString& item_id) const;
    // The equipment slot a bag item is worn in when it is used (the item
    // table's slot word, else the record's type, else the id's weapon
    // word; a ring on the free hand, the left one first); null for an item
    // that is no equipment.
    static const char* wear_slot_of(const boost::json::value& rec, const GameDataManager* data, const SimGear& g);

private:
    double now() const;
    const boost::json::object& skill_of(const QString& group) const;
    bool cast(SimPlayer& p, SimHunt& h, SimGear& g, const boost::json::value* d, const Send& send) const;
    bool move(SimPlayer& p, SimGear& g, const boost::json::value* d, const Send& send) const;
    // "inv.use" of equipment in the bag wears it, as the game does, in
    // the slot `wear_slot_of` names (whatever was worn there goes to the
    // bag slot); false for any other item.
    bool wear(SimPlayer& p, SimGear& g, const boost::json::value* d, const Send& send) const;
    // Puts the bag item at `bag_slot` on in `slot` under the game's rules
    // (two-handed weapons, a shield's weapon); false after a refusal.
    bool put_on(SimPlayer& p, SimGear& g, std::size_t bag_slot, const char* slot, const Send& send) const;
    // A carried out equipment change: counted and answered with the
    // inventory, late by the world's delay.
    void answer_equipment(SimPlayer& p, SimGear& g, const Send& send) const;
    // A buff scroll or elixir from the bag ("inv.use" of an item whose
    // definition has "buff", or of type "spScroll"/"spSaver"): one is taken
    // and its effect listed for the definition's "durationSec"; false for any
    // other item (the player rules answer it).
    bool use_buff_item(SimPlayer& p, SimGear& g, const boost::json::value* d, const Send& send) const;
    bool refuse(SimGear& g, const char* code, const Send& send) const;
    // Ends the effect `serial` ("buff.ended" and the updated list), or, when
    // its time has not come yet, waits for it.
    void end_effect(SimPlayer& p, SimGear& g, int serial, const Send& send) const;
    // Ends every effect whose time has passed (a timer that is late).
    void end_due(SimPlayer& p, SimGear& g, const Send& send) const;
    void send_buffs(const SimGear& g, const Send& send) const;
    // Brings the mate's record (HP, buffs, statuses) into the character's
    // party and sends the party's record, while the mate is in it.
    void send_party(SimPlayer& p, const SimGear& g, const Send& send) const;
};

}  // namespace orvex::sim
