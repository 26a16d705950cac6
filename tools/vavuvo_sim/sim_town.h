#pragma once

// The life of the simulated zone beyond the one character of a connection:
// other players standing in it (with the answers they give to invitations,
// whispers and guild actions), the simulated guild, the friend and block
// lists of each account, the quest catalogue and the event list, the
// market, stalls and trade windows. The rule families (sim_social.h,
// sim_commerce.h, sim_job_rules.h, sim_market.h, sim_trade.h,
// sim_power.h, sim_rankings.h) read and change
// it. Lives on the simulator's thread; tests change it through
// GameSimulator.

#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "tools/vavuvo_sim/sim_alchemy.h"
#include "tools/vavuvo_sim/sim_market.h"
#include "tools/vavuvo_sim/sim_player.h"
#include "tools/vavuvo_sim/sim_power.h"
#include "tools/vavuvo_sim/sim_supply.h"
#include "tools/vavuvo_sim/sim_trade.h"

namespace orvex::sim {

// How a simulated player answers what the character asks of it.
enum class SimAnswer { Accept, Refuse, Ignore };

struct SimAnswers {
    SimAnswer party = SimAnswer::Accept;    // party invitations
    SimAnswer whisper = SimAnswer::Accept;  // whispers (Accept: it answers one)
    SimAnswer guild = SimAnswer::Accept;    // guild invitations and applications
};

// Another player standing in the zone.
struct SimOtherPlayer {
    qint64 entity_id = 0;
    QString char_id;
    QString name;
    int level = 1;
    QString race;
    double x = 0.0;
    double z = 0.0;
    SimAnswers answers;
    // Where it stands beyond the characters' own: its zone key and channel
    // (empty / 0: the character's own).
    QString zone;
    int channel = 0;
    // A route it walks (walk_route): the points, whether it starts again,
    // the pause at each point; the walk under way from (fx, fz) at `leg_t0`
    // to the route's point `leg` at `leg_t1`, or the pause until `pause_until`.
    std::vector<std::pair<double, double>> route;
    bool route_loop = false;
    double route_pause_s = 0.0;
    std::size_t leg = 0;
    bool walking = false;
    double fx = 0.0, fz = 0.0, leg_t0 = 0.0, leg_t1 = 0.0, pause_until = 0.0;
};

// An advert of the party match board, as the board lists it ("record"),
// with its id as text (empty: an advert without one, which nobody can
// apply to), its leader and how the leader answers an application (an
// advert of one of the town's players follows that player's party answer).
struct SimAdvert {
    boost::json::object record;
    QString key;
    qint64 party_id = 0;
    QString leader_id;
    QString leader_name;
    int leader_level = 1;
    SimAnswer answer = SimAnswer::Accept;
    bool full = false;
};

// A shop NPC of the town: the client's own table row (id and name) and
// where it stands here.
struct SimShopNpc {
    qint64 entity_id = 0;
    QString npc_id;
    QString name;
    QString model_key;
    double x = 0.0;
    double z = 0.0;
    double range = 0.0;
    // Not among the zone's objects (the server still serves it).
    bool hidden = false;
};

// A job a character holds when it enters the world.
struct SimJobStart {
    QString type;  // "trader", "hunter", "thief"
    QString alias;
    int level = 1;
    double hours_ago = 0.0;  // since the registration
};

// A guild: its record ("id", "name", "masterId", "level", "rating",
// "memberCap", "gold", "notice", "applicationsOpen", "intro"), its member
// records ({"charId", "name", "level", "rank", "perms", "online"}), its
// log, newest entry first, and the applications waiting for a decision
// ({"charId", "name", "level", "race", "message", "guildId", "guildName",
// "expiresAt"}: the applicant's row and the applicant's own view in one).
struct SimGuild {
    boost::json::object record;
    boost::json::array members;
    boost::json::array log;
    boost::json::array applications;

    qint64 id() const;
    // The member record of a character id; null when it is no member.
    boost::json::object* member(const QString& char_id);
    void remove_member(const QString& char_id);
    // A new log entry at the front in the protocol's keys: "at"
    // (milliseconds), "action", "actorName", then `extra` ("targetName",
    // "gold", "itemDefId", "quantity", "text", "level" where they apply).
    void add_log(double now, std::string_view action, const QString& actor, boost::json::object extra = {});
    // The name of its master (the member of rank "master"); "" when none.
    QString master_name() const;
};

// What a rule family needs of the server for one request.
struct SimContext {
    // To the requesting character's client.
    SimPlayerRules::Send send;
    // Runs `fn` on the simulator's thread after `seconds` with the
    // character, as long as its connection is still in the world.
    std::function<void(double seconds, std::function<void(SimPlayer&, const SimPlayerRules::Send&)> fn)> later;
    // Moves the character into another zone at (x, z): a new "zone.init"
    // carrying its bag, then the world entry as usual.
    std::function<void(SimPlayer& p, const QString& zone_id, double x, double z)> enter_zone;
    // Wall-clock seconds of the server.
    double now = 0.0;
    QString account;
    QString char_name;
    QString char_id;
};

// A zone object record as "zone.init" lists it (the model key only when
// given); the town's and the demo zone's objects are built with it.
boost::json::object zone_object_record(qint64 id, const QString& name, const char* kind, double x, double z, int hp,
                                       const char* model = "");

class SimTown {
public:
    // The demo town: four other players (names that begin with or contain
    // one another: "Bora", "Boran", "Akbora"; and "Cem", master of the guild
    // "Ejderha" with Akbora as member), 24 more guilds of players who are
    // not in the town (some full, some closed), two quests, three events.
    static SimTown demo();

    std::vector<SimOtherPlayer> others;
    // The shop NPCs of the town: the first city block of the client's
    // shop table, standing around the spawn point.
    std::vector<SimShopNpc> shop_npcs;
    // Jobs by character id at world entry.
    std::map<QString, SimJobStart> jobs;
    // Seconds before a simulated player answers.
    double answer_delay = 0.15;
    // Seconds after a guild opens its applications before a player of the
    // town applies to it.
    double applicant_delay = 2.0;
    // Added to the server's clock where the job rules read it ("server_now",
    // the leave wait), so a test can let a day pass.
    double job_clock_offset = 0.0;
    // Length of a job suit cast, seconds.
    double job_cast_seconds = 0.4;
    // Seconds between two reports of the server-side caravan walk.
    double trade_walk_step = 0.1;
    // The next party or guild id the world hands out.
    qint64 next_id = 8001;

    // The guilds: the demo's one, then those the characters found.
    std::vector<SimGuild> guilds;
    // The market and the stalls (sim_market.h), the trade windows with the
    // simulated players (sim_trade.h), berserk, devil's spirit and buffs of
    // the characters (sim_power.h).
    SimMarket market = SimMarket::demo();
    SimTradeDesk trades;
    SimPower power;
    // Jangan's supply NPCs, decoys and training field, and where characters
    // enter (sim_supply.h).
    SimSupplyTown supply = SimSupplyTown::demo();
    // The alchemy's scripting and its records (sim_alchemy.h).
    SimAlchemy alchemy;
    // The party match board: twelve adverts of other players, Bora's first.
    std::vector<SimAdvert> board;
    SimAdvert* advert(const QString& key);
    // A board leader who is none of the town's players, by character id.
    const SimAdvert* board_leader(const QString& char_id) const;
    // Friends and blocked names of each account.
    std::map<QString, QStringList> friends;
    std::map<QString, QStringList> blocks;
    // Players of the town whom friend lists show offline.
    QStringList away;
    // The taxi customer: after an advert ("chat.send" on "all" or "global"
    // with "TAXI") Boran walks up, asks to trade and pays this much,
    // approving first; 0: nobody answers adverts.
    qint64 taxi_fare = 0;
    // Quest catalogue entries {"id", "name", "autoComplete", "reward"}.
    boost::json::array quests;
    // Event list entries {"id", "name", "zone"}.
    boost::json::array events;

    // The other player by name (any letter case, exact), by character id
    // or by object id; null when none.
    SimOtherPlayer* find_by_name(const QString& name);
    SimOtherPlayer* find_by_char_id(const QString& char_id);
    SimOtherPlayer* find_by_entity_id(qint64 id);
    // The guild a character belongs to, the guild of an id; null when none.
    SimGuild* guild_of(const QString& char_id);
    SimGuild* guild_by_id(qint64 id);
    const SimShopNpc* shop_npc(const QString& npc_id) const;
    SimShopNpc* shop_npc(const QString& npc_id);
    // The shop tab's demo: Jangan's gift silk shop ("npc_gift_shop") and job
    // shop ("npc_job_shop") NPCs, west of the spawn point, added to the shop
    // NPCs with a reach of 30 m.
    void add_jangan_shops();
    // The zone objects of the town: the other players, then the shop NPCs
    // (zone.init entity records).
    boost::json::array entities() const;
    // One other player as an object of the zone ("state.delta" "add").
    static boost::json::object player_record(const SimOtherPlayer& p);
};

// A refusal as the client reads it: "err" with {"code", "msg", "key",
// "params"}; "msg" is empty so the client shows the key's template.
void sim_refuse(const SimPlayerRules::Send& send, std::string_view code, std::string_view key,
                boost::json::object params = {});

}  // namespace orvex::sim
