/*
 * Runs support skills, buff items and equipment changes for one player and an optional party mate.
 * handle routes a request to cast, move, wear, use_buff_item or autostack; true means it is dealt
 * with, a refusal included, and false leaves it to other rules. SimGear holds the shared state:
 * worn pieces, the mate, and one list of effects in which target 0 is the player. Each effect has
 * its own serial, by which timers and end_due find it again. Ready times and effect ends are read
 * from the same now(), and enter must run first, as it rebuilds SimGear from scratch.
 */
#include "tools/vavuvo_sim/sim_buffs.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "tools/vavuvo_sim/sim_reference_data.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_social.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

// weapon_type_of takes the first match. No entry is the beginning of another, so the order is free
// now; a new entry that extends an existing one has to stand before it.
constexpr std::array<std::string_view, 14> WEAPON_PREFIXES{
    "eu_darkstaff", "eu_tstaff", "eu_staff", "eu_harp", "eu_crossbow", "eu_dagger", "eu_tsword",
    "eu_sword",     "eu_axe",    "sword",    "blade",   "spear",       "glavie",    "bow"};
// Compared with weapon_type_of's result, so a type from an item definition must be spelled like
// these to count.
constexpr std::array<std::string_view, 9> TWO_HANDED{"spear",     "glavie",   "bow",       "eu_tsword", "eu_axe",
                                                     "eu_dagger", "eu_crossbow", "eu_tstaff", "eu_harp"};
// Used when the skill record gives no range, or one that is not above zero.
constexpr double DEFAULT_SKILL_RANGE_M = 20.0;

// A view without a copy: the characters behind `s` must outlive the result.
QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

QString lower_text(const bj::object& rec, std::string_view key) { return qtext_of(json::get(rec, key)).trimmed().toLower(); }

// The effect length of a skill in game seconds (the engine's unit rule:
// above 1000 the value is milliseconds); 0: none stated.
double duration_s(const bj::object& rec) {
    // The first non-zero value wins, and the unit follows its size, not the key's name: 30000
    // gives 30 seconds, 600 gives 600 seconds, and exactly 1000 is still seconds.
    for (std::string_view k : {std::string_view("durationMs"), std::string_view("du"), std::string_view("duration")}) {
        const auto v = json::try_float(json::get(rec, k));
        if (v && *v != 0.0) return *v > 1000.0 ? *v / 1000.0 : *v;
    }
    return json::try_float(json::get(rec, "du_s")).value_or(0.0);
}

// Any one of the three signs is enough. A weaponType of "shield" is settled here, which is why
// cast leaves that word out of its weapon check.
bool needs_shield(const QString& group, const bj::object& rec) {
    return group.toLower().startsWith(QLatin1String("fire_shield")) || json::truthy(json::get(rec, "requireShield")) ||
           lower_text(rec, "weaponType") == QLatin1String("shield");
}

double dist(double ax, double az, double bx, double bz) { return std::hypot(bx - ax, bz - az); }

// Keeps the id's case. An empty result also serves as the test for an empty slot.
QString item_id(const bj::value& v) {
    const bj::object* rec = v.if_object();
    return rec ? qtext_of(json::first_non_empty(*rec, {"itemId", "id"})) : QString();
}

// The server's equipment slots by index.
constexpr const char* EQUIP_SLOTS[16] = {"weapon",      "shield",    "head",         "shoulder", "chest",   "gloves",
                                         "pants",       "boots",     "avatarDress",  "avatarHat", "avatarAttach",
                                         "earring",     "necklace",  "ringL",        "ringR",    "avatarDevil"};

// The equipment slot of a reference ({"c": "equip", "i": 0 .. 15}).
const char* equip_slot(std::int64_t i) { return i >= 0 && i < 16 ? EQUIP_SLOTS[i] : nullptr; }

// The slot a slot word of the item table (or a record's type) names; "ring"
// for either hand, null for a word that names none.
const char* slot_of_word(const QString& word) {
    // The keys must be in lower case, since the word is lowered before the comparison. "ring" is
    // not a key of the worn gear; wear_slot_of still has to choose a hand.
    static const std::pair<const char*, const char*> words[] = {
        {"weapon", "weapon"},     {"shield", "shield"},     {"head", "head"},          {"helm", "head"},
        {"shoulder", "shoulder"}, {"chest", "chest"},       {"body", "chest"},         {"gloves", "gloves"},
        {"hands", "gloves"},      {"pants", "pants"},       {"legs", "pants"},         {"boots", "boots"},
        {"foot", "boots"},        {"feet", "boots"},        {"earring", "earring"},    {"necklace", "necklace"},
        {"ring", "ring"},         {"ringl", "ring"},        {"ringr", "ring"},         {"avatardress", "avatarDress"},
        {"avatarhat", "avatarHat"}, {"avatarattach", "avatarAttach"}, {"avatardevil", "avatarDevil"}};
    const QString w = word.trimmed().toLower();
    for (const auto& [key, slot] : words)
        if (w == QLatin1String(key)) return slot;
    return nullptr;
}

}  // namespace

// Null means the record cannot be worn. The definition's slot word comes first, then the record's
// own type, then the weapon type. A record that states a type naming no slot stops there, even if
// its id begins like a weapon's.
const char* SimBuffRules::wear_slot_of(const bj::value& rec, const GameDataManager* data, const SimGear& g) {
    const QString id = item_id(rec);
    if (id.isEmpty()) return nullptr;
    const bj::object def = SimReferenceData::item_definition(data, id.toLower());
    const char* slot = slot_of_word(qtext_of(json::get(def, "slot")));
    const QString type = rec.is_object() ? qtext_of(json::get(rec.as_object(), "type")) : QString();
    if (!slot) slot = slot_of_word(type);
    // Without a definition the id's weapon word tells.
    if (!slot && type.isEmpty()) {
        const QString wt = weapon_type_of(id, data);
        if (!wt.isEmpty()) slot = wt == QLatin1String("shield") ? "shield" : "weapon";
    }
    if (!slot || std::string_view(slot) != "ring") return slot;
    // A ring goes to the free hand, the left one first; with both worn it
    // takes the left one's place.
    const auto free = [&g](const char* key) {
        const bj::value* worn = json::get(g.equip, key);
        return !worn || item_id(*worn).isEmpty();
    };
    return free("ringL") || !free("ringR") ? "ringL" : "ringR";
}

// Without a clock the seconds count from the steady clock's own starting point, so the times sent
// to the client are then not wall-clock times.
double SimBuffRules::now() const {
    return clock ? clock() : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The callback is asked first, then the tree records. An unknown group gives one shared empty
// record, whose kind is empty, so cast passes the request on.
const bj::object& SimBuffRules::skill_of(const QString& group) const {
    static const bj::object none;
    if (const bj::object* rec = skills ? skills(group) : nullptr) return *rec;
    const auto it = tree_skills.find(group);
    return it != tree_skills.end() ? it->second : none;
}

// Flattens the skill trees into one record per group under the long key names that cast reads.
// Only the first level's values are taken, the first cell of a group wins, and null fields are
// left out: {"k": "buff", "cd": 5000} becomes {"kind": "buff", "cd": 5000}.
std::map<QString, bj::object> SimBuffRules::tree_skill_records(const bj::object& trees) {
    std::map<QString, bj::object> out;
    for (const auto& kv : trees) {
        const bj::array* cells = json::as_array(json::get(kv.value(), "cells"));
        if (!cells) continue;
        for (const bj::value& cell : *cells) {
            const QString group = qtext_of(json::get(cell, "g")).trimmed();
            const bj::array* levels = json::as_array(json::get(cell, "lv"));
            if (group.isEmpty() || !levels || levels->empty() || out.count(group)) continue;
            bj::object rec;
            for (const auto& [from, to] : {std::pair{"k", "kind"}, std::pair{"r", "range"}, std::pair{"cd", "cd"},
                                           std::pair{"c", "castMs"}, std::pair{"tg", "target"}})
                if (const bj::value* v = json::get(levels->front(), from); v && !v->is_null()) rec[to] = *v;
            out.emplace(group, std::move(rec));
        }
    }
    return out;
}

// The definition decides; the id's beginning is used only when it states no type, so
// "eu_tsword_05" then gives "eu_tsword". An id that matches nothing gives an empty type.
QString SimBuffRules::weapon_type_of(const QString& item, const GameDataManager* data) {
    const bj::object def = SimReferenceData::item_definition(data, item);
    QString type = qtext_of(json::first_non_empty(def, {"weaponType", "subType"})).trimmed().toLower();
    if (!type.isEmpty()) return type;
    const QString low = item.toLower();
    for (std::string_view p : WEAPON_PREFIXES)
        if (low.startsWith(latin(p))) return latin(p);
    return {};
}

// An empty type matches no entry, so bare hands and unknown items count as one-handed.
bool SimBuffRules::is_two_handed(const QString& item) const {
    const QString t = weapon_type_of(item, data);
    return std::any_of(TWO_HANDED.begin(), TWO_HANDED.end(), [&t](std::string_view w) { return t == latin(w); });
}

// Returns true in every case, so a handler can end with `return refuse(...)` and have the request
// count as dealt with; put_on negates it to report failure. A code that starts with "err." travels
// as a key beside a fixed code.
bool SimBuffRules::refuse(SimGear& g, const char* code, const Send& send) const {
    const QString c = QString::fromLatin1(code);
    if (c.startsWith(QLatin1String("err."))) send("err", bj::object{{"key", code}, {"code", "ERR_BUFF_ACTIVE"}});
    else send("err", bj::object{{"code", code}});
    g.refusals.push_back(c);
    return true;
}

// ---- What goes out ---------------------------------------------------------------------

void SimBuffRules::send_buffs(const SimGear& g, const Send& send) const {
    // Carries the whole current list, so an ended effect is simply absent from it. Times go out in
    // milliseconds: an end at 12.5 is sent as 12500.
    bj::array list;
    for (const SimEffect& e : g.effects)
        if (e.target == 0 && !e.hidden)
            list.push_back(bj::object{{"groupId", to_json_string(e.group)}, {"expiresAt", std::llround(e.ends_at * 1000.0)}});
    send("buffs.update", bj::object{{"buffs", std::move(list)}});
}

void SimBuffRules::send_party(SimPlayer& p, const SimGear& g, const Send& send) const {
    if (!g.mate) return;
    const SimMate& m = *g.mate;
    bj::array buffs;
    for (const SimEffect& e : g.effects)
        if (e.target == m.id) buffs.push_back(bj::object{{"groupId", to_json_string(e.group)}});
    // Rebuilt before the membership check, so the record is current even while the mate is outside
    // the party and nothing is sent.
    p.mate_record = bj::object{{"charId", to_json_string(m.char_id())},
                               {"name", to_json_string(m.name)},
                               {"entityId", m.id},
                               {"level", m.level},
                               {"hp", m.hp},
                               {"maxHp", m.max_hp},
                               {"buffs", std::move(buffs)},
                               {"statuses", m.statuses}};
    if (!p.party_members.contains(m.char_id())) return;
    if (party_record) {
        send("party.update", party_record(p));
        return;
    }
    // With no party_record callback the record is built against an empty town, one object shared
    // by all such calls.
    static SimTown nobody;
    send("party.update", SimSocialRules::party_record(nobody, p));
}

void SimBuffRules::send_inventory(const SimPlayer& p, const SimGear& g, const Send& send) {
    // The whole bag as slots (a list would read as positions), and both
    // equipment slots (null: empty).
    bj::object bag;
    // At least one slot goes out, so an empty bag is sent as {"0": null} and not as an empty
    // object.
    const std::size_t n = std::max<std::size_t>(p.bag.size(), 1);
    for (std::size_t i = 0; i < n; ++i) {
        bj::value rec = i < p.bag.size() && p.bag[i].is_object() ? p.bag[i] : bj::value(nullptr);
        // The key already tells the slot. Only the copy loses the field; the stored bag keeps it.
        if (rec.is_object()) rec.as_object().erase("slot");
        bag[std::to_string(i)] = std::move(rec);
    }
    bj::object equip;
    for (const char* slot : EQUIP_SLOTS) {
        const bj::value* v = json::get(g.equip, slot);
        equip[slot] = v && v->is_object() ? *v : bj::value(nullptr);
    }
    send("inv.update", bj::object{{"bag", std::move(bag)}, {"equip", std::move(equip)}, {"capacity", g.world.bag_capacity}});
}

void SimBuffRules::autostack(SimPlayer& p, SimGear& g, const Send& send) const {
    // Stacks of one stackable item merge into the first; every piece of
    // equipment, and every record that differs from the stack (another
    // plus, blues, durability, serial), keeps a slot of its own. The bag is
    // packed from slot 0.
    bj::array packed;
    for (bj::value& e : p.bag) {
        if (!e.is_object() || item_id(e).isEmpty()) continue;
        // Works on a copy without "slot", as the records already packed have lost theirs;
        // otherwise two equal stacks would differ by their place alone.
        bj::value rec = e;
        rec.as_object().erase("slot");
        const auto stack = std::find_if(packed.begin(), packed.end(),
                                        [&](const bj::value& q) { return SimPlayerRules::stacks_with(q, rec, data); });
        if (stack != packed.end())
            SimPlayerRules::set_count(stack->as_object(), SimPlayerRules::count_of(*stack) + SimPlayerRules::count_of(rec));
        else
            packed.push_back(std::move(rec));
    }
    // Read before the packed list replaces the bag. Stacks of 3 and 4 with an empty slot between
    // them become one stack of 7, followed by two empty slots.
    const std::size_t old_size = p.bag.size();
    p.bag = std::move(packed);
    // The slots emptied by the packing are sent empty.
    while (p.bag.size() < old_size) p.bag.emplace_back(nullptr);
    send_inventory(p, g, send);
}

// ---- Entry -----------------------------------------------------------------------------

void SimBuffRules::enter(SimPlayer& p, SimGear& g, const SimBuffWorld& w, const bj::object& zone_init,
                         const Send& send) const {
    // Drops the effects, cooldown-free records and serial count of an earlier entry, so everything
    // below starts from defaults.
    g = SimGear{};
    g.world = w;
    g.equip = bj::object{{"weapon", nullptr}, {"shield", nullptr}};
    const bj::value* worn = json::get(json::get(json::get(zone_init, "self"), "inventory"), "equip");
    for (const char* slot : EQUIP_SLOTS)
        if (const bj::value* v = json::get(worn, slot); v && v->is_object()) g.equip[slot] = *v;
    // Applied after the character's own gear, so the world's pieces win, and a null value there
    // empties the slot.
    for (const auto& kv : w.equip) g.equip[kv.key()] = kv.value();
    g.mate = w.mate;
    const double t = now();
    // No timer is set for these; end_due removes them at a later cast or buff item, and end_effect
    // then says nothing about it.
    for (const auto& [group, seconds] : w.hidden_effects) g.effects.push_back(SimEffect{group, 0, t + seconds, ++g.serial, true});
    if (!w.equip.empty()) send_inventory(p, g, send);
    if (g.mate && p.party_id == 0) {
        // The server gives the party its id from the town's; a character
        // entering alone takes the mate's.
        p.party_id = g.mate->id;
        // The entering character leads a party of two. One who already has a party keeps it, and
        // send_party then stays silent unless the mate is a member.
        p.party_leader = p.char_id;
        p.party_members = QStringList{p.char_id, g.mate->char_id()};
    }
    send_party(p, g, send);
}

// ---- Requests --------------------------------------------------------------------------

void SimBuffRules::set_mate_hp(SimPlayer& p, SimGear& g, qint64 hp, const Send& send) const {
    // Without a mate nothing happens. The value is held between 0 and the mate's maximum, then
    // sent both as the entity's HP and in the party record.
    if (!g.mate) return;
    // A dead mate stays in view as a player with HP 0.
    g.mate->hp = std::clamp<qint64>(hp, 0, g.mate->max_hp);
    send("entity.hp", bj::object{{"id", g.mate->id}, {"hp", g.mate->hp}, {"maxHp", g.mate->max_hp}});
    send_party(p, g, send);
}

bool SimBuffRules::handle(SimPlayer& p, SimHunt& h, SimGear& g, const QString& type, const bj::value* d,
                          const Send& send) const {
    if (type == QLatin1String("skill.cast")) {
        // Left without any answer, whatever kind of skill it is.
        if (g.world.unanswered_casts.contains(qtext_of(json::get(d, "groupId")), Qt::CaseInsensitive)) return true;
        return cast(p, h, g, d, send);
    }
    if (type == QLatin1String("inv.move")) return move(p, g, d, send);
    if (type == QLatin1String("inv.autostack")) {
        // Answered either way, as the game's server does: a world that
        // keeps its bag's places reports the bag as it stands.
        if (g.world.autostack) autostack(p, g, send);
        else SimPlayerRules::send_bag(p, send);
        return true;
    }
    // Equipment is tried first, and wear returns true even when it refuses, so a piece of gear
    // does not reach use_buff_item. A dead player's request falls through to false.
    if (type == QLatin1String("inv.use") && p.hp > 0) return wear(p, g, d, send) || use_buff_item(p, g, d, send);
    if (type == QLatin1String("respawn.request") && p.hp <= 0)
        send("revive.result", bj::object{{"ok", true}, {"id", p.entity_id}});  // the player rules do the rest
    return false;
}

// Decides first whether the cast belongs here, then runs every check, then starts the cooldown and
// applies the effect. A refusal therefore costs no cooldown, and a cast passed on with false has
// changed nothing. The effect comes at once: castMs is only reported, not waited for.
bool SimBuffRules::cast(SimPlayer& p, SimHunt& h, SimGear& g, const bj::value* d, const Send& send) const {
    const QString group = qtext_of(json::get(d, "groupId"));
    const auto target = json::try_int(json::get(d, "targetId"));
    const bool on_mate = target && g.mate && *target == g.mate->id;
    const bool on_self = !target || *target == p.entity_id;
    // A cast on a monster or a dash is the fight's.
    if (!on_mate && !on_self) return false;
    if (!target && json::get(d, "x") && json::get(d, "z")) return false;
    const bj::object& rec = skill_of(group);
    const QString kind = lower_text(rec, "kind");
    const bool lasting = kind == QLatin1String("buff") || kind == QLatin1String("imbue");
    // The reference data names a resurrection either way.
    const bool resurrect = kind == QLatin1String("resurrect") || kind == QLatin1String("revive");
    if (resurrect && !on_mate) return false;
    if (!lasting && !resurrect && kind != QLatin1String("heal") && kind != QLatin1String("cure")) return false;

    // Clears what has run out before the overlap check below, so an expired effect whose timer has
    // not fired yet does not block a recast.
    end_due(p, g, send);
    if (auto it = h.known_skills.find(group); it == h.known_skills.end() || it->second <= 0)
        return refuse(g, "ERR_UNKNOWN_SKILL", send);
    const double t = now();
    // A cast at exactly the ready time is allowed.
    if (auto it = h.skill_ready.find(group); it != h.skill_ready.end() && t < it->second)
        return refuse(g, "ERR_COOLDOWN", send);

    // The equipment the skill needs.
    const QString worn = item_id(g.equip["weapon"]);
    if (needs_shield(group, rec) && item_id(g.equip["shield"]).isEmpty()) return refuse(g, "ERR_REQ_WEAPON", send);
    // The requirement may list several types, as in "sword|blade", and one match is enough. Empty
    // hands have no type and fit none of them.
    if (const QString req = lower_text(rec, "weaponType"); !req.isEmpty() && req != QLatin1String("shield")) {
        const QString wt = weapon_type_of(worn, data);
        bool fits = false;
        for (const QString& piece : req.split(QLatin1Char('|')))
            fits = fits || (!wt.isEmpty() && piece.trimmed() == wt);
        if (!fits) return refuse(g, "ERR_REQ_WEAPON", send);
    }

    const qint64 on = on_mate ? g.mate->id : 0;
    if (on_mate) {
        const double range = json::try_float(json::get(rec, "range")).value_or(0.0);
        const double reach = (range > 0.0 ? range : DEFAULT_SKILL_RANGE_M) + g.world.range_tolerance;
        // Done before the distance is taken, as the check reads p.x and p.z directly.
        if (players) players->settle(p);
        if (dist(p.x, p.z, g.mate->x, g.mate->z) > reach) return refuse(g, "ERR_RANGE", send);
    }
    // Compared by target as well as group: the same skill may run on the player and on the mate at
    // once, but not twice on either.
    if (lasting && std::any_of(g.effects.begin(), g.effects.end(), [&](const SimEffect& e) {
            return e.target == on && e.group.compare(group, Qt::CaseInsensitive) == 0;
        }))
        return refuse(g, g.world.active_as_key ? "err.skill.overlap_active" : "ERR_BUFF_ACTIVE", send);

    const double cd_ms = json::try_float(json::get(rec, "cd")).value_or(0.0);
    // A cooldown of 5000 at time 100 is ready at 105 and goes out as 105000. A negative cooldown
    // counts as none.
    const double ready = t + std::max(0.0, cd_ms) / 1000.0;
    h.skill_ready[group] = ready;
    const std::int64_t cast_ms = json::try_int(json::get(rec, "castMs")).value_or(0);
    send("cast.start", bj::object{{"id", p.entity_id}, {"groupId", to_json_string(group)}, {"castMs", cast_ms}});
    send("cast.ok", bj::object{{"groupId", to_json_string(group)}, {"readyAt", std::llround(ready * 1000.0)}});
    (on_mate ? g.mate_casts : g.self_casts).push_back(group);

    if (resurrect) {
        // Only the dead come back; the mate stands up with half its HP.
        if (g.mate->hp > 0) return true;
        // The floor of 1 matters for a maximum of 1, whose half rounds down to 0 and would leave
        // the mate dead.
        g.mate->hp = std::max<qint64>(1, g.mate->max_hp / 2);
        send("entity.hp", bj::object{{"id", g.mate->id}, {"hp", g.mate->hp}, {"maxHp", g.mate->max_hp}});
        send("party.delta", bj::object{{"charId", to_json_string(g.mate->char_id())},
                                       {"hp", g.mate->hp}});
        return true;
    }
    if (kind == QLatin1String("heal")) {
        if (on_mate) {
            g.mate->hp = std::min(g.mate->max_hp, g.mate->hp + g.world.heal_amount);
            send_party(p, g, send);
        } else {
            p.hp = std::min(p.max_hp, p.hp + g.world.heal_amount);
            send("vitals.update", bj::object{{"hp", p.hp}, {"mp", p.mp}, {"maxHp", p.max_hp}, {"maxMp", p.max_mp}});
        }
        return true;
    }
    if (kind == QLatin1String("cure")) {
        if (on_mate) {
            g.mate->statuses.clear();
            send_party(p, g, send);
        } else {
            p.statuses.clear();
            send("statuses.update", bj::object{{"id", p.entity_id}, {"statuses", bj::array{}}});
        }
        return true;
    }

    // A lasting effect, until its time is up.
    double dur = duration_s(rec);
    if (dur <= 0.0) dur = g.world.default_duration_s;
    // Names this one cast, so its timer cannot end a later effect of the same group.
    const int serial = ++g.serial;
    g.effects.push_back(SimEffect{group, on, t + dur, serial});
    if (on_mate) send_party(p, g, send);
    else send_buffs(g, send);
    // The timer keeps the serial and not a reference into the list, which may have moved by then.
    // It also keeps `this`, so the rules object must outlive it. Without `later`, effects end only
    // through end_due.
    if (later) later(p, dur, [this, serial](SimPlayer& q, SimGear& gg, const Send& s) { end_effect(q, gg, serial, s); });
    return true;
}

void SimBuffRules::end_effect(SimPlayer& p, SimGear& g, int serial, const Send& send) const {
    const auto it = std::find_if(g.effects.begin(), g.effects.end(), [&](const SimEffect& e) { return e.serial == serial; });
    // Normal for a timer whose effect was already ended by end_due or replaced by a second use of
    // the item.
    if (it == g.effects.end()) return;
    // Called too early, it does not end the effect but waits again for the time left.
    if (const double left = it->ends_at - now(); left > 0.0) {
        if (later) later(p, left, [this, serial](SimPlayer& q, SimGear& gg, const Send& s) { end_effect(q, gg, serial, s); });
        return;
    }
    // Copied because the erase destroys the element, and its group and target are still needed for
    // the messages.
    const SimEffect e = *it;
    g.effects.erase(it);
    if (e.hidden) return;
    g.ended.push_back(e.group);
    send("buff.ended", bj::object{{"groupId", to_json_string(e.group)}, {"targetId", e.target != 0 ? e.target : p.entity_id}});
    if (e.target != 0) send_party(p, g, send);
    else send_buffs(g, send);
}

void SimBuffRules::end_due(SimPlayer& p, SimGear& g, const Send& send) const {
    const double t = now();
    // Serials are gathered first, since end_effect erases from the very list this loop walks.
    std::vector<int> due;
    for (const SimEffect& e : g.effects)
        if (e.ends_at <= t) due.push_back(e.serial);
    for (int serial : due) end_effect(p, g, serial, send);
}

bool SimBuffRules::use_buff_item(SimPlayer& p, SimGear& g, const bj::value* d, const Send& send) const {
    const auto slot = json::try_int(json::get(d, "slot"));
    if (!slot || *slot < 0 || std::size_t(*slot) >= p.bag.size() || !p.bag[std::size_t(*slot)].is_object()) return false;
    bj::value& rec = p.bag[std::size_t(*slot)];
    const QString id = SimPlayerRules::item_id_of(rec);
    const bj::object def = SimReferenceData::item_definition(data, id);
    const QString kind = qtext_of(json::get(def, "type"));
    // Anything that is neither marked as a buff nor one of the two sp types is left to other
    // rules, with nothing spent.
    if (!json::truthy(json::get(def, "buff")) && kind != QLatin1String("spScroll") && kind != QLatin1String("spSaver"))
        return false;
    end_due(p, g, send);
    ++p.items_used;
    if (const qint64 left = SimPlayerRules::count_of(rec) - 1; left > 0)
        SimPlayerRules::set_count(rec.as_object(), left);
    else
        rec = nullptr;
    SimPlayerRules::send_bag(p, send);
    // A second use renews the effect rather than stacking it.
    const QString group = id.toLower();
    // The old effect goes without a "buff.ended", and its timer later finds no such serial. A
    // 600-second item used at 0 and again at 100 ends at 700.
    g.effects.erase(std::remove_if(g.effects.begin(), g.effects.end(),
                                   [&](const SimEffect& e) { return e.target == 0 && e.group == group; }),
                    g.effects.end());
    double dur = json::try_float(json::get(def, "durationSec")).value_or(0.0);
    // Written as a negation so that a NaN also falls back to the default.
    if (!(dur > 0.0)) dur = g.world.default_duration_s;
    const int serial = ++g.serial;
    g.effects.push_back(SimEffect{group, 0, now() + dur, serial});
    send_buffs(g, send);
    if (later) later(p, dur, [this, serial](SimPlayer& q, SimGear& gg, const Send& s) { end_effect(q, gg, serial, s); });
    return true;
}

bool SimBuffRules::move(SimPlayer& p, SimGear& g, const bj::value* d, const Send& send) const {
    const bj::value* from = json::get(d, "from");
    const bj::value* to = json::get(d, "to");
    const QString from_c = qtext_of(json::get(from, "c"));
    const QString to_c = qtext_of(json::get(to, "c"));
    // Moves within the bag are not handled here.
    if (from_c != QLatin1String("equip") && to_c != QLatin1String("equip")) return false;
    if (!g.world.answer_equipment) {
        ++g.equipment_unanswered;
        return true;
    }
    const auto from_i = json::try_int(json::get(from, "i"));
    const auto to_i = json::try_int(json::get(to, "i"));
    // The upper limit also bounds the bag's growth below: taking a piece off to slot 500 makes at
    // most 501 slots.
    if (!from_i || !to_i || *from_i < 0 || *to_i < 0 || *from_i > 500 || *to_i > 500) return refuse(g, "ERR_VALIDATION", send);

    if (from_c == QLatin1String("bag") && to_c == QLatin1String("equip")) {
        const char* slot = equip_slot(*to_i);
        const std::size_t bag_slot = std::size_t(*from_i);
        if (!slot || bag_slot >= p.bag.size() || !p.bag[bag_slot].is_object()) return refuse(g, "ERR_VALIDATION", send);
        // put_on has already sent the refusal, so the request is done but no inventory follows.
        if (!put_on(p, g, bag_slot, slot, send)) return true;
    } else if (from_c == QLatin1String("equip") && to_c == QLatin1String("bag")) {
        const char* slot = equip_slot(*from_i);
        const std::size_t bag_slot = std::size_t(*to_i);
        if (!slot || !g.equip[slot].is_object()) return refuse(g, "ERR_VALIDATION", send);
        while (p.bag.size() <= bag_slot) p.bag.emplace_back(nullptr);
        // Taking a piece off needs an empty slot; unlike putting one on, it does not swap.
        if (p.bag[bag_slot].is_object()) return refuse(g, "ERR_VALIDATION", send);
        p.bag[bag_slot] = g.equip[slot];
        g.equip[slot] = nullptr;
    } else {
        return refuse(g, "ERR_VALIDATION", send);
    }
    answer_equipment(p, g, send);
    return true;
}

// Returns false after sending a refusal. All checks stand before the swap, so a refused piece
// leaves bag and gear as they were.
bool SimBuffRules::put_on(SimPlayer& p, SimGear& g, std::size_t bag_slot, const char* slot, const Send& send) const {
    const QString incoming = item_id(p.bag[bag_slot]);
    const QString weapon = item_id(g.equip["weapon"]);
    // The rule works in both directions: a shield is refused beside a two-handed weapon, and a
    // two-handed weapon beside a worn shield. The player has to take the other piece off first.
    if (std::string_view(slot) == "shield") {
        if (!weapon.isEmpty() && is_two_handed(weapon)) return !refuse(g, "ERR_TWO_HANDED", send);
        if (weapon.isEmpty() && g.world.shield_needs_weapon) return !refuse(g, "ERR_REQ_WEAPON", send);
    } else if (is_two_handed(incoming) && !item_id(g.equip["shield"]).isEmpty()) {
        return !refuse(g, "ERR_TWO_HANDED", send);
    }
    // What was worn there takes the piece's place in the bag.
    bj::value taken = p.bag[bag_slot];
    // With nothing worn there, the bag slot becomes null.
    p.bag[bag_slot] = g.equip[slot].is_object() ? g.equip[slot] : bj::value(nullptr);
    g.equip[slot] = std::move(taken);
    return true;
}

void SimBuffRules::answer_equipment(SimPlayer& p, SimGear& g, const Send& send) const {
    ++g.equipment_moves;
    // A delayed answer reports the gear as it stands when the timer fires, so two quick moves may
    // both be answered with the final state. The move itself has already taken effect.
    if (g.world.equipment_update_delay_s > 0.0 && later)
        later(p, g.world.equipment_update_delay_s,
              [](SimPlayer& q, SimGear& gg, const Send& s) { send_inventory(q, gg, s); });
    else
        send_inventory(p, g, send);
}

bool SimBuffRules::wear(SimPlayer& p, SimGear& g, const bj::value* d, const Send& send) const {
    const auto slot = json::try_int(json::get(d, "slot"));
    if (!slot || *slot < 0 || std::size_t(*slot) >= p.bag.size() || !p.bag[std::size_t(*slot)].is_object()) return false;
    const std::size_t bag_slot = std::size_t(*slot);
    const char* to = wear_slot_of(p.bag[bag_slot], data, g);
    // False lets handle try the same slot as a buff item.
    if (!to) return false;
    if (!g.world.answer_equipment) {
        ++g.equipment_unanswered;
        return true;
    }
    // Still true after a refusal, since the player has had an answer.
    if (put_on(p, g, bag_slot, to, send)) answer_equipment(p, g, send);
    return true;
}

}  // namespace orvex::sim
