#include "tools/vavuvo_sim/sim_world.h"

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"
#include "tools/datagen/char_looks.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/sim_caravan.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

bj::string_view k(std::string_view key) { return bj::string_view(key.data(), key.size()); }

bj::object character(int id, const char* name, int level, const char* cls, const char* race, const char* gender) {
    return bj::object{{"id", id},        {"name", name},      {"level", level}, {"className", cls},
                      {"race", race},    {"gender", gender},  {"style", "default"}, {"refObjId", 1900 + id}};
}


}  // namespace

SimWorld SimWorld::demo() {
    SimWorld w;
    SimAccount demo;
    demo.user_id = QStringLiteral("demo");
    demo.password = QStringLiteral("demo");
    demo.characters.push_back(character(11, "Ayla", 42, "Blader", "chinese", "female"));
    demo.characters.push_back(character(12, "Kaan", 17, "Archer", "european", "male"));
    w.accounts.push_back(std::move(demo));
    SimAccount fresh;
    fresh.user_id = QStringLiteral("yeni");
    fresh.password = QStringLiteral("yeni");
    w.accounts.push_back(std::move(fresh));
    w.town = SimTown::demo();
    // Channel 3 is the first hunting channel below its soft cap, so the
    // automatic world entry takes it.
    w.channels = bj::array{
        bj::object{{"id", 1}, {"name", "CH 1"}, {"role", "activity"}, {"population", 12}, {"softCap", 170},
                   {"hardCap", 400}, {"monsters", false}, {"full", false}},
        bj::object{{"id", 2}, {"name", "Trader"}, {"role", "trader"}, {"population", 40}, {"softCap", 170},
                   {"hardCap", 400}, {"monsters", false}, {"full", false}},
        bj::object{{"id", 3}, {"name", "Mob"}, {"role", "hunt"}, {"population", 120}, {"softCap", 170},
                   {"hardCap", 400}, {"monsters", true}, {"full", false}},
        bj::object{{"id", 4}, {"name", "Jangan Spot"}, {"population", 25}, {"softCap", 170}, {"hardCap", 400},
                   {"monsters", false}, {"full", false}},
        bj::object{{"id", 5}, {"name", "Mob 2"}, {"role", "hunt"}, {"population", 60}, {"softCap", 170},
                   {"hardCap", 400}, {"monsters", true}, {"full", false}},
    };
    for (const datagen::ShippedLook& l : datagen::SHIPPED_LOOKS)
        w.shipped_looks.push_back({QString::fromLatin1(l.key.data(), qsizetype(l.key.size())),
                                   QString::fromLatin1(l.race.data(), qsizetype(l.race.size())),
                                   QString::fromLatin1(l.gender.data(), qsizetype(l.gender.size()))});
    const auto& m = demo::JANGAN_MONSTERS;
    const auto monster = [](qint64 id, const demo::Place& at, const char* kind, qint64 hp) {
        SimMonsterSpec spec;
        spec.id = id;
        spec.name = QString::fromLatin1(at.name.data(), qsizetype(at.name.size()));
        spec.kind = QString::fromLatin1(kind);
        const std::string_view model = demo::monster_model_key(at.id);
        spec.model_key = QString::fromLatin1(model.data(), qsizetype(model.size()));
        spec.x = at.x;
        spec.z = at.z;
        spec.hp = spec.max_hp = hp;
        return spec;
    };
    w.monsters = {monster(7001, m[0], "monster", 320), monster(7002, m[1], "monster", 320),
                  monster(7003, m[2], "unique", 52000)};
    w.monsters[2].damage = 150;
    w.monsters[2].respawn_s = 600.0;
    // The hunting ground in the program's default training area: ordinary
    // monsters that hit back a little, give experience and gold, now and
    // then drop a potion or a piece of gear, and return where they fell.
    qint64 id = 7601;  // clear of the town's, the keeper's and the supply town's ids
    for (const demo::Place& at : demo::HUNTING_GROUND_MONSTERS) {
        SimMonsterSpec spec = monster(id++, at, "monster", 320);
        spec.damage = 35;
        spec.hit_interval = 1.6;
        spec.respawn_s = 15.0;
        spec.xp = 60;  // a level every nine or so
        spec.gold = 45;
        if (at.id == "mangyang") {
            spec.drop_item = QStringLiteral("hp_potion_05");
            spec.drop_every = 2;
        } else if (at.id == "wild_boar") {
            spec.hp = spec.max_hp = 400;
            spec.drop_item = QStringLiteral("armor_chest_01");
            spec.drop_every = 3;
        } else {
            spec.hp = spec.max_hp = 260;
            spec.drop_item = QStringLiteral("ring_01");
            spec.drop_every = 3;
        }
        w.monsters.push_back(spec);
    }
    // A bag of 40 slots: over a few minutes on the hunting ground it fills.
    w.bag_capacity = 40;
    // Ayla's skills: the flows of the skills page use them, and the hunt lets
    // her cast what the tree shows as learned. Some of each mastery stay
    // unlearned but learnable.
    w.known_skills = {{QStringLiteral("sword_slash"), 1},       {QStringLiteral("sword_blade_dance"), 1},
                      {QStringLiteral("sword_iron_guard"), 1},  {QStringLiteral("sword_howling_shout"), 1},
                      {QStringLiteral("fire_flame_imbue"), 1},  {QStringLiteral("water_heal_a"), 2},
                      {QStringLiteral("water_harmony_a"), 1},   {QStringLiteral("water_resurrection"), 1},
                      {QStringLiteral("spear_sweep"), 1}};
    w.masteries = {{QStringLiteral("bicheon"), 40}, {QStringLiteral("heuksal"), 12}, {QStringLiteral("fire"), 8},
                   {QStringLiteral("force"), 6}};
    w.sp = 28500;
    w.skill_max_level = 110;
    w.mastery_cost = bj::object{{"1", 5}, {"2", 10}, {"3", 15}, {"4", 20}, {"5", 30}, {"6", 40}, {"7", 120}};
    w.spawn = {demo::SPAWN.x, demo::SPAWN.z};
    return w;
}

void SimWorld::add_seal_drops(int every) {
    for (SimMonsterSpec& spec : monsters)
        if (spec.name == QLatin1String("Lang") && spec.drop_item == QLatin1String("ring_01")) {
            spec.seal_item = QStringLiteral("blade_seal_08");
            spec.seal_every = every;
        }
}

void SimWorld::add_bot_accounts(int n) {
    static constexpr const char* CLASSES[] = {"Blader", "Archer", "Warrior", "Wizard"};
    const std::size_t looks = std::size(datagen::SHIPPED_LOOKS);
    for (int i = 0; i < n; ++i) {
        const datagen::ShippedLook& look = datagen::SHIPPED_LOOKS[std::size_t(i) % looks];
        const QString number = QString::number(i + 1);
        SimAccount a;
        a.user_id = QStringLiteral("demo") + number;
        a.password = QStringLiteral("demo");
        const QByteArray name = (QStringLiteral("Demo") + number).toLatin1();
        bj::object ch = character(1001 + i, name.constData(), 10 + (7 * i) % 60, CLASSES[i % 4],
                                  std::string(look.race).c_str(), std::string(look.gender).c_str());
        ch["style"] = bj::string(look.key);
        a.characters.push_back(std::move(ch));
        accounts.push_back(std::move(a));
    }
}

void SimWorld::add_mate(qint64 id, double x, double z) {
    SimMate mate;
    mate.id = id;
    mate.x = x;
    mate.z = z;
    extra_entities.push_back(bj::object{{"id", id}, {"type", "player"}, {"name", to_json_string(mate.name)}, {"x", x},
                                        {"z", z}, {"hp", mate.hp}, {"maxHp", mate.max_hp}});
    buffs.mate = std::move(mate);
}

void SimWorld::add_shop_tab_demo() { town.add_jangan_shops(); }

void SimWorld::add_quests_tab_demo() { town.add_quest_demo(); }

void SimWorld::add_character_page_demo() {
    extra_bag.push_back(bj::object{{"slot", 5}, {"itemId", "arena_coin"}, {"count", 25}});
    extra_storage.push_back(bj::object{{"slot", 0}, {"itemId", "arena_coin"}, {"count", 100}});
    // A scroll the skill data does not know, and a skill it knows that
    // Ayla does not cast herself.
    start_buffs = {{QStringLiteral("scroll_speed_up"), 1800.0}, {QStringLiteral("cold_frost_guard"), 600.0}};
    stat_points_per_level = 3;
    town.friends[QStringLiteral("demo")] = {QStringLiteral("Bora"), QStringLiteral("Cem")};
    town.blocks[QStringLiteral("demo")] = {QStringLiteral("Karga")};
    town.away << QStringLiteral("Cem");
}

int SimWorld::add_inventory_tab_demo(int first_slot) {
    // The records carry the kind words of their definitions (type, race,
    // seal, weapon type, name) as the server's item records do, so a client
    // without the reference data still tells gear from potions. The rings'
    // records name the ring slot word the server files them under.
    extra_equip["necklace"] =
        bj::object{{"itemId", "necklace_star_07"}, {"type", "accessory"}, {"race", "chinese"}, {"seal", "Star"}};
    extra_equip["ringL"] = bj::object{{"itemId", "ring_01"}, {"type", "ringL"}};
    extra_equip["avatarDress"] = bj::object{{"itemId", "avatar_dress_01"}, {"type", "avatar"}};
    struct Piece {
        const char* id;
        qint64 count;
        const char* type;
        const char* race;
        const char* seal;
        const char* weapon_type;
        const char* name;
    };
    static constexpr Piece PIECES[] = {
        {"hp_potion_03", 1250, "consumable", "", "", "", "Vitality Draught (M)"},
        {"shield_01", 1, "shield", "", "", "shield", "Wooden Shield"},
        {"spear_01", 1, "weapon", "chinese", "", "spear", "Iron Spear"},
        {"eu_robe_01", 1, "armor", "european", "", "", "Novice Robe"},
        {"avatar_attach_01", 1, "avatar", "", "", "", "Festival Wings"},
        {"avatar_hat_01", 1, "avatar", "", "", "", "Festival Hat"},
        {"stone_immortal_08", 3, "stone", "", "", "", "Immortal Stone (8)"},
        {"magicstone_luck_05", 1, "magicstone", "", "", "", "Magic Stone of Luck"},
        {"blade_seal_08", 1, "weapon", "chinese", "Star", "blade", "Blade of the Star"},
        {"armor_moon_09", 1, "armor", "chinese", "Moon", "", "Armour of the Moon"},
        {"bow_sun_10", 1, "weapon", "chinese", "Sun", "bow", "Bow of the Sun"},
        {"ring_02", 1, "ringL", "", "", "", "Silver Ring"},
    };
    int slot = first_slot;
    for (const Piece& p : PIECES) {
        bj::object rec{{"slot", slot++}, {"itemId", p.id}, {"count", p.count}, {"type", p.type}, {"name", p.name}};
        for (const auto& [key, value] : {std::pair{"race", p.race}, std::pair{"seal", p.seal},
                                         std::pair{"weaponType", p.weapon_type}})
            if (*value) rec[key] = value;
        extra_bag.push_back(std::move(rec));
    }
    return slot;
}

void SimWorld::add_storage_demo() {
    extra_storage.push_back(bj::object{{"slot", 1}, {"itemId", "hp_potion_05"}, {"count", 200}});
    extra_storage.push_back(bj::object{{"slot", 2}, {"itemId", "ring_01"}, {"count", 1}});
    extra_storage.push_back(bj::object{{"slot", 3}, {"itemId", "armor_chest_01"}, {"count", 1}});
    storage_gold = 50000;
    extra_guild_storage.push_back(bj::object{{"slot", 0}, {"itemId", "mp_potion_05"}, {"count", 150}});
    extra_guild_storage.push_back(bj::object{{"slot", 1}, {"itemId", "return_scroll"}, {"count", 20}});
    extra_guild_storage.push_back(bj::object{{"slot", 2}, {"itemId", "shield_01"}, {"count", 1}});
    guild_storage_gold = 80000;
}

SimAccount* SimWorld::find_account(const QString& user_id) {
    for (auto& a : accounts)
        if (a.user_id == user_id) return &a;
    return nullptr;
}

bj::object SimWorld::zone_init_for(const bj::object& c) const {
    const std::int64_t id = json::to_int(json::get(c, "id"), 0);
    bj::object self;
    self[k(wire::kSelfEntityId[0])] = 500000 + id;
    self[k(wire::kSelfCharId)] = json::text_of(json::get(c, "id"));
    self[k(wire::kSelfName)] = json::text_of(json::get(c, "name"));
    self[k(wire::kSelfLevel)] = json::to_int(json::get(c, "level"), 1);
    self[k(wire::kSelfRace[0])] = json::text_of(json::get(c, "race"));
    self[k(wire::kSelfGender[0])] = json::text_of(json::get(c, "gender"));
    self[k(wire::kSelfHp[0])] = 1200;
    self[k(wire::kSelfMaxHp[0])] = 1200;
    self[k(wire::kSelfMp[0])] = 800;
    self[k(wire::kSelfMaxMp[0])] = 800;
    self[k(wire::kSelfGold)] = 125000;
    self[k(wire::kSelfSilk)] = 2500;
    self[k(wire::kSelfGiftSilk[0])] = 120;
    self[k(wire::kSelfStatPoints[0])] = 5;
    self[k(wire::kSelfStr)] = 20;
    self[k(wire::kSelfInt)] = 20;
    self[k(wire::kSelfSp)] = sp;
    if (!masteries.empty()) {
        bj::object m;
        for (const auto& [id, level] : masteries) m[k(id.toStdString())] = level;
        self[k(wire::kSelfMasteries)] = std::move(m);
    }
    // A fresh level's experience, as the fight starts counting it.
    self[k(wire::kSelfExp[0])] = SimHunt{}.xp;
    self[k(wire::kSelfExpToNext[0])] = SimHunt{}.xp_to_next;
    self[k(wire::kSelfPos)] = bj::object{{"x", spawn.first}, {"y", 0.0}, {"z", spawn.second}};
    if (!known_skills.empty()) {
        bj::object skills;
        for (const auto& [group, level] : known_skills) skills[k(group.toStdString())] = level;
        self[k(wire::kSelfSkills[0])] = std::move(skills);
    }
    // Items and NPCs of the demo game data, so the interface can show them.
    self[k(wire::kSelfInventory)] = bj::object{
        {k(wire::kInvBag), bj::array{bj::object{{"slot", 0}, {"itemId", "hp_potion_05"}, {"count", 30}},
                                     bj::object{{"slot", 1}, {"itemId", "mp_potion_05"}, {"count", 20}},
                                     bj::object{{"slot", 2}, {"itemId", "ring_01"}, {"count", 1}},
                                     // Sealed by its id's ending: never sold.
                                     bj::object{{"slot", 3}, {"itemId", "glavie_10_sun"}, {"count", 1}}}},
        {k(wire::kInvEquip), bj::object{{"weapon", bj::object{{"itemId", "sword01"}, {"plus", 3}}},
                                        {"chest", bj::object{{"itemId", "armor_chest_01"}}}}},
        {k(wire::kInvGold), 125000},
    };

    for (const auto& rec : extra_bag)
        self[k(wire::kSelfInventory)].as_object()[k(wire::kInvBag)].as_array().push_back(rec);
    for (const auto& kv : extra_equip)
        self[k(wire::kSelfInventory)].as_object()[k(wire::kInvEquip)].as_object()[kv.key()] = kv.value();
    if (!extra_storage.empty()) self[k(wire::kSelfInventory)].as_object()[k(wire::kInvStorage[0])] = extra_storage;
    // The bag's capacity comes with the entry too, as with every bag update.
    if (bag_capacity > 0) self[k(wire::kSelfInventory)].as_object()["capacity"] = bag_capacity;

    bj::object d;
    d["zoneId"] = "jangan";
    d["zoneName"] = "Jangan";
    d[k(wire::kSelf)] = std::move(self);
    // The monsters (the demo's on the training field beyond the river, they
    // fight back) and the storage keeper where the demo zone keeps them
    // open; the town's shop NPCs (the potion seller and smith among them)
    // and other players come from the town.
    const auto& npc = demo::TOWN_NPCS;
    bj::array monster_records;
    for (const auto& spec : monsters) monster_records.push_back(SimHuntRules::monster_record(SimHuntRules::make(spec)));
    d[k(wire::kZoneEntities[0])] = std::move(monster_records);
    bj::array& ents = d[k(wire::kZoneEntities[0])].as_array();
    ents.push_back(zone_object_record(7200, "Storage-Keeper Wangu", "npc", npc[2].x, npc[2].z, 1, "npc_ch_warehouse"));
    if (town.supply.active()) {
        // The supply town in place of the demo's: the character in town or
        // on the training field, the town's NPCs and decoys, the field's
        // monsters, worn pieces that wear down.
        const bool in_town = town.supply.start == SimStart::Town;
        bj::object& me = d[k(wire::kSelf)].as_object();
        me[k(wire::kSelfPos)] = bj::object{{"x", in_town ? town.supply.town_x : town.supply.field_x},
                                           {"y", 0.0},
                                           {"z", in_town ? town.supply.town_z : town.supply.field_z}};
        bj::object& inv = me[k(wire::kSelfInventory)].as_object();
        inv[k(wire::kInvEquip)] = SimSupplyTown::gear();
        for (auto& rec : SimSupplyTown::bag_extras()) inv[k(wire::kInvBag)].as_array().push_back(std::move(rec));
        ents = town.supply.entities();
    } else {
        for (auto& e : town.entities()) ents.push_back(std::move(e));
    }
    for (const auto& e : extra_entities) ents.push_back(e);
    return d;
}

bj::object SimWorld::zone_init_for(const bj::object& character, const SimPlayer& state, const QString& zone_id,
                                   double x, double z) const {
    bj::object d = zone_init_for(character);
    d["zoneId"] = to_json_string(zone_id);
    d["zoneName"] = to_json_string(zone_id);
    bj::object& self = d[k(wire::kSelf)].as_object();
    self[k(wire::kSelfPos)] = bj::object{{"x", x}, {"y", 0.0}, {"z", z}};
    self[k(wire::kSelfGold)] = state.gold;
    bj::object& inv = self[k(wire::kSelfInventory)].as_object();
    inv[k(wire::kInvBag)] = SimPlayerRules::bag_value(state);
    inv[k(wire::kInvGold)] = state.gold;
    // Elsewhere than Jangan only the caravan's traders and stables stand.
    if (zone_id != QLatin1String("jangan")) d[k(wire::kZoneEntities[0])] = SimCaravanRules::zone_objects(zone_id);
    // The trade pet goes along into the new zone.
    if (state.transport_out) self[k(wire::kSelfMount)] = SimCaravanRules::mount_record(state);
    return d;
}

bj::object SimWorld::world_ready_for(const bj::object&) const {
    return bj::object{{"hp", 1200}, {"mp", 800}, {"pos", bj::object{{"x", spawn.first}, {"y", 0.0}, {"z", spawn.second}}},
                      {"resumed", false}};
}

}  // namespace orvex::sim
