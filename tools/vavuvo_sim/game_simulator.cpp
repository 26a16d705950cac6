/*
 * Controls a simulated game server that lives on a thread of its own. Apart from clear_records(),
 * methods that change the server post the work to that thread and block until it has run, so the
 * change is complete on return and lambdas may write results through references. The recorded
 * requests, frames and connections, and the lists of players, hunts, gears and arenas, are copied
 * out under records_mutex instead. Work for single characters goes through the server's
 * for_each_player or with_hunts, which supply the state and the means to send. A posted call must
 * not come from the server's own thread, which would then wait for itself.
 */
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_skills.h"

#include <chrono>

#include <QMetaObject>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/api_routes.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_caravan.h"
#include "tools/vavuvo_sim/sim_commerce.h"
#include "tools/vavuvo_sim/sim_server.h"
#include "tools/vavuvo_sim/sim_social.h"
#include "tools/vavuvo_sim/sim_supply.h"

namespace orvex::sim {

namespace routes = net::routes;

namespace {

// Joins method and path with one space, so "GET" and "/a" give "GET /a". requests(route) compares
// this text exactly, so a different case or a second space finds nothing.
QString route(const char* method, std::string_view path) { return QString::fromLatin1(method) + QLatin1Char(' ') + to_qstring(path); }

}  // namespace

QString GameSimulator::route_manifest() { return route("GET", routes::MANIFEST); }
QString GameSimulator::route_login() { return route("POST", routes::LOGIN); }
QString GameSimulator::route_session() { return route("POST", routes::SESSION); }
QString GameSimulator::route_characters_list() { return route("GET", routes::CHARACTERS); }
QString GameSimulator::route_channels() { return route("GET", routes::CHANNELS); }
// The text keeps "{id}" literally and no character's id is filled in: one route text stands for
// entering with whichever character.
QString GameSimulator::route_enter() {
    return route("POST", routes::CHARACTERS) + QStringLiteral("/{id}") + to_qstring(routes::ENTER_SUFFIX);
}
// Has the same path as route_characters_list(); only the method in front keeps the two routes
// apart.
QString GameSimulator::route_create() { return route("POST", routes::CHARACTERS); }
QString GameSimulator::route_mall() { return route("GET", routes::PUBLIC_MALL); }

// `config` and `world` are moved into the server on the other thread. Capturing them by reference
// holds because the constructor waits until the server is made.
GameSimulator::GameSimulator(SimConfig config, SimWorld world) {
    thread_.setObjectName(QStringLiteral("vavuvo-sim"));
    // The thread must run before the blocking call below: without its event loop nobody would take
    // the call, and the constructor would wait forever.
    thread_.start();
    // The server is made on its own thread so that its sockets live there.
    auto* holder = new QObject;
    // A functor runs in the thread of its context object. There is no server yet to serve as one,
    // so this empty object, which has no parent and can therefore be moved, stands in for it.
    holder->moveToThread(&thread_);
    QMetaObject::invokeMethod(
        holder, [this, &config, &world] { server_ = new SimServer(std::move(config), std::move(world)); },
        Qt::BlockingQueuedConnection);
    // The holder belongs to the other thread now, so its deletion is left to that thread's event
    // loop instead of being done here.
    holder->deleteLater();
}

// Takes the constructor's steps backwards: first the server goes, on the thread where its sockets
// live, then the thread ends.
GameSimulator::~GameSimulator() {
    SimServer* server = server_;
    // Has to come before quit(): once the event loop has ended, this blocking call would never be
    // taken and the destructor would hang.
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    // quit() only asks the loop to end. Destroying a QThread that is still running aborts the
    // program, so the end is awaited.
    thread_.wait();
}

bool GameSimulator::listen(quint16 port) {
    bool ok = false;
    // `ok` is written on the server's thread and read here afterwards; the blocking connection
    // puts the two in that order.
    QMetaObject::invokeMethod(
        server_, [&] { ok = server_->listen(port); }, Qt::BlockingQueuedConnection);
    return ok;
}

quint16 GameSimulator::port() const { return server_->port(); }

// Built from the port at the time of the call. Endpoints taken before listen() do not follow a
// port that is set later.
net::GameEndpoints GameSimulator::endpoints() const { return net::GameEndpoints::loopback(port()); }

void GameSimulator::script(const QString& r, const SimHttpReply& reply, int times) {
    QMetaObject::invokeMethod(
        server_, [&] { server_->script(r, reply, times); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::script_enter(int channel, const SimHttpReply& reply, int times) {
    QMetaObject::invokeMethod(
        server_, [&] { server_->script_enter(channel, reply, times); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_latency(const QString& r, int ms) {
    QMetaObject::invokeMethod(
        server_, [&] { server_->set_latency(r, ms); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_drip(const QString& r, int ms) {
    QMetaObject::invokeMethod(
        server_, [&] { server_->set_drip(r, ms); }, Qt::BlockingQueuedConnection);
}

// The returned copy is made before the lock is released, so the server cannot add a record halfway
// through. It is a snapshot: later requests do not show up in it.
std::vector<SimRequestRecord> GameSimulator::requests() const {
    std::lock_guard lock(server_->records_mutex);
    return server_->requests;
}

// Filters a snapshot, so the lock is held for the copying only and not while the routes are
// compared. The matches keep their recorded order; no match gives an empty list.
std::vector<SimRequestRecord> GameSimulator::requests(const QString& r) const {
    std::vector<SimRequestRecord> out;
    for (auto& rec : requests())
        if (rec.route == r) out.push_back(rec);
    return out;
}

// Takes no lock, unlike connections_accepted(), so the two numbers need not belong to the same
// moment when connections come and go.
int GameSimulator::open_connections() const { return server_->open_count.load(); }

int GameSimulator::connections_accepted() const {
    std::lock_guard lock(server_->records_mutex);
    return server_->accepted;
}

std::vector<QUrl> GameSimulator::connection_urls() const {
    std::lock_guard lock(server_->records_mutex);
    return server_->accepted_urls;
}

std::vector<SimFrameRecord> GameSimulator::frames() const {
    std::lock_guard lock(server_->records_mutex);
    return server_->frames;
}

// Works like requests(route): the type must match exactly and the order of the frames is kept.
std::vector<SimFrameRecord> GameSimulator::frames(const QString& type) const {
    std::vector<SimFrameRecord> out;
    for (auto& f : frames())
        if (f.type == type) out.push_back(f);
    return out;
}

// Empties requests and frames only. The count of accepted connections and their URLs go on from
// before, so a caller who wants just the new ones has to remember the earlier number.
void GameSimulator::clear_records() {
    std::lock_guard lock(server_->records_mutex);
    server_->requests.clear();
    server_->frames.clear();
}

// Takes a JSON value and therefore sends well-formed text. push_text() passes its text on without
// parsing it here, so it can also carry a message that is not valid JSON.
void GameSimulator::push(const boost::json::value& message) { push_text(to_qstring(json::dump_compact(message))); }

void GameSimulator::push_text(const QString& text) {
    QMetaObject::invokeMethod(
        server_, [this, text] { server_->push_text(text); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::close_all(int code, const QString& reason) {
    QMetaObject::invokeMethod(
        server_, [this, code, reason] { server_->close_all(code, reason); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::drop_all() {
    QMetaObject::invokeMethod(
        server_, [this] { server_->drop_all(); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_answer_pings(bool answer) {
    QMetaObject::invokeMethod(
        server_, [this, answer] { server_->set_answer_pings(answer); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_auto_world(bool on) {
    QMetaObject::invokeMethod(
        server_, [this, on] { server_->set_auto_world(on); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_move_speed(double metres_per_second) {
    QMetaObject::invokeMethod(
        server_, [this, metres_per_second] { server_->set_move_speed(metres_per_second); },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::set_vitals(qint64 hp, qint64 mp) {
    QMetaObject::invokeMethod(
        server_, [this, hp, mp] { server_->set_vitals(hp, mp); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_hp_of(const QString& name, qint64 hp) {
    QMetaObject::invokeMethod(
        server_, [this, name, hp] { server_->set_hp_of(name, hp); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_statuses(const boost::json::array& statuses, qint64 pet_id) {
    QMetaObject::invokeMethod(
        server_, [this, statuses, pet_id] { server_->set_statuses(statuses, pet_id); }, Qt::BlockingQueuedConnection);
}

double GameSimulator::now() const { return server_->now(); }

void GameSimulator::add_monster(const SimMonsterSpec& spec) {
    QMetaObject::invokeMethod(
        server_, [this, spec] { server_->add_monster(spec); }, Qt::BlockingQueuedConnection);
}

// `this` has to be named next to `=` because the lambda reaches the server through the member
// server_, while the arguments are copied.
void GameSimulator::add_drop(const QString& item_id, double x, double z, qint64 owner_id) {
    QMetaObject::invokeMethod(
        server_, [=, this] { server_->add_drop(item_id, x, z, owner_id); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_grab_pet(bool active) {
    QMetaObject::invokeMethod(server_, [this, active] { server_->set_grab_pet(active); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::kill_attack_pet() {
    QMetaObject::invokeMethod(server_, [this] { server_->kill_attack_pet(); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_pet_records_frozen(bool on) {
    QMetaObject::invokeMethod(server_, [this, on] { server_->set_pet_records_frozen(on); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_ignore_returns(bool on) {
    QMetaObject::invokeMethod(server_, [this, on] { server_->set_ignore_returns(on); }, Qt::BlockingQueuedConnection);
}

// The delay is in game seconds and is passed on as it is; nothing here converts it to real time.
void GameSimulator::set_zone_report_delay(double game_seconds) {
    QMetaObject::invokeMethod(
        server_, [this, game_seconds] { server_->set_zone_report_delay(game_seconds); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::ignore_respawns(int count) {
    QMetaObject::invokeMethod(server_, [this, count] { server_->ignore_respawns(count); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::kill_mate() {
    QMetaObject::invokeMethod(server_, [this] { server_->kill_mate(); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::set_mate_hp(qint64 hp) {
    QMetaObject::invokeMethod(server_, [this, hp] { server_->set_mate_hp(hp); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::kill_monster(qint64 id) {
    QMetaObject::invokeMethod(server_, [this, id] { server_->kill_monster(id); }, Qt::BlockingQueuedConnection);
}

// The send function from with_hunts is handed on, so the skill rules can report the new state. The
// maps are captured by reference, which holds because the caller waits.
void GameSimulator::set_skills(qint64 sp, const std::map<QString, int>& masteries,
                               const std::map<QString, int>& skills) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->with_hunts([&](SimHunt& h, const SimPlayerRules::Send& send) {
                SimSkillRules::set_skills(h, sp, masteries, skills, send);
            });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::forget_progress() {
    QMetaObject::invokeMethod(server_, [&] { server_->forget_progress(); }, Qt::BlockingQueuedConnection);
}

// Sets both values for the hunts that with_hunts visits and sends nothing itself. The count
// replaces what was left and is not added to it: a call with 3 followed at once by one with 2
// leaves 2.
void GameSimulator::refuse_skill_requests(const QString& code, int count) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->with_hunts([&](SimHunt& h, const SimPlayerRules::Send&) {
                h.book.refuse_code = code;
                h.book.refuse_left = count;
            });
        },
        Qt::BlockingQueuedConnection);
}

// Replaces the whole map, so ids from an earlier call are forgotten and an empty map takes all of
// them back. The general refusal set by refuse_skill_requests() is a separate field and stays as
// it is.
void GameSimulator::refuse_raises_of(const std::map<QString, QString>& id_to_code) {
    QMetaObject::invokeMethod(
        server_,
        [&] { server_->with_hunts([&](SimHunt& h, const SimPlayerRules::Send&) { h.book.refuse_ids = id_to_code; }); },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::gain_level() {
    QMetaObject::invokeMethod(
        server_,
        [&] { server_->with_hunts([&](SimHunt& h, const SimPlayerRules::Send& send) { SimSkillRules::gain_level(h, send); }); },
        Qt::BlockingQueuedConnection);
}

// Joins the lists of the visited hunts one after another, with no mark where one ends and the next
// begins. The lists are not cleared, so a second call returns the earlier entries again.
std::vector<QString> GameSimulator::skill_second_frames() {
    std::vector<QString> out;
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->with_hunts([&](SimHunt& h, const SimPlayerRules::Send&) {
                out.insert(out.end(), h.book.second_frames.begin(), h.book.second_frames.end());
            });
        },
        Qt::BlockingQueuedConnection);
    return out;
}

void GameSimulator::set_res_scroll_refusal(const QString& code) {
    QMetaObject::invokeMethod(
        server_, [this, code] { server_->set_res_scroll_refusal(code); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::offer_revive(const QString& from, double after_s) {
    QMetaObject::invokeMethod(
        server_, [=, this] { server_->offer_revive(from, after_s); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::start_event(const SimEventSpec& spec) {
    QMetaObject::invokeMethod(
        server_, [this, spec] { server_->start_event(spec); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::open_event_gates() {
    QMetaObject::invokeMethod(server_, [this] { server_->open_event_gates(); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::end_event() {
    QMetaObject::invokeMethod(server_, [this] { server_->end_event(); }, Qt::BlockingQueuedConnection);
}

// Returns the values without their map keys, in the order of the server's map. They are copies, so
// changing one has no effect on the server's arena list. gears(), hunts() and players() work the
// same way.
std::vector<SimEventArena> GameSimulator::arenas() const {
    std::lock_guard lock(server_->records_mutex);
    std::vector<SimEventArena> out;
    for (const auto& [id, a] : server_->arenas) out.push_back(a);
    return out;
}

std::vector<SimGear> GameSimulator::gears() const {
    std::lock_guard lock(server_->records_mutex);
    std::vector<SimGear> out;
    for (const auto& [id, g] : server_->gears) out.push_back(g);
    return out;
}

std::vector<SimHunt> GameSimulator::hunts() const {
    std::lock_guard lock(server_->records_mutex);
    std::vector<SimHunt> out;
    for (const auto& [id, h] : server_->hunts) out.push_back(h);
    return out;
}

// A scale of zero or below, or one that is not a number, fails the test and becomes 1, so this
// clock cannot stand still or run backwards. The origin is the steady time at construction; a
// change of the system time does not disturb it.
ScaledClock::ScaledClock(double scale_, double start_)
    : scale(scale_ > 0.0 ? scale_ : 1.0),
      start(start_),
      origin(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()) {}

// Only the time since construction is scaled, not the start value. With start 100 and scale 10, a
// call 2.5 real seconds after construction gives 100 + 2.5 * 10 = 125.
double ScaledClock::operator()() const {
    const double steady = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return start + (steady - origin) * scale;
}

std::vector<SimPlayer> GameSimulator::players() const {
    std::lock_guard lock(server_->records_mutex);
    std::vector<SimPlayer> out;
    for (const auto& [id, p] : server_->players) out.push_back(p);
    return out;
}

// The list is put together by the server on its own thread, so this waits for work already queued
// there, unlike the getters that take the lock.
QStringList GameSimulator::in_world_accounts() const {
    QStringList out;
    QMetaObject::invokeMethod(
        server_, [&] { out = server_->in_world_accounts(); }, Qt::BlockingQueuedConnection);
    return out;
}

// Hands out a copy made on the server's thread. To alter the town the server works with, use
// change_town().
SimTown GameSimulator::town() const {
    SimTown out;
    QMetaObject::invokeMethod(
        server_, [&] { out = server_->town(); }, Qt::BlockingQueuedConnection);
    return out;
}

// Replaces the answers as a whole, not field by field. False means that the town has nobody of
// that name and nothing was changed. The pointer from the search is used only within the posted
// call, while the server's thread can do nothing else to the town.
bool GameSimulator::set_answers(const QString& name, const SimAnswers& answers) {
    bool found = false;
    QMetaObject::invokeMethod(
        server_,
        [&] {
            if (SimOtherPlayer* o = server_->town().find_by_name(name)) {
                o->answers = answers;
                found = true;
            }
        },
        Qt::BlockingQueuedConnection);
    return found;
}

void GameSimulator::notice(const QString& key, const boost::json::object& params) {
    // The inner braces turn into a JSON object, not an array, because each of their elements is a
    // pair that starts with a string. The result has the form {"t": "sys.notice", "d": {"key":
    // ..., "params": ...}}.
    push(boost::json::object{{"t", "sys.notice"}, {"d", {{"key", to_json_string(key)}, {"params", params}}}});
}

// Acts on the players the server has at this moment. Nothing is stored here for a character that
// enters later.
void GameSimulator::invite_to_guild() {
    QMetaObject::invokeMethod(
        server_,
        [this] {
            server_->for_each_player(
                [this](SimPlayer& p, const SimContext& ctx) { SimSocialRules::invite_to_guild(server_->town(), p, ctx); });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::end_guild_penalty() {
    QMetaObject::invokeMethod(
        server_,
        [this] {
            server_->for_each_player(
                [this](SimPlayer& p, const SimContext& ctx) { SimSocialRules::end_guild_penalty(server_->town(), p, ctx); });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::invite_to_party(const QString& from) {
    QMetaObject::invokeMethod(
        server_,
        [this, from] {
            server_->for_each_player([this, &from](SimPlayer& p, const SimContext& ctx) {
                SimSocialRules::invite_to_party(server_->town(), p, from, ctx);
            });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::apply_to_party(const QString& name) {
    QMetaObject::invokeMethod(
        server_,
        [this, name] {
            server_->for_each_player([this, &name](SimPlayer& p, const SimContext& ctx) {
                SimSocialRules::apply_to_party(server_->town(), p, name, ctx);
            });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::say(const QString& name, const QString& channel, const QString& text, int number) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player([&](SimPlayer& p, const SimContext& ctx) {
                SimSocialRules::say(server_->town(), p, name, channel, text, ctx, number);
            });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::set_friend_online(const QString& name, bool online) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            // The town's record first, then each account that lists the name.
            SimTown& town = server_->town();
            // `away` holds the names that are offline. Setting a name offline twice still leaves
            // one entry, and going online removes every entry of it.
            if (online) town.away.removeAll(name);
            else if (!town.away.contains(name)) town.away << name;
            server_->for_each_player([&](SimPlayer&, const SimContext& ctx) {
                SimSocialRules::set_friend_online(town, name, online, ctx);
            });
        },
        Qt::BlockingQueuedConnection);
}

// Tells the players about the walk first and moves the town's record afterwards.
void GameSimulator::walk_other(const QString& name, double x, double z) {
    QMetaObject::invokeMethod(
        server_,
        [this, name, x, z] {
            SimTown& town = server_->town();
            server_->for_each_player(
                [&](SimPlayer& p, const SimContext& ctx) { SimSocialRules::walk_other(town, p, name, x, z, ctx); });
            // Stored after the loop, so this function does not overwrite the starting point while
            // players are still being told. It happens even when no player is in the world; an
            // unknown name has no record to move.
            if (SimOtherPlayer* o = town.find_by_name(name)) {
                o->x = x;
                o->z = z;
            }
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::other_leaves_party(const QString& name) {
    QMetaObject::invokeMethod(
        server_,
        [this, name] {
            server_->for_each_player([this, &name](SimPlayer& p, const SimContext& ctx) {
                SimSocialRules::other_leaves_party(server_->town(), p, name, ctx);
            });
        },
        Qt::BlockingQueuedConnection);
}

// Sets the offset, replacing an earlier one: 60 followed by 30 leaves 30, not 90. No message about
// it is sent from here.
void GameSimulator::set_job_clock_offset(double seconds) {
    QMetaObject::invokeMethod(
        server_, [this, seconds] { server_->town().job_clock_offset = seconds; }, Qt::BlockingQueuedConnection);
}

// The announcement goes out even when no event has this id; in that case no state changes.
void GameSimulator::announce_event(const QString& id, const QString& message) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            // The state changes before the announcement is sent, so a client that asks for the
            // events on hearing it finds this one open.
            for (auto& e : server_->town().events)
                if (qtext_of(json::get(e, "id")) == id) e.as_object()["state"] = "open";
            server_->for_each_player([&](SimPlayer&, const SimContext& ctx) {
                ctx.send("event.announce", boost::json::object{{"eventId", to_json_string(id)},
                                                               {"message", to_json_string(message)}});
            });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::finish_event(const QString& result) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player(
                [&](SimPlayer& p, const SimContext& ctx) { SimCommerceRules::finish_event(p, result, ctx); });
        },
        Qt::BlockingQueuedConnection);
}

// The board is made anew for each player, since the rules build it from the town and that player,
// and goes out over the player's own context.
void GameSimulator::finish_unique_fight() {
    QMetaObject::invokeMethod(
        server_,
        [this] {
            server_->for_each_player([this](SimPlayer& p, const SimContext& ctx) {
                ctx.send("unique.damage", SimCommerceRules::damage_board(server_->town(), p, true));
            });
        },
        Qt::BlockingQueuedConnection);
}

// Runs `change` on the server's thread while the caller waits, which is why a reference to it is
// enough. The function must not call the blocking methods of this class, since it would then wait
// for the thread it occupies. It must also not be empty, because calling an empty std::function
// throws. No frame is sent from here, so clients hear of the change only by other means.
void GameSimulator::change_town(const std::function<void(SimTown&)>& change) {
    QMetaObject::invokeMethod(
        server_, [this, &change] { change(server_->town()); }, Qt::BlockingQueuedConnection);
}

bool GameSimulator::trade_from(const QString& name) {
    bool asked = false;
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player([&](SimPlayer& p, const SimContext& ctx) {
                // ask() stands on the left so that it runs for each player. With `asked` first,
                // one success would skip the players after it. Results of false, true, false give
                // true.
                asked = SimTradeRules::ask(server_->town(), p, name, ctx) || asked;
            });
        },
        Qt::BlockingQueuedConnection);
    return asked;
}

// The numbers are not checked or limited here; they reach the rules as given, once for each
// player.
void GameSimulator::set_berserk(int points, int max) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player(
                [&](SimPlayer& p, const SimContext& ctx) { SimPowerRules::set_berserk(server_->town(), p, points, max, ctx); });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::set_devil(bool worn, double cooldown_until) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player([&](SimPlayer& p, const SimContext& ctx) {
                SimPowerRules::set_devil(server_->town(), p, worn, cooldown_until, ctx);
            });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::set_blocked(const std::vector<SimArea>& strips) {
    QMetaObject::invokeMethod(
        server_, [&] { server_->set_blocked(strips); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::hit_characters() {
    QMetaObject::invokeMethod(
        server_, [&] { server_->for_each_player([](SimPlayer& p, const SimContext& ctx) { SimSupplyRules::hit(p, ctx); }); },
        Qt::BlockingQueuedConnection);
}

// `percent` is the same for each player and is captured by value; how it applies to single items
// is decided in SimSupplyRules::wear.
void GameSimulator::wear_gear(int percent) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player([percent](SimPlayer& p, const SimContext& ctx) { SimSupplyRules::wear(p, percent, ctx); });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::set_buffs(const boost::json::array& buffs) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player(
                [&](SimPlayer& p, const SimContext& ctx) { SimPowerRules::set_buffs(server_->town(), p, buffs, ctx); });
        },
        Qt::BlockingQueuedConnection);
}

}  // namespace orvex::sim

namespace orvex::sim {

void GameSimulator::walk_route(const QString& name, const std::vector<std::pair<double, double>>& points, bool loop,
                               double pause_s) {
    QMetaObject::invokeMethod(
        server_, [this, name, points, loop, pause_s] { server_->walk_route(name, points, loop, pause_s); },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::start_party(const QString& leader, const QStringList& members) {
    QMetaObject::invokeMethod(
        server_, [this, leader, members] { server_->start_party(leader, members); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::move_other_to_zone(const QString& name, const QString& zone_id, double x, double z) {
    QMetaObject::invokeMethod(
        server_, [this, name, zone_id, x, z] { server_->move_other_to_zone(name, zone_id, x, z); },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::set_other_channel(const QString& name, int ch) {
    QMetaObject::invokeMethod(
        server_, [this, name, ch] { server_->set_other_channel(name, ch); }, Qt::BlockingQueuedConnection);
}

void GameSimulator::hit_transport(qint64 damage) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player(
                [&](SimPlayer& p, const SimContext& ctx) { SimCaravanRules::hit(server_->town(), p, damage, ctx); });
        },
        Qt::BlockingQueuedConnection);
}

// The limit goes to two places, the town's caravan state and each player's rules. `used` goes to
// the players only, so without a player in the world just the limit is kept.
void GameSimulator::set_trips(int used, int limit) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->town().caravan.trips_limit = limit;
            server_->for_each_player(
                [&](SimPlayer& p, const SimContext& ctx) { SimCaravanRules::set_trips(p, used, limit, ctx.send); });
        },
        Qt::BlockingQueuedConnection);
}

void GameSimulator::set_pet_statuses(const QStringList& statuses, bool stay) {
    QMetaObject::invokeMethod(
        server_,
        [&] {
            server_->for_each_player(
                [&](SimPlayer& p, const SimContext& ctx) { SimCaravanRules::set_pet_statuses(p, statuses, stay, ctx.send); });
        },
        Qt::BlockingQueuedConnection);
}

// A negative count becomes 0, which drops none. The number replaces what was still left from an
// earlier call, so 0 also cancels it.
void GameSimulator::drop_suit_cast_ends(int count) {
    change_town([count](SimTown& t) { t.caravan.cast_ends_to_drop = std::max(0, count); });
}

// Negative seconds become 0. Like the count above, the value is put in place through change_town()
// and replaces the earlier one, and no player is told.
void GameSimulator::hold_trade_buys(double game_seconds) {
    change_town([game_seconds](SimTown& t) { t.caravan.hold_buy_seconds = std::max(0.0, game_seconds); });
}

// Builds on script_enter(): the refusal is an ordinary scripted reply for entering on this
// channel, with status 503 and an error code in the JSON body, and `count` is passed on as its
// number of times.
void GameSimulator::refuse_switches(int channel, int count) {
    script_enter(channel,
                 SimHttpReply::of(503, QByteArrayLiteral(R"({"code": "ERR_CHANNEL_UNAVAILABLE", "message": "channel unavailable"})")),
                 count);
}

void GameSimulator::flood_list(SimFloodList kind, int rows) {
    QMetaObject::invokeMethod(
        server_, [this, kind, rows] { server_->flood_list(kind, rows); }, Qt::BlockingQueuedConnection);
}

// Passes its numbers on as they are. Unlike in hold_trade_buys(), a negative value is not raised
// to zero here.
void GameSimulator::flood_offers(SimFloodOffer kind, int count, double spread_s) {
    QMetaObject::invokeMethod(
        server_, [this, kind, count, spread_s] { server_->flood_offers(kind, count, spread_s); },
        Qt::BlockingQueuedConnection);
}

}  // namespace orvex::sim
