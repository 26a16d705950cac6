/*
 * Runs a game server on the loopback interface: one TCP port takes plain HTTP requests and
 * WebSocket upgrades, and one Connection per WebSocket carries a character's live state. Login,
 * session and world entry lead to a ticket, which the socket's "auth" spends to build the entry.
 * From then on frames pass through a chain of rule handlers, and publish_player() copies the
 * outcome into the shared records and keeps the progress. Delayed callbacks hold a connection's id
 * and look it up again, because the record may be gone by then. The shared records are written
 * under records_mutex.
 */
#include "tools/vavuvo_sim/sim_server.h"
#include "tools/vavuvo_sim/sim_pets.h"

#include <QDateTime>
#include <cmath>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "core/game_data/game_data_manager.h"
#include "core/game_data/gear_totals.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "tools/datagen/mall_catalog_doc.h"
#include "core/net/api_routes.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_skills.h"
#include "core/world/wire_keys.h"
#include "tools/vavuvo_sim/sim_commerce.h"
#include "tools/vavuvo_sim/sim_job_rules.h"
#include "tools/vavuvo_sim/sim_rankings.h"
#include "tools/vavuvo_sim/sim_social.h"
#include "tools/vavuvo_sim/sim_reference_data.h"
#include "tools/vavuvo_sim/sim_supply.h"
#include "tools/vavuvo_sim/sim_caravan.h"

namespace orvex::sim {

namespace bj = boost::json;
namespace keys = net::keys;
namespace routes = net::routes;

namespace {

// Appends a record; at `limit` (0: none) the older half of the list goes
// first, so appends stay amortised constant.
template <class Record>
void keep_bounded(std::vector<Record>& list, Record record, std::size_t limit) {
    // With a limit of 1000, the 1001st append first drops the 500 oldest records and leaves 501;
    // from then on the list moves between 501 and 1000.
    if (limit > 0 && list.size() >= limit) list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() / 2));
    list.push_back(std::move(record));
}

bj::string_view k(std::string_view key) { return bj::string_view(key.data(), key.size()); }

SimHttpReply json_reply(int status, const bj::value& body) {
    SimHttpReply r;
    r.status = status;
    const std::string text = json::dump_compact(body);
    r.body = QByteArray(text.data(), qsizetype(text.size()));
    return r;
}

// A null object gives an empty text, so a handler may ask for members of a body that did not
// parse. on_create() relies on this: without a body the name is empty and the length rule refuses
// it.
QString text_member(const bj::object* obj, std::string_view key) {
    if (!obj) return {};
    return to_qstring(json::text_of(json::get(*obj, key)));
}

// Real time, which time_scale does not speed up. now() reads the simulator's clock instead, so a
// time taken from one must not be compared with the other.
double wall_seconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

}  // namespace

// reference_ is built from config_.assets, not from the moved-from parameter, so config_ has to be
// initialised before it.
SimServer::SimServer(SimConfig config, SimWorld world)
    : config_(std::move(config)),
      reference_(std::make_unique<SimReferenceData>(config_.assets)),
      world_(std::move(world)),
      ws_server_(QStringLiteral("vavuvo-sim"), QWebSocketServer::NonSecureMode) {
    if (config_.server_build.isEmpty()) config_.server_build = to_qstring(net::BUILD_VERSION);
    // Written as a negation so that NaN is caught as well; a plain test for zero or less would let
    // it through. after() divides by this value, so it must be positive from here on.
    if (!(config_.time_scale > 0.0)) config_.time_scale = 1.0;
    // Comes after the scale is corrected, because the default clock is built from it, and before
    // the rule sets below, because each takes over the clock as it is at that moment.
    if (!config_.clock) config_.clock = ScaledClock(config_.time_scale);
    rules_.zones = SimZones::load(reference_->pack());
    rules_.data = &reference_->data();
    rules_.clock = config_.clock;
    rules_.potion_cooldown_ms = config_.potion_cooldown_ms;
    rules_.return_cast_ms = config_.return_cast_ms;
    // The rules know a player, not a socket. The wrapper goes through later_for(), which finds the
    // connection again when the time is up, so `then` works on the live record and is skipped when
    // the character has left the world.
    rules_.later = [this](const SimPlayer& p, double seconds, std::function<void(SimPlayer&, const SimPlayerRules::Send&)> then) {
        later_for(p.connection, seconds, [this, then = std::move(then)](Connection& c) { then(c.player, sender_for(c.id)); });
    };
    hunt_rules_.clock = config_.clock;
    hunt_rules_.players = &rules_;
    hunt_rules_.death_by_message = config_.death_by_message;
    hunt_rules_.attack_damage = config_.attack_damage;
    hunt_rules_.skill_damage = config_.skill_damage;
    hunt_rules_.loot_owner_window_s = config_.loot_owner_window_s;
    hunt_rules_.answer_pickups = config_.answer_pickups;
    hunt_rules_.items = SimHuntRules::load_items(reference_->pack());
    hunt_rules_.data = &reference_->data();
    hunt_rules_.later = [this](const SimPlayer& p, double seconds,
                               std::function<void(SimPlayer&, SimHunt&, const SimHuntRules::Send&)> then) {
        later_for(p.connection, seconds,
                  [this, then = std::move(then)](Connection& c) { then(c.player, c.hunt, sender_for(c.id)); });
    };
    // A kill counts toward the character's quests.
    hunt_rules_.on_kill = [this](SimPlayer& p, const QString& name, const SimHuntRules::Send& send) {
        SimCommerceRules::count_kill(world_.town, p, name, send);
    };
    buff_rules_.clock = config_.clock;
    buff_rules_.players = &rules_;
    buff_rules_.party_record = [this](const SimPlayer& p) { return SimSocialRules::party_record(world_.town, p); };
    buff_rules_.data = &reference_->data();
    buff_rules_.tree_skills = SimBuffRules::tree_skill_records(world_.skill_trees);
    buff_rules_.skills = [data = &reference_->data()](const QString& group) -> const bj::object* {
        const QByteArray g = group.toUtf8();
        return data->get_skill(std::string_view(g.constData(), std::size_t(g.size())));
    };
    world_.town.supply.shop_data = &reference_->data().shops;
    buff_rules_.later = [this](const SimPlayer& p, double seconds,
                               std::function<void(SimPlayer&, SimGear&, const SimBuffRules::Send&)> then) {
        later_for(p.connection, seconds,
                  [this, then = std::move(then)](Connection& c) { then(c.player, c.gear, sender_for(c.id)); });
    };
    // One step per 100 ms of game time: at time_scale 4 the timer fires every 25 ms. The floor of
    // 1 ms matters at very high scales, where the interval would round to 0 and the timer would
    // fire on every pass of the event loop.
    world_tick_.setInterval(std::max(1, int(std::lround(100.0 / config_.time_scale))));
    connect(&world_tick_, &QTimer::timeout, this, &SimServer::world_step);
    world_tick_.start();
    connect(&tcp_, &QTcpServer::newConnection, this, &SimServer::on_tcp_connection);
    connect(&ws_server_, &QWebSocketServer::newConnection, this, &SimServer::on_ws_connection);
}

SimServer::~SimServer() {
    for (const auto& s : open_sockets())
        if (s) {
            // Has to come before abort(), which emits `disconnected` at once: the handler would
            // otherwise change connections_ and queue further work for a server that is being
            // destroyed.
            disconnect(s, nullptr, this, nullptr);
            s->abort();
            delete s.data();
        }
}

bool SimServer::listen(quint16 port) {
    // Port 0 lets the system choose. port_ takes the number really bound, and on_enter() puts it
    // into the WebSocket address, so listen() must succeed before a ticket's address is of use.
    if (!tcp_.listen(QHostAddress::LocalHost, port)) return false;
    port_ = tcp_.serverPort();
    return true;
}

// Queued replies are used up one per request, oldest first, in place of the built-in handler; once
// the queue is empty the route answers normally again. The key is the method, a space and the
// path, with "{id}" for the character in a world entry. A count of zero or less queues nothing.
void SimServer::script(const QString& route, const SimHttpReply& reply, int times) {
    for (int i = 0; i < times; ++i) scripted_[route].push_back(reply);
}

// This queue goes before the route's own one, but only for entries whose query names this channel.
void SimServer::script_enter(int channel, const SimHttpReply& reply, int times) {
    for (int i = 0; i < times; ++i) scripted_enter_[channel].push_back(reply);
}

// ---- HTTP ----------------------------------------------------------------------

void SimServer::on_tcp_connection() {
    while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { on_tcp_ready(socket); });
        // A plain HTTP socket deletes itself when it closes. on_tcp_ready() has to undo this
        // connection when the socket becomes a WebSocket.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Runs for each piece of data that arrives and only peeks until the request is complete. A head or
// body split over several packets therefore stays in the socket's buffer and is looked at again
// from its start at the next readyRead.
void SimServer::on_tcp_ready(QTcpSocket* socket) {
    const QByteArray seen = socket->peek(socket->bytesAvailable());
    const qsizetype head_end = seen.indexOf("\r\n\r\n");
    if (head_end < 0) return;
    if (SimHttp::is_websocket_upgrade(seen.left(head_end))) {
        // The handshake is still unread: the WebSocket server reads it.
        disconnect(socket, nullptr, this, nullptr);
        // The WebSocket server takes ownership of the socket from here on, so the self-deletion
        // set up at the accept must not fire as well.
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        ws_server_.handleConnection(socket);
        return;
    }
    qsizetype used = 0;
    const auto req = SimHttp::parse(seen, &used);
    if (!req) return;  // body still coming
    socket->read(used);
    // One request per connection: whatever arrives after it is not read, and each way of replying
    // below ends by closing the socket.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    // Route key: the character id of the world entry becomes "{id}".
    const qsizetype q = req->raw_target.indexOf('?');
    const QString raw_path = QString::fromUtf8(q < 0 ? req->raw_target : req->raw_target.left(q));
    QString route = QString::fromLatin1(req->method) + QLatin1Char(' ') + req->path;
    const QString chars_prefix = to_qstring(routes::CHARACTERS) + QLatin1Char('/');
    if (raw_path.startsWith(chars_prefix) && raw_path.endsWith(to_qstring(routes::ENTER_SUFFIX))) {
        const QString middle = raw_path.mid(chars_prefix.size(), raw_path.size() - chars_prefix.size() -
                                                                     to_qstring(routes::ENTER_SUFFIX).size());
        // An empty id, or one that spans several path segments, is no world entry; such a request
        // keeps its plain path as the route key.
        if (!middle.isEmpty() && !middle.contains(QLatin1Char('/')))
            route = QString::fromLatin1(req->method) + QLatin1Char(' ') + chars_prefix + QStringLiteral("{id}") +
                    to_qstring(routes::ENTER_SUFFIX);
    }
    bool ok_channel = false;
    const int channel = req->query_item(to_qstring(routes::CHANNEL_QUERY)).toInt(&ok_channel);
    {
        std::lock_guard lock(records_mutex);
        // Recorded before a reply is chosen, so requests that get a scripted reply show up too.
        // Channel 0 stands for a query without a readable channel number.
        keep_bounded(requests, SimRequestRecord{route, *req, now(), ok_channel ? channel : 0}, config_.record_limit);
    }
    SimHttpReply reply;
    // end() doubles as "no queue for this channel", so the single test below covers another route,
    // an unreadable channel and a channel nobody scripted.
    auto by_channel = route == GameSimulator::route_enter() && ok_channel ? scripted_enter_.find(channel)
                                                                            : scripted_enter_.end();
    if (by_channel != scripted_enter_.end() && !by_channel->second.empty()) {
        reply = by_channel->second.front();
        by_channel->second.pop_front();
    } else if (auto it = scripted_.find(route); it != scripted_.end() && !it->empty()) {
        reply = it->front();
        it->pop_front();
    } else {
        reply = handle_http(*req, route);
    }
    // A dripping route returns from this branch and so ignores the latency settings further down.
    if (const int drip = drip_ms_.value(route, 0); drip > 0) {
        // The head at once, then the body a byte at a time.
        const QByteArray bytes = SimHttp::format(reply);
        const qsizetype head = bytes.indexOf("\r\n\r\n") + 4;
        socket->write(bytes.left(head));
        auto* timer = new QTimer(socket);
        timer->setInterval(drip);
        // `sent` starts behind the head and moves one byte per tick: a body of 200 bytes at 10 ms
        // takes about two seconds. Timer and handler belong to the socket and go with it, and a
        // client that hangs up early ends the drip at the next tick.
        connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, sent = head]() mutable {
            if (sent >= bytes.size() || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(bytes.mid(sent++, 1));
        });
        timer->start();
        return;
    }
    // A delay set while running wins over the configured one, even when it is 0, which switches
    // the configured delay off for that route.
    const int delay = latency_ms_.value(route, config_.route_latency_ms.value(route, 0));
    if (delay <= 0) {
        socket->write(SimHttp::format(reply));
        socket->disconnectFromHost();
        return;
    }
    // Only the sending waits. The handler has already run, so tokens, tickets and new characters
    // exist before the client hears of them. If the socket is destroyed first, the reply is
    // dropped with it.
    QTimer::singleShot(delay, socket, [socket, bytes = SimHttp::format(reply)] {
        socket->write(bytes);
        socket->disconnectFromHost();
    });
}

SimHttpReply SimServer::handle_http(const SimHttpRequest& req, const QString& route) {
    if (route == GameSimulator::route_manifest())
        return json_reply(200, bj::object{{k(keys::BUILD), to_json_string(config_.server_build)}});
    if (route == GameSimulator::route_login()) return on_login(req);
    if (route == GameSimulator::route_session()) return on_session(req);
    if (route == GameSimulator::route_characters_list()) return on_characters(req);
    if (route == GameSimulator::route_channels()) return on_channels(req);
    if (route == GameSimulator::route_enter()) return on_enter(req);
    if (route == GameSimulator::route_create()) return on_create(req);
    if (route == GameSimulator::route_mall()) return json_reply(200, demo::mall_catalog_doc(true));
    return json_reply(404, bj::object{{"error", "not_found"}});
}

// An empty minimum switches the check off. With a minimum set, a request without a build or
// without a readable body counts as outdated, because an empty text sorts before any other.
bool SimServer::build_outdated(const bj::object* body) const {
    if (config_.min_build.isEmpty()) return false;
    return text_member(body, keys::BUILD) < config_.min_build;
}

SimHttpReply SimServer::on_login(const SimHttpRequest& req) {
    const auto parsed = json::try_parse(req.body.toStdString());
    const bj::object* body = json::as_object(parsed ? &*parsed : nullptr);
    if (!body) return json_reply(400, bj::object{{"message", "bad request"}});
    // Checked before the credentials, so an outdated client is told to update whether or not its
    // password is right.
    if (build_outdated(body))
        return json_reply(426, bj::object{{k(keys::MIN_BUILD), to_json_string(config_.min_build)}});
    SimAccount* account = world_.find_account(text_member(body, keys::USER_ID));
    // An unknown user and a wrong password get the same answer, so the client cannot tell the two
    // apart.
    if (!account || account->password != text_member(body, keys::PASSWORD))
        return json_reply(401, bj::object{{k(keys::MESSAGE), "bad credentials"}});
    const QString token = QStringLiteral("s-%1").arg(++serial_);
    session_tokens_.insert(token, account->user_id);
    return json_reply(200, bj::object{{k(keys::SESSION_TOKEN), to_json_string(token)},
                                      {k(keys::CHANNEL), account->channel},
                                      {k(keys::MESSAGE), "ok"}});
}

SimHttpReply SimServer::on_session(const SimHttpRequest& req) {
    const QString account = session_tokens_.value(req.bearer());
    if (account.isEmpty()) return json_reply(401, bj::object{{k(keys::MESSAGE), "invalid session"}});
    const auto parsed = json::try_parse(req.body.toStdString());
    const bj::object* body = json::as_object(parsed ? &*parsed : nullptr);
    const std::int64_t channel = body ? json::to_int(json::get(*body, keys::CHANNEL), 1) : 1;
    // A new game session replaces the account's previous one.
    const QString token = QStringLiteral("g-%1").arg(++serial_);
    // The map is keyed by account, so this insert overwrites the earlier game token. A client
    // still using that one is no longer found by account_of_game_token() and gets 401.
    game_tokens_.insert(account, token);
    return json_reply(200, bj::object{{k(keys::TOKEN), to_json_string(token)}, {k(keys::CHANNEL), channel}});
}

// Searches the values, because the map leads from account to token. The result is empty for an
// unknown or replaced token, and callers take that as "not logged in".
QString SimServer::account_of_game_token(const QString& token) const {
    if (token.isEmpty()) return {};
    for (auto it = game_tokens_.cbegin(); it != game_tokens_.cend(); ++it)
        if (it.value() == token) return it.key();
    return {};
}

SimHttpReply SimServer::on_characters(const SimHttpRequest& req) {
    const QString account = account_of_game_token(req.bearer());
    if (account.isEmpty()) return json_reply(401, bj::object{{k(keys::MESSAGE), "not logged in"}});
    return json_reply(200, bj::object{{k(keys::CHARACTERS), world_.find_account(account)->characters}});
}

bool SimServer::on_channel(const Connection& c) {
    // "world.logout" (or a hand-over to a newer connection) ends the presence.
    return c.in_world && !c.left_cleanly;
}

// Gives 0 when no channel has the role. on_enter() compares with this number, so without a trader
// channel a character in job mode is refused on channel 1 and above.
int SimServer::trader_channel() const {
    for (const bj::value& v : world_.channels) {
        const bj::object* rec = v.if_object();
        if (rec && text_member(rec, "role").trimmed().toLower() == QLatin1String("trader"))
            return int(json::to_int(json::get(*rec, "id"), 0));
    }
    return 0;
}

SimHttpReply SimServer::on_channels(const SimHttpRequest&) {
    // Works on a copy, so the live head count is added to the configured population afresh each
    // time instead of piling up. A configured 398 with two characters present gives 400, which is
    // full at the default cap of 400.
    bj::array list = world_.channels;
    for (bj::value& v : list) {
        bj::object* rec = v.if_object();
        if (!rec) continue;
        const std::int64_t id = json::to_int(json::get(*rec, "id"), 0);
        std::int64_t population = json::to_int(json::get(*rec, "population"), 0);
        for (const auto& [cid, c] : connections_)
            if (on_channel(c) && c.channel == id) ++population;
        (*rec)["population"] = population;
        (*rec)["full"] = population >= json::to_int(json::get(*rec, "hardCap"), 400);
    }
    return json_reply(200, list);
}

SimHttpReply SimServer::on_enter(const SimHttpRequest& req) {
    const QString account = account_of_game_token(req.bearer());
    if (account.isEmpty()) return json_reply(401, bj::object{{k(keys::MESSAGE), "stale token"}});
    const auto parsed = json::try_parse(req.body.toStdString());
    const bj::object* body = json::as_object(parsed ? &*parsed : nullptr);
    if (build_outdated(body))
        return json_reply(426, bj::object{{k(keys::MIN_BUILD), to_json_string(config_.min_build)}});
    if (auto saving = saving_until_.find(account); saving != saving_until_.end()) {
        // The wait is rounded up, so a client that waits exactly `retryMs` does not come back a
        // fraction too early: 12.3 ms left is sent as 13. A mark whose time has passed is removed
        // here, at the next attempt to enter.
        const double left = saving.value() - wall_seconds();
        if (left > 0.0)
            return json_reply(409, bj::object{{k(keys::CODE), "ERR_BUSY"},
                                              {"retryMs", std::int64_t(std::ceil(left * 1000.0))},
                                              {k(keys::MESSAGE), "character is being saved"}});
        saving_until_.erase(saving);
    }
    // ".../characters/<id>/enter"
    const QString prefix = to_qstring(routes::CHARACTERS) + QLatin1Char('/');
    // Cuts the fixed prefix and suffix off the path. That works because handle_http() calls this
    // method only for the entry route, where both are present.
    QString id = req.path.mid(prefix.size());
    id.chop(to_qstring(routes::ENTER_SUFFIX).size());
    const SimAccount* acc = world_.find_account(account);
    for (const auto& c : acc->characters) {
        if (to_qstring(json::text_of(json::get(c, "id"))) != id) continue;
        bool ok = false;
        const int channel = req.query_item(to_qstring(routes::CHANNEL_QUERY)).toInt(&ok);
        // A character in job mode may stand only on the trader channel.
        const bool job_mode = json::truthy(json::get(c, "jobActive")) || SimCaravanRules::kept_in_job_mode(world_.town, id);
        // A query without a readable channel counts as channel 1, here as well as in the ticket
        // and the address, so the check concerns the channel the character would really stand on.
        if (job_mode && (ok ? channel : 1) != trader_channel())
            return json_reply(409, bj::object{{k(keys::CODE), "ERR_TRADE_MODE"},
                                              {k(keys::REASON), "a character in job mode enters the trader channel only"}});
        const QString ticket = QStringLiteral("t-%1").arg(++serial_);
        // The ticket holds copies of the account name, character and channel, so "auth" needs
        // nothing but the ticket's text. Changes to the character list after this point do not
        // reach it.
        tickets_.insert(ticket, Ticket{account, c.get_object(), ok ? channel : 1});
        const QString ws = QStringLiteral("ws://127.0.0.1:%1%2?%3=%4")
                               .arg(port_)
                               .arg(to_qstring(routes::WS), to_qstring(routes::CHANNEL_QUERY))
                               .arg(ok ? channel : 1);
        return json_reply(200, bj::object{{k(keys::TICKET), to_json_string(ticket)}, {k(keys::WS_URL), to_json_string(ws)}});
    }
    return json_reply(404, bj::object{{k(keys::ERR), "not_found"}});
}

SimHttpReply SimServer::on_create(const SimHttpRequest& req) {
    const QString account = account_of_game_token(req.bearer());
    if (account.isEmpty()) return json_reply(401, bj::object{{k(keys::MESSAGE), "stale token"}});
    const auto parsed = json::try_parse(req.body.toStdString());
    const bj::object* body = json::as_object(parsed ? &*parsed : nullptr);
    const QString name = text_member(body, keys::NAME);
    // The game's name rule: 3–16 ASCII letters and digits, not all digits.
    const bool letters_digits = std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 128 && c.isLetterOrNumber();
    });
    const bool all_digits = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
    if (name.size() < 3 || name.size() > 16 || !letters_digits || all_digits)
        return json_reply(400, bj::object{{k(keys::ERR), "bad_name"}});
    SimAccount* acc = world_.find_account(account);
    // Names are unique in the whole world, not per account.
    for (const SimAccount& other : world_.accounts)
        for (const auto& c : other.characters)
            if (to_qstring(json::text_of(json::get(c, "name"))).compare(name, Qt::CaseInsensitive) == 0)
                return json_reply(409, bj::object{{k(keys::ERR), "name_taken"}});
    if (acc->characters.size() >= std::size_t(SIM_MAX_CHARACTERS))
        return json_reply(400, bj::object{{k(keys::ERR), "max_characters"}});
    // The look must be one the game has active for that race and gender.
    const QString style = text_member(body, keys::STYLE).trimmed().toLower();
    const QString race = text_member(body, keys::RACE).trimmed().toLower();
    const QString gender = text_member(body, keys::GENDER).trimmed().toLower();
    // An empty race or gender matches any look of that style. The record below takes both from the
    // look that was found, not from the request, so the first match in the list settles what the
    // request left open.
    const auto look = std::find_if(world_.shipped_looks.begin(), world_.shipped_looks.end(),
                                   [&](const SimWorld::Look& l) {
                                       return l.key == style && (race.isEmpty() || l.race == race) &&
                                              (gender.isEmpty() || l.gender == gender);
                                   });
    if (look == world_.shipped_looks.end()) return json_reply(400, bj::object{{k(keys::ERR), "bad_style"}});
    bj::object rec{{"id", ++next_char_id_},
                   {"name", to_json_string(name)},
                   {"level", 1},
                   {"className", "Novice"},
                   {"race", to_json_string(look->race)},
                   {"gender", to_json_string(look->gender)},
                   {"style", to_json_string(look->key)}};
    acc->characters.push_back(rec);
    return json_reply(201, bj::object{{k(keys::CHARACTER), rec}});
}

// ---- WebSocket --------------------------------------------------------------------

void SimServer::send(Connection& c, std::string_view type, const bj::value& data) {
    // A record outlives its socket until the next turn of the event loop; what is sent to it in
    // that time is dropped.
    if (!c.socket) return;
    bj::object env{{"t", bj::string_view(type.data(), type.size())}, {"d", data}};
    c.socket->sendTextMessage(to_qstring(json::dump_compact(env)));
}

void SimServer::on_ws_connection() {
    while (QWebSocket* socket = ws_server_.nextPendingConnection()) {
        // Ids count up and are not used again, so a late callback for an old connection finds
        // nothing instead of reaching a newer one.
        const int id = next_connection_++;
        Connection& c = connections_[id];
        c.id = id;
        c.socket = socket;
        {
            std::lock_guard lock(records_mutex);
            ++accepted;
            accepted_urls.push_back(socket->requestUrl());
        }
        ++open_count;
        connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
            if (auto it = connections_.find(id); it != connections_.end() && !it->second.gone)
                on_ws_text(it->second, text);
        });
        // Qt emits `disconnected` inside `close()` and `abort()`, so this
        // may run in the middle of a handler that holds the connection or
        // walks `connections_`: the record is only marked here and erased
        // on the next turn of the event loop.
        connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
            // The `gone` mark makes this block run once. Progress and stall are dealt with while
            // `in_world` and the player's figures still stand; the marks further down would make
            // both steps skip.
            if (auto it = connections_.find(id); it != connections_.end() && !it->second.gone) {
                Connection& gone = it->second;
                // Whatever she did last is kept however she left; her
                // stall does not outlive her presence.
                if (gone.in_world) keep_progress(gone);
                if (gone.in_world) town().market.close_stall_of(gone.player.entity_id);
                // A character that vanished without logging out is still
                // being saved for a while, as on the game's servers.
                if (gone.in_world && !gone.left_cleanly && config_.unsaved_exit_busy_ms > 0 && !gone.account.isEmpty())
                    saving_until_[gone.account] = wall_seconds() + config_.unsaved_exit_busy_ms / 1000.0;
                // From here publish_player() returns at once for this connection, so a handler
                // still running higher up the stack cannot put back the records that
                // forget_player() removes below.
                gone.gone = true;
                gone.in_world = false;
                gone.socket = nullptr;
                forget_player(id);
                --open_count;
            }
            socket->deleteLater();
            QTimer::singleShot(0, this, [this, id] {
                connections_.erase(id);
                forget_player(id);
            });
        });
        if (config_.send_hello)
            send(c, net::msg::HELLO,
                 bj::object{{"proto", 10}, {"build", to_json_string(config_.server_build)}, {"caps", bj::array{}}});
    }
}

QStringList SimServer::in_world_accounts() const {
    QStringList out;
    for (const auto& [id, c] : connections_)
        if (c.in_world && !c.left_cleanly) out << c.account;
    return out;
}

void SimServer::on_ws_text(Connection& c, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    auto parsed = json::try_parse(std::string_view(utf8.constData(), size_t(utf8.size())));
    // Recorded ahead of any handling, so frames that are no valid JSON are kept too, with an empty
    // type. The account is the one known so far: a connection's first "auth" frame is recorded
    // without one.
    SimFrameRecord rec;
    rec.connection = c.id;
    rec.account = c.account;
    rec.received_at = now();
    rec.text = text;
    if (parsed) {
        rec.type = to_qstring(json::text_of(json::get(*parsed, "t")));
        rec.message = *parsed;
    }
    {
        std::lock_guard lock(records_mutex);
        keep_bounded(frames, rec, config_.record_limit);
    }
    if (!parsed) return;
    const bj::value* d = json::get(*parsed, "d");
    const QString& type = rec.type;

    // Answered ahead of the auto_world test, so pings work even when the simulator leaves the
    // world to its user. The client's stamp goes back unchanged, or as null when it sent none.
    if (type == to_qstring(net::msg::PING)) {
        const bj::value* stamp = json::get(d, "t");
        if (config_.answer_pings) send(c, net::msg::PONG, bj::object{{"t", stamp ? *stamp : bj::value()}});
        return;
    }
    if (type == to_qstring(net::msg::WORLD_LOGOUT)) {
        // Progress and stall come first, while the connection still counts as present.
        // left_cleanly then keeps the disconnect handler from starting the saving window, so the
        // account can enter again at once. When close_on_logout is off the socket stays open, but
        // the character no longer counts on its channel.
        if (c.in_world) keep_progress(c);
        if (c.in_world) town().market.close_stall_of(c.player.entity_id);
        c.left_cleanly = true;
        if (!config_.close_on_logout) return;
        c.socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("logout"));
        return;
    }
    if (!config_.auto_world) return;
    if (type == to_qstring(net::msg::AUTH)) {
        const QString ticket = to_qstring(json::text_of(json::get(d, keys::TICKET)));
        auto it = tickets_.find(ticket);
        if (it == tickets_.end()) {
            c.socket->close(QWebSocketProtocol::CloseCode(4003), QStringLiteral("invalid ticket"));
            return;
        }
        // Copied out because the erase ends the iterator. A ticket works once: a second "auth"
        // with the same text is closed with code 4003.
        const Ticket t = it.value();
        tickets_.erase(it);
        c.account = t.account;
        c.character = t.character;
        c.channel = t.channel;
        // The same character in the world elsewhere is logged out there.
        // Closing a socket runs its handlers at once, so the connections
        // are picked first and each is looked up again before it is used.
        std::vector<int> elsewhere;
        for (const auto& [id, other] : connections_)
            if (id != c.id && other.in_world && other.character.if_contains("id") != nullptr &&
                json::text_of(json::get(other.character, "id")) == json::text_of(json::get(c.character, "id")))
                elsewhere.push_back(id);
        for (const int id : elsewhere) {
            auto it = connections_.find(id);
            if (it == connections_.end() || !it->second.in_world) continue;
            Connection& other = it->second;
            // Cleared before close() so that the disconnect handler, which may run inside that
            // call, finds nobody in the world: it neither stores this connection's state again nor
            // opens a saving window that would block the account. What the old connection last
            // published stays in progress_ and is picked up below.
            other.in_world = false;
            other.left_cleanly = true;  // handed over to the new connection
            town().market.close_stall_of(other.player.entity_id);
            forget_player(id);
            send(other, net::msg::KICK, bj::object{{"reason", "login_elsewhere"}});
            if (config_.close_after_kick && other.socket)
                other.socket->close(QWebSocketProtocol::CloseCode(4009), QStringLiteral("login_elsewhere"));
        }
        c.in_world = true;
        send(c, net::msg::AUTH_OK, bj::object{});
        bj::object zone = world_.zone_init_for(c.character);
        // What the character gained while the simulator runs comes back
        // (a copy: this entry's own first publication replaces the kept one).
        std::optional<SimProgress> progress;
        if (auto kept = progress_.find(to_qstring(json::text_of(json::get(c.character, "id")))); kept != progress_.end())
            progress = kept->second;
        // Has to come before the player rules enter, since they read the character's figures out
        // of this document. The fields that later steps set from the world come back further down
        // through into().
        if (progress) progress->into_zone(zone);
        SimPlayerRules::enter(c.player, zone);
        c.player.bag_as_map = world_.bag_as_map;
        // The bag changes its form only after the player rules have read it; from here on the
        // document is meant for the client alone.
        if (c.player.bag_as_map)
            if (bj::value* self = zone.if_contains(wire::kSelf); self && self->is_object())
                if (bj::value* inv = self->get_object().if_contains(wire::kSelfInventory); inv && inv->is_object())
                    inv->get_object()[wire::kInvBag] = SimPlayerRules::bag_value(c.player);
        SimSupplyRules::enter(c.player, zone);
        c.player.connection = c.id;
        c.player.channel = c.channel;
        c.player.bag_capacity = world_.bag_capacity;
        // The world's starting figure. When progress was kept, into() replaces it with the
        // character's own further down.
        c.player.storage_gold = world_.storage_gold;
        c.player.guild_gold = world_.guild_storage_gold;
        c.player.guild_storage.clear();
        SimPlayerRules::put_at_slots(c.player.guild_storage, world_.extra_guild_storage);
        // Each connection gets monsters of its own, made from the world's specs. Two characters
        // therefore do not share a fight, and entering again brings dead monsters back.
        c.hunt = SimHunt{};
        for (const auto& spec : world_.monsters) c.hunt.monsters.push_back(SimHuntRules::make(spec));
        c.hunt.zone = c.player.zone;
        c.hunt.known_skills = world_.known_skills;
        c.hunt.stat_points_per_level = world_.stat_points_per_level;
        if (!world_.start_buffs.empty()) {
            // Buffs running at world entry, ending on the simulator's clock;
            // "buff.cancel" ends them like any other.
            bj::array buffs;
            // The specs give seconds left, the client gets the end: with the clock at 10 s, a buff
            // of 30 s is sent with `expiresAt` 40000.
            for (const auto& [group, seconds] : world_.start_buffs)
                buffs.push_back(bj::object{{"groupId", to_json_string(group)},
                                           {"expiresAt", std::int64_t(std::llround((this->now() + seconds) * 1000.0))}});
            zone[bj::string_view(wire::kSelf)].as_object()[bj::string_view(wire::kSelfBuffs)] = buffs;
            // The document above took a copy, so the list can be moved now. SimPowerRules searches
            // this one at "buff.cancel".
            world_.town.power.states[c.player.char_id].buffs = std::move(buffs);
        }
        // A level that is absent, zero or negative becomes 1. The next line gives the player the
        // same value, because publish_player() takes a difference between the two for a level
        // gained.
        c.hunt.level = std::max<qint64>(1, json::to_int(json::get(c.character, "level"), 1));
        c.player.level = c.hunt.level;
        c.player.race = QString::fromStdString(json::text_of(json::get(c.character, "race")));
        SimSkillRules::enter(world_, c.hunt, QString::fromStdString(json::text_of(json::get(c.character, "race"))));
        c.hunt.casts_out_of_reach = config_.first_casts_out_of_reach;
        // This local hides the method now(): below it `now` is real time, while the buff ends
        // above were worked out with this->now(), the simulator's clock.
        const double now = wall_seconds();
        SimJobRules::enter(world_.town, c.player, now);
        SimCaravanRules::enter(world_.town, c.player, zone);
        // The job record and the server's clock, as the zone entry carries them.
        const double server_now = now + world_.town.job_clock_offset;
        if (!c.player.job_type.isEmpty())
            zone[bj::string_view(wire::kSelf)].as_object()[bj::string_view(wire::kSelfJob)] =
                SimJobRules::job_record(world_.town, c.player, server_now);
        zone["serverNow"] = std::int64_t(std::llround(server_now * 1000.0));
        // On a connection's first entry `entered` is still false, so this call fills the shared
        // records but neither overwrites the kept progress with half-built state nor sends stats
        // ahead of the zone.
        publish_player(c);
        send_zone(c, zone);
        if (world_.buffs.mate && c.player.party_id == 0) {
            // The character leads a party with its mate, one the party
            // rules know: invitations, kicks, adverts and leaving follow it.
            c.player.party_id = world_.town.next_id++;
            c.player.party_leader = c.player.char_id;
            c.player.party_members = QStringList{c.player.char_id, world_.buffs.mate->char_id()};
        }
        buff_rules_.enter(c.player, c.gear, world_.buffs, zone, sender_for(c.id));
        if (progress) {
            // Must follow the hunt, skill and buff rules' own entry. They fill level, masteries,
            // skills and worn gear from the world and would overwrite the restored values if they
            // ran later.
            progress->into(c.player, c.hunt, c.gear);
            // The gear may just have changed from what the buff rules' entry set up, so the
            // inventory is sent with the restored pieces.
            if (!world_.buffs.equip.empty()) SimBuffRules::send_inventory(c.player, c.gear, sender_for(c.id));
        }
        // Opens keep_progress() and send_derived(), which return early until now. The
        // publish_player() at the end of this entry is the first to store the restored state and
        // to send the derived stats.
        c.entered = true;
        SimCaravanRules::after_entry(c.player, sender_for(c.id));
        // The character's guild as the town keeps it (joined in an earlier
        // session of the simulator, or none): the client learns it from
        // "guild.state", the world's entry carries none.
        send(c, "guild.state", SimSocialRules::guild_state(world_.town, c.player));
        publish_player(c);
        return;
    }
    if (type == to_qstring(net::msg::WORLD_READY) && c.in_world) {
        send(c, net::msg::WORLD_ACTIVATE, bj::object{{"loadMs", 120}});
        // The alchemy rates once, a moment after the world is active.
        later_for(c.id, 0.5, [this](Connection& in) { send(in, "alchemy.rates", world_.town.alchemy.rates); });
        return;
    }
    if (c.in_world) on_player_request(c, type, d);
}

// Sends the zone, resets what the connection is taken to see, then reports the world ready. The
// position in the last message is replaced by the live one, because world_ready_for() is given the
// character's list record and not the moving player.
void SimServer::send_zone(Connection& c, const bj::object& zone) {
    send(c, net::msg::ZONE_INIT, zone);
    reset_view(c, zone);
    bj::object ready = world_.world_ready_for(c.character);
    ready["pos"] = bj::object{{"x", c.player.x}, {"y", 0.0}, {"z", c.player.z}};
    send(c, net::msg::WORLD_READY, ready);
}

void SimServer::report_zone_after_teleport(Connection& c) {
    // Runs before the position is read, so the document is built from the settled coordinates.
    rules_.settle(c.player);
    send_zone(c, reentry_zone(c, c.player.zone, c.player.x, c.player.z));
}

bj::object SimServer::reentry_zone(Connection& c, const QString& zone_id, double x, double z) {
    // Builds the zone as for a fresh entry and then lays the live state over it. Callers that move
    // the character change the player first, since SimProgress::of() reads zone and position from
    // there.
    bj::object zone = world_.zone_init_for(c.character, c.player, zone_id, x, z);
    // What she gained and spent so far, as a login would bring it back.
    SimProgress::of(c.player, c.hunt, c.gear).into_zone(zone);
    // into_zone() writes a position only if the zone ids agree, so the one asked for is set here
    // in any case. The bag is rewritten as well, because into_zone() has just put the list form
    // in.
    if (bj::value* self = zone.if_contains(wire::kSelf); self && self->is_object()) {
        bj::object& me = self->get_object();
        me[wire::kSelfPos] = bj::object{{"x", x}, {"y", 0.0}, {"z", z}};
        if (c.player.bag_as_map)
            if (bj::value* inv = me.if_contains(wire::kSelfInventory); inv && inv->is_object())
                inv->get_object()[wire::kInvBag] = SimPlayerRules::bag_value(c.player);
    }
    if (zone_id.toLower() == QLatin1String("jangan") && !world_.town.supply.active()) {
        // The town's monsters as they stand, not as they spawned.
        bj::array& ents = zone[bj::string_view(wire::kZoneEntities[0])].as_array();
        // Takes the world's monsters to be the first entries of the list. With three specs and one
        // monster dead, three entries are erased and two live ones put in front of the rest. The
        // minimum keeps the erase inside a list that is shorter than the specs.
        const auto spawned = std::ptrdiff_t(std::min(world_.monsters.size(), ents.size()));
        ents.erase(ents.begin(), ents.begin() + spawned);
        bj::array live;
        for (const auto& m : c.hunt.monsters)
            if (m.alive) live.push_back(SimHuntRules::monster_record(m));
        ents.insert(ents.begin(), live.begin(), live.end());
    }
    return zone;
}

// The callbacks capture the id and not the Connection, since a rule may keep them beyond the
// request. Account, name and times are taken once, so a handler sees the same moment throughout.
SimContext SimServer::context_for(const Connection& c) {
    const int id = c.id;
    SimContext ctx;
    ctx.send = sender_for(id);
    ctx.later = [this, id](double seconds, std::function<void(SimPlayer&, const SimPlayerRules::Send&)> fn) {
        auto it = connections_.find(id);
        if (it == connections_.end() || !it->second.socket) return;
        // The socket is the timer's context: when it is destroyed, the pending call goes with it.
        // The id is still looked up when the timer fires, as the character may have left the world
        // while the socket lives on.
        after(seconds, it->second.socket.data(), [this, id, fn = std::move(fn)] {
            auto at = connections_.find(id);
            if (at == connections_.end() || !at->second.in_world) return;
            fn(at->second.player, context_for(at->second).send);
            publish_player(at->second);
        });
    };
    ctx.enter_zone = [this, id](SimPlayer& p, const QString& zone_id, double x, double z) {
        auto it = connections_.find(id);
        if (it == connections_.end()) return;
        ++p.walk_serial;  // a walk under way ends with the zone
        p.walking = false;
        p.x = x;
        p.z = z;
        // Kept in lower case because SimProgress::into_zone() compares it with a lower-cased id.
        // Zone and position have to be set before the next line, which builds the document from
        // the player.
        p.zone = zone_id.toLower();
        send_zone(it->second, reentry_zone(it->second, zone_id, x, z));
    };
    // `now` is real time and `clock` the simulator's, which by default runs time_scale times as
    // fast. A rule has to compare a stored time with the clock it was taken from.
    ctx.now = wall_seconds();
    ctx.clock = now();
    ctx.account = c.account;
    ctx.char_name = c.player.name;
    ctx.char_id = c.player.char_id;
    return ctx;
}

// Calls `fn` for each character in the world and publishes the result. A socket that closes inside
// `fn` does not disturb the loop, because its record is marked then and erased only later; `fn`
// itself must not erase connections.
void SimServer::for_each_player(const std::function<void(SimPlayer&, const SimContext&)>& fn) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        fn(c.player, context_for(c));
        publish_player(c);
    }
}

// Can be stored and called late: once the connection has ended, the lookup finds no record or
// send() finds no socket, and the message is dropped.
SimPlayerRules::Send SimServer::sender_for(int connection_id) {
    return [this, connection_id](std::string_view t, const bj::value& data) {
        if (auto it = connections_.find(connection_id); it != connections_.end()) send(it->second, t, data);
    };
}

void SimServer::after(double game_seconds, QObject* context, std::function<void()> fn) {
    // Game time shrinks by the scale: 30 s at scale 10 waits 3000 ms. Negative times count as 0,
    // and the cap of 1e9 ms keeps the value within the range of int.
    const double ms = std::max(0.0, game_seconds) * 1000.0 / config_.time_scale;
    // Precise: a coarse timer may fire 5 % early or late, which on an
    // accelerated clock is seconds of game time (a 30 s buff ending at 28.5).
    QTimer::singleShot(int(std::lround(std::min(ms, 1e9))), Qt::PreciseTimer, context, std::move(fn));
}

double SimServer::now() const { return config_.clock(); }

// Looks the connection up twice: now, to tie the timer to its socket, and again when the timer
// fires. Without a socket nothing is scheduled, and a character that has left the world by then is
// passed over. The publication afterwards is why `then` need not publish by itself.
void SimServer::later_for(int connection_id, double game_seconds, std::function<void(Connection&)> then) {
    auto it = connections_.find(connection_id);
    if (it == connections_.end() || !it->second.socket) return;
    after(game_seconds, it->second.socket.data(), [this, connection_id, then = std::move(then)] {
        auto c = connections_.find(connection_id);
        if (c == connections_.end() || !c->second.in_world) return;
        then(c->second);
        publish_player(c->second);
    });
}

// Offers the request to the rule sets one after another; the first to return true ends it, so the
// order decides who gets a type that several of them know. What nobody claims goes to the general
// player rules at the end. Each way out publishes the player, so a new early return has to do so
// too, or the shared records and the kept progress fall behind.
void SimServer::on_player_request(Connection& c, const QString& type, const bj::value* d) {
    const int id = c.id;
    const SimContext ctx = context_for(c);
    SimTown& town = world_.town;
    // A slow server: the respawn request came in and goes unanswered.
    if (type == QLatin1String("respawn.request") && c.player.respawns_to_ignore > 0) {
        --c.player.respawns_to_ignore;
        publish_player(c);
        return;
    }
    // The event's flag, revives and the cape revive.
    if (SimEventRules::handle(c.arena, c.player, type, d, now(), ctx.send)) {
        publish_player(c);
        return;
    }
    // Enhancements, stones and wearing gear from the bag.
    if (SimAlchemyRules::handle(town.alchemy, c.player, c.gear, type, d, now(), &reference_->data(), ctx.send)) {
        publish_player(c);
        return;
    }
    // Buffs, heals and cures on the character or its mate, and equipment
    // moves, before the fight's casts; both before the town's answers.
    if (buff_rules_.handle(c.player, c.hunt, c.gear, type, d, ctx.send)) {
        publish_player(c);
        return;
    }
    if (SimSkillRules::handle(world_, c.hunt, type, d, ctx.send)) {
        publish_player(c);
        return;
    }
    if (hunt_rules_.handle(c.player, c.hunt, type, d, ctx.send)) {
        publish_player(c);
        return;
    }
    // The trade window's types go before the caravan's "trade.*" family.
    // The supply town's shops and the mount go before the other shops and
    // the character's own item use.
    if (SimSocialRules::handle(town, c.player, type, d, ctx) || SimPetRules::handle(c.player, type, d, ctx) ||
        SimSupplyRules::handle(town, c.player, type, d, ctx) ||
        SimCommerceRules::handle(town, c.player, type, d, ctx) ||
        SimMarketRules::handle(town, c.player, type, d, ctx) || SimTradeRules::handle(town, c.player, type, d, ctx) ||
        SimPowerRules::handle(town, c.player, type, d, ctx) || SimRankingRules::handle(town, c.player, type, d, ctx) ||
        SimJobRules::handle(town, c.player, type, d, ctx)) {
        publish_player(c);
        return;
    }
    const auto sender = ctx.send;
    // Saved before the rules run, because a teleport that was refused leaves the zone as it was
    // and must not be reported as a change.
    const QString zone_before = c.player.zone;
    // A member's guild bank holds the guild's own purse, the one its record
    // tells the guild page: the bank reads and writes that figure.
    SimGuild* purse_of = type == QLatin1String("guild.bank") ? town.guild_of(c.player.char_id) : nullptr;
    // The purse is lent to the player for the length of one call and written back after it. For a
    // character without a guild the pointer is null and the player's own figure stands.
    if (purse_of) c.player.guild_gold = json::to_int(json::get(purse_of->record, "gold"), 0);
    const auto secs = rules_.handle(c.player, type, d, sender);
    if (purse_of) purse_of->record["gold"] = c.player.guild_gold;
    if (type == QLatin1String("taction.teleport") && c.player.zone != zone_before) {
        // The server reports the new zone after the teleport; the client's
        // "world.ready" answer brings "world.activate".
        if (zone_report_delay_ <= 0.0)
            report_zone_after_teleport(c);
        else
            later_for(id, zone_report_delay_, [this](Connection& in) { report_zone_after_teleport(in); });
    }
    if (secs) {
        // Read after handle(), so it is the number of the walk just begun. A change of zone or a
        // death raises the counter in the meantime, and arrive() is then handed a number that no
        // longer matches.
        const int serial = c.player.walk_serial;
        after(*secs, c.socket.data(), [this, id, serial, sender] {
            auto it = connections_.find(id);
            if (it == connections_.end()) return;
            rules_.arrive(it->second.player, serial, sender);
            publish_player(it->second);
        });
    }
    publish_player(c);
}

void SimServer::publish_player(Connection& c) {
    // A connection whose socket ended inside the handler stays forgotten.
    if (c.gone) return;
    if (c.in_world) {
        // The hunt's level leads; the player, this connection's character and the account's list
        // entry follow it. The list entry is what on_enter() copies into the next ticket, so the
        // following entry starts from the level reached.
        if (c.player.level != c.hunt.level) {
            // The character list shows the level reached too.
            c.player.level = c.hunt.level;
            c.character["level"] = c.hunt.level;
            if (SimAccount* acc = world_.find_account(c.account))
                for (bj::value& ch : acc->characters)
                    if (json::text_of(json::get(ch, "id")) == json::text_of(json::get(c.character, "id")))
                        ch.as_object()["level"] = c.hunt.level;
        }
        keep_progress(c);
        send_derived(c);
    }
    // Whole copies are stored under the lock, so a reader holding records_mutex does not see a
    // player in the middle of a change.
    std::lock_guard lock(records_mutex);
    players[c.id] = c.player;
    hunts[c.id] = c.hunt;
    gears[c.id] = c.gear;
    arenas[c.id] = c.arena;
}

void SimServer::keep_progress(Connection& c) {
    // Before the entry's own figures are in, the kept ones stay.
    if (!c.entered) return;
    // Caravan state goes to the town and the rest to progress_ under the character's id. Both
    // outlive the connection, which is what lets a later entry continue from here.
    SimCaravanRules::keep(world_.town, c.player);
    if (!c.player.char_id.isEmpty())
        progress_.insert_or_assign(c.player.char_id, SimProgress::of(c.player, c.hunt, c.gear));
}

void SimServer::send_derived(Connection& c) {
    if (!c.entered) return;  // the zone entry goes first
    // Once per change of level, stats or worn gear.
    bj::object inputs{{"equip", c.gear.equip},
                      {"level", c.hunt.level},
                      {"points", c.player.stat_points},
                      {"str", c.player.str_stat},
                      {"int", c.player.int_stat}};
    // publish_player() asks at each publication, so walking or losing health ends here: neither is
    // among the inputs. A new weapon or a spent stat point changes the object and lets the message
    // through.
    if (inputs == c.derived_inputs) return;
    c.derived_inputs = std::move(inputs);
    // Worked out as the inventory page's summary sums the worn gear.
    const inventory::GearTotals t = inventory::GearTotals::of_worn(reference_->data(), c.gear.equip);
    // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    const auto whole = [](double v) { return std::int64_t(inventory::round_half_even(v)); };
    bj::object derived{{"physAtkMin", whole(t.phys_atk_min)}, {"physAtkMax", whole(t.phys_atk_max)},
                       {"magAtkMin", whole(t.mag_atk_min)},   {"magAtkMax", whole(t.mag_atk_max)},
                       {"physDef", whole(t.phys_def)},         {"magDef", whole(t.mag_def)},
                       {"hitRatio", whole(t.attack_rate)},     {"parryRatio", whole(t.parry_ratio)}};
    send(c, "stats.update",
         bj::object{{"derived", std::move(derived)},
                    {"unspent", c.player.stat_points},
                    {"base", bj::object{{"str", c.player.str_stat}, {"int", c.player.int_stat}}}});
}

// Erasing an id that is not there does nothing, so the disconnect handler may call this at once
// and again when the record is erased.
void SimServer::forget_player(int connection_id) {
    std::lock_guard lock(records_mutex);
    players.erase(connection_id);
    hunts.erase(connection_id);
    gears.erase(connection_id);
    arenas.erase(connection_id);
}

void SimServer::world_step() {
    others_step();
    if (config_.chatter_every_s > 0.0 && now() >= next_chatter_) {
        // While no time has been set yet, the pass only sets one, so the first line is spoken a
        // full interval later and not at the start.
        if (next_chatter_ > 0.0)
            for_each_player([this](SimPlayer& p, const SimContext& ctx) {
                SimSocialRules::chatter(town(), p, chatter_line_, ctx);
            });
        ++chatter_line_;
        next_chatter_ = now() + config_.chatter_every_s;
    }
    // A unique whose time came spawns: every character hears the timers.
    if (SimCommerceRules::settle_uniques(town(), now()))
        for_each_player([this](SimPlayer&, const SimContext& ctx) {
            ctx.send("unique.timers", SimCommerceRules::unique_report(town(), ctx.clock));
        });
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        if (c.arena.active) {
            rules_.settle(c.player);
            SimEventRules::tick(c.arena, c.player, now(), sender_for(id));
            publish_player(c);
        }
        // Monsters left behind in another zone neither chase nor hit her.
        if (!c.hunt.zone.isEmpty() && c.player.zone != c.hunt.zone) continue;
        bool busy = false;
        // The tick is needed only for a living monster that is chasing or would attack by itself.
        // With passive monsters alone, the character is neither ticked nor published at this step.
        for (const auto& m : c.hunt.monsters) busy = busy || (m.alive && (m.chasing || m.spec.aggro_radius > 0.0));
        if (!busy) continue;
        hunt_rules_.tick(c.player, c.hunt, sender_for(id));
        publish_player(c);
    }
}

// Reaches the characters in the world at this moment, each in its own hunt. The world's specs stay
// as they are, so somebody who enters later does not meet this monster.
void SimServer::add_monster(const SimMonsterSpec& spec) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        hunt_rules_.add(c.hunt, spec, sender_for(id));
        publish_player(c);
    }
}

void SimServer::add_drop(const QString& item_id, double x, double z, qint64 owner_id) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        hunt_rules_.add_drop(c.hunt, item_id, x, z, owner_id, sender_for(id));
        publish_player(c);
    }
}

// Moves each character present into an arena of its own. Hunt, position and zone are changed first
// and the document is built from them; vitals and the event's announcement follow the zone, so the
// client gets them once it has the arena.
void SimServer::start_event(const SimEventSpec& spec) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        c.arena = SimEventArena{};
        c.arena.active = true;
        c.arena.spec = spec;
        c.arena.spec.my_team = spec.my_team.toLower();
        c.hunt.monsters.clear();
        for (const auto& o : spec.opponents) c.hunt.monsters.push_back(SimHuntRules::make(o));
        // Makes a walk still under way out of date, so its pending arrival does not carry the old
        // number into the arena.
        ++c.player.walk_serial;
        c.player.walking = false;
        c.player.x = spec.x;
        c.player.z = spec.z;
        c.player.zone = spec.zone.toLower();
        // Must equal the player's zone: world_step() passes over monsters whose hunt belongs to
        // another zone, and the opponents would then never act.
        c.hunt.zone = c.player.zone;
        bj::object zone = reentry_zone(c, spec.zone, spec.x, spec.z);
        // Replaces the zone's whole entity list, so just the arena's own entities are shown there.
        zone[bj::string_view(wire::kZoneEntities[0])] = SimEventRules::zone_entities(c.arena, c.hunt);
        send_zone(c, zone);
        const auto s = sender_for(id);
        SimPlayerRules::set_vitals(c.player, c.player.hp, c.player.mp, s);
        SimEventRules::announce(c.arena, s);
        publish_player(c);
    }
}

void SimServer::set_ignore_returns(bool on) {
    for (auto& [id, c] : connections_)
        if (c.in_world) c.player.ignore_returns = on;
}

void SimServer::ignore_respawns(int count) {
    for (auto& [id, c] : connections_)
        if (c.in_world) c.player.respawns_to_ignore = count;
}

void SimServer::with_hunts(const std::function<void(SimHunt&, const SimPlayerRules::Send&)>& fn) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        fn(c.hunt, sender_for(id));
        publish_player(c);
    }
}

void SimServer::kill_mate() { set_mate_hp(0); }

void SimServer::set_mate_hp(qint64 hp) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        buff_rules_.set_mate_hp(c.player, c.gear, hp, sender_for(id));
        publish_player(c);
    }
}

void SimServer::kill_monster(qint64 monster_id) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        hunt_rules_.remove(c.hunt, monster_id, sender_for(id));
        publish_player(c);
    }
}

void SimServer::set_res_scroll_refusal(const QString& code) {
    for (auto& [id, c] : connections_)
        if (c.in_world) c.player.res_scroll_refusal = code;
}

void SimServer::offer_revive(const QString& from, double after_s) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        later_for(id, after_s, [this, from](Connection& conn) {
            // Tested when the delay is over, not at the call: somebody who is alive by then gets
            // no offer.
            if (conn.player.hp > 0) return;
            // The counter gives each offer an id of its own, and the player remembers the latest
            // one only.
            conn.player.revive_offer_id = QStringLiteral("rv-%1").arg(++revive_offers_);
            send(conn, "revive.offer",
                 bj::object{{"offerId", to_json_string(conn.player.revive_offer_id)}, {"from", to_json_string(from)}});
        });
    }
}

void SimServer::open_event_gates() {
    for (auto& [id, c] : connections_)
        if (c.in_world && c.arena.active) SimEventRules::open_gates(c.arena, sender_for(id));
}

void SimServer::end_event() {
    for (auto& [id, c] : connections_) {
        if (!c.in_world || !c.arena.active) continue;
        send(c, "event.end", bj::object{{"eventId", to_json_string(c.arena.spec.event_id)}});
        c.arena.active = false;
        c.arena.carrying = false;
        // The town's monsters are made anew from the specs, so those killed before the event stand
        // again. This has to happen before reentry_zone(), which lists the living monsters of the
        // hunt.
        c.hunt.monsters.clear();
        for (const auto& spec : world_.monsters) c.hunt.monsters.push_back(SimHuntRules::make(spec));
        ++c.player.walk_serial;
        c.player.walking = false;
        c.player.x = world_.spawn.first;
        c.player.z = world_.spawn.second;
        c.player.zone = QStringLiteral("jangan");
        c.hunt.zone = c.player.zone;
        send_zone(c, reentry_zone(c, QStringLiteral("jangan"), c.player.x, c.player.z));
        SimPlayerRules::set_vitals(c.player, c.player.hp, c.player.mp, sender_for(id));
        publish_player(c);
    }
}

void SimServer::set_vitals(qint64 hp, qint64 mp) {
    for (auto& [id, c] : connections_)
        if (c.in_world) set_vitals_of(id, c, hp, mp);
}

void SimServer::set_hp_of(const QString& name, qint64 hp) {
    for (auto& [id, c] : connections_)
        if (c.in_world && c.player.name == name) set_vitals_of(id, c, hp, c.player.mp);
}

void SimServer::set_vitals_of(int cid, Connection& c, qint64 hp, qint64 mp) {
    if (hp <= 0 && c.player.walking) {
        // The dead stand where they fell: the walk under way ends there.
        rules_.settle(c.player);
        // The arrival timer of that walk still fires, but with the old number.
        ++c.player.walk_serial;
        c.player.walking = false;
    }
    SimPlayerRules::set_vitals(c.player, hp, mp, [this, cid](std::string_view t, const bj::value& data) {
        if (auto it = connections_.find(cid); it != connections_.end()) send(it->second, t, data);
    });
    publish_player(c);
}

void SimServer::set_grab_pet(bool active) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        c.player.grab_pet_out = active;
        sender_for(id)("pet.state", bj::object{{"id", GRAB_PET_ID}, {"active", active}});
        publish_player(c);
    }
}

void SimServer::kill_attack_pet() {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        SimPetRules::kill_attack_pet(c.player, sender_for(id));
        publish_player(c);
    }
}

void SimServer::set_pet_records_frozen(bool on) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        c.player.pet_records_frozen = on;
        publish_player(c);
    }
}

void SimServer::set_statuses(const bj::array& statuses, qint64 pet_id) {
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        SimPlayerRules::set_statuses(c.player, statuses, pet_id, sender_for(id));
        publish_player(c);
    }
}

// Returns a copy of guarded pointers, because closing a socket can run handlers that change the
// connections. A pointer turns null when its socket is deleted, so callers test each one just
// before use.
std::vector<QPointer<QWebSocket>> SimServer::open_sockets() const {
    std::vector<QPointer<QWebSocket>> out;
    for (const auto& [id, c] : connections_)
        if (c.socket) out.push_back(c.socket);
    return out;
}

void SimServer::push_text(const QString& text) {
    for (const auto& s : open_sockets())
        if (s) s->sendTextMessage(text);
}

void SimServer::close_all(int code, const QString& reason) {
    // Marked before the first close(), since the disconnect handler may run inside it. Accounts
    // dropped this way get no saving window and can enter again at once.
    for (auto& [id, c] : connections_) c.left_cleanly = true;  // the server ended them
    for (const auto& s : open_sockets())
        if (s) s->close(QWebSocketProtocol::CloseCode(code), reason);
}

// Leaves left_cleanly as it is, unlike close_all(). A character still in the world thus counts as
// vanished, and with unsaved_exit_busy_ms above 0 its account is answered "ERR_BUSY" until that
// time has passed.
void SimServer::drop_all() {
    for (const auto& s : open_sockets())
        if (s) s->abort();
}

}  // namespace orvex::sim
