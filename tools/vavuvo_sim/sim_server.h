#pragma once

// The simulator's servers, living on the simulator's thread: one TCP port
// that serves the REST routes and hands WebSocket upgrades to the game
// world. Records are guarded by a mutex so other threads can read them.

#include <QHash>
#include <QSet>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <boost/json.hpp>
#include <array>
#include <deque>
#include <mutex>
#include <vector>

#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_buffs.h"
#include "tools/vavuvo_sim/sim_events.h"
#include "tools/vavuvo_sim/sim_flood.h"
#include "tools/vavuvo_sim/sim_hunt.h"
#include "tools/vavuvo_sim/sim_pets.h"
#include "tools/vavuvo_sim/sim_player.h"
#include "tools/vavuvo_sim/sim_progress.h"
#include "tools/vavuvo_sim/sim_reference_data.h"

namespace orvex::sim {

class SimServer : public QObject {
public:
    SimServer(SimConfig config, SimWorld world);
    ~SimServer() override;

    bool listen(quint16 port);
    quint16 port() const { return port_; }

    // Thread-safe reads of the records.
    mutable std::mutex records_mutex;
    std::vector<SimRequestRecord> requests;
    std::vector<SimFrameRecord> frames;
    int accepted = 0;
    // The address of every accepted WebSocket, in order (kept like `accepted`).
    std::vector<QUrl> accepted_urls;
    std::atomic<int> open_count{0};

    // Simulator-thread operations (GameSimulator invokes them there).
    void script(const QString& route, const SimHttpReply& reply, int times);
    void script_enter(int channel, const SimHttpReply& reply, int times);
    void set_latency(const QString& route, int ms) { latency_ms_[route] = std::max(0, ms); }
    void set_drip(const QString& route, int ms) { drip_ms_[route] = std::max(0, ms); }
    void push_text(const QString& text);
    // The accounts of the connections whose character is in the world.
    QStringList in_world_accounts() const;
    void close_all(int code, const QString& reason);
    void drop_all();
    void set_answer_pings(bool answer) { config_.answer_pings = answer; }
    void set_auto_world(bool on) { config_.auto_world = on; }
    void set_move_speed(double speed) { rules_.move_speed = speed; }
    void set_blocked(std::vector<SimArea> strips) { rules_.blocked = std::move(strips); }
    void set_vitals(qint64 hp, qint64 mp);
    // The HP of the in-world character named `name` alone (its MP kept).
    void set_hp_of(const QString& name, qint64 hp);
    // Drops the kept progress of every character (GameSimulator::forget_progress).
    void forget_progress() { progress_.clear(); }
    // The town's life (sim_town.h), changed or read by tests.
    SimTown& town() { return world_.town; }
    // Runs `fn` for every character in the world with its context.
    void for_each_player(const std::function<void(SimPlayer&, const SimContext&)>& fn);
    void set_statuses(const boost::json::array& statuses, qint64 pet_id);
    // "pet.state" of the grab pet: {"id", "active"}.
    void set_grab_pet(bool active);
    void kill_attack_pet();
    void set_pet_records_frozen(bool on);
    static constexpr qint64 GRAB_PET_ID = SimPetRules::GRAB_PET_ID;
    // The simulator's clock, game seconds (any thread: the clock is fixed
    // at construction).
    double now() const;
    // Runs `fn` after `game_seconds` of game time (real time divided by the
    // time scale), while `context` lives.
    void after(double game_seconds, QObject* context, std::function<void()> fn);
    // Copies of the in-world characters' states, by connection (guarded by
    // records_mutex; refreshed after each request they answer).
    std::map<int, SimPlayer> players;
    // Their fights (monsters, skills, progress), likewise.
    std::map<int, SimHunt> hunts;
    // Their buffs, equipment and party mates, likewise.
    std::map<int, SimGear> gears;
    // A monster placed in every in-world character's world.
    void add_monster(const SimMonsterSpec& spec);
    void add_drop(const QString& item_id, double x, double z, qint64 owner_id);
    void set_res_scroll_refusal(const QString& code);
    void kill_mate();
    void set_mate_hp(qint64 hp);
    void kill_monster(qint64 id);
    // Runs `fn` on every in-world character's hunt with its sender.
    void with_hunts(const std::function<void(SimHunt&, const SimPlayerRules::Send&)>& fn);
    void set_ignore_returns(bool on);
    void ignore_respawns(int count);
    // A teleport into another zone is followed by that zone's report
    // ("zone.init", then "world.ready") this many game seconds later.
    void set_zone_report_delay(double game_seconds) { zone_report_delay_ = game_seconds; }
    // A party member reaches the dead character and offers a resurrection
    // `after_s` game seconds from now.
    void offer_revive(const QString& from, double after_s);
    // Event areas (sim_events.h): every in-world character sent into the
    // event, its gates opened, the event ended back into the town.
    void start_event(const SimEventSpec& spec);
    void open_event_gates();
    void end_event();
    // The characters' events, likewise.
    std::map<int, SimEventArena> arenas;
    // The other players' routes, zones, channels and parties
    // (sim_others.cpp).
    void walk_route(const QString& name, const std::vector<std::pair<double, double>>& points, bool loop,
                    double pause_s);
    void start_party(const QString& leader, const QStringList& members);
    void move_other_to_zone(const QString& name, const QString& zone_id, double x, double z);
    void set_other_channel(const QString& name, int ch);
    // Floods (sim_flood.cpp): one list message of `rows` rows to every
    // character in the world; `count` offers, all in this turn
    // (`spread_s` 0) or one per turn evenly over `spread_s` game seconds.
    void flood_list(SimFloodList kind, int rows);
    void flood_offers(SimFloodOffer kind, int count, double spread_s);

private:
    struct Connection {
        int id = 0;
        QPointer<QWebSocket> socket;
        QString account;
        boost::json::object character;
        bool in_world = false;
        bool left_cleanly = false;  // "world.logout" came, or the server closed it
        // Its socket ended: nothing is sent or published for it any more,
        // and the record goes on the next turn of the event loop.
        bool gone = false;
        int channel = 1;            // the channel of its ticket
        SimPlayer player;  // the character's simulated state (sim_player.h)
        SimHunt hunt;      // its monsters and skills (sim_hunt.h)
        SimGear gear;      // its buffs, equipment and mate (sim_buffs.h)
        SimEventArena arena;  // the event it is in (sim_events.h)
        // The other players out of its view (removed from its objects).
        QSet<qint64> hidden_others;
        // Its world entry is complete (zone, gear and kept progress), so
        // "derived" records may follow.
        bool entered = false;
        // What the last "derived" record was worked out from (worn gear,
        // level, stats; empty: none sent yet).
        boost::json::object derived_inputs;
    };
    struct Ticket {
        QString account;
        boost::json::object character;
        int channel = 1;
    };

    void on_tcp_connection();
    void on_tcp_ready(QTcpSocket* socket);
    SimHttpReply handle_http(const SimHttpRequest& req, const QString& route);
    SimHttpReply on_login(const SimHttpRequest& req);
    SimHttpReply on_session(const SimHttpRequest& req);
    SimHttpReply on_characters(const SimHttpRequest& req);
    SimHttpReply on_channels(const SimHttpRequest& req);
    SimHttpReply on_enter(const SimHttpRequest& req);
    SimHttpReply on_create(const SimHttpRequest& req);
    // Whether the connection's character counts on its channel's population.
    static bool on_channel(const Connection& c);
    // The id of the channel whose role is "trader"; 0 when the list has none.
    int trader_channel() const;
    QString account_of_game_token(const QString& token) const;
    bool build_outdated(const boost::json::object* body) const;

    void on_ws_connection();
    void on_ws_text(Connection& c, const QString& text);
    void send(Connection& c, std::string_view type, const boost::json::value& data);
    std::vector<QPointer<QWebSocket>> open_sockets() const;
    // The world's answer to a character's request (walks, items, storage).
    void on_player_request(Connection& c, const QString& type, const boost::json::value* d);
    // What the rule families need of the server for connection `c`.
    SimContext context_for(const Connection& c);
    // Sends `c`'s character into a zone: "zone.init", then "world.ready".
    void send_zone(Connection& c, const boost::json::object& zone);
    // The report of the zone the character stands in after a teleport: its
    // position where its walk has taken it, the live monsters in town.
    void report_zone_after_teleport(Connection& c);
    // The "zone.init" of every re-entry of a character in the world (a
    // teleport, an event's start and end, leaving an event, a caravan's
    // change of zone) at (x, z) of `zone_id`: the character's current
    // figures, bag, storage and worn gear as its kept progress holds them,
    // and in Jangan the town's monsters as they stand (the live ones, by
    // the ids the fight knows them by), not as they first spawned.
    boost::json::object reentry_zone(Connection& c, const QString& zone_id, double x, double z);
    double zone_report_delay_ = 0.0;
    // After every change of a character: its published copy and kept
    // progress follow, and a changed "derived" record goes out.
    void publish_player(Connection& c);
    // New vitals for the character of connection `cid` (a fall to 0 ends
    // its walk where it stands).
    void set_vitals_of(int cid, Connection& c, qint64 hp, qint64 mp);
    // The character's progress and caravan kept for its next entry (once
    // its entry's own figures are in).
    void keep_progress(Connection& c);
    // "stats.update" with the "derived" record of the character's level,
    // stats and worn gear, when it differs from the last one sent.
    void send_derived(Connection& c);
    // What each character id keeps between world entries while the
    // simulator runs (sim_progress.h).
    std::map<QString, SimProgress> progress_;
    // What the world sends to one connection (nothing once it is gone).
    SimPlayerRules::Send sender_for(int connection_id);
    // Runs `then` on the connection `game_seconds` later while it is in the
    // world, then publishes its state.
    void later_for(int connection_id, double game_seconds, std::function<void(Connection&)> then);
    // Drops the published state of a connection that left the world.
    void forget_player(int connection_id);
    SimPlayerRules rules_;
    SimHuntRules hunt_rules_;
    SimBuffRules buff_rules_;
    // The world's step: chasing monsters walk and hit (a tenth of a second
    // of game time).
    QTimer world_tick_;
    double next_chatter_ = 0.0;  // when the town says its next line
    int chatter_line_ = 0;
    void world_step();
    // The other players' walks along their routes and who sees whom
    // (sim_others.cpp); part of the world's step.
    void others_step();
    bool sees(const Connection& c, const SimOtherPlayer& o) const;
    // After a "zone.init": the other players it did not list are out of view.
    void reset_view(Connection& c, const boost::json::object& zone);

    SimConfig config_;
    // Everything the world looks up (skills, items, shops, zones), from
    // config_.assets alone.
    std::unique_ptr<SimReferenceData> reference_;
    SimWorld world_;
    QTcpServer tcp_;
    QWebSocketServer ws_server_;
    quint16 port_ = 0;
    QHash<QString, std::deque<SimHttpReply>> scripted_;
    std::map<int, std::deque<SimHttpReply>> scripted_enter_;  // by channel
    QHash<QString, int> latency_ms_;                          // by route
    QHash<QString, int> drip_ms_;                             // by route
    // Accounts whose character is still being saved, until (wall seconds).
    QHash<QString, double> saving_until_;
    QHash<QString, QString> session_tokens_;  // session token -> account
    QHash<QString, QString> game_tokens_;     // account -> its one valid game token
    QHash<QString, Ticket> tickets_;          // unused world-entry tickets
    std::map<int, Connection> connections_;
    int next_connection_ = 1;
    int revive_offers_ = 0;
    // The next index of each kind of flooded offer (SimFloodOffer order).
    std::array<int, 5> flood_next_{};
    int serial_ = 0;
    qint64 next_char_id_ = 100;
};

}  // namespace orvex::sim
