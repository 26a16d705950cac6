#include "tools/vavuvo_sim/sim_job_rules.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;

constexpr double kLeaveWait = 24 * 3600.0;  // seconds after the registration
constexpr int kCargoCells = 5;
constexpr int kWalkReports = 4;  // reports of the caravan walk after its start
constexpr qint64 kTransportHp = 2000;

QString text(const bj::value* d, std::string_view key) { return qtext_of(json::get(d, key)).trimmed(); }
bj::string js(const QString& s) { return to_json_string(s); }
std::int64_t ms(double seconds) { return std::int64_t(std::llround(seconds * 1000.0)); }

double server_now(const SimTown& town, const SimContext& ctx) { return ctx.now + town.job_clock_offset; }

// ---- jobs ----------------------------------------------------------------------

void send_job(const SimTown& town, const SimPlayer& p, const SimContext& ctx, const Send& send) {
    send("job.info", SimJobRules::job_record(town, p, server_now(town, ctx)));
}

void send_entity_job(const SimPlayer& p, const Send& send) {
    send("entity.job", bj::object{{"id", p.entity_id}, {"job", js(p.job_type)}, {"name", js(p.job_name)},
                                  {"level", p.job_level}, {"on", p.job_active}});
}

bool handle_job(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("stats.allocate")) {
        const qint64 str = json::to_int(json::get(d, "str"), 0);
        const qint64 intel = json::to_int(json::get(d, "int"), 0);
        // The server's truth goes back either way; a request it cannot take
        // changes nothing.
        if (str >= 0 && intel >= 0 && str + intel > 0 && str + intel <= p.stat_points) {
            p.stat_points -= int(str + intel);
            p.str_stat += int(str);
            p.int_stat += int(intel);
        }
        ctx.send("stats.update", bj::object{{"unspent", p.stat_points}, {"base", bj::object{{"str", p.str_stat}, {"int", p.int_stat}}}});
        return true;
    }
    if (!type.startsWith(QLatin1String("job."))) return false;
    const auto refuse = [&](const char* key, bj::object params = {}) {
        sim_refuse(ctx.send, "ERR_JOB", key, std::move(params));
        return true;
    };
    if (type == QLatin1String("job.info")) {
        send_job(town, p, ctx, ctx.send);
        return true;
    }
    if (type == QLatin1String("job.activate")) {
        if (p.job_type.isEmpty()) return refuse("err.job.none");
        const bool on = json::truthy(json::get(d, "on"));
        const int serial = ++p.job_cast_serial;
        const char* action = on ? "wear" : "remove";
        ctx.send("job.cast", bj::object{{"state", "start"}, {"action", action}, {"durationMs", ms(town.job_cast_seconds)}});
        ctx.later(town.job_cast_seconds, [serial, on, action](SimPlayer& q, const Send& send) {
            if (q.job_cast_serial != serial) return;  // cancelled
            q.job_active = on;
            send("job.cast", bj::object{{"state", "end"}, {"action", action}});
            send_entity_job(q, send);
        });
        return true;
    }
    if (type == QLatin1String("job.cancel")) {
        ++p.job_cast_serial;
        ctx.send("job.cast", bj::object{{"state", "cancel"}, {"reason", "cancel"}});
        return true;
    }
    if (type == QLatin1String("job.leave")) {
        if (p.job_type.isEmpty()) return refuse("err.job.none");
        const double left = p.job_registered_at + kLeaveWait - server_now(town, ctx);
        if (left > 0)
            return refuse("job.leave_wait", bj::object{{"hours", std::round(left / 360.0) / 10.0},
                                                        {"canLeaveAt", ms(p.job_registered_at + kLeaveWait)}});
        p.job_type.clear();
        p.job_name.clear();
        p.job_active = false;
        p.job_level = 1;
        p.job_registered_at = 0.0;
        send_job(town, p, ctx, ctx.send);
        send_entity_job(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("job.register")) {
        const QString job = text(d, "job").toLower();
        const QString alias = text(d, "name");
        if (!p.job_type.isEmpty()) return refuse("err.job.already");
        if (job != u"trader" && job != u"hunter" && job != u"thief") return refuse("err.job.unknown", {{"job", js(job)}});
        if (alias.isEmpty()) return refuse("err.job.bad_alias");
        p.job_type = job;
        p.job_name = alias;
        p.job_level = 1;
        p.job_active = false;
        p.job_registered_at = server_now(town, ctx);
        send_job(town, p, ctx, ctx.send);
        send_entity_job(p, ctx.send);
        return true;
    }
    return false;
}

// ---- caravan -------------------------------------------------------------------------

qint64 cargo_units(const SimPlayer& p) {
    qint64 n = 0;
    for (const auto& c : p.cargo) n += json::to_int(json::get(c, "qty"), 0);
    return n;
}

void send_cargo(const SimPlayer& p, const Send& send) {
    bj::array cells;
    for (std::size_t i = 0; i < p.cargo.size(); ++i) {
        bj::object cell = p.cargo[i].as_object();
        cell["slot"] = std::int64_t(i);
        cells.push_back(std::move(cell));
    }
    bj::value transport = nullptr;
    if (p.transport_out)
        transport = bj::object{{"id", p.transport_id}, {"name", "Trade Camel"}, {"hp", kTransportHp},
                               {"maxHp", kTransportHp}, {"x", p.x}, {"z", p.z}, {"cargo", kCargoCells}};
    send("cos.cargo", bj::object{{"transport", std::move(transport)}, {"cells", std::move(cells)}, {"size", kCargoCells}});
}

bj::object trips_of(const SimPlayer& p) { return bj::object{{"used", p.trips_used}, {"limit", p.trips_limit}}; }

bool handle_caravan(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    const bool trade = type.startsWith(QLatin1String("trade."));
    if (!trade && type != QLatin1String("caravan.deposit")) return false;
    const auto refuse = [&](const char* key, bj::object params = {}) {
        sim_refuse(ctx.send, "ERR_TRADE", key, std::move(params));
        return true;
    };
    if (type == QLatin1String("caravan.deposit")) {
        const qint64 gold = json::to_int(json::get(d, "gold"), 0);
        if (gold <= 0 || gold > p.gold) return refuse("err.trade.no_gold");
        p.gold -= gold;
        p.caravan_pot += gold;
        ctx.send("caravan.state", bj::object{{"state", "Hazırlanıyor"}, {"pot", p.caravan_pot}});
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("trade.pick")) {
        ctx.send("trade.drop", bj::object{{"id", js(text(d, "id"))}, {"goods", bj::array()}});
        return true;
    }
    if (p.job_type != QLatin1String("trader")) return refuse("err.trade.not_trader");

    if (type == QLatin1String("trade.transport")) {
        const QString op = text(d, "op");
        if (op == QLatin1String("summon")) {
            if (p.transport_out) return refuse("err.trade.already_summoned");
            p.transport_out = true;
            p.transport_id = 600000 + p.entity_id % 100000;
            ctx.send("trade.transport_button", bj::object{{"summoned", true}, {"show", true}});
            send_cargo(p, ctx.send);
        } else if (op == QLatin1String("mount") || op == QLatin1String("dismount")) {
            if (!p.transport_out) return refuse("err.trade.no_transport");
            p.riding = op == QLatin1String("mount");
            bj::object tm{{"transport", p.transport_id}};
            if (p.riding) tm["rider"] = p.entity_id;
            ctx.send("trade.mount", std::move(tm));
            ctx.send("mount.update", bj::object{{"id", p.entity_id},
                                                {"mount", bj::object{{"transport", p.transport_id}, {"active", true},
                                                                     {"mounted", p.riding}, {"name", "Trade Camel"},
                                                                     {"hp", kTransportHp}, {"maxHp", kTransportHp}}}});
        } else if (op == QLatin1String("dismiss") || op == QLatin1String("abandon")) {
            if (!p.transport_out) return refuse("err.trade.no_transport");
            // Goods aboard keep the pet out (the client reacts to the key).
            if (!p.cargo.empty() && op == QLatin1String("dismiss")) return refuse("trade.cargo_aboard");
            p.transport_out = false;
            p.riding = false;
            p.cargo.clear();
            p.cargo_cost = 0;
            ctx.send("trade.transport_button", bj::object{{"summoned", false}, {"show", false}});
            send_cargo(p, ctx.send);
            ctx.send("mount.update", bj::object{{"id", p.entity_id}, {"mount", nullptr}});
        } else {
            return refuse("err.trade.bad_op", {{"op", js(op)}});
        }
        return true;
    }
    if (type == QLatin1String("trade.shop")) {
        bj::array goods;
        for (const char* id : {"silk_bolt", "tea_chest"})
            goods.push_back(bj::object{{"id", id},
                                       {"price", SimJobRules::goods_price(QString::fromLatin1(id))},
                                       {"sellPrice", SimJobRules::goods_pay(QString::fromLatin1(id))}});
        ctx.send("trade.shop", bj::object{{"npc", js(text(d, "npc"))}, {"goods", std::move(goods)}, {"trips", trips_of(p)}});
        return true;
    }
    if (type == QLatin1String("trade.buy")) {
        const QString id = text(d, "id");
        const qint64 qty = std::max<qint64>(1, json::to_int(json::get(d, "qty"), 1));
        const qint64 price = SimJobRules::goods_price(id);
        if (!p.transport_out) return refuse("err.trade.no_transport");
        if (p.trips_used >= p.trips_limit) return refuse("trade.daily_cap");
        if (price <= 0) return refuse("err.trade.unknown_goods", {{"id", js(id)}});
        if (cargo_units(p) + qty > kCargoCells) return refuse("err.trade.cargo_full");
        if (price * qty > p.gold) return refuse("err.trade.no_gold");
        p.gold -= price * qty;
        p.cargo_cost += price * qty;
        bool merged = false;
        for (auto& c : p.cargo)
            if (qtext_of(json::get(c, "id")) == id) {
                c.as_object()["qty"] = json::to_int(json::get(c, "qty"), 0) + qty;
                merged = true;
            }
        if (!merged) p.cargo.push_back(bj::object{{"id", js(id)}, {"name", js(id)}, {"qty", qty}});
        ctx.send("trade.result", bj::object{{"outcome", "bought"}, {"id", js(id)}, {"cost", price * qty}});
        send_cargo(p, ctx.send);
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("trade.deliver")) {
        if (p.cargo.empty()) return refuse("err.trade.no_cargo");
        qint64 payout = 0;
        for (const auto& c : p.cargo)
            payout += SimJobRules::goods_pay(qtext_of(json::get(c, "id"))) * json::to_int(json::get(c, "qty"), 0);
        const qint64 profit = payout - p.cargo_cost;
        p.gold += payout;
        p.cargo.clear();
        p.cargo_cost = 0;
        ++p.trips_used;
        ctx.send("trade.result",
                 bj::object{{"outcome", "delivered"}, {"payout", payout}, {"profit", profit}, {"trips", trips_of(p)}});
        send_cargo(p, ctx.send);
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("trade.walk")) {
        const QString op = text(d, "op");
        const int serial = ++p.trade_walk_serial;
        if (op != QLatin1String("start")) {
            ctx.send("trade.walk.state", bj::object{{"phase", op == u"pause" ? "paused" : "stopped"}});
            return true;
        }
        ctx.send("trade.walk.state", bj::object{{"phase", "walking"}, {"progress", 0.0}});
        for (int i = 1; i <= kWalkReports; ++i)
            ctx.later(town.trade_walk_step * i, [serial, i](SimPlayer& q, const Send& send) {
                if (q.trade_walk_serial != serial) return;  // paused or restarted
                send("trade.walk.state", bj::object{{"phase", i == kWalkReports ? "arrived" : "walking"},
                                                    {"progress", double(i) / kWalkReports}});
            });
        return true;
    }
    return false;
}

}  // namespace

bool SimJobRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    static const bj::value empty = bj::object();
    if (!d || !d->is_object()) d = &empty;
    return handle_job(town, p, type, d, ctx) || handle_caravan(town, p, type, d, ctx);
}

void SimJobRules::enter(const SimTown& town, SimPlayer& p, double now) {
    const auto it = town.jobs.find(p.char_id);
    if (it == town.jobs.end() || !p.job_type.isEmpty() || p.job_registered_at > 0) return;
    p.job_type = it->second.type;
    p.job_name = it->second.alias;
    p.job_level = it->second.level;
    p.job_registered_at = now + town.job_clock_offset - it->second.hours_ago * 3600.0;
}

bj::object SimJobRules::job_record(const SimTown&, const SimPlayer& p, double now) {
    const bool has = !p.job_type.isEmpty();
    return bj::object{{"jobType", has ? bj::value(js(p.job_type)) : bj::value(nullptr)},
                      {"jobName", js(p.job_name)},
                      {"jobActive", p.job_active},
                      {"level", p.job_level},
                      {"rank", 1},
                      {"xp", 0},
                      {"xpToNext", 1000},
                      {"registeredAt", has ? bj::value(ms(p.job_registered_at)) : bj::value(nullptr)},
                      {"server_now", ms(now)}};
}

qint64 SimJobRules::goods_price(const QString& good_id) {
    if (good_id == QLatin1String("silk_bolt")) return 1000;
    if (good_id == QLatin1String("tea_chest")) return 600;
    return 0;
}

qint64 SimJobRules::goods_pay(const QString& good_id) {
    if (good_id == QLatin1String("silk_bolt")) return 1600;
    if (good_id == QLatin1String("tea_chest")) return 950;
    return 0;
}

}  // namespace orvex::sim
