/*
 * Runs a character's fight against monsters: requests come in through handle, and time passes
 * through tick. Both bring positions up to date before they judge distances, and both report what
 * happened through the send callback. Hits on a monster go through damage, and a fatal one goes on
 * to die, which hands out the drop, gold and experience and plans the return. The fight's state
 * lives in SimPlayer and SimHunt, which are passed in. Delayed steps go through the `later` hook
 * and look their monster up again by id.
 */
#include "tools/vavuvo_sim/sim_hunt.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_reference_data.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

double dist(double ax, double az, double bx, double bz) { return std::hypot(bx - ax, bz - az); }

std::string utf8(const QString& s) { return s.toStdString(); }

// The dash skills: a cast at a ground point carries the character there.
bool is_dash(const QString& group) {
    return group.startsWith(QLatin1String("lightning_gyeonggong")) ||
           group.startsWith(QLatin1String("wizard_psychica_teleport"));
}

}  // namespace

// Seconds, from the injected clock when one is set, otherwise from the steady clock. The stored
// times (t0, last_hit, healed_at, skill_ready, ownerUntil) are compared with this value, so they
// must come from the same clock.
double SimHuntRules::now() const {
    if (clock) return clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bj::object SimHuntRules::monster_record(const SimMonster& m) {
    bj::object rec{{"id", m.id},
                   {"name", to_json_string(m.spec.name)},
                   {"kind", to_json_string(m.spec.kind)},
                   {"x", m.x},
                   {"y", 0.0},
                   {"z", m.z},
                   {"hp", m.hp},
                   {"maxHp", m.spec.max_hp}};
    // The optional fields are left out when empty, so a reader must treat them as possibly absent.
    if (!m.spec.rarity.isEmpty()) rec["rarity"] = to_json_string(m.spec.rarity);
    if (!m.spec.model_key.isEmpty()) rec["modelKey"] = to_json_string(m.spec.model_key);
    if (!m.spec.team.isEmpty()) rec["team"] = to_json_string(m.spec.team);
    if (!m.spec.job.isEmpty()) rec["jobType"] = to_json_string(m.spec.job);
    return rec;
}

SimMonster SimHuntRules::make(const SimMonsterSpec& spec) {
    SimMonster m;
    m.spec = spec;
    m.id = spec.id;
    m.x = spec.x;
    m.z = spec.z;
    // A new monster starts with at least 1 HP and at most its maximum: 500 of 300 becomes 300, and
    // 0 becomes 1. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    m.hp = std::clamp<qint64>(spec.hp, 1, std::max<qint64>(1, spec.max_hp));
    return m;
}

SimMonster* SimHuntRules::find(SimHunt& h, qint64 id) const {
    for (auto& m : h.monsters)
        if (m.id == id) return &m;
    return nullptr;
}

// Counts the refusal and sends its code. It returns true because a refused request has still been
// answered, which lets handle and pick_up return the result directly.
bool SimHuntRules::refuse(SimHunt& h, const char* code, const Send& send) const {
    ++h.stats.refused;
    h.stats.refusals.push_back(QString::fromLatin1(code));
    send("err", bj::object{{"code", code}});
    return true;
}

// Works out the position from the start of the walk, not from the last call, so calling it often
// adds no error. From x 0 to x 10 at speed 4, one second gives share 0.4 and x 4. The share stops
// at 1, and a walk without length or speed counts as arrived. `moving` stays set here; tick clears
// it on arrival.
void SimHuntRules::settle(SimMonster& m) const {
    if (!m.moving) return;
    const double length = dist(m.fx, m.fz, m.tx, m.tz);
    const double walked = std::max(0.0, (now() - m.t0) * m.spec.move_speed);
    const double share = length > 0.0 && m.spec.move_speed > 0.0 ? std::min(1.0, walked / length) : 1.0;
    m.x = m.fx + (m.tx - m.fx) * share;
    m.z = m.fz + (m.tz - m.fz) * share;
}

const GameDataManager& SimHuntRules::game_data() const {
    if (data) return *data;
    // The fallback is built once, on first use, and shared by later calls, so the returned
    // reference stays valid after this function ends.
    static const SimReferenceData none{QString()};
    return none.data();
}

double SimHuntRules::reach_of_skill(const QString& group, const SimHunt& h) const {
    return game_data().get_skill_range(utf8(group), utf8(h.weapon_type)) + range_tolerance;
}

void SimHuntRules::add(SimHunt& h, const SimMonsterSpec& spec, const Send& send) const {
    SimMonster m = make(spec);
    // Id 0 asks for a generated one. Monsters and drops draw from the same counter, so generated
    // ids do not meet each other; an id fixed in the spec must be kept apart from them by whoever
    // writes the spec.
    if (m.id == 0) m.id = ++h.next_id;
    h.monsters.push_back(m);
    send("state.delta", bj::object{{"add", bj::array{monster_record(m)}}});
}

bool SimHuntRules::remove(SimHunt& h, qint64 id, const Send& send) const {
    const auto it = std::find_if(h.monsters.begin(), h.monsters.end(), [id](const SimMonster& m) { return m.id == id; });
    if (it == h.monsters.end()) return false;
    h.monsters.erase(it);
    send("state.delta", bj::object{{"rem", bj::array{id}}});
    return true;
}

// ---- The character's requests ------------------------------------------------------

bj::object SimHuntRules::drop_record(qint64 id, const QString& item_id, double x, double z, qint64 owner_id) const {
    // ownerUntil is a time of now() in seconds. Until then pick_up refuses the drop to everyone
    // but the owner.
    bj::object drop{{"id", id},          {"kind", "drop"}, {"itemId", to_json_string(item_id)},
                    {"x", x},            {"y", 0.0},       {"z", z},
                    {"ownerId", owner_id}, {"ownerUntil", now() + loot_owner_window_s}};
    if (item_id.compare(QLatin1String("gold"), Qt::CaseInsensitive) == 0) {
        drop["name"] = "Gold";
    } else if (items) {
        // The lookup is in lower case because load_items stores its keys that way. An unknown item
        // goes out with neither name nor rarity.
        const auto it = items->find(item_id.toLower());
        if (it != items->end()) {
            if (!it->second.name.isEmpty()) drop["name"] = to_json_string(it->second.name);
            if (!it->second.seal.isEmpty()) drop["rarity"] = to_json_string(it->second.seal);
        }
    }
    return drop;
}

// The result is not null even when the file is missing or unreadable; the map is then empty, or
// holds what was read before the error.
std::shared_ptr<const std::map<QString, SimHuntRules::ItemLook>> SimHuntRules::load_items(const AssetPack& store) {
    auto out = std::make_shared<std::map<QString, ItemLook>>();
    try {
        const auto file = store.read_json(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json"));
        const bj::object* top = file ? file->if_object() : nullptr;
        const bj::value* items = top ? top->if_contains("items") : nullptr;
        if (const bj::object* defs = items ? items->if_object() : nullptr)
            for (const auto& kv : *defs) {
                const bj::object* def = kv.value().if_object();
                if (!def) continue;
                ItemLook look;
                look.name = qtext_of(def->if_contains("name"));
                const QString seal = qtext_of(def->if_contains("seal")).toLower();
                // Only these three seals are kept. With another value the look has no seal, and
                // the drop then carries no rarity.
                if (seal == u"bronze" || seal == u"silver" || seal == u"gold") look.seal = seal;
                (*out)[to_qstring(std::string_view(kv.key().data(), kv.key().size())).toLower()] = look;
            }
    } catch (const std::exception&) {
        // Without the item file drops carry their ids alone.
    }
    return out;
}

void SimHuntRules::add_drop(SimHunt& h, const QString& item_id, double x, double z, qint64 owner_id,
                            const Send& send) const {
    const bj::object drop = drop_record(++h.next_id, item_id, x, z, owner_id);
    h.drops.push_back(drop);
    send("state.delta", bj::object{{"add", bj::array{drop}}});
}

// The checks run before anything changes, so a refused pickup leaves the drop on the ground and
// the bag as it was. The result is true in every case, since the request has been answered.
bool SimHuntRules::pick_up(SimPlayer& p, SimHunt& h, const bj::value* d, const Send& send) const {
    if (p.hp <= 0) return refuse(h, "ERR_DEAD", send);
    if (players) players->settle(p);
    const auto id = json::try_int(json::get(d, "id"));
    // A request without a readable id matches no drop and ends as ERR_NOT_FOUND.
    auto it = std::find_if(h.drops.begin(), h.drops.end(),
                           [&](const bj::object& r) { return id && json::equals_id(json::get(r, "id"), *id); });
    if (it == h.drops.end()) return refuse(h, "ERR_NOT_FOUND", send);
    const bj::object& drop = *it;
    // A drop without an owner counts as the character's own.
    const qint64 owner = json::to_int(json::get(drop, "ownerId"), p.entity_id);
    if (owner != p.entity_id && now() < json::to_float(json::get(drop, "ownerUntil"), 0.0))
        return refuse(h, "ERR_LOOT_OWNER", send);
    const double dx = json::to_float(json::get(drop, "x"), 0.0);
    const double dz = json::to_float(json::get(drop, "z"), 0.0);
    if (dist(p.x, p.z, dx, dz) > loot_reach + range_tolerance) return refuse(h, "ERR_RANGE", send);
    const QString item = qtext_of(json::get(drop, "itemId"));
    const bool stacks = SimPlayerRules::stack_of(p, item) != nullptr;
    qsizetype used = 0;
    // Only object entries count as filled; other entries in the bag are taken as free places.
    for (const auto& v : p.bag) used += v.is_object() ? 1 : 0;
    const bool gold = item.compare(QLatin1String("gold"), Qt::CaseInsensitive) == 0;
    // Gold needs no place, and neither does an item that already has a stack, so both can be
    // picked up with a full bag. A capacity of 0 or less means that no limit is checked.
    if (!gold && !stacks && p.bag_capacity > 0 && used >= p.bag_capacity) return refuse(h, "ERR_BAG_FULL", send);
    const qint64 drop_id = *id;
    // `drop` refers into this list and must not be used after the erase; the item id was copied
    // out above for that reason.
    h.drops.erase(it);
    ++h.stats.pickups;
    send("state.delta", bj::object{{"rem", bj::array{drop_id}}});
    if (gold) {
        p.gold += GOLD_DROP_AMOUNT;
        bj::object d{{"gold", p.gold}};
        if (p.bag_capacity > 0) d["capacity"] = p.bag_capacity;
        send("inv.update", std::move(d));
        return true;
    }
    SimPlayerRules::add_items(p, item, 1);
    SimPlayerRules::send_bag(p, send);
    return true;
}

// False means that the type does not belong here and the caller may try elsewhere; true means it
// was dealt with, even when refused or ignored. With answer_pickups off, a pickup is swallowed
// without a reply.
bool SimHuntRules::handle(SimPlayer& p, SimHunt& h, const QString& type, const bj::value* d, const Send& send) const {
    if (type == QLatin1String("loot.pickup")) return !answer_pickups || pick_up(p, h, d, send);
    const bool attack = type == QLatin1String("combat.attack");
    const bool cast = type == QLatin1String("skill.cast");
    if (!attack && !cast) return false;
    if (p.hp <= 0) return true;  // the dead do nothing
    if (players) players->settle(p);

    if (attack) {
        const auto id = json::try_int(json::get(d, "id"));
        SimMonster* m = id ? find(h, *id) : nullptr;
        if (!m) return refuse(h, "ERR_NOT_FOUND", send);
        if (!m->alive) return refuse(h, "ERR_TARGET_DEAD", send);
        // The stored position may be as old as the last tick, so it is brought up to now before
        // the distance is measured.
        settle(*m);
        const double reach = game_data().get_weapon_range(utf8(h.weapon_type)) + range_tolerance;
        if (dist(p.x, p.z, m->x, m->z) > reach) return refuse(h, "ERR_RANGE", send);
        // The windup is only announced: the damage below lands at once, not after the 350 ms.
        send("auto.windup", bj::object{{"id", p.entity_id}, {"castMs", 350}});
        ++h.stats.attacks;
        damage(p, h, *m, attack_damage, QStringLiteral("attack"), send);
        return true;
    }

    const QString group = qtext_of(json::get(d, "groupId"));
    // The find comes first so that operator[] is reached only for a skill that is present and does
    // not insert an unknown one.
    if (h.known_skills.find(group) == h.known_skills.end() || h.known_skills[group] <= 0)
        return refuse(h, "ERR_UNKNOWN_SKILL", send);
    const double t = now();
    if (auto it = h.skill_ready.find(group); it != h.skill_ready.end() && t < it->second)
        return refuse(h, "ERR_COOLDOWN", send);
    const std::string gid = utf8(group);
    const bj::object* rec = game_data().get_skill(gid);
    const double cd_ms = rec ? json::try_float(json::get(*rec, "cd")).value_or(0.0) : 0.0;
    const auto [c_ms, a_ms] = game_data().get_skill_timing_ms(gid);
    // A skill without a positive cast time of its own gets the default, so cast_ms is 0 or less
    // only if the default is.
    const int cast_ms = c_ms > 0 ? int(c_ms) : default_cast_ms;
    const auto target = json::try_int(json::get(d, "targetId"));
    const auto x = json::try_float(json::get(d, "x"));
    const auto z = json::try_float(json::get(d, "z"));

    SimMonster* m = nullptr;
    if (target) {
        m = find(h, *target);
        if (!m) return refuse(h, "ERR_NOT_FOUND", send);
        if (!m->alive) return refuse(h, "ERR_TARGET_DEAD", send);
        settle(*m);
        if (dist(p.x, p.z, m->x, m->z) > reach_of_skill(group, h)) return refuse(h, "ERR_RANGE", send);
        // A counter that makes this many casts fail although the target is in reach. It is checked
        // before the cooldown starts, so the same skill can be tried again at once.
        if (h.casts_out_of_reach > 0) {
            --h.casts_out_of_reach;
            return refuse(h, "ERR_RANGE", send);
        }
    }
    // The cooldown runs from the start of the cast, not from the hit. At t = 100 with cd 2500 the
    // skill is ready at 102.5, and readyAt is sent as 102500 milliseconds.
    const double ready = t + std::max(0.0, cd_ms) / 1000.0;
    h.skill_ready[group] = ready;
    ++h.stats.casts;
    send("cast.start", bj::object{{"id", p.entity_id}, {"groupId", to_json_string(group)}, {"castMs", cast_ms}});
    send("cast.ok", bj::object{{"groupId", to_json_string(group)}, {"readyAt", std::llround(ready * 1000.0)}});

    // Only a cast without a target can dash; with a target the ground point is ignored.
    if (!target && x && z && is_dash(group)) {
        // A dash carries the character to the ground point at once.
        ++p.walk_serial;
        p.walking = false;
        p.x = *x;
        p.z = *z;
        send("entity.teleport", bj::object{{"id", p.entity_id}, {"x", p.x}, {"y", 0.0}, {"z", p.z}, {"blink", true}});
        return true;
    }
    if (!m) return true;  // a cast on the character itself
    // The monster gives chase as soon as the cast starts, even if the hit lands later.
    m->chasing = true;
    const qint64 id = m->id;
    const qint64 dmg = skill_damage;
    // The hit keeps the id and not the pointer, because the monster list may change during the
    // cast. If the monster has been removed, has died or has come back under a new id, the hit
    // does nothing. The damage is the value at the start of the cast, and the rules object must
    // still exist when it lands.
    auto land = [this, id, dmg, group](SimPlayer& q, SimHunt& hh, const Send& s) {
        SimMonster* mm = find(hh, id);
        if (mm && mm->alive) damage(q, hh, *mm, dmg, group, s);
    };
    // Without the hook, or with no cast time, the hit lands inside this call.
    if (later && cast_ms > 0)
        later(p, cast_ms / 1000.0, land);
    else
        land(p, h, send);
    return true;
}

void SimHuntRules::damage(SimPlayer& p, SimHunt& h, SimMonster& m, qint64 dmg, const QString& skill,
                          const Send& send) const {
    // A hit rouses the monster from any distance, whatever its aggro radius.
    m.chasing = true;
    m.hp = std::max<qint64>(0, m.hp - dmg);
    // Remaining HP is reported only while above 0; a fatal hit is reported by die alone.
    if (m.hp > 0) {
        send("entity.hp", bj::object{{"id", m.id}, {"hp", m.hp}, {"maxHp", m.spec.max_hp}});
        return;
    }
    die(p, h, m, dmg, skill, send);
}

void SimHuntRules::die(SimPlayer& p, SimHunt& h, SimMonster& m, qint64 dmg, const QString& skill,
                       const Send& send) const {
    // Set before on_kill and the other steps run, so the monster already counts as dead for them.
    // It stays in the list, where the respawn finds it.
    m.alive = false;
    m.chasing = false;
    m.moving = false;
    ++h.stats.kills;
    if (death_by_message) {
        send("combat.death", bj::object{{"id", m.id}});
    } else {
        send("combat.event", bj::object{{"kind", skill == QLatin1String("attack") ? "attack" : "skill"},
                                        {"src", p.entity_id},
                                        {"dst", m.id},
                                        {"dmg", dmg},
                                        {"skillId", to_json_string(skill)},
                                        {"lethal", true}});
    }
    send("progress.gainFx", bj::object{{"sourceId", m.id}});
    if (on_kill) on_kill(p, m.spec.name, send);

    // The drop, a little beside the place of death, now and then.
    ++m.deaths;
    // The first death drops, then each drop_every-th after it: with 3, deaths 1, 4 and 7. A value
    // of 1 or less drops at every death.
    if (m.spec.drop_every <= 1 || (m.deaths - 1) % m.spec.drop_every == 0) {
        // Drops are counted by monster name, not by single monster. With seal_every 5, the fifth
        // and tenth drop from monsters of that name are the seal item.
        const int nth = ++h.drops_by_name[m.spec.name];
        const bool seal = m.spec.seal_every > 0 && !m.spec.seal_item.isEmpty() && nth % m.spec.seal_every == 0;
        const bj::object drop = drop_record(++h.next_id, seal ? m.spec.seal_item : m.spec.drop_item, m.x + 0.5,
                                            m.z + 0.5, p.entity_id);
        h.drops.push_back(drop);
        send("state.delta", bj::object{{"add", bj::array{drop}}});
    }
    if (m.spec.gold > 0) {
        p.gold += m.spec.gold;
        bj::object d{{"gold", p.gold}};
        if (p.bag_capacity > 0) d["capacity"] = p.bag_capacity;  // a bag of four items is not a full bag
        send("inv.update", std::move(d));
    }

    // Experience and skill points, with the level-ups they lead to.
    h.xp += m.spec.xp;
    h.sp += m.spec.sp;
    // The requirement is the same for every level: a client learns it at
    // world entry only.
    int levels = 0;
    // One kill can bring several levels: 250 xp with 100 needed gives two levels and leaves 50. A
    // levelUp goes out for each, and the remainder follows in progress.update.
    while (h.xp >= h.xp_to_next) {
        h.xp -= h.xp_to_next;
        ++h.level;
        ++levels;
        send("progress.levelUp", bj::object{{"level", h.level}});
    }
    send("progress.update", bj::object{{"xp", h.xp}, {"xpToNext", h.xp_to_next}, {"sp", h.sp}});
    if (levels > 0 && h.stat_points_per_level > 0) {
        p.stat_points += levels * h.stat_points_per_level;
        send("stats.update", bj::object{{"unspent", p.stat_points}});
    }

    // Back after its delay, under a new id.
    const qint64 dead_id = m.id;
    auto respawn = [this, dead_id](SimPlayer&, SimHunt& hh, const Send& s) {
        // The monster may have been removed during the delay, in which case nothing comes back.
        SimMonster* mm = find(hh, dead_id);
        if (!mm || mm->alive) return;
        SimMonster fresh = make(mm->spec);
        fresh.id = ++hh.next_id;
        // The count of deaths carries over, or a returned monster would start its drop_every cycle
        // anew and drop at every death.
        fresh.deaths = mm->deaths;
        *mm = fresh;
        // The new life takes the place of the old one in the list, and clients get it as an added
        // entity.
        s("state.delta", bj::object{{"add", bj::array{monster_record(*mm)}}});
    };
    if (later) later(p, m.spec.respawn_s, respawn);
}

// ---- The world's step ------------------------------------------------------------------

void SimHuntRules::heal(SimMonster& m, const Send& send) const {
    const double t = now();
    // At full HP, or on the first call, the timer only restarts, so time spent at full health is
    // not paid out as healing after the next wound.
    if (m.spec.regen_per_s <= 0.0 || m.hp >= m.spec.max_hp || m.healed_at <= 0.0) {
        m.healed_at = t;
        return;
    }
    // Half a second of healing at a time, as one HP report.
    if (t - m.healed_at < 0.5) return;
    const auto gain = qint64(std::floor((t - m.healed_at) * m.spec.regen_per_s));
    // Too little time for a whole point leaves healed_at alone, so slow healing still adds up. At
    // 1 HP per second, 0.5 s gives floor(0.5) = 0, and the point comes once a full second has
    // passed.
    if (gain <= 0) return;
    m.healed_at = t;
    m.hp = std::min(m.spec.max_hp, m.hp + gain);
    send("entity.hp", bj::object{{"id", m.id}, {"hp", m.hp}, {"maxHp", m.spec.max_hp}});
}

// Each living monster heals, moves, notices the character and then stops, walks or hits. Walks are
// announced when they start or change, not at each step, so clients must work out the positions
// between.
void SimHuntRules::tick(SimPlayer& p, SimHunt& h, const Send& send) const {
    if (players) players->settle(p);
    const double t = now();
    for (auto& m : h.monsters) {
        if (!m.alive) continue;
        heal(m, send);
        // Remembered because the next lines may clear `moving` on arrival, and the stop must still
        // be sent further down.
        const bool was_moving = m.moving;
        settle(m);
        if (m.moving && dist(m.x, m.z, m.tx, m.tz) < 1e-6) m.moving = false;
        const double d = dist(m.x, m.z, p.x, p.z);
        if (!m.chasing && p.hp > 0 && m.spec.aggro_radius > 0.0 && d <= m.spec.aggro_radius) m.chasing = true;
        if (!m.chasing || p.hp <= 0) {
            // A dead character is left alone.
            if (m.moving) {
                m.moving = false;
                send("entity.stop", bj::object{{"id", m.id}, {"x", m.x}, {"z", m.z}});
            }
            continue;
        }
        if (d > melee_reach) {
            // Walk up to the character; aim again once it has moved away
            // from the point aimed at.
            const double ax = p.x + (m.x - p.x) / d * melee_stop;
            const double az = p.z + (m.z - p.z) / d * melee_stop;
            // A goal that has shifted by 1 or less keeps the old walk, which spares a message at
            // each small step of the character.
            if (!m.moving || dist(ax, az, m.tx, m.tz) > 1.0) {
                m.moving = true;
                m.fx = m.x;
                m.fz = m.z;
                m.tx = ax;
                m.tz = az;
                m.t0 = t;
                send("entity.move", bj::object{{"id", m.id},   {"fx", m.fx}, {"fz", m.fz},
                                               {"tx", m.tx},   {"tz", m.tz}, {"speed", m.spec.move_speed}});
            }
            continue;
        }
        if (m.moving || was_moving) {
            m.moving = false;
            send("entity.stop", bj::object{{"id", m.id}, {"x", m.x}, {"z", m.z}});
        }
        // The interval limits only the hits; by now the monster has already stopped beside the
        // character.
        if (t - m.last_hit < m.spec.hit_interval) continue;
        m.last_hit = t;
        ++m.hits;
        ++h.stats.hits_taken;
        // HP is cut off at 0, while dmg reports the full damage. A hit of 50 on 30 HP gives hp 0
        // and lethal true.
        const qint64 hp = std::max<qint64>(0, p.hp - m.spec.damage);
        send("combat.event", bj::object{{"kind", "attack"},   {"src", m.id},       {"dst", p.entity_id},
                                        {"dmg", m.spec.damage}, {"skillId", "attack"}, {"lethal", hp == 0}});
        SimPlayerRules::set_vitals(p, hp, p.mp, send);
        // With status_every 3, hits 3, 6 and 9 of this monster bring the status, provided the
        // character still lives. The new status replaces the whole list and is not added to it.
        if (m.spec.status_every > 0 && !m.spec.status_on_hit.isEmpty() && m.hits % m.spec.status_every == 0 &&
            p.hp > 0) {
            p.statuses = bj::array{to_json_string(m.spec.status_on_hit)};
            send("statuses.update", bj::object{{"id", p.entity_id}, {"statuses", p.statuses}});
        }
    }
}

}  // namespace orvex::sim
