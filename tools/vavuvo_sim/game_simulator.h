#pragma once

// A loopback stand-in for the game's servers: the REST API and the
// WebSocket world on one port of 127.0.0.1, speaking the protocol the
// client speaks (same routes and key names, see core/net/api_routes.h).
//
// It runs on a thread of its own, so a test may call the blocking REST
// client on its main thread. Every REST request and every WebSocket frame
// a client sends is recorded; tests can script REST replies per route and
// push messages, close codes, kicks or a dropped connection to the clients.
// All methods may be called from any thread.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QThread>
#include <functional>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "core/net/game_endpoints.h"
#include "tools/vavuvo_sim/sim_events.h"
#include "tools/vavuvo_sim/sim_flood.h"
#include "tools/vavuvo_sim/sim_http.h"
#include "tools/vavuvo_sim/sim_player.h"
#include "tools/vavuvo_sim/sim_world.h"

namespace orvex::sim {

class SimServer;

struct SimConfig {
    QString server_build;    // build named in "hello"; empty: the client's BUILD_VERSION
    QString min_build;       // when set, logins and world entries with another build get 426
    bool send_hello = true;  // greet each new connection with "hello"
    bool auto_world = true;  // answer "auth" and "world.ready" with the rest of the world entry
    bool answer_pings = true;
    bool close_after_kick = true;  // a login elsewhere closes the old connection with 4009
    bool close_on_logout = true;   // false: "world.logout" is recorded and ignored
    // The most frame and request records kept (0: all). A long run of the
    // program keeps a window: once a list holds this many, its older half
    // goes, so twenty bots for hours hold bounded memory. Tests read every
    // record and keep the default.
    std::size_t record_limit = 0;
    // Per-route latency: the reply of a route key (see `route_channels()`,
    // ...) is held this many milliseconds before it is written.
    QMap<QString, int> route_latency_ms;
    // The asset pack file or loose tree whose zones stop walks at blockers
    // and deep water; empty: walks are free.
    QString assets;
    // Accelerated time: the simulator's clock and every timer of its world
    // (walks, hits, casts, cooldowns, respawns, potion cooldowns, the
    // return scroll) run this many times faster than real time. The
    // durations it sends stay in game time, so a client on the same scaled
    // clock sees the game's own numbers.
    double time_scale = 1.0;
    // The simulator's clock in seconds (any thread); empty: a steady clock
    // advanced `time_scale` times faster than real time. A test hands the
    // same clock to the client (ScaledClock).
    std::function<double()> clock;
    // "potion.cooldown" after a potion or grain: its "durationMs" (game
    // time); 0: no such message and no cooldown.
    int potion_cooldown_ms = 1000;
    // How long a return scroll is cast before the character is in town.
    int return_cast_ms = 3000;
    // Monster deaths: a lethal "combat.event" (false) or a "combat.death".
    bool death_by_message = false;
    // Damage of the character's basic attack and of its skills.
    qint64 attack_damage = 80;
    qint64 skill_damage = 160;
    // The first this many casts on a monster of each character find it just
    // out of reach ("ERR_RANGE"), as when it steps away at that moment.
    int first_casts_out_of_reach = 0;
    // A drop belongs to its killer (or the owner `add_drop` names) this
    // many game seconds; until then another character's "loot.pickup" is
    // refused with "ERR_LOOT_OWNER".
    double loot_owner_window_s = 30.0;
    // false: "loot.pickup" is recorded and never answered (neither granted
    // nor refused), as by a server that drops the request.
    bool answer_pickups = true;
    // A character whose world connection ended without "world.logout"
    // stays "being saved" this long: the account's world entries meanwhile
    // get 409 {"code": "ERR_BUSY", "retryMs": ...}. 0: never.
    int unsaved_exit_busy_ms = 3000;
    // How far a character sees the other players (metres); a player beyond
    // it leaves the view ("state.delta" "rem") and comes back within it.
    // 0: everything in view.
    double view_radius = 0.0;
    // The town's chatter: every this many game seconds the next line of its
    // script (SimSocialRules::chatter) to every character; 0: none (tests
    // say lines themselves with `say`).
    double chatter_every_s = 0.0;
};

// The most characters one account may hold (as the game allows).
inline constexpr int SIM_MAX_CHARACTERS = 5;

// A steady clock running `scale` times faster than real time, in epoch-sized
// seconds (starting at `start`); copies share one origin. For the simulator
// and the client of an accelerated test.
struct ScaledClock {
    ScaledClock(double scale = 1.0, double start = 1.7e9);
    double operator()() const;
    double scale;
    double start;
    double origin;  // steady seconds at construction
};

struct SimRequestRecord {
    QString route;  // "METHOD /path" with the character id as "{id}"
    SimHttpRequest request;
    double received_at = 0.0;  // the simulator's clock when the request came in
    int channel = 0;           // its "ch" query as a number; 0 when absent or not a number
};

struct SimFrameRecord {
    int connection = 0;
    QString account;           // the connection's account; empty before its ticket
    double received_at = 0.0;  // the simulator's clock when the frame came in
    QString type;  // the "t" of the message
    boost::json::value message;
    QString text;  // the frame as sent
};

class GameSimulator {
public:
    // Route keys for `script` and `requests`.
    static QString route_manifest();
    static QString route_login();
    static QString route_session();
    static QString route_characters_list();
    static QString route_channels();
    static QString route_enter();
    static QString route_create();
    // The item mall's public catalogue (answered with the demo catalogue).
    static QString route_mall();

    explicit GameSimulator(SimConfig config = {}, SimWorld world = SimWorld::demo());
    ~GameSimulator();
    GameSimulator(const GameSimulator&) = delete;
    GameSimulator& operator=(const GameSimulator&) = delete;

    // Starts listening on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0);
    quint16 port() const;
    // REST base, manifest and WebSocket addresses of this simulator.
    net::GameEndpoints endpoints() const;

    // The next `times` requests on `route` get `reply` instead of the game's answer.
    void script(const QString& route, const SimHttpReply& reply, int times = 1);
    // The next `times` world-entry (ticket) requests for channel `channel`
    // get `reply`; they come before the route's own script.
    void script_enter(int channel, const SimHttpReply& reply, int times = 1);
    // Every later reply on `route` leaves `ms` milliseconds after its
    // request came in (the request is recorded at once); 0: no delay.
    void set_latency(const QString& route, int ms);
    // Every later reply on `route` sends its status and headers at once,
    // then its body one byte every `ms` milliseconds (a server that drips);
    // 0: at once.
    void set_drip(const QString& route, int ms);
    std::vector<SimRequestRecord> requests() const;
    std::vector<SimRequestRecord> requests(const QString& route) const;

    int open_connections() const;
    int connections_accepted() const;
    // The address each accepted WebSocket asked for, in order.
    std::vector<QUrl> connection_urls() const;
    std::vector<SimFrameRecord> frames() const;
    std::vector<SimFrameRecord> frames(const QString& type) const;
    void clear_records();

    // Sends to every open connection.
    void push(const boost::json::value& message);
    void push_text(const QString& text);
    // Closes every open connection with a close frame / drops it without one.
    void close_all(int code, const QString& reason = {});
    void drop_all();
    void set_answer_pings(bool answer);
    void set_auto_world(bool on);
    // The character rules (sim_player.h): walking speed, and new vitals for
    // every character in the world (sent to its client as "vitals.update").
    void set_move_speed(double metres_per_second);
    void set_vitals(qint64 hp, qint64 mp);
    // The HP of the in-world character named `name` alone, its MP kept
    // (0: it dies where it stands).
    void set_hp_of(const QString& name, qint64 hp);
    // Statuses on every character in the world ("statuses.update"), or, with
    // `pet_id`, on that character's pet (its mount entity); a purification
    // pill or a pet cure pill clears them.
    void set_statuses(const boost::json::array& statuses, qint64 pet_id = 0);
    // The simulator's clock (seconds).
    double now() const;
    // A monster placed in the world of every character in it; it arrives
    // as a new object ("state.delta" with "add").
    void add_monster(const SimMonsterSpec& spec);
    // A drop on the ground owned by `owner_id` (another character's id: a
    // foreign drop for its owner window). Its record names the item and,
    // when the item is sealed, its seal as the rarity; "gold" is a gold drop
    // whose pick-up raises the character's gold.
    void add_drop(const QString& item_id, double x, double z, qint64 owner_id);
    // The grab pet's state to every character in the world ("pet.state"
    // {"id", "active"}).
    void set_grab_pet(bool active);
    // The attack pet of every character dies ("gpet.state" {"dead": true}).
    void kill_attack_pet();
    // Pet items used from now on are taken and change nothing (no answer).
    void set_pet_records_frozen(bool on);
    // A resurrection scroll used while dead is refused with `code`
    // ("err.res_scroll.*"); empty: it revives in place.
    void set_res_scroll_refusal(const QString& code);
    // The party mate dies and stays in view with HP 0; a resurrection skill
    // ("resurrect" or "revive") cast on it within the skill's range revives
    // it.
    void kill_mate();
    // The party mate's HP becomes `hp` ("entity.hp" and "party.update"), so
    // that a heal has something to raise.
    void set_mate_hp(qint64 hp);
    // The monster `id` leaves every character's world ("state.delta" "rem")
    // without dying: no drop and no respawn.
    void kill_monster(qint64 id);
    // The skill tree's hooks for every character in the world: "skills.update"
    // with these figures; the next `count` raise and learn requests refused
    // with `code`, or left unanswered when it is empty; one level more with
    // the hunt's level-up frames.
    void set_skills(qint64 sp, const std::map<QString, int>& masteries, const std::map<QString, int>& skills);
    // Drops what the server keeps of every character between world
    // entries, as a restart of the simulator would: the next entries start
    // from the world again.
    void forget_progress();
    void refuse_skill_requests(const QString& code, int count = 1000);
    // From now on every raise of the masteries and learn of the skill
    // groups named (id -> code) is refused with its code, or left
    // unanswered when the code is empty; an empty map ends it.
    void refuse_raises_of(const std::map<QString, QString>& id_to_code);
    void gain_level();
    // The second frames of the raise and learn pairs the server recorded.
    std::vector<QString> skill_second_frames();
    // Return scrolls and quick teleports to town are ignored (no answer).
    void set_ignore_returns(bool on);
    // A teleport into another zone is followed by that zone's report
    // ("zone.init", "world.ready"; "world.activate" once the client answers)
    // `game_seconds` later; at once by default.
    void set_zone_report_delay(double game_seconds);
    // The next `count` respawn requests of every character in the world get
    // no answer (recorded, then left), as from a server slow to answer.
    void ignore_respawns(int count);
    // A party member comes to the dead character and sends "revive.offer"
    // after `after_s` game seconds; an accepting "revive.respond" revives
    // in place.
    void offer_revive(const QString& from, double after_s);
    // ---- Event areas (sim_events.h) ----
    // Every character in the world enters the event: "zone.init" into its
    // zone with its opponents, "event.transfer", a free flag.
    void start_event(const SimEventSpec& spec);
    // "event.transfer" with the gates open.
    void open_event_gates();
    // "event.end", then "zone.init" back into the town with its monsters.
    void end_event();
    // The characters' events (flag, captures, revives), by connection.
    std::vector<SimEventArena> arenas() const;
    // The fights of the characters in the world (monsters, skills,
    // progress), by connection.
    std::vector<SimHunt> hunts() const;
    // Their buffs, equipment and party mates, by connection.
    std::vector<SimGear> gears() const;
    // The simulated states of the characters in the world, by connection.
    std::vector<SimPlayer> players() const;
    // The accounts with a character in the world now (a logout ends it), in
    // connection order.
    QStringList in_world_accounts() const;

    // ---- The town's life (sim_town.h) ----
    // A copy of the town as it now stands (other players, guilds, lists).
    SimTown town() const;
    // How the other player `name` answers from now on; false when no
    // such player stands in the zone.
    bool set_answers(const QString& name, const SimAnswers& answers);
    // A keyed "sys.notice" {"key", "params"} to every character; the client
    // renders it from its message templates.
    void notice(const QString& key, const boost::json::object& params = {});
    // The demo guild's master invites every character in the world.
    void invite_to_guild();
    // Every character's leave penalty ends ("guild.state" with
    // "penaltyUntil" 0).
    void end_guild_penalty();
    // The other player `from` invites every character into its party.
    void invite_to_party(const QString& from);
    // The other player `name` applies to every character's registered
    // advert ("party.matchApplication").
    void apply_to_party(const QString& name);
    // The other player `name` says `text` on `channel` to every character
    // (SimSocialRules::say: block lists, party and guild respected);
    // `number`: the channel number of a global line.
    void say(const QString& name, const QString& channel, const QString& text, int number = 0);
    // The friend `name` comes online or goes away ("friend.update").
    void set_friend_online(const QString& name, bool online);
    // The other player `name` walks to (x, z) (see SimSocialRules).
    void walk_other(const QString& name, double x, double z);
    // The other player `name` leaves the characters' parties.
    void other_leaves_party(const QString& name);
    // The other player `name` walks `points` in order ("entity.move", then
    // "entity.stop" and a pause of `pause_s` game seconds at each), again
    // from the first while `loop` holds; its party record follows it.
    void walk_route(const QString& name, const std::vector<std::pair<double, double>>& points, bool loop,
                    double pause_s);
    // Every character joins a party led by the other player `leader`, with
    // the other players `members` ("party.update"; the members' records
    // carry "x", "z", "zone" and "channel").
    void start_party(const QString& leader, const QStringList& members = {});
    // The other player `name` stands in zone `zone_id` at (x, z): out of the
    // characters' view until one of them is in that zone too.
    void move_other_to_zone(const QString& name, const QString& zone_id, double x, double z);
    // The other player `name` is on channel `ch` (0: the character's own):
    // seen only by characters on that channel.
    void set_other_channel(const QString& name, int ch);
    // Added to the server's clock in the job rules (a day: leave allowed).
    void set_job_clock_offset(double seconds);
    // ---- Quests, the event schedule and the world uniques (sim_commerce.h) ----
    // Claims refused and registrations refused by script: `change_town`
    // (`refused_claims`, `refused_registrations`).
    // The event `id` opens for registration and every character hears
    // "event.announce" with `message`.
    void announce_event(const QString& id, const QString& message);
    // The town event each character is in ends with `result`
    // ("arena.result", "event.end", back into the town).
    void finish_event(const QString& result);
    // The unique fight ends: the final "unique.damage" board to every
    // character, its own row among the other players'.
    void finish_unique_fight();
    // Runs `change` on the town on the simulator's thread and waits for it
    // (the market's buyers, the trade partners' rules, ...).
    void change_town(const std::function<void(SimTown&)>& change);

    // ---- Market, stalls, trade, berserk and buffs (sim_market.h, sim_trade.h, sim_power.h) ----
    // The other player `name` asks every character to trade
    // ("trade.incoming"); false when no such player stands in the zone.
    bool trade_from(const QString& name);
    // Every character's berserk bar, devil's spirit (worn, cooldown end in
    // server seconds) and buffs, sent to its client.
    void set_berserk(int points, int max);
    void set_devil(bool worn, double cooldown_until = 0.0);
    void set_buffs(const boost::json::array& buffs);

    // ---- The supply town and the mount (sim_supply.h) ----
    // Where characters enter from now on is `town.supply.start` (see
    // change_town). Walks stop half a metre before these strips.
    void set_blocked(const std::vector<SimArea>& strips);
    // Every character was hit now (its shop and repair requests are then
    // refused as in combat for a few seconds) / its worn pieces wear down
    // to `percent` of their durability (sent as "inv.update").
    void hit_characters();
    void wear_gear(int percent);

    // ---- The caravan (sim_caravan.h) ----
    // The trade pet of every character in the world takes a hit of
    // `damage` ("combat.event" with "mountHp"); at 0 it is lost and its
    // goods lie on the ground ("trade.drop").
    void hit_transport(qint64 damage);
    // Every character's day: `used` of `limit` trips ("trade.trip_limit");
    // once used up, "trade.buy" is refused with "trade.daily_cap".
    void set_trips(int used, int limit);
    // The abnormal statuses of every character's trade pet ("statuses.update"
    // with the pet's id); `stay`: a pill is taken and they stay.
    void set_pet_statuses(const QStringList& statuses, bool stay = false);
    // The next `count` suit casts never end: the server drops their end.
    void drop_suit_cast_ends(int count = 1);
    // Every later "trade.buy" is carried out and answered `game_seconds`
    // after it came; 0: at once again.
    void hold_trade_buys(double game_seconds);
    // The next `count` switches to `channel` are refused (their world entry
    // is answered 503 "ERR_CHANNEL_UNAVAILABLE").
    void refuse_switches(int channel, int count);

    // ---- Floods (sim_flood.h) ----
    // One list message of `rows` rows of `kind` to every character in the
    // world (the chat's lines: that many lines, written in one turn).
    void flood_list(SimFloodList kind, int rows);
    // `count` offers of `kind` to every character in the world, each its
    // own message with ids never sent before: all written in one turn
    // (`spread_s` 0, one burst), or one per turn of the simulator's loop
    // evenly over `spread_s` game seconds.
    void flood_offers(SimFloodOffer kind, int count, double spread_s = 0.0);

private:
    QThread thread_;
    SimServer* server_ = nullptr;  // lives on thread_
};

}  // namespace orvex::sim
