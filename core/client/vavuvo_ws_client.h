#pragma once

// The game client object of the bot program: the single live store of game
// state, the request interface, and the owner of the event callback slots.
// One instance per process, created and owned by the main window.
//
// Threads. The thread that creates the client (the interface thread) owns
// every field, its own and its domain structs', except the few marked "any
// thread". The WebSocket runs on a socket thread of its own that does only
// I/O, keep-alive, framing and JSON parsing: it posts every parsed
// message, in order, to the owner thread, where `_dispatch_msg` runs. Sends
// may be posted from any thread (`_send_msg`) and go out in posting order.
//
// One rule for the callback slots: every slot runs on the owner thread.
// `log` and `set_state` may be called from any thread; called from another
// one, they post the slot call to the owner thread (in the order of the
// calls, without waiting for it) — `set_state` stores the state at once.
// The dispatcher and the requests run on the owner thread, so their slots
// fire there directly. `start` and `stop` may be called from any thread:
// `stop` returns once the session has ended and its DISCONNECTED report is
// queued; `start` from another thread hands the session start to the owner
// thread and returns without waiting for it. The interface thread never
// waits for a worker thread (only, in `stop`, for the socket thread, which
// never waits for it). Routines that spawn multi-step tasks refuse to run
// off the owner thread and log that they did.

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <deque>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/async/automation_clock.h"
#include "core/client/answer_rate_book.h"
#include "core/client/client_session.h"
#include "core/client/character_states.h"
#include "core/client/chat_lines.h"
#include "core/client/client_slots.h"
#include "core/client/log_line.h"
#include "core/client/item_identity.h"
#include "core/client/npc_walk_start.h"
#include "core/client/protection_settings.h"
#include "core/client/seen_types.h"
#include "core/client/steering_claim.h"
#include "core/net/api_routes.h"
#include "core/client/actions/potion_class_cache.h"
#include "core/client/actions/town_npc_cache.h"
#include "core/client/potion_types.h"
#include "core/client/town_supply_state.h"
#include "core/net/ws_session_options.h"
#include "core/async/task.h"
#include "core/async/task_scope.h"
#include "core/world/bot_state.h"
#include "core/world/entity_table.h"
#include "core/world/world_context.h"

namespace orvex {

namespace net {
class WsLoop;
class WsOwnerLink;
}  // namespace net

// The client's state lives in the domain structs it is made of, so every
// name stays `ws.<name>`; those that are the character's own are grouped in
// `CharacterStates`. docs/net-and-client.md lists domain, header and owners.
class VavUvoWsClient : public ClientSlots,
                       public CharacterStates,
                       public TownSupplyState,
                       public ProtectionSettings {
public:
    using Json = boost::json::value;
    using JsonObject = boost::json::object;
    using JsonArray = boost::json::array;

    // `ws_url` empty: the game's public WebSocket endpoint (a setting, see
    // GameEndpoints). No I/O, no thread until `start`.
    explicit VavUvoWsClient(QString ws_url = {});
    VavUvoWsClient(QString ws_url, net::WsSessionOptions options);
    ~VavUvoWsClient();

    VavUvoWsClient(const VavUvoWsClient&) = delete;
    VavUvoWsClient& operator=(const VavUvoWsClient&) = delete;

    // ---- Session -------------------------------------------------------------

    // Begins a session and returns at once (any thread). A URL or build that
    // is empty keeps the current one. A session still alive is stopped first
    // (on the calling thread). Called from another thread than the owner,
    // the session itself is started on the owner thread, unless a `stop` or
    // a newer `start` comes first.
    void start(const QString& ticket, const QString& ws_url = {}, const QString& build_version = {});
    // Ends the session gracefully: "world.logout", a short pause, close, then
    // waits for the socket thread (each wait at most `timeout` seconds) and
    // reports DISCONNECTED. Blocks; any thread. Reports of the stopped
    // session that arrive later change nothing but the end bookkeeping.
    void stop(double timeout = 3.0);

    // The send gate (any thread). Hands one message to the socket thread
    // ("d" left out when `data` is absent) and tells whether the frame was
    // taken: true only when it went to the open socket of the current
    // session. Otherwise nothing is posted and false comes back. A request
    // asks `requests_reach_server` before it builds or changes anything, and
    // logs its success line, arms its throttle or records what it asked for
    // only when this returned true.
    bool _send_msg(std::string_view msg_type, std::optional<Json> data = std::nullopt);
    // The gate's question: a session is up and its socket is open, so a
    // frame posted now goes out (any thread).
    bool requests_reach_server() const;
    // A session was started and not stopped: `loop` set, `is_running`, and
    // the loop not closed (any thread). True from `start` on, before the
    // socket is open: no request gates on it (the engine's session check and
    // `stop_move` use it).
    bool connected_for_requests() const;
    // No session was ever started on this client: moves and teleports act on
    // the local model (any thread).
    bool never_started() const;
    // The current session's loop handle; null before the first `start`
    // (any thread). A finished session's closed loop stays until the next.
    std::shared_ptr<net::WsLoop> loop() const;
    // The multi-step routines of the current session (town return, storage
    // walks, ...). Owner thread; every task is cancelled when the session
    // ends, is stopped or a new one starts.
    // Spawning from another thread is refused and logged.
    TaskScope& session_tasks() { return session_.tasks(); }
    // An open connection exists (the `ws` of the session): the current
    // session's socket is open and nobody has begun to close it (any thread).
    bool has_ws() const { return session_.socket_open(); }
    // The number of the current session: a new one for every start, so what
    // belongs to one connection can tell it has ended (any thread).
    std::uint64_t session_generation() const { return session_.generation(); }
    // The socket thread of the last session is still running (any thread).
    bool thread_alive() const;
    // Another character enters (or the run's first): the client's record of
    // the character starts from its defaults (`CharacterStates`, whole, and
    // the last automatic stat allocation), but for the count of zone entries
    // read, which only rises. The session under way is retired first: it is
    // the last character's, so none of its messages reaches the fresh
    // record and nothing more goes out on it (the entry ends it). The
    // stats, entities and buffs slots then hand the fresh record on. A
    // relogin or a reconnect of the same character keeps the record (the
    // entry's messages overwrite what they name). Owner thread.
    void start_for_another_character();

    // ---- Receive path (owner thread) -----------------------------------------

    // Handles one decoded server message (the dispatcher's entry point).
    // A failure leaves it (see `handle_message` for the guarded form).
    void _dispatch_msg(const Json& msg);
    // Handles one message as the session does: `_dispatch_msg` under the
    // per-message guard. A failure is logged once per message type per
    // session and the message is skipped (what it applied stays), unless
    // `fatal_message_errors` makes it end the connection. A failure of a
    // world-entry step ("hello", "zone.init", "world.ready") is never
    // skipped: the server waits for its answer, so it is logged and the
    // connection ends as dropped (1006).
    void handle_message(const Json& msg);
    // Handles the chat lines the socket thread read of a frame
    // (chat_lines.h) as their messages would be: each line to `on_chat`, in
    // order, under the same guard ("chat.recv" the type a failure names).
    void handle_chat_run(const ChatRun& run);
    // When true, a message whose handling throws ends the connection (1006)
    // instead of being logged and skipped.
    bool fatal_message_errors = false;
    // Sees every message handed to `_send_msg`, on the calling thread,
    // before it is posted (tests and tools).
    std::function<void(std::string_view type, const std::optional<Json>& data)> send_tap;

    // The automation clock (any thread): seconds since the epoch as the wall
    // clock read when the client was made, advanced by the monotonic clock
    // since (both sources injectable through the session options). Every
    // time stamp for rate limits, locks, cooldowns, queues and walks of the
    // client, the dispatcher and the engine comes from it; a wall-clock step
    // does not move it.
    double now() const { return clock_.now(); }
    // The bound on automatic answers to offers (revive offers here; party
    // invitations, applications and the taxi's trade acceptance on the
    // pages), on `now()`. Owner thread.
    AnswerRateBook answer_book;
    // The arrival lines of invitations and applications, which any player
    // can send at will: a few a minute each.
    LineBudget invite_lines{5, 60.0};
    LineBudget application_lines{5, 60.0};
    // The world-model view of this client's state (owner thread).
    WorldContext world_context();
    // Logs "[!] <text>" the first time `key` is reported in this session
    // (server values of an unexpected kind).
    void report_fault(const QString& key, const SourceText& text);
    // A death the world reports of object `id` (a death message, a lethal
    // hit, the experience of a kill): booked here, in the order the
    // messages come, before the loss is reported on, so a monster seen
    // alive again between two deaths under one id counts twice even
    // inside one frame. Calls `on_kill_counted` at its first booking; the
    // player's own ids are never a kill.
    void count_monster_death(qint64 id);
    // The world entry the last "world.ready" made: the first of the
    // program's run, a later session's or another zone of the same
    // session. The auto start's line asks for the run's first.
    bool in_first_world_session() const;
    // Whether the error handling gives this refusal to the hunt (owner
    // thread): an attack-target code (ERR_RANGE, ERR_INVALID_TARGET,
    // ERR_TARGET_DEAD, ERR_DEAD), or a cast-feedback tag within the
    // attribution window after the last cast request, taken at `at`
    // (automation clock).
    bool error_taken_by_hunt(const JsonObject& data, double at) const;

    // ---- Operations of the action subsystems used by the dispatcher ---------

    // Folds skills (a map of key to level, or a list of keys and records)
    // into `stats.skills`, keeping the higher level.
    void _ingest_skills(const Json& raw);
    // Folds masteries into `stats.masteries`: a map replaces each level it
    // names, a list keeps the higher level.
    void _ingest_masteries(const Json& raw);
    // Asks the server to raise a mastery by one level ("mastery.raise",
    // "mastery.up"); nothing without a running session. True when both
    // frames of the pair reached the open socket.
    bool raise_mastery(const QString& mastery_id);
    // Asks the server to learn a skill or raise it one level ("skill.learn",
    // "skill.up"); an empty group id counts as none. True as for
    // `raise_mastery`.
    bool learn_skill(const QString& skill_id, const std::optional<QString>& group_id = std::nullopt);
    // Spends the unspent stat points by `auto_stat_mode` (one
    // "stats.allocate"); nothing unless `auto_stat_enabled`.
    void _check_auto_stat();
    // The event record after a zone load: marks event zones active and
    // resets the event part when the character has left one.
    void _sync_event_state_from_zone(const QString& zone_id);
    // Zone key -> event id of the event zones the game names, in the
    // game's order (event_state_sync.cpp); the event AI reads it too.
    static const std::array<std::pair<std::string_view, std::string_view>, 10> EVENT_ZONE_TO_ID;
    // The event record after a message of the event family `t` (data `d`);
    // never fails on server data, logs nothing, fires nothing.
    void _sync_event_state_from_packet(const QString& t, const JsonObject& d);

    // ==== Chat, party and devil's spirit services ============================
    // Used by the chat, party and berserk message families; defined in
    // core/client/actions/chat_i18n.cpp, party_distances.cpp, party_match.cpp and
    // berserk_devil.cpp. Owner thread.

    // Sends a chat line: "chat.whisper" to `target` for the channel
    // "whisper", else "chat.send" to the normalised channel ("local" when
    // empty). Nothing without a connection or for a whisper without target;
    // true when the frame went out.
    bool send_chat(const QString& channel, const QString& text, const QString& target = {});
    // The English template of a message key (the key itself when none is
    // known) with each "{name}" of the record `params` replaced, in the
    // record's order, by the text of its value. Plain text replacement:
    // nothing in a template or a value is ever read as a format.
    QString _resolve_chat_i18n(const QString& key, const Json* params = nullptr);
    // The templates, loaded on first use (reference_data.h); absent before.
    std::optional<JsonObject> _chat_i18n_map;
    // Writes "distance" (metres, one decimal; 0 for the player, null when
    // never located) and, when found through a live object, "entityId" into
    // every party member record. Never fails.
    void _enrich_party_member_distances();
    // Party matching requests ("party.match" with an "op"). Each logs its
    // line only when the request reached the server, and says whether it
    // did; otherwise it sends and logs nothing.
    // Levels are limited to 1..80 with the maximum at least the minimum; an
    // unknown race counts as "both". `purpose` and the sharing flags are
    // accepted and not sent.
    bool register_party_match(const QString& title, int min_lvl, int max_lvl,
                              const QString& purpose = QStringLiteral("hunt"), bool exp_share = true,
                              bool item_share = true, const QString& race_req = QStringLiteral("both"));
    bool unregister_party_match();
    bool request_party_match_list(int page = 1);
    // Ends the board subscription.
    void unsubscribe_party_match();
    bool join_party_match(const Json& party_id);
    // An id that is empty after trimming sends nothing.
    bool respond_party_application(const QString& applicant_char_id, bool accept = true);
    // Applies a devil's spirit record to the devil fields of `stats`.
    void _ingest_devil_payload(const JsonObject& d);
    // Berserk and devil's spirit requests (berserk_devil.cpp): true when the
    // request reached the server; false when it could not or, for the first
    // two, within 2 s of the previous request of the same state (only a
    // request that left arms that throttle).
    bool activate_berserk();
    bool activate_devil();
    bool activate_devil_ignore();
    // Live monsters within 22 m (or the target at any distance) and the
    // tiers among them ("champion", "giant", "party_normal", ...).
    struct MobScan {
        int attackers = 0;
        QSet<QString> tiers;
    };
    MobScan _classify_nearby_combat_mobs() const;
    // One panel's rules (crowd, readiness, tiers) against a scan.
    bool _matches_rules(const JsonObject& cfg, const MobScan& scan) const;
    // The skills tab's automatic berserk and devil's spirit decision: one
    // scan, then each state's own conditions and rules; an empty record is off.
    void evaluate_berserk_and_devil(const JsonObject& zerk_cfg, const JsonObject& devil_cfg);
    // A server time in seconds (milliseconds above 1e11 are divided by
    // 1000); 0.0 for a value that does not convert.
    static double _to_sec(const Json* value);

    // ==== End of chat, party and devil's spirit services =====================

    // ---- Log and state (any thread) ------------------------------------------

    // Hands the line to `on_log`, else prints "[WS] " + its Turkish form to
    // stdout. Secrets are masked first and a text longer than MAX_LOG_LINE
    // characters (server texts can be of any size) is cut there, ending in
    // "…": the template and each argument (safe_log_text).
    void log(const SourceText& msg) const;
    static constexpr qsizetype MAX_LOG_LINE = orvex::MAX_LOG_LINE;
    // Stores the state, then calls `on_state_change` (every call).
    void set_state(BotState new_state);

    // ---- Connection and session fields ----------------------------------------

    QString ws_url;
    std::optional<QString> ticket;
    std::atomic<bool> is_running{false};  // any thread
    // The bytes of every frame received and sent since construction, as
    // the socket's thread posts them (interface thread).
    std::uint64_t bytes_received = 0;
    std::uint64_t bytes_sent = 0;
    std::atomic<BotState> state{BotState::DISCONNECTED};  // any thread; change through set_state
    int proto_version = 10;
    QString build_version = QString::fromLatin1(net::BUILD_VERSION.data(), qsizetype(net::BUILD_VERSION.size()));
    std::atomic<bool> _manual_stop{false};    // any thread
    std::atomic<int> last_close_code{0};      // any thread
    // The last session was refused before it started (an insecure address,
    // a failed TLS handshake), so reconnecting cannot help; it still ended
    // as 1006. Cleared by `start`. The reason names the refusal, secrets
    // masked (owner thread; empty unless the flag is set).
    std::atomic<bool> last_end_permanent{false};  // any thread
    SourceText last_end_permanent_reason;
    std::atomic<double> _last_rx_ts{0.0};     // any thread
    // Unknown message types logged this session (bounded, see SeenTypes).
    SeenTypes _unknown_seen;

    // ==== Character actions ===========================================================
    // Movement, combat, consumables, skills, items, town return and storage.
    // Declared here, defined in core/client/actions/ws_actions_*.cpp. All run on the
    // owner thread. Requests never throw. Each passes the send gate
    // (`requests_reach_server`, `_send_msg`): when its frame cannot reach
    // the server it sends nothing, changes nothing and logs a "[-]" line or
    // returns, as each says.

    // Motion interpolation (ws_actions_move.cpp): puts the player and every
    // moving entity where its motion says it is now and drops finished
    // motions. Returns (player moved or its motion ended, an entity moved).
    std::pair<bool, bool> tick_motions();
    // Whether the character or any object still has a motion to follow:
    // false once the tick that ends the last one has run.
    bool anything_moving() const;

    // Potion classification and bag look-up (ws_actions_potion.cpp).
    static QString _normalize_pot_text(const QString& s);
    // (kind, display name) of one bag record; kind empty when none applies.
    static std::pair<QString, SourceText> classify_potion(const Json& it);
    static std::pair<QString, SourceText> classify_potion_record(const JsonObject& rec);
    PotionTable get_potions_in_bag() const;
    // Calls each(slot, quantity, class) for every classified bag record
    // with a slot and a quantity above 0, in ascending slot order.
    template <class F>
    void scan_bag_consumables(F&& each) const;
    // The same scan over a bag value of either shape (a map keyed by slot,
    // or a list), sharing the classification cache and the quantity rule;
    // `on_bad_count` hears of each stack whose count is no whole number.
    template <class F>
    void scan_bag_value(const Json& bag, F&& each, const std::function<void()>& on_bad_count) const;
    // The bag value's consumables by kind; a count that does not read is
    // skipped and reported once per session (report_fault).
    PotionTable potions_of_bag(const Json& bag);
    // The same scan for callers in other files.
    using ConsumableVisitor = std::function<void(int slot, std::int64_t qty, const PotionClass& c)>;
    void visit_bag_consumables(const ConsumableVisitor& each) const;
    static int _potion_tier_rank(const QString& item_id);
    // The bag slot of the best item of `pot_type`: `preferred_slot` when a
    // candidate lies there, else the highest tier, then the lowest slot.
    // `only_grain`: true grains only, false no grains, unset both.
    std::optional<int> find_best_potion_slot(const QString& pot_type, int preferred_slot = -1,
                                             std::optional<bool> only_grain = std::nullopt,
                                             const QString& filter_substr = {}) const;
    // The same choice over a table already scanned.
    static std::optional<int> best_potion_slot(const PotionTable& table, const QString& pot_type, int preferred_slot,
                                               std::optional<bool> only_grain, const QString& filter_substr);
    // After the bag was stored: best HP / MP potions (no grains) into
    // `hp_pot_slot` / `mp_pot_slot`, each only when one is found.
    void _auto_detect_pot_slots(const Json& bag);
    mutable PotionClassCache potion_classes_;
    // Automatic potion, grain and pill use by the protection thresholds;
    // the dispatcher calls it after every "vitals.update".
    void _check_auto_pot();


    // Movement and combat requests (ws_actions_move.cpp). Coordinates must
    // be finite. Before any session was started (`never_started`) `move_to`
    // and `teleport_to_preset` act on the local model alone; after one, a
    // move or teleport that cannot reach the server sends nothing, changes
    // nothing and logs one "[-]" line. A cast records itself (`_last_cast_info`,
    // `cast_lock_until`) and a click (`_last_move_click`, the heading) only
    // when it left. `move_to` answers whether the character is on its way:
    // the click left, or it repeats the move under way; false when it could
    // not go out (a coordinate that is no number, no connection).
    bool move_to(double x, double z);
    // The same with numbers or numeric text; anything else is logged.
    void move_to(const Json& x, const Json& z);
    void stop_move();
    // `px`, `pz`: the preset's arrival point, used only offline. True when
    // the request went out (or, offline, the local model moved).
    bool teleport_to_preset(const QString& preset_id, std::optional<double> px = std::nullopt,
                            std::optional<double> pz = std::nullopt);
    void attack_target(qint64 target_id);
    void cast_skill(const QString& group_id, std::optional<qint64> target_id = std::nullopt,
                    std::optional<double> target_x = std::nullopt, std::optional<double> target_z = std::nullopt);

    // Item requests (ws_actions_items.cpp). A slot is a bag index, an
    // equipment slot name ("weapon", "shield", "slot_ring_l", ...) or a
    // reference record {"c", "i"}. An unknown name, or a record without
    // both keys, sends nothing and is logged. `equip_item` and
    // `unequip_item` tell whether their request reached the server.
    static std::optional<JsonObject> _normalize_container_slot(const Json& slot_val,
                                                               const QString& default_container = QStringLiteral("bag"));
    // A negative slot uses the best item of `pot_type` ("hp" when empty).
    void use_item(int slot, const QString& pot_type = {});
    void pickup_item(qint64 drop_id);
    void move_item(const Json& from_slot, const Json& to_slot);
    bool equip_item(int bag_slot, const Json& target_equip_slot = Json(0));
    bool unequip_item(const Json& equip_slot, int target_bag_slot);
    void drop_item(int slot);
    // "inv.autostack" through the send gate (the bag's pack and sort; the
    // dispatcher asks for it itself at every world entry). Marks the pack
    // asked (`pack_asked_at`) when it went out.
    void sort_inventory();
    bool send_pack_request();

    // Weapon and shield swaps for skills, bag matching (ws_actions_gear.cpp).
    static const std::array<std::string_view, 14> WEAPON_TYPE_PREFIXES;
    static const std::array<std::string_view, 9> TWO_HANDED_WEAPON_TYPES;
    // (item id, weapon type) of the worn main weapon; two empty texts when none.
    std::pair<QString, QString> get_equipped_weapon_info() const;
    // Wears a weapon of one of the "|"-joined types, or the item with that
    // id; a two-handed one first moves a worn shield into a free bag slot
    // (one request per call). True when a move reached the server.
    bool equip_weapon_for_skill(const QString& required_wtype = {}, const QString& target_item_id = {});
    bool is_two_handed_weapon(const QString& item_id = {}, const QString& weapon_type = {}) const;
    // The lowest free bag index (capacity "bag_capacity", else 96).
    std::optional<int> find_empty_bag_slot() const;
    // (item id, a shield is worn).
    std::pair<QString, bool> get_equipped_shield_info() const;
    struct BagMatch {
        int slot = 0;
        QString item_id;
        QString name;
        bool operator==(const BagMatch&) const = default;
    };
    // A shield from the bag the character may wear, preferring `target_item_id`.
    std::optional<BagMatch> find_usable_shield_in_bag(const QString& target_item_id = {}) const;
    // Wears a shield unless one (the target, when given) is worn already;
    // true when the request reached the server.
    bool equip_shield_for_skill(const QString& target_item_id = {});
    // An exact id match wherever it lies, else the last item whose id
    // starts with one of `prefixes`.
    std::optional<BagMatch> find_bag_slot_matching(const QString& exact_id = {}, const QStringList& prefixes = {}) const;

    // Town return, respawn and revive (ws_actions_town.cpp).
    // `method`: "auto", "scroll" or "teleport"; empty: `return_method`.
    // One return runs at a time: a call while one is under way is logged
    // and ignored.
    void return_to_town(const QString& method = {});
    void respawn_in_town();
    // `offer_id` unset: the last offer received.
    bool respond_revive(bool accept = true, const std::optional<Json>& offer_id = std::nullopt);  // true: the answer left
    // (slot of the first resurrection scroll, total count of them).
    std::pair<std::optional<int>, int> find_res_scroll_slot() const;
    bool use_res_scroll();
    // Gear, bag and town queries.
    struct TownRect {
        std::string_view city;
        double x_min, x_max, z_min, z_max;
    };
    static const std::array<TownRect, 5> TOWN_SAFE_RECTS;
    void repair_all_gear(const QString& npc_id);
    bool is_in_town() const;
    // Capacity ("bag_capacity", else "capacity", else 32) minus used slots.
    int get_bag_free_slots() const;
    // (lowest durability percent of the worn pieces, that piece's name).
    std::pair<double, std::optional<QString>> get_min_equip_durability_pct() const;
    // The same from the worn pieces alone, the broken-gear flag left aside.
    std::pair<double, std::optional<QString>> equip_durability_pct() const;

    // Storage keeper look-up and storage operations (ws_actions_storage.cpp).
    struct StorageNpc {
        QString npc_id;
        QString name;
        double x = 0.0;
        double z = 0.0;
        double range = 0.0;
        bool operator==(const StorageNpc&) const = default;
    };
    static const std::array<StorageNpc, 5>& STORAGE_NPCS();
    StorageNpc get_nearest_storage_npc() const;
    struct StorageDistance {
        bool is_in_range = false;
        QString npc_id;
        QString npc_name;
        double wx = 0.0;
        double wz = 0.0;
        double rng = 0.0;
        double dist = 0.0;
    };
    StorageDistance check_storage_npc_distance() const;
    // Each operation walks to the keeper when allowed and out of range, then
    // "exch.open", the operation, "exch.close". Operations of a session run
    // one at a time in the order asked; stop and the session's end cancel
    // them (with one line for what was left). Nothing is queued while
    // requests cannot reach the server, and a frame refused on the way ends
    // the operation and drops the ones queued after it. `target_slot` is
    // accepted and not sent.
    //
    // An item operation knows its item by what it is (`items::PieceRef`:
    // the record it was chosen by, the slot and the stack seen then; the
    // slot forms take it from the bag or storage as it is at the call). It
    // looks for that piece again before its walk, after it and just before
    // its request, and sends for the slot that holds it then, never more
    // than its stack holds; not found, the job is dropped with one line
    // saying nothing was moved. A slot that held nothing at the call is
    // sent as given (the server decides). From the exchange's open until
    // the request's answer (a storage report, a refusal of the storage's
    // family, or ANSWER_CHECKS checks) the claim holds her still: the hunt
    // does not even answer a hit by a step. `report` hears how the job
    // ended, with the line it logged.
    NpcWalkStart deposit_to_storage(int bag_slot, qint64 qty = 1, std::optional<int> target_slot = std::nullopt,
                                    bool is_guild = false, bool allow_walk = true);
    NpcWalkStart withdraw_from_storage(int bank_slot, qint64 qty = 1, bool is_guild = false, bool allow_walk = true);
    NpcWalkStart deposit_piece(const items::PieceRef& piece, qint64 qty, bool is_guild = false, bool allow_walk = true,
                               NpcJobReport report = {});
    NpcWalkStart withdraw_piece(const items::PieceRef& piece, qint64 qty, bool is_guild = false,
                                bool allow_walk = true, NpcJobReport report = {});
    NpcWalkStart deposit_storage_gold(qint64 amount, bool is_guild = false, bool allow_walk = true,
                                      NpcJobReport report = {});
    NpcWalkStart withdraw_storage_gold(qint64 amount, bool is_guild = false, bool allow_walk = true,
                                       NpcJobReport report = {});
    // The answer a job waits for after its request: ANSWER_CHECKS checks,
    // the first AFTER_REQUEST_S after the request, then ANSWER_CHECK_S apart.
    static constexpr double AFTER_REQUEST_S = 0.3;
    static constexpr double ANSWER_CHECK_S = 0.25;
    static constexpr int ANSWER_CHECKS = 20;
    NpcWalkStart open_storage(bool is_guild = false);
    // A walk to a town NPC (a storage operation or a shop sale) is under
    // way: it steers the character until it ends (each walk has its bound).
    bool npc_walk_under_way() const { return npc_walk_running_; }

    // The one owner of the character's movement and actions outside the
    // hunt (core/client/steering_claim.h): an empty token when another owner
    // holds it. The hunt's steering steps wait while anybody holds it. The
    // end of the connection releases every claim. Owner thread.
    SteeringToken claim_steering(SteeringKind kind, const QString& label = {},
                                 double bound = std::numeric_limits<double>::infinity()) {
        return steering_.claim(kind, label, bound);
    }
    std::optional<SteeringOwner> steering_owner() { return steering_.owner(); }
    // The window's channel switch ends one session and begins the next on
    // purpose: while it runs, the owner of the claim (the caravan that asked
    // for the trader channel) keeps it across, and no other start takes the
    // wheel in the gap.
    void keep_steering_across_switch(bool keep) { keep_steering_across_switch_ = keep; }
    // The zone changed under the walks: the NPC walk under way and the ones
    // queued behind it end with one line (their points lie in the old zone),
    // and their claim with them.
    void end_npc_walks_for_zone_change();

    // Navigation used by the actions; the navigation store plugs in here
    // (attach_navigation, core/nav/attach_navigation.h).
    // Route of (x, z) waypoints from a start to an end (`py`: start height),
    // awaited by the NPC walks (storage, shop sale); unset or empty: no route (walks go
    // straight). Tests give a function that returns a coroutine function's
    // task (never a lambda coroutine).
    std::function<Task<std::vector<std::pair<double, double>>>(double sx, double sz, double ex, double ez, double py)>
        path_finder;
    // Navigation zone key of a ground position; unset: by x alone.
    std::function<QString(double x, double z)> zone_for_coords;
    // Whether a straight walk from (sx, sz) to (ex, ez) keeps clear of
    // walls (`py`: start height); the NPC walks leave a turning point early
    // only then. Unset: every straight walk counts as clear.
    std::function<bool(double sx, double sz, double ex, double ez, double py)> walk_line_clear;
    // The pauses of multi-step actions; unset: real timers. Tests give a
    // function that forwards to a coroutine function (never a lambda
    // coroutine).
    std::function<Task<>(double seconds)> action_pause;

    // ==== End of character actions =====================================================

    // ==== Job, caravan trade, alchemy and social state ===================================
    // Defined in core/client/actions/job_state.cpp and social_state.cpp; the
    // message branches that use them are core/client/dispatch/dispatch_job.cpp,
    // dispatch_caravan.cpp, dispatch_trade_run.cpp and dispatch_alchemy_social.cpp.
    // All run on the owner thread.

    // Merges one job record into the job fields of `stats`: job kind, suit
    // state, alias, level, rank, experience and the job-change wait, the
    // wait measured against `server_now` (seconds or milliseconds since the
    // epoch; absent or unreadable: the local clock). Calls no slot. A level,
    // rank or experience that is no integer throws ConversionError, after
    // the fields before it were written.
    void _ingest_job_payload(const JsonObject& d, const Json* server_now = nullptr);
    // The stored form of a job word: lower-cased and trimmed ("" for an
    // empty word); `job_title` (core/world/world_ops.h) shows it.
    static QString job_type_label(const QString& word);

    // Keeps `friends_list` and `block_list` in step with one social message
    // ("friend.list", "friend.add", "friend.update", "friend.remove",
    // "block.list", "block.add", "block.remove"); other types change nothing.
    void _sync_social_state(std::string_view t, const JsonObject& d);
    // Social requests. The lists change only when the server answers. A
    // name is taken as text and trimmed; an empty name sends nothing, and
    // nothing is sent without a connection.
    void request_friends_list();
    void request_block_list();
    void add_friend(const Json& name);
    void remove_friend(const Json& name);
    void block_player(const Json& name);
    void unblock_player(const Json& name);

    // Alchemy requests (alchemy_requests.cpp). Nothing is sent without a
    // connection. A bag position (target, elixir, powder, stone) that is no
    // integer throws ConversionError before anything is sent.
    // The target slot: {"c": "equip", "i": key} when `source` is the text
    // "equip" (any case; the key an integer when it is all digits), else
    // {"c": "bag", "i": the slot as an integer}.
    static JsonObject _make_alchemy_ref(const Json& source, const Json& slot_or_key);
    // "item.enhance" with the elixir and, when `powder_slot` is given and
    // not negative, the lucky powder.
    void enhance_item(const Json& source, const Json& slot_or_key, const Json& elixir_slot,
                      const Json& powder_slot = nullptr);
    // "item.enhance" with an Advanced Elixir as the elixir.
    void apply_advanced_elixir(const Json& source, const Json& slot_or_key, const Json& adv_slot);
    // "stone.apply" with a stone from the bag.
    void apply_stone(const Json& source, const Json& slot_or_key, const Json& stone_slot);

    // ==== End of job, caravan trade, alchemy and social state ============================

    // ==== Chat, shop, guild, party, event, quest, bag, job and caravan requests =========
    // One source file per family in core/client/actions/: shop_requests.cpp,
    // guild_requests.cpp, party_requests.cpp, event_requests.cpp,
    // quest_requests.cpp, bag_sales.cpp, shop_sale.cpp (with the table in
    // town_npcs.cpp), job_requests.cpp, caravan_requests.cpp; `allocate_stat`
    // in auto_stat.cpp; `find_mount_scroll_slot` is the bag's
    // (inventory_state.h). Owner thread. Every request goes through one send
    // point (actions/request_support.h), the send gate: when the frame is not
    // taken nothing is sent, no state changes and only a request's own "[-]"
    // line is written; a success line follows a taken frame. Never throw. Ids the server gave are
    // taken as `const Json&` and sent unchanged (number or text).
    // Multi-step requests are tasks on `session_tasks()`: stop, the
    // session's end and a new start cancel them; before each of its sends a
    // task tests the connection again and ends when it is gone.

    // NPC shops, gift shop, item mall and wallet (shop_requests.cpp). A
    // required text that is empty sends nothing.
    void request_shop_info(const QString& npc_id = QStringLiteral("npc_gift_shop"));
    // "shop.buy" with the quantity kept within 1..50 at "npc_gift_shop",
    // 1..10000 elsewhere (0 counts as 1).
    void buy_gift_shop_item(const QString& item_id, qint64 qty = 1,
                            const QString& npc_id = QStringLiteral("npc_gift_shop"));
    // "exch.open" with an empty record: the server answers with the wallet.
    void request_mall_balance();
    // A task: 1..50 "mall.buy", 0.28 s apart, then 0.25 s later "exch.open".
    // Each purchase carries a new purchase id (8 secure random bytes).
    void buy_mall_item(const QString& item_id, qint64 qty = 1);
    // A task: "premium.buy", then 0.25 s later "exch.open".
    void buy_mall_premium(const QString& tier);

    // Guild queries and management (guild_requests.cpp). Data keys in the
    // server's order; names, messages and intros trimmed, the notice not.
    // Each management request tells whether its frame went out.
    // Refreshes the guild panel from `guild_state` (also offline), then
    // asks for the log page 0 in a guild, else the directory page 0.
    void guild_query_info();
    void guild_query_log(int page = 0);
    void guild_query_rankings();
    void guild_query_directory(const QString& search = {}, int page = 0);
    // The own applications (and, in a guild, the incoming ones); sent with
    // or without a guild.
    void guild_query_apps();
    // A null id sends nothing.
    bool guild_apply(const Json& guild_id, const QString& message = {});
    bool guild_apply_cancel(const Json& guild_id);
    bool guild_apply_respond(const Json& target_id, bool accept);
    bool guild_set_recruit(bool applications_open, const QString& intro = {});
    // An empty trimmed name sends nothing.
    bool guild_create(const QString& name);
    bool guild_invite(const QString& char_name);
    // Sent also with a null id; once sent, the invitations of that guild id
    // are forgotten.
    bool guild_respond_invite(const Json& guild_id, bool accept);
    bool guild_leave();
    bool guild_disband();
    bool guild_kick(const Json& target_id);
    // An empty rank sends nothing.
    bool guild_set_rank(const Json& target_id, const QString& rank);
    bool guild_transfer(const Json& target_id);
    // The member's whole permission mask.
    bool guild_set_perms(const Json& target_id, qint64 perms);
    // Sent as written (not trimmed; an empty notice clears it).
    bool guild_set_notice(const QString& text);

    // Party requests (party_requests.cpp) and the taxi's trade replies
    // (player_trade.cpp, sharing the trade page's senders; no line). Each
    // says whether its frame went out.
    // `title` is accepted and not sent. `create_party` and
    // `respond_party_invite` say whether their frame went out.
    bool create_party(bool exp_share = true, bool item_share = true, const QString& title = {},
                      bool members_can_invite = true);
    // Leaves the party state at once (also offline), then "party.leave".
    void leave_party();
    // The id as text; null or empty text sends nothing.
    bool kick_party_member(const Json& member_id);
    void promote_party_leader(const Json& member_id);
    // A task (`_do_invite`): outside a party "party.create" first and a
    // 0.35 s pause, then "party.invite" by character id (all digits) or by
    // the name of a player around the character. Objects of a known kind
    // other than player are never taken; an empty or blank target, or a
    // name nobody around has, logs the skip line and invites no one (an
    // empty target before any party is created).
    // `on_outcome` (may be empty) hears once whether "party.invite" went
    // out: false when offline, skipped or ended before sending.
    void invite_party(const Json& target_name_or_id, std::function<void(bool)> on_outcome = {});
    bool respond_party_invite(const Json& party_id, bool accept = true);
    bool respond_p2p_trade(bool accept);
    // `revision` 0: an empty record; else {"rev": revision}, the window
    // revision the caller checked, so a window changed since is refused.
    bool approve_p2p_trade(qint64 revision = 0);
    bool confirm_p2p_trade(qint64 revision = 0);
    bool cancel_p2p_trade();

    // Events, world uniques and the PvP cape (event_requests.cpp).
    void request_event_list();
    void request_unique_status();
    void go_unique_activity(const QString& monster_id = {});
    // An empty name is "ctf"; a name of blanks is sent empty.
    void register_event(const QString& event_name = QStringLiteral("ctf"), bool cancel = false);
    void leave_event();
    void join_guild_boss();
    // "int" for the word int (any case, trimmed), else "str".
    void choose_solo_unique_room(const QString& room = QStringLiteral("str"));
    void enter_event(const QString& event_id = QStringLiteral("zealot_hideout"));
    void revive_in_event();
    void interact_event_flag(const QString& action = QStringLiteral("take"), const QString& flag_id = {});
    void set_pvp_cape(bool enable = true, const QString& colour = QStringLiteral("white"));
    void cancel_pvp_cape_bar();
    void revive_pvp_cape(const QString& mode = QStringLiteral("here"));
    // Null: every chest ({"all": true}); else {"id": the id unchanged}.
    void claim_chest(const Json& chest_id = Json(nullptr));

    // Quests (quest_requests.cpp). A quest id goes out as trimmed text; an
    // id that is not set (null, false, 0, empty text) sends nothing.
    // A task: "quest.catalog", 0.12 s, "quest.state".
    void request_quests();
    void accept_quest(const Json& quest_id);
    void claim_quest(const Json& quest_id);
    void abandon_quest(const Json& quest_id);

    // The seal rule and bag item requests (bag_sales.cpp). Sealed: the
    // record's seal word, else the definition's seal word or a "seal of"
    // name, is a seal tier, or the id ends in a seal suffix. Any thread.
    static bool is_seal_item(const QString& item_id = {}, const JsonObject* item_dict = nullptr);
    // The bag record at `slot` (list position or map key), or null.
    const JsonObject* bag_record_at(int slot) const;
    // "inv.sell" (with a fresh nonce) or, with `npc_id`, "shop.sell". Refused
    // with a line when the given id with the record is sealed or the record
    // found at the slot is sealed on its own: "shop.sell" names only the
    // slot, so a stale id never sells what now lies there.
    void sell_inventory_item(int bag_slot, qint64 qty = 1, const QString& item_id = {}, qint64 plus = 0,
                             const QString& npc_id = {});
    void sell_shop_item(int slot, qint64 count = 1, const QString& npc_id = {});
    // `qty`: the size of the new stack (at least 1).
    void split_inventory_item(int bag_slot, qint64 qty, const QString& item_id = {});
    // "shop.buy" with "count", the values unchanged.
    void buy_shop_item(const QString& npc_id, const QString& item_id, qint64 count = 1);

    // Selling at the nearest shop NPC (shop_sale.cpp; table in town_npcs.cpp).
    struct ShopNpcInfo {
        std::string_view npc_id;
        std::string_view name;
        double x = 0.0;
        double z = 0.0;
        double range = 0.0;
        bool operator==(const ShopNpcInfo&) const = default;
    };
    // The city shop NPCs, five cities of five, each block led by its potion
    // seller (rows 0, 5, 10, 15, 20: the fallback when none is in view).
    static const std::array<ShopNpcInfo, 25> SHOP_NPCS;
    // The nearest live shop NPC (an object of a known kind other than NPC
    // never counts; its position replaces the row's), else the nearest
    // potion seller of the table.
    ShopNpcInfo get_nearest_shop_npc() const;
    // The nearest shop NPC and the ground distance to it.
    StorageDistance check_shop_npc_distance() const;
    // Sells a bag stack at the nearest shop NPC, walking there first when
    // out of range and allowed (`npc_id` given: no walk). Refused at once
    // offline or for a sealed stack; runs in the NPC-walk queue with the
    // storage operations, one walk at a time. The sale is sent after the
    // walk whether or not the character arrived, for the slot that holds
    // the stack chosen then (found by what it is, as the storage jobs do;
    // gone: dropped with one line), and the claim holds her still until its
    // answer (the stack leaving its slot, a shop's refusal, or the bound).
    NpcWalkStart sell_at_shop_npc(int bag_slot, qint64 qty = 1, const QString& npc_id = {}, bool allow_walk = true);
    NpcWalkStart sell_piece_at_shop_npc(const items::PieceRef& piece, qint64 qty, const QString& npc_id = {},
                                        bool allow_walk = true, NpcJobReport report = {});

    // Job requests (job_requests.cpp).
    // Starts the local suit cast, then a task: "move.stop" and 0.25 s while
    // moving, then "job.activate".
    void set_job_mode(bool active);
    void cancel_job_cast();
    void refresh_job_info();
    void leave_job();
    void register_job(const QString& job_type, const QString& alias);
    // A task: "job.activate" off and 0.5 s with the suit on, "job.leave" and
    // 0.7 s, then "job.register" unless a refusal came within the pause.
    void change_job(const QString& job_type, const QString& alias);

    // Stat points (auto_stat.cpp): {"str", "int"} as given; once the frame
    // went out and the total is above 0, the points are spent locally
    // ahead of the server's stats update.
    void allocate_stat(qint64 str_val = 0, qint64 int_val = 0);

    // Caravan trade and supply purchase (caravan_requests.cpp). Ops are
    // trimmed and lower-cased; quantities at least 1.
    void trade_transport(const QString& op);
    void trade_open_shop(const QString& npc_id);
    void trade_buy(const QString& good_id, qint64 qty = 1);
    void trade_deliver(const QString& npc_id);
    void trade_walk(const QString& op = QStringLiteral("start"));
    void trade_pick(const QString& drop_id);
    void caravan_deposit(qint64 amount);
    void buy_supply_item(const QString& npc_id, const QString& item_id, qint64 qty = 20);

    // ==== End of chat, shop, guild, party, event, quest, bag, job and caravan requests ==

    // ==== Town supply trip, town NPCs, mounts and pets ==================================
    // core/client/actions/town_npcs.cpp (tables and look-ups), town_supply.cpp
    // (bag counts), town_loop.cpp (the trip and its return walk), mount_pet.cpp.
    // Owner thread. Requests go through the one send point
    // (actions/request_support.h): nothing is sent, changed or reported as
    // done unless the frame went out.

    // Town NPCs of the supply cities (role -> npc id, in the order potion,
    // stable, smith); a city is named by its two-letter prefix.
    struct CityNpcs {
        std::string_view city;
        std::array<std::pair<std::string_view, std::string_view>, 3> roles;
    };
    static const std::array<CityNpcs, 5> CITY_SHOP_NPCS;
    // Other texts (codes, full and short display names, lower case) by which
    // each NPC of CITY_SHOP_NPCS shows up among the objects; unused places
    // of `alt` are empty. The NPC shop tab matches live NPCs with them.
    struct NpcAliasRow {
        std::string_view npc_id;
        std::array<std::string_view, 4> alt;
    };
    static const std::array<NpcAliasRow, 15> NPC_MATCH_ALIASES;
    // The alias row of an id (lower case), or null.
    static const NpcAliasRow* npc_aliases_of(std::string_view npc_id);
    // Words that betray an NPC of a role in any of its texts.
    struct RoleKeywords {
        std::string_view role;
        std::array<std::string_view, 3> words;
    };
    static const std::array<RoleKeywords, 3> NPC_ROLE_KEYWORDS;
    // The map file's shop label of each role, and the town name (as the map
    // file spells it, lower case) of each city prefix.
    struct RoleLabel {
        std::string_view role;
        std::string_view label;
    };
    static const std::array<RoleLabel, 3> SHOP_LABEL_BY_ROLE;
    struct CityTown {
        std::string_view city;
        std::string_view town;
    };
    static const std::array<CityTown, 5> CITY_TOWN_NAMES;
    // The city of the current zone by the words of its id; "wc" when none.
    QString _detect_city_prefix() const;
    // The object standing for a town NPC: by id or alias (exact), then by
    // model key or alias anywhere in its texts, then by the words of `role`
    // (exactly as CITY_SHOP_NPCS spells it); the earliest object wins
    // within a rule. Players, monsters, uniques and pets never stand for
    // one, nor does a drop by its role words; a name holding "guide" or
    // "magic pop" never does. No allocation once warm.
    std::optional<Entity> _find_live_npc_entity(const QString& npc_id, const QString& role = {}) const;
    // The map label position of a city's shop of `role` (both compared in
    // lower case), or none. The labels are read once per client from
    // "orig_map.json": a missing file gives none silently, a damaged one
    // one "[!]" line; a label whose coordinates are no finite numbers is
    // left out alone.
    std::optional<std::pair<double, double>> _get_known_town_npc_coords(const QString& city_pfx, const QString& role);

    // Supply keys (town_supply.cpp): the NPC role that sells each, with the
    // item id and target the protection settings fall back to.
    struct TownSupplyKey {
        std::string_view key;
        std::string_view role;
        std::string_view default_item;
        int default_target = 0;
    };
    static const std::array<TownSupplyKey, 10> TOWN_BUY_NPC_ROLE;
    // Lower-case id without the shop and event prefixes ("gift_", "event_",
    // "mall_", "beta_mall_", "item_etc_", "item_mall_", one pass in order).
    static QString _strip_item_prefixes(const QString& item_id);
    // The quantity of an item in the bag, gift, event and mall variants
    // included; 0 for an empty id. A quantity that does not read as a
    // whole number counts 0.
    std::int64_t count_item_in_bag(const QString& item_id) const;
    // The stock of a supply key (trimmed, any case): the potion kinds from
    // one bag scan ("hp", "mp", "vigor" without grains; universal and
    // purification pills; pet HP, cure and food), any other key by
    // `item_id` in the bag.
    std::int64_t count_town_supply(const QString& key, const QString& item_id = {}) const;

    // The town supply trip (town_loop.cpp). `buy_cfg`: supply key ->
    // [enabled, item id, target] (`auto_buy_cfg` when not given). The trip
    // buys what falls short at the city's potion seller, stable keeper and
    // blacksmith (repairing there when `auto_repair_in_town` asks for it),
    // then walks back to `return_spot` and calls `on_return_spot_arrived`.
    // It is one task of the session; the hooks are called on this thread
    // and may stop it. Refused with a line when not connected or when a
    // trip runs.
    void start_town_loop(std::optional<JsonObject> buy_cfg = std::nullopt,
                         std::function<void(double x, double z)> nav_callback = {},
                         std::function<void(const SourceText& status)> status_callback = {},
                         std::optional<std::pair<double, double>> return_spot = std::nullopt,
                         std::function<void()> on_return_spot_arrived = {});
    // Ends the running trip at once: the stop line, then "⏹️ Durduruldu"
    // through the trip's status hook. Nothing when none runs.
    void stop_town_loop();

    // Mounts and pets (mount_pet.cpp). The pickers read the bag only.
    struct PetItemPick {
        std::optional<int> slot;     // the chosen item; none when nothing qualified
        QString name;                // its name, else the picker's "none" text
        std::int64_t total_qty = 0;  // every qualifying item's quantity
        bool operator==(const PetItemPick&) const = default;
    };
    // "mount.use" from `bag_slot` (0 or more: as given), else from the
    // mount scroll `find_mount_scroll_slot(preferred)` finds.
    void summon_mount(int bag_slot = -1, const QString& preferred = {});
    void dismount_mount();
    // The best pet recovery kit (X-Large, Large, then the rest; `large_only`
    // leaves out ids ending in "_01") and the best abnormal-state pill.
    PetItemPick find_pet_hp_pot(bool large_only = true) const;
    PetItemPick find_abnormal_pill() const;
    // Uses the best large kit on the mount unless the kit cooldown
    // (`stats.trade_kit_cd_until`, on `ws.now()`) runs; the cooldown moves
    // 1.15 s ahead once the frame went out. True when it went out.
    bool heal_mount();
    // Uses the best pill ("petTarget": "mount" when `for_mount`).
    bool cure_abnormal_status(bool for_mount = true);
    // The grab pet's pick-up settings, sent unchanged ("pet.settings").
    void send_pet_settings(const JsonObject& settings);

    // ==== End of town supply trip, town NPCs, mounts and pets ===========================

    // ==== Rankings, buffs, market, stall and player trade requests ======================
    // One source file per family in core/client/actions/: ranking_requests.cpp,
    // market_requests.cpp, stall_requests.cpp, player_trade.cpp (with the
    // taxi's trade replies). Owner thread; through the one send point like
    // every request: nothing is sent and nothing logged unless the frame can
    // go out, and the results say whether it went out. The client keeps no
    // state of its own for any of these: the replies go to `on_rankings_update`,
    // `on_guild_rankings`, `on_market_event`, `on_stall_event` and
    // `on_p2p_trade_event`. Ids the server gave (listings, box entries, stall
    // owners) are sent back as received; slots, quantities, prices and gold
    // are integers.

    // One ranking board: "unique.op" {"op": "board", "kind": "rank"} for
    // "unique", else "rank.list" {"type"} (with "jobType" for the job
    // boards). The rank type is trimmed and lower-cased, empty is "player";
    // "job" with a job kind asks for that kind's board.
    void request_rankings(const QString& rank_type = QStringLiteral("player"), const QString& job_type = {});
    // "buff.cancel" {"groupId": the id as trimmed text}; an id that is not
    // set (empty, null, 0) or blank sends nothing.
    bool cancel_buff(const Json& group_id, const QString& buff_name = {});

    // Market (market_requests.cpp).
    void market_open();
    // A copy of the caller's record goes out (an empty one without filters).
    void market_list(const JsonObject& filters = {});
    void market_mine();
    void market_box();
    // Quantity at least 1; currency lower-cased, "gold" when empty. A price
    // below 1 is refused with a line: a listing at 0 would give the item away.
    bool market_sell(qint64 bag_slot, qint64 price, const QString& currency = QStringLiteral("gold"), qint64 qty = 1);
    bool market_buy(const Json& listing_id);
    bool market_cancel(const Json& listing_id);
    // {"all": true} when `claim_all`, else {"boxId": the id as received}.
    bool market_claim(const Json& box_id = nullptr, bool claim_all = false);
    // When the last sale, purchase, cancellation or claim went out (a result
    // follows each); none before the first. Owner thread.
    std::optional<double> market_request_at;
private:
    bool note_market_request(bool sent);
public:

    // Stall (stall_requests.cpp): one offered item of the own stall.
    struct StallItem {
        qint64 bag_slot = 0;
        qint64 qty = 1;
        qint64 price = 0;
        bool operator==(const StallItem&) const = default;
    };
    // The title ("ORVEX Stall" when empty) and the notice are trimmed and
    // cut to 48 and 120 characters (code points). An item priced below 1
    // refuses the whole stall with a line.
    bool stall_open(const QString& title, const std::vector<StallItem>& items, const QString& notice = {},
                    qint64 color = 0);
    bool stall_modify(const QString& title, const std::vector<StallItem>& items, const QString& notice = {},
                      qint64 color = 0);
    bool stall_close();
    bool stall_view(const Json& owner_id);
    // Quantity at least 1.
    bool stall_buy(const Json& owner_id, qint64 slot, qint64 qty = 1);

    // Player trade, the trade page's set (player_trade.cpp; the taxi's four
    // replies above share its senders). Quantities at least 1, gold at
    // least 0; `rev` 0 leaves the revision out.
    bool trade_request(qint64 target_id);
    bool trade_respond(bool accept);
    bool trade_offer_item(qint64 bag_slot, qint64 qty = 1);
    bool trade_retract_item(qint64 slot);
    bool trade_set_gold(qint64 gold);
    bool trade_approve(qint64 rev = 0);
    bool trade_unapprove();
    bool trade_confirm(qint64 rev = 0);
    bool trade_cancel();

    // ==== End of rankings, buffs, market, stall and player trade requests ===============

protected:
    // One family of server messages: handles message `t` with data `d`.
    // Each family lives in its own core/client/dispatch/dispatch_<family>.cpp.
    using Branch = void (VavUvoWsClient::*)(std::string_view t, const Json& d);
    // The dispatcher's table, message type -> family (dispatch_frame.cpp).
    // Types listed in `is_ignored_type` are accepted and do nothing.
    static const std::unordered_map<std::string_view, Branch>& branches();
    static bool is_ignored_type(std::string_view t);

    void dispatch_world_entry(std::string_view t, const Json& d);  // batch, hello, auth.ok, zone.init, world.*
    void dispatch_vitals(std::string_view t, const Json& d);       // vitals, state delta, stats, progress
    void dispatch_skills(std::string_view t, const Json& d);       // skills, masteries, timings, teleports, carrier
    void dispatch_motion(std::string_view t, const Json& d);       // entity move/stop/teleport/hp, town return
    void dispatch_combat(std::string_view t, const Json& d);       // combat events, casts, cooldown feedback
    void dispatch_chat(std::string_view t, const Json& d);         // chat, notices, revive offer
    void revive_offer(const JsonObject& data);                       // the answer to "revive.offer"
    void dispatch_errors(std::string_view t, const Json& d);       // server errors, kick, pong
    void dispatch_inventory(std::string_view t, const Json& d);    // inv.update
    void dispatch_storage(std::string_view t, const Json& d);      // storage and exchange
    void dispatch_guild(std::string_view t, const Json& d);        // guild
    // rankings, uniques, market, stalls, events, quests
    void dispatch_rankings_market_events(std::string_view t, const Json& d);
    void dispatch_party(std::string_view t, const Json& d);        // party, party match, player trade, pets
    void dispatch_berserk_shop(std::string_view t, const Json& d); // berserk, devil's spirit, shop, balances
    void dispatch_buffs(std::string_view t, const Json& d);        // cast.ok, buffs, statuses, deaths
    void dispatch_job(std::string_view t, const Json& d);          // job
    void dispatch_caravan(std::string_view t, const Json& d);      // caravan, transport, cargo
    void dispatch_trade_run(std::string_view t, const Json& d);    // trade mount, trade shop, trade run
    void dispatch_alchemy_social(std::string_view t, const Json& d); // alchemy, friends, blocks

    // Session messages (vavuvo_ws_client.cpp).
    void on_msg_kick(const Json& d);
    void on_msg_pong(const Json& d);
    // "err" with object data (dispatch_errors.cpp); `raw` is that data.
    void on_server_error(const JsonObject& data, const Json& raw);
    // One throttled activation request (berserk_devil.cpp).
    bool post_activation(double& last_request, std::string_view type, const QString& line);

    void report_unknown_type(const Json* t, const Json& d);

    // A routine that must run on the owner thread (it spawns tasks or
    // queues work for them) asks this first: called from another thread it
    // logs "[-] İç hata: <routine> arayüz iş parçacığı dışından çağrıldı;
    // çalıştırılmadı." and answers true, and the routine does nothing.
    bool refuse_off_owner(std::string_view routine) const { return session_.refuse_off_owner(routine); }

private:
    void begin_session(std::uint64_t generation, const QString& ticket, const QString& ws_url,
                       const QString& build_version);
    void session_connecting(std::uint64_t generation, const QString& url);
    void session_opened(std::uint64_t generation);
    void session_message(std::uint64_t generation, const Json& msg);
    void session_chat_run(std::uint64_t generation, const ChatRun& run);
    // The guard's answer to a message of type `t` whose handling threw.
    void message_failed(const Json* t, const std::exception& e);
    void session_ended(std::uint64_t generation, const net::WsEndInfo& info);

    // Read once at construction (see `now`).
    AutomationClock clock_;
    // The session whose message is being handled (0: none).
    std::uint64_t message_generation_ = 0;
    // Message types whose handling failed, logged once per session.
    SeenTypes failed_types_;
    // Faults already reported this session (see report_fault).
    QSet<QString> reported_faults_;
    std::unique_ptr<WorldHooks> world_hooks_;
    // The sessions of the run's first "world.ready" and of the last one.
    std::optional<std::uint64_t> first_world_session_;
    std::optional<std::uint64_t> last_world_session_;

    // ---- Character action state (core/client/actions/ws_actions_*.cpp) ----
    // The last automatic stat allocation sent: (unspent points, STR, INT, time).
    struct AutoStatSent {
        int points = 0;
        int str = 0;
        int intel = 0;
        double ts = 0.0;
    };
    std::optional<AutoStatSent> auto_stat_sent_;
    // One pause of a multi-step action (see `action_pause`).
    Task<> pause_for(double seconds);
    // The town return's stop, pause and return request.
    Task<> _do_return(QString mode, std::optional<int> ret_slot, QString town_id);
    // One storage operation; `op_name` empty: only open the storage.
    struct StorageOp {
        QString op_name;
        JsonObject payload;
        bool is_guild = false;
        bool allow_walk = false;
        // The item moved (in the bag for a deposit, in the storage for a
        // withdrawal) and its quantity; no piece for gold or an open.
        items::PieceRef piece;
        qint64 qty = 0;
        NpcJobReport report;
    };
    // False when one of its frames could not reach the server.
    Task<bool> _execute_storage_op(StorageOp op);
    // One sale at the nearest shop NPC (see `sell_at_shop_npc`).
    struct ShopSaleOp {
        items::PieceRef piece;  // its slot is the bag slot sold (the record may be empty: sent as given)
        qint64 qty = 1;
        QString npc_id;
        bool allow_walk = true;
        NpcJobReport report;
    };
    // False when one of its frames could not reach the server.
    Task<bool> _execute_shop_sell(ShopSaleOp op);
    // The walks to a town NPC of a session (storage operations and shop
    // sales) run one at a time, in the order asked, so two never steer the
    // character at once. A job whose frame was refused ends there and drops
    // the jobs queued after it.
    using NpcWalkJob = std::variant<StorageOp, ShopSaleOp>;
    NpcWalkStart enqueue_npc_walk(NpcWalkJob job);
    Task<> run_npc_walk_queue();
    // Stops a move under way before a job and waits for the server's
    // placing, at most HALT_CHECKS x HALT_CHECK_S seconds.
    Task<> halt_before_npc_job();
    static constexpr int HALT_CHECKS = 20;
    static constexpr double HALT_CHECK_S = 0.1;
    // A click older than this without an answer was lost or refused.
    static constexpr double CLICK_ANSWER_S = 1.5;
    std::deque<NpcWalkJob> npc_walk_queue_;
    // What the queue's jobs share (npc_walk.cpp): where the job's piece
    // stands now in `area` ("bag", "storage", "guild_storage"; a job that
    // knows only its slot: that slot), the end of the job under way (its
    // line logged, its report told), and the answer awaited after a request.
    struct NpcJobPlace {
        int slot = -1;
        qint64 held = 0;  // what its stack holds now (0: not known)
    };
    std::optional<NpcJobPlace> find_job_piece(const items::PieceRef& piece, std::string_view area) const;
    // `logged`: the line was written already (the sale's sent line).
    void end_npc_job(NpcJobEnd end, const SourceText& line, bool logged = false);
    static NpcJobReport take_report(NpcWalkJob& job);
    // The job under way holds her still beside its NPC until it ends: the
    // claim stops counting her as standing there (the hunt's defence would
    // step).
    void hold_still_at_npc();
    enum class NpcAnswer { Served, Refused, None };
    // `served` tells whether the request was answered by a report; a
    // refusal numbered above `refusals_before` of the job's family
    // (`sale`: a shop's, else the storage's) answers it too (its code or
    // key in `refusal`).
    Task<NpcAnswer> await_npc_answer(std::function<bool()> served, std::uint64_t refusals_before, bool sale,
                                     QString* refusal);
    // The job's end by that answer: `served` as its line, else the
    // refusal or the silence of `request`.
    void end_npc_job_as_answered(NpcAnswer answer, const SourceText& request, const SourceText& served,
                                 const QString& refusal, bool served_logged = false);
    // What is left of the queue when the session ends: one line, and every
    // job's report told (interface thread; called by the runner's guard).
    void drop_npc_jobs_at_end();
    // Set while a job's request is out and its answer awaited: a job cut
    // off then may have moved something, its line says so.
    bool npc_request_out_ = false;
    // Cleared by the runner itself when it ends by its own steps: its guard
    // then knows a cut (the session's end, a zone change) from an end.
    bool npc_walk_cut_ = false;
    // The report of the job under way (moved out of the queue), and whether
    // one is under way.
    NpcJobReport npc_job_report_;
    bool npc_job_open_ = false;
    // The queue's runner is under way (set by the runner itself).
    bool npc_walk_running_ = false;
    // How the runner last ended (set by the runner itself): what a start
    // whose runner ended inside the call reports.
    NpcWalkStart npc_walk_ended_ = NpcWalkStart::Done;
    TaskHandle npc_walk_task_;
    // The runner's claim while it runs (its own local token), else null.
    SteeringToken* npc_walk_claim_ = nullptr;
    bool keep_steering_across_switch_ = false;
    SteeringWheel steering_{[this] { return now(); }, [this](const SourceText& line) { log(line); }};
    // The town return under way, if any: one at a time.
    TaskHandle town_return_;
    // A walk to a town NPC: along `route` when it holds more than one
    // point (a click per waypoint, each awaited by `waypoint_checks`
    // position checks until the waypoint or the NPC's range is reached),
    // else one click on the NPC and `straight_checks` checks. Non-finite
    // points are never clicked. `announce` is logged once the first click
    // was taken. False when a click could not reach the server.
    struct NpcWalk {
        double x = 0.0;
        double z = 0.0;
        double range = 0.0;
        double waypoint_check_s = 0.2;
        int waypoint_checks = 50;
        double waypoint_radius = 3.5;
        // A turning point whose next leg would cut into a wall counts as
        // reached only this close.
        double corner_radius = 0.8;
        double straight_check_s = 0.2;
        int straight_checks = 0;
        // The NPC's name: the claim's label while the walk goes to it.
        QString npc_name;
    };
    // The route from the character to (x, z) by `path_finder`, non-finite
    // points dropped; empty when there is none.
    Task<std::vector<std::pair<double, double>>> plan_npc_route(double x, double z);
    Task<bool> walk_to_npc(std::vector<std::pair<double, double>> route, NpcWalk walk, SourceText announce);
    // The seal refusal of a sale of `slot`: true (after its line) when the
    // id given with the record is sealed or the record there is on its own.
    bool refuse_sealed_sale(int slot, const QString& item_id, const JsonObject* rec);
    // The request tasks.
    Task<> _do_mall_purchases(QString item_id, std::vector<QString> purchase_ids, SourceText line);
    Task<> _do_premium(QString tier, QString purchase_id, SourceText line);
    Task<> _do_invite(Json target, std::function<void(bool)> on_outcome);
    Task<> _do_quest_refresh();
    Task<> _do_job_toggle(bool active);
    Task<> _do_change(QString job_type, QString alias);

    // Town NPC look-ups over folded (lower-case UTF-8) texts: `target` the
    // folded id, `role` a keyword row or null (town_npcs.cpp).
    std::optional<Entity> find_town_npc(std::string_view target, const RoleKeywords* role) const;
    mutable TownNpcMatchCache town_npc_cache_;
    static const RoleKeywords* role_keywords_of(std::string_view role);
    TownLabelCache load_town_labels() const;
    // The town supply trip (town_loop.cpp): one run with its settings, hooks
    // and steps. `_run_town_loop_async` owns it and holds its clean-up; the
    // trip that runs now is the one of `town_trip_serial_` (its handle and
    // status hook kept for the stop).
    struct TownTrip;
    Task<> _run_town_loop_async(std::unique_ptr<TownTrip> trip);
    TaskHandle town_trip_;
    std::uint64_t town_trip_serial_ = 0;
    // The character's claim, held while `_town_loop_running` is set.
    SteeringToken town_trip_claim_;
    std::function<void(const SourceText&)> town_trip_status_;

    // The loop, generation, send gate and task scope of the sessions.
    // Declared last: destroyed first (its task scope with it), while
    // everything the tasks use lives.
    ClientSession session_;
};

}  // namespace orvex
