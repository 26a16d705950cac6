#include "tools/vavuvo_sim/sim_town.h"

#include <algorithm>
#include <utility>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"
#include "tools/datagen/demo_places.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

bj::string_view k(std::string_view key) { return bj::string_view(key.data(), key.size()); }

SimOtherPlayer other(qint64 eid, const char* cid, const char* name, int level, const char* race, double x, double z) {
    SimOtherPlayer p;
    p.entity_id = eid;
    p.char_id = QString::fromLatin1(cid);
    p.name = QString::fromUtf8(name);
    p.level = level;
    p.race = QString::fromLatin1(race);
    p.x = x;
    p.z = z;
    return p;
}

bj::object member_record(const SimOtherPlayer& p, const char* rank, int perms) {
    return bj::object{{"charId", to_json_string(p.char_id)}, {"name", to_json_string(p.name)}, {"level", p.level},
                      {"race", to_json_string(p.race)},      {"rank", rank},
                      {"perms", perms},                      {"online", true}};
}

// The match board: twelve adverts of other players, both spellings of the
// count, capacity and level keys, bands from 1-20 to 61-80, every share
// combination, five purposes, a race rule on two, one full advert, one
// with a text id and one without an id. Bora's (9001) first, as the older
// board had it; Sessiz never answers applications; Kerem's advert without
// shares fits Ayla under the joining rules out of the box.
std::vector<SimAdvert> demo_board() {
    struct Row {
        const char* key;  // "": no id; digits: a number id
        const char* leader_id;
        const char* leader;
        int leader_level;
        const char* title;
        const char* purpose;
        int count, max, lo, hi;
        bool exp, item;
        const char* race;
        SimAnswer answer;
        bool old_keys;  // "count"/"max"/"minLevel"/"maxLevel", else "memberCount"/"maxMembers"/"minLvl"/"maxLvl"
    };
    static constexpr Row kRows[] = {
        {"9001", "21", "Bora", 40, "Bora'nın avı", "hunt", 1, 8, 30, 60, true, true, "both", SimAnswer::Accept, true},
        {"9002", "31", "Sessiz", 45, "Sessiz kasma", "hunt", 5, 8, 41, 60, true, true, "", SimAnswer::Ignore, false},
        {"9003", "32", "Kaan", 48, "Kaan ile görev", "quest", 3, 8, 41, 60, true, false, "", SimAnswer::Accept, true},
        {"9004", "33", "Deniz", 15, "Acemi avı", "hunt", 2, 8, 1, 20, false, true, "", SimAnswer::Accept, false},
        {"9005", "34", "Ece", 30, "Ticaret kervanı", "trade", 1, 4, 21, 40, false, false, "", SimAnswer::Accept, true},
        {"9006", "35", "Mert", 70, "PvP takımı", "pvp", 4, 8, 61, 80, true, true, "", SimAnswer::Refuse, false},
        {"9007", "36", "Selin", 50, "Avrupa avı", "hunt", 2, 8, 41, 60, true, true, "european", SimAnswer::Accept, true},
        {"9008", "37", "Tarık", 35, "Çin görevi", "quest", 2, 8, 21, 40, true, false, "chinese", SimAnswer::Accept, false},
        {"9009", "38", "Ozan", 55, "Dolu parti", "hunt", 8, 8, 41, 60, true, true, "", SimAnswer::Accept, true},
        {"ad-10", "39", "Yusuf", 42, "Eğlence turu", "fun", 2, 8, 1, 80, false, true, "", SimAnswer::Accept, false},
        {"", "40", "Zeynep", 25, "Numarasız ilan", "hunt", 1, 8, 1, 80, true, true, "", SimAnswer::Accept, true},
        {"9012", "41", "Kerem", 50, "Gece avı", "hunt", 3, 8, 41, 60, false, false, "", SimAnswer::Accept, false},
    };
    std::vector<SimAdvert> out;
    qint64 text_party = 9100;
    for (const Row& r : kRows) {
        SimAdvert a;
        a.key = QString::fromUtf8(r.key);
        bool number = false;
        const qint64 id = a.key.toLongLong(&number);
        a.party_id = number ? id : ++text_party;
        a.leader_id = QString::fromUtf8(r.leader_id);
        a.leader_name = QString::fromUtf8(r.leader);
        a.leader_level = r.leader_level;
        a.answer = r.answer;
        a.full = r.count >= r.max;
        bj::object& rec = a.record;
        if (number) {
            rec["matchId"] = id;
            rec["partyId"] = id;
        } else if (!a.key.isEmpty()) {
            rec["id"] = to_json_string(a.key);
        }
        rec["title"] = r.title;
        rec["leader"] = r.leader;
        rec["leaderName"] = r.leader;
        rec["purpose"] = r.purpose;
        rec[r.old_keys ? "count" : "memberCount"] = r.count;
        rec[r.old_keys ? "max" : "maxMembers"] = r.max;
        rec[r.old_keys ? "minLevel" : "minLvl"] = r.lo;
        rec[r.old_keys ? "maxLevel" : "maxLvl"] = r.hi;
        rec["expShare"] = r.exp;
        rec["itemShare"] = r.item;
        if (*r.race) rec["raceReq"] = r.race;
        out.push_back(std::move(a));
    }
    return out;
}

// 24 more guilds, so the directory has two pages of 20 and the ranking 25
// rows: names made of two words (none holds "ejd"), players who are not in
// the town as their members, every fifth closed and every seventh full.
void add_directory_guilds(SimTown& t) {
    static const char* const first[] = {"Demir", "Kara", "Gok", "Yildiz", "Altin", "Bozkurt"};
    static const char* const second[] = {"Kalkan", "Okcular", "Atlilar", "Kartallar"};
    for (int i = 0; i < 24; ++i) {
        const qint64 id = 3002 + i;
        const QString name = QString::fromLatin1(first[i % 6]) + QLatin1Char(' ') + QString::fromLatin1(second[i / 6]);
        const bool full = i % 7 == 6;
        const bool closed = i % 5 == 4;
        const int cap = 10 + (i % 3) * 5;
        const int count = full ? cap : 1 + i % 6;
        SimGuild g;
        const QString master_id = QStringLiteral("g%1-0").arg(id);
        g.record = bj::object{{"id", id},
                              {"name", to_json_string(name)},
                              {"masterId", to_json_string(master_id)},
                              {"level", 1 + i % 9},
                              {"rating", 2400 - i * 97},
                              {"memberCap", cap},
                              {"gold", 1000 * (i + 1)},
                              {"notice", ""},
                              {"applicationsOpen", !closed},
                              {"intro", to_json_string(QStringLiteral("%1 seni bekliyor.").arg(name))}};
        for (int m = 0; m < count; ++m)
            g.members.push_back(bj::object{{"charId", to_json_string(QStringLiteral("g%1-%2").arg(id).arg(m))},
                                           {"name", to_json_string(QStringLiteral("%1%2").arg(QString::fromLatin1(first[(i + m) % 6])).arg(m + 1))},
                                           {"level", 20 + m},
                                           {"race", m % 2 ? "european" : "chinese"},
                                           {"rank", m == 0 ? "master" : "member"},
                                           {"perms", m == 0 ? 31 : 0},
                                           {"online", false}});
        g.add_log(1'699'000'000.0 + i * 60.0, "create", qtext_of(json::get(g.members.front(), "name")));
        t.guilds.push_back(std::move(g));
    }
}

}  // namespace

SimAdvert* SimTown::advert(const QString& key) {
    if (key.isEmpty()) return nullptr;
    for (SimAdvert& a : board)
        if (a.key == key) return &a;
    return nullptr;
}

const SimAdvert* SimTown::board_leader(const QString& char_id) const {
    for (const SimAdvert& a : board)
        if (a.leader_id == char_id) return &a;
    return nullptr;
}

SimTown SimTown::demo() {
    SimTown t;
    // Around the demo spawn point, north of the keeper wall: Bora 10 m away.
    const double sx = demo::SPAWN.x;
    const double sz = demo::SPAWN.z;
    t.others.push_back(other(10021, "21", "Bora", 40, "chinese", sx + 6.0, sz + 8.0));
    t.others.push_back(other(10022, "22", "Boran", 38, "chinese", sx + 28.0, sz + 21.0));
    t.others.push_back(other(10023, "23", "Akbora", 44, "european", sx - 30.0, sz - 40.0));
    t.others.push_back(other(10024, "24", "Cem", 52, "chinese", sx + 46.0, sz + 38.0));

    // The first city block of the client's shop table, each NPC with its
    // id and name as the client matches them; the smith nearest, 17.6 m
    // from the spawn point (out of a shop's 14.5 m reach).
    // Offsets from the spawn point, all between it and the keeper wall.
    static constexpr std::pair<double, double> kShopSpots[] = {
        {11.0, -22.0}, {-9.0, -20.0}, {-6.5, -16.4}, {18.0, -16.0}, {-19.0, -12.0}};
    for (std::size_t i = 0; i < std::size(kShopSpots); ++i) {
        const auto& row = VavUvoWsClient::SHOP_NPCS[i];
        SimShopNpc n;
        n.entity_id = 7100 + qint64(i);
        n.npc_id = to_qstring(row.npc_id);
        n.name = to_qstring(row.name);
        // The potion seller's model is named after its city; the others
        // after their shop.
        n.model_key = i == 0 ? QStringLiteral("npc_ch_potion") : n.npc_id;
        n.x = sx + kShopSpots[i].first;
        n.z = sz + kShopSpots[i].second;
        n.range = row.range;
        t.shop_npcs.push_back(n);
    }
    // Ayla registered as a trader two hours ago: a day's wait before leaving.
    t.jobs[QStringLiteral("11")] = SimJobStart{QStringLiteral("trader"), QStringLiteral("AylaTüccar"), 3, 2.0};

    SimGuild g;
    g.record = bj::object{{"id", 3001},         {"name", "Ejderha"},      {"masterId", "24"},
                          {"level", 3},         {"rating", 1250},         {"memberCap", 20},
                          {"gold", 50000},      {"notice", "Hoş geldiniz!"}, {"applicationsOpen", true},
                          {"intro", "Birlikte avlanırız."}};
    g.members.push_back(member_record(t.others[3], "master", 31));
    g.members.push_back(member_record(t.others[2], "member", 0));
    g.add_log(1'700'000'000.0, "create", QStringLiteral("Cem"));
    g.add_log(1'700'000'600.0, "join", QStringLiteral("Akbora"));
    t.guilds.push_back(std::move(g));
    add_directory_guilds(t);

    // A quest with a number id that is done once taken, one with a text id
    // that needs hunting first.
    t.quests.push_back(bj::object{{"id", 1001}, {"name", "Letter to the Guard"}, {"autoComplete", true}, {"reward", 5000}});
    t.quests.push_back(
        bj::object{{"id", "q_wolf_hunt"}, {"name", "Wolf Hunt"}, {"autoComplete", false}, {"reward", 12000}});
    t.events.push_back(bj::object{{"id", "ctf"}, {"name", "Capture the Flag"}, {"zone", "sook_ctf"}});
    t.events.push_back(bj::object{{"id", "zealot_hideout"}, {"name", "Zealot Hideout"}, {"zone", "zealot_hideout"}});
    t.events.push_back(bj::object{{"id", "arena"}, {"name", "Battle Arena"}, {"zone", "arena_1v1"}});
    t.board = demo_board();
    return t;
}

SimOtherPlayer* SimTown::find_by_name(const QString& name) {
    const QString n = name.trimmed();
    for (auto& p : others)
        if (!n.isEmpty() && p.name.compare(n, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

SimOtherPlayer* SimTown::find_by_char_id(const QString& char_id) {
    for (auto& p : others)
        if (!char_id.isEmpty() && p.char_id == char_id) return &p;
    return nullptr;
}

SimOtherPlayer* SimTown::find_by_entity_id(qint64 id) {
    for (auto& p : others)
        if (p.entity_id == id) return &p;
    return nullptr;
}

SimGuild* SimTown::guild_of(const QString& char_id) {
    for (auto& g : guilds)
        if (g.member(char_id)) return &g;
    return nullptr;
}

SimGuild* SimTown::guild_by_id(qint64 id) {
    for (auto& g : guilds)
        if (g.id() == id) return &g;
    return nullptr;
}

const SimShopNpc* SimTown::shop_npc(const QString& npc_id) const {
    for (const auto& n : shop_npcs)
        if (n.npc_id == npc_id) return &n;
    return nullptr;
}

SimShopNpc* SimTown::shop_npc(const QString& npc_id) {
    return const_cast<SimShopNpc*>(std::as_const(*this).shop_npc(npc_id));
}

void SimTown::add_jangan_shops() {
    const double sx = demo::SPAWN.x;
    const double sz = demo::SPAWN.z;
    const struct {
        qint64 id;
        const char* npc_id;
        const char* name;
        double dx, dz;
    } rows[] = {{7120, "npc_gift_shop", "Gift Shop Mei", -36.0, 14.0}, {7121, "npc_job_shop", "Job Shop Master Gu", -36.0, -8.0}};
    for (const auto& r : rows) {
        if (shop_npc(QString::fromLatin1(r.npc_id))) continue;
        SimShopNpc n;
        n.entity_id = r.id;
        n.npc_id = QString::fromLatin1(r.npc_id);
        n.name = QString::fromLatin1(r.name);
        n.model_key = n.npc_id;
        n.x = sx + r.dx;
        n.z = sz + r.dz;
        n.range = 30.0;
        shop_npcs.push_back(n);
    }
    // The shop tab enables its buy button within 25 m of a city shop NPC
    // it sees: Jangan's city shops serve at least that far, so an enabled
    // button is served wherever the walk has got to. A supply NPC answering
    // to a shop NPC's id serves from where that NPC's object stands.
    constexpr double kShopTabNear = 25.0;
    for (SimShopNpc& n : shop_npcs) {
        n.range = std::max(n.range, kShopTabNear);
        if (SimSupplyNpc* s = supply.npc(n.npc_id)) {
            s->x = n.x;
            s->z = n.z;
            s->reach = std::max(s->reach, kShopTabNear);
        }
    }
}

bj::object zone_object_record(qint64 id, const QString& name, const char* kind, double x, double z, int hp,
                              const char* model) {
    bj::object e;
    if (*model) e[k(wire::kEntityModel[0])] = model;
    e[k(wire::kEntityId[0])] = id;
    e[k(wire::kEntityName[0])] = to_json_string(name);
    e[k(wire::kEntityKind[0])] = kind;
    e[k(wire::kX)] = x;
    e[k(wire::kY)] = 0.0;
    e[k(wire::kZ)] = z;
    e[k(wire::kEntityHp)] = hp;
    e[k(wire::kEntityMaxHp)] = hp;
    return e;
}

bj::object SimTown::player_record(const SimOtherPlayer& p) {
    bj::object e = zone_object_record(p.entity_id, p.name, "player", p.x, p.z, 900);
    e[k(wire::kEntityCharId)] = to_json_string(p.char_id);
    return e;
}

bj::array SimTown::entities() const {
    bj::array out;
    for (const auto& p : others) out.push_back(player_record(p));
    for (const auto& n : shop_npcs) {
        if (n.hidden) continue;
        bj::object e = zone_object_record(n.entity_id, n.name, "npc", n.x, n.z, 1);
        e[k(wire::kEntityModel[0])] = to_json_string(n.model_key);
        out.push_back(std::move(e));
    }
    return out;
}

qint64 SimGuild::id() const { return json::to_int(json::get(record, "id"), 0); }

bj::object* SimGuild::member(const QString& char_id) {
    if (char_id.isEmpty()) return nullptr;
    for (auto& m : members)
        if (m.is_object() && qtext_of(json::get(m, "charId")) == char_id) return &m.as_object();
    return nullptr;
}

void SimGuild::remove_member(const QString& char_id) {
    bj::array kept;
    for (auto& m : members)
        if (qtext_of(json::get(m, "charId")) != char_id) kept.push_back(m);
    members = std::move(kept);
}

void SimGuild::add_log(double now, std::string_view action, const QString& actor, bj::object extra) {
    bj::object e{{"at", std::int64_t(now * 1000.0)}, {"action", k(action)}, {"actorName", to_json_string(actor)}};
    for (auto& kv : extra) e[kv.key()] = std::move(kv.value());
    log.insert(log.begin(), std::move(e));
}

QString SimGuild::master_name() const {
    for (const auto& m : members)
        if (qtext_of(json::get(m, "rank")) == QLatin1String("master")) return qtext_of(json::get(m, "name"));
    return QString();
}

void sim_refuse(const SimPlayerRules::Send& send, std::string_view code, std::string_view key, bj::object params) {
    send("err", bj::object{{"code", k(code)}, {"msg", ""}, {"key", k(key)}, {"params", std::move(params)}});
}

}  // namespace orvex::sim
