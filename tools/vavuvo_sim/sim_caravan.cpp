/*
 * Runs the trade caravan of one simulated character: a pet is summoned, goods are bought at one
 * city's trader, carried by a server-driven walk and sold at the other's. Requests come in through
 * the handler, which checks them, changes the player's fields and answers through the context's
 * send function. The walk is a row of delayed reports, tied to a serial on the player so that a
 * pause, a stop or the loss of the pet makes the queued ones void. Damage to the pet can turn the
 * cargo into a drop that is picked up later. What must outlast a connection is copied into the
 * town's table by character id and copied back at entry, so the saving and restoring halves have
 * to name the same fields.
 */
#include "tools/vavuvo_sim/sim_caravan.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;

// Serves both as the cargo size told to the client and as the cap on units when buying; the cap
// counts quantities, not occupied cells.
constexpr int kCargoCells = 5;
// How near a specialty trader a shop, purchase or delivery is served, and
// how near dropped goods a pick-up.
constexpr double kTraderReach = 10.0;
constexpr double kPickReach = 8.5;
// Where a lost pet's goods land, from the character.
constexpr double kDropOffset = 14.0;
// The walk's ends and its change of zone: out of Donwhang's west gate,
// into Hotan at its east gate, to the side of Hotan's trader.
constexpr double kDonwhangGateX = 5150.0;
constexpr double kDonwhangGateZ = 3095.0;
constexpr double kHotanGateX = 350.0;
constexpr double kHotanGateZ = 85.0;
// Must stay strictly between 0 and 1, since the walk divides by it and by one minus it.
constexpr double kZoneChangeAt = 0.5;
// Traders are numbered upward from here by table row. Row 90 would get 7601 + 89 = 7690, the
// thief's id, so the table has to stay shorter than that.
constexpr qint64 kFirstNpcObject = 7601;
constexpr qint64 kThiefObject = 7690;

QString text(const bj::value* d, std::string_view key) { return qtext_of(json::get(d, key)).trimmed(); }
bj::string js(const QString& s) { return to_json_string(s); }
// Reads one byte as one character, so the tables' text must be Latin-1; the length is passed, so
// no terminating zero is needed.
QString latin(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
// Rounds to the nearest millisecond instead of cutting: 1.5 s becomes 1500 and 0.0006 s becomes 1.
std::int64_t ms(double seconds) { return std::int64_t(std::llround(seconds * 1000.0)); }

// Gives null for an id that is not in the table. Callers that pass text from a request test for
// it; those that pass ids from the program's own tables dereference at once.
const demo::Place* caravan_npc(const QString& npc_id) {
    for (const auto& n : demo::CARAVAN_NPCS)
        if (npc_id == latin(n.id)) return &n;
    return nullptr;
}

// Relies on this id being in the trader table, as the result is dereferenced without a test.
const demo::Place& hotan_trader() { return *caravan_npc(QStringLiteral("npc_kt_special")); }

// The zone is compared first because coordinates of two zones say nothing about each other. Height
// is ignored, and a distance of exactly the reach still counts as near.
bool near(const SimPlayer& p, const demo::Place& n, double reach) {
    return p.zone == latin(n.zone) && std::hypot(p.x - n.x, p.z - n.z) <= reach;
}

// Sums quantities over the cells, so one cell of three units and one of two give 5, a full load,
// although only two cells are used.
qint64 cargo_units(const SimPlayer& p) {
    qint64 n = 0;
    for (const auto& c : p.cargo) n += json::to_int(json::get(c, "qty"), 0);
    return n;
}

// Sends the whole cargo each time, never a difference, so it can be repeated at will. The
// transport is null while no pet is out, even if goods are still held.
void send_cargo(const SimPlayer& p, const Send& send) {
    bj::array cells;
    for (std::size_t i = 0; i < p.cargo.size(); ++i) {
        // Works on a copy: the slot number is the cell's present position and is not stored with
        // the goods. Every cargo entry has to be a JSON object.
        bj::object cell = p.cargo[i].as_object();
        cell["slot"] = std::int64_t(i);
        cells.push_back(std::move(cell));
    }
    bj::value transport = nullptr;
    if (p.transport_out)
        transport = bj::object{{"id", p.mount_id}, {"name", "Trade Camel"}, {"hp", p.mount_hp},
                               {"maxHp", p.mount_max_hp}, {"x", p.x}, {"z", p.z}, {"cargo", kCargoCells}};
    send("cos.cargo", bj::object{{"transport", std::move(transport)}, {"cells", std::move(cells)}, {"size", kCargoCells}});
}

bj::object trips_of(const SimPlayer& p) { return bj::object{{"used", p.trips_used}, {"limit", p.trips_limit}}; }

void send_mount(const SimPlayer& p, const Send& send) {
    send("mount.update", bj::object{{"id", p.entity_id}, {"mount", SimCaravanRules::mount_record(p)}});
}

void send_statuses(const SimPlayer& p, const Send& send) {
    bj::array list;
    for (const QString& s : p.mount_statuses) list.push_back(bj::value(js(s)));
    send("statuses.update", bj::object{{"id", p.mount_id}, {"statuses", std::move(list)}});
}

// The pet goes with everything it carried: its goods stay where they were.
void pet_gone(SimPlayer& p, const Send& send) {
    // The flag is cleared before anything is sent, because the cargo and mount messages below read
    // it to report that there is no pet. Callers empty the cargo beforehand, so the client sees an
    // empty hold as well.
    p.transport_out = false;
    p.riding = false;
    p.mount_id = 0;
    p.mount_hp = 0;
    p.mount_statuses.clear();
    p.mount_statuses_stay = false;
    send("trade.transport_button", bj::object{{"summoned", false}, {"show", false}});
    send_cargo(p, send);
    send_mount(p, send);
}

void stop_walk(SimPlayer& p, const char* phase, const Send& send) {
    // Raised even when no walk is running, so that no queued report can act afterwards. The client
    // hears of it only if a walk was in fact stopped.
    ++p.trade_walk_serial;
    if (!p.trade_walking) return;
    p.trade_walking = false;
    send("trade.walk.state", bj::object{{"phase", phase}, {"progress", p.trade_walk_done}});
}

// ---- the server walk -------------------------------------------------------------

struct WalkShape {
    // At most 1; a walk with a step of 0.2 takes five reports from the start.
    double step = 0.0;  // share of the way per report
    double report_every = 0.0;
    double ferry_from = 0.0;
    double ferry_to = 0.0;
};

// Where the walk has brought the character at `done` of the way.
std::pair<double, double> walk_point(const SimPlayer& p, double done) {
    // Two straight legs share the progress. At 0.25 the character is halfway from its starting
    // point to the west gate; at 0.75 it is halfway from Hotan's east gate to the trader. The
    // first leg needs the starting point noted when the walk began.
    if (done < kZoneChangeAt) {
        const double t = done / kZoneChangeAt;
        return {p.trade_walk_fx + (kDonwhangGateX - p.trade_walk_fx) * t,
                p.trade_walk_fz + (kDonwhangGateZ - p.trade_walk_fz) * t};
    }
    const demo::Place& h = hotan_trader();
    const double t = std::min(1.0, (done - kZoneChangeAt) / (1.0 - kZoneChangeAt));
    // The walk ends beside the trader, not on it.
    const double hx = h.x + 3.0;
    return {kHotanGateX + (hx - kHotanGateX) * t, kHotanGateZ + (h.z - kHotanGateZ) * t};
}

const char* walk_phase(const WalkShape& w, double done) {
    // The range includes its start and excludes its end, so equal bounds mean there is no ferry
    // phase at all.
    return done >= w.ferry_from && done < w.ferry_to ? "ferry" : "walking";
}

// The character heads for where the next report will find it.
void send_leg(const SimPlayer& p, const WalkShape& w, const Send& send) {
    const auto [tx, tz] = walk_point(p, std::min(1.0, p.trade_walk_done + w.step));
    // The speed is chosen so that the leg lasts until the next report: 30 units with a report
    // every 2 seconds give 15. The floor of 1 keeps a very short leg from being sent with a speed
    // near zero.
    const double speed = std::max(1.0, std::hypot(tx - p.x, tz - p.z) / w.report_every);
    send("entity.move", bj::object{{"id", p.entity_id}, {"fx", p.x}, {"fz", p.z}, {"tx", tx}, {"tz", tz}, {"speed", speed}});
}

// One step of the walk: progress, a change of zone when it is due, the new position, then either
// the arrival or the next leg. The position is set before the leg is sent, as the leg starts from
// it.
void walk_report(SimPlayer& q, const WalkShape& w, const SimContext& ctx, const Send& send) {
    const double before = q.trade_walk_done;
    q.trade_walk_done = std::min(1.0, before + w.step);
    // Repeated addition may end just short of the goal: ten steps of 0.1 add up to
    // 0.9999999999999999. Without the snap the last report would not count as an arrival, and no
    // further one is queued.
    if (q.trade_walk_done >= 1.0 - 1e-9) q.trade_walk_done = 1.0;
    // Comparing the progress before and after lets the change happen in one report only, whichever
    // step size jumps over the mark. With a single step from 0 to 1, entering Hotan and arriving
    // fall into the same report.
    if (before < kZoneChangeAt && q.trade_walk_done >= kZoneChangeAt && ctx.enter_zone) {
        // Into Hotan: the zone's report, then the way on from its gate.
        ctx.enter_zone(q, QStringLiteral("hotan"), kHotanGateX, kHotanGateZ);
    }
    const auto [x, z] = walk_point(q, q.trade_walk_done);
    q.x = x;
    q.z = z;
    // Arrival clears the walking flag but leaves the progress at 1, which is how a later start
    // knows that the way is already done.
    if (q.trade_walk_done >= 1.0) {
        q.trade_walking = false;
        send("entity.stop", bj::object{{"id", q.entity_id}, {"x", q.x}, {"y", 0.0}, {"z", q.z}});
        send_cargo(q, send);
        send("trade.walk.state", bj::object{{"phase", "arrived"}, {"progress", 1.0}});
        return;
    }
    send_leg(q, w, send);
    send_cargo(q, send);
    send("trade.walk.state", bj::object{{"phase", walk_phase(w, q.trade_walk_done)}, {"progress", q.trade_walk_done}});
}

// Begins a walk or resumes a paused one from the progress reached. Calling it while a walk runs
// replaces the queued reports instead of doubling them, thanks to the new serial.
void start_walk(SimTown& town, SimPlayer& p, const SimContext& ctx) {
    const SimCaravanDesk& desk = town.caravan;
    // The longer of the two times is the divisor, so the step cannot exceed 1: reports every 2 s
    // on a 10 s walk give 0.2, and a walk shorter than one report interval is done in one step.
    // The interval has to be above zero.
    const WalkShape w{desk.report_every / std::max(desk.report_every, desk.walk_seconds), desk.report_every,
                      desk.ferry_from, desk.ferry_to};
    const int serial = ++p.trade_walk_serial;
    // Holds until a delivery, a stop or giving up the pet sets the progress back to 0.
    if (p.trade_walk_done >= 1.0) {
        ctx.send("trade.walk.state", bj::object{{"phase", "arrived"}, {"progress", 1.0}});
        return;
    }
    // The starting point is noted only for a fresh walk. A resumed one keeps the old point, or its
    // progress would be measured along a different line.
    if (p.trade_walk_done <= 0.0) {
        p.trade_walk_fx = p.x;
        p.trade_walk_fz = p.z;
    }
    p.trade_walking = true;
    ctx.send("trade.walk.state", bj::object{{"phase", walk_phase(w, p.trade_walk_done)}, {"progress", p.trade_walk_done}});
    send_leg(p, w, ctx.send);
    // Resumed at 0.4 with a step of 0.2, this gives 3. The small subtraction keeps a quotient that
    // rounding has left a hair above a whole number from adding a report.
    const int reports = int(std::ceil((1.0 - p.trade_walk_done) / w.step - 1e-9));
    // Every report is queued now; a pause, a stop, a restart or the pet's
    // loss bumps the serial and the rest do nothing.
    const SimContext later_ctx = ctx;
    for (int i = 1; i <= reports; ++i)
        ctx.later(w.report_every * i, [serial, w, later_ctx](SimPlayer& q, const Send& send) {
            // Both tests are needed: the serial voids reports of an earlier walk, while the flag
            // covers an arrival, which does not raise the serial.
            if (q.trade_walk_serial != serial || !q.trade_walking) return;
            walk_report(q, w, later_ctx, send);
        });
}

// ---- requests -------------------------------------------------------------------

void buy(SimPlayer& p, const QString& id, qint64 qty, const Send& send) {
    const auto refuse = [&](const char* key, bj::object params = {}) { sim_refuse(send, "ERR_TRADE", key, std::move(params)); };
    const SimTradeGood* g = SimCaravanRules::good(id);
    if (!g) return refuse("err.trade.unknown_goods", {{"id", js(id)}});
    // Each good's seller has to be in the trader table, since the lookup is dereferenced here.
    if (!near(p, *caravan_npc(latin(g->seller)), kTraderReach))
        return sim_refuse(send, "ERR_RANGE", "err.trade.too_far", {{"npc", js(latin(g->seller))}});
    if (!p.transport_out) return refuse("err.trade.no_transport");
    // Trips are counted at delivery but checked here, so reaching the limit stops new purchases
    // and not the sale of goods already aboard.
    if (p.trips_used >= p.trips_limit) return refuse("trade.daily_cap", {{"used", p.trips_used}, {"limit", p.trips_limit}});
    // With 3 units aboard, 2 more make 5 and pass, while 3 more are refused.
    if (cargo_units(p) + qty > kCargoCells) return refuse("err.trade.cargo_full");
    if (g->price * qty > p.gold) return refuse("err.trade.no_gold");
    p.gold -= g->price * qty;
    // Remembers what the load has cost in total, so that the delivery can report a profit.
    p.cargo_cost += g->price * qty;
    bool merged = false;
    for (auto& c : p.cargo)
        if (qtext_of(json::get(c, "id")) == id) {
            c.as_object()["qty"] = json::to_int(json::get(c, "qty"), 0) + qty;
            merged = true;
        }
    if (!merged) p.cargo.push_back(bj::object{{"id", js(id)}, {"name", js(latin(g->name))}, {"qty", qty}});
    send("trade.result", bj::object{{"outcome", "bought"}, {"id", js(id)}, {"cost", g->price * qty}});
    send_cargo(p, send);
    SimPlayerRules::send_bag(p, send);
}

bool handle_transport(SimTown& town, SimPlayer& p, const QString& op, const SimContext& ctx) {
    const auto refuse = [&](const char* key, bj::object params = {}) {
        sim_refuse(ctx.send, "ERR_TRADE", key, std::move(params));
        return true;
    };
    if (op == QLatin1String("summon")) {
        if (p.transport_out) return refuse("err.trade.already_summoned");
        p.transport_out = true;
        p.riding = false;
        // Derived from the character's id, so the same character gets the same pet id each time:
        // entity 1234567 gives 600000 + 34567 = 634567.
        p.mount_id = 600000 + p.entity_id % 100000;
        p.mount_max_hp = town.caravan.pet_max_hp;
        p.mount_hp = p.mount_max_hp;
        p.mount_statuses.clear();
        p.mount_statuses_stay = false;
        ctx.send("trade.transport_button", bj::object{{"summoned", true}, {"show", true}});
        send_cargo(p, ctx.send);
        return true;
    }
    if (op == QLatin1String("mount") || op == QLatin1String("dismount")) {
        if (!p.transport_out) return refuse("err.trade.no_transport");
        p.riding = op == QLatin1String("mount");
        bj::object tm{{"transport", p.mount_id}};
        // Getting off is told by the same message without a rider.
        if (p.riding) tm["rider"] = p.entity_id;
        ctx.send("trade.mount", std::move(tm));
        send_mount(p, ctx.send);
        return true;
    }
    if (op == QLatin1String("dismiss") || op == QLatin1String("abandon")) {
        if (!p.transport_out) return refuse("err.trade.no_transport");
        // Goods aboard keep the pet out (the client reacts to the key).
        if (!p.cargo.empty() && op == QLatin1String("dismiss")) return refuse("trade.cargo_aboard");
        // Stopped before the progress is cleared below, so the client is told how far the walk had
        // come.
        stop_walk(p, "stopped", ctx.send);
        // Only giving up the pet gets here with goods aboard, and they are lost without leaving a
        // drop. Their cost goes with them, or it would weigh on the next load's profit.
        p.cargo.clear();
        p.cargo_cost = 0;
        p.trade_walk_done = 0.0;
        pet_gone(p, ctx.send);
        return true;
    }
    return refuse("err.trade.bad_op", {{"op", js(op)}});
}

// Tries the conditions in order: the drop exists and has not expired, it lies in the same zone and
// within reach, and a pet is out to carry it. A refusal for distance or a missing pet leaves the
// drop for another try.
bool handle_pick(SimPlayer& p, const QString& id, const SimContext& ctx) {
    auto& drops = p.trade_drops;
    const auto it = std::find_if(drops.begin(), drops.end(), [&](const bj::value& v) { return qtext_of(json::get(v, "id")) == id; });
    // The stored time is in milliseconds and the clock in seconds. A drop is still good at the
    // exact moment it expires.
    const bool expired = it != drops.end() && json::to_float(json::get(*it, "expiresAt"), 0.0) < ctx.now * 1000.0;
    if (it == drops.end() || expired) {
        // An expired drop is removed when someone asks for it, and is answered like one that never
        // existed.
        if (expired) drops.erase(it);
        sim_refuse(ctx.send, "ERR_TRADE", "err.trade.no_drop", {{"id", js(id)}});
        return true;
    }
    const double dx = json::to_float(json::get(*it, "x"), 0.0) - p.x;
    const double dz = json::to_float(json::get(*it, "z"), 0.0) - p.z;
    if (qtext_of(json::get(*it, "zone")) != p.zone || std::hypot(dx, dz) > kPickReach) {
        sim_refuse(ctx.send, "ERR_RANGE", "err.trade.too_far", {{"id", js(id)}});
        return true;
    }
    if (!p.transport_out) {
        sim_refuse(ctx.send, "ERR_TRADE", "err.trade.no_transport");
        return true;
    }
    if (const bj::array* goods = json::as_array(json::get(*it, "goods")))
        for (const auto& g : *goods) p.cargo.push_back(g);
    // Comes after the goods are copied, because erasing invalidates the iterator.
    drops.erase(it);
    // An empty goods list under the drop's id tells that nothing is left there.
    ctx.send("trade.drop", bj::object{{"id", js(id)}, {"goods", bj::array()}});
    send_cargo(p, ctx.send);
    return true;
}

}  // namespace

const SimTradeGood* SimCaravanRules::good(const QString& id) {
    for (const auto& g : SIM_TRADE_GOODS)
        if (id == latin(g.id)) return &g;
    return nullptr;
}

// True means the request was answered, be it with a refusal; false leaves it to others. Deposits
// and pick-ups are dealt with before the job test and are thus open to characters who are not
// traders.
bool SimCaravanRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    const bool trade = type.startsWith(QLatin1String("trade."));
    if (!trade && type != QLatin1String("caravan.deposit")) return false;
    const auto refuse = [&](const char* key, bj::object params = {}) {
        sim_refuse(ctx.send, "ERR_TRADE", key, std::move(params));
        return true;
    };
    if (type == QLatin1String("caravan.deposit")) {
        const qint64 gold = json::to_int(json::get(d, "gold"), 0);
        // Refuses zero and negative amounts too; a negative one would otherwise add gold to the
        // character.
        if (gold <= 0 || gold > p.gold) return refuse("err.trade.no_gold");
        p.gold -= gold;
        p.caravan_pot += gold;
        ctx.send("caravan.state", bj::object{{"state", "Hazırlanıyor"}, {"pot", p.caravan_pot}});
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("trade.pick")) return handle_pick(p, text(d, "id"), ctx);
    if (p.job_type != QLatin1String("trader")) return refuse("err.trade.not_trader");

    if (type == QLatin1String("trade.transport")) return handle_transport(town, p, text(d, "op"), ctx);
    if (type == QLatin1String("trade.shop")) {
        const QString npc = text(d, "npc");
        const demo::Place* n = caravan_npc(npc);
        if (!n || !npc.endsWith(QLatin1String("_special"))) return refuse("err.trade.unknown_npc", {{"npc", js(npc)}});
        if (!near(p, *n, kTraderReach)) {
            sim_refuse(ctx.send, "ERR_RANGE", "err.trade.too_far", {{"npc", js(npc)}});
            return true;
        }
        bj::array goods;
        for (const auto& g : SIM_TRADE_GOODS)
            if (npc == latin(g.seller))
                goods.push_back(bj::object{{"id", js(latin(g.id))}, {"name", js(latin(g.name))}, {"price", g.price},
                                           {"sellPrice", g.pay}});
        ctx.send("trade.shop", bj::object{{"npc", js(npc)}, {"goods", std::move(goods)}, {"trips", trips_of(p)}});
        return true;
    }
    if (type == QLatin1String("trade.buy")) {
        const QString id = text(d, "id");
        const qint64 qty = std::max<qint64>(1, json::to_int(json::get(d, "qty"), 1));
        // The checks run when the delay is over, not now: a character who has walked off or lost
        // the pet meanwhile is refused then.
        if (town.caravan.hold_buy_seconds > 0.0) {
            // A slow server: the purchase is carried out and answered late.
            ctx.later(town.caravan.hold_buy_seconds, [id, qty](SimPlayer& q, const Send& send) { buy(q, id, qty, send); });
            return true;
        }
        buy(p, id, qty, ctx.send);
        return true;
    }
    if (type == QLatin1String("trade.deliver")) {
        const QString npc = text(d, "npc");
        const demo::Place* n = caravan_npc(npc);
        if (p.cargo.empty()) return refuse("err.trade.no_cargo");
        if (!n || !near(p, *n, kTraderReach)) {
            sim_refuse(ctx.send, "ERR_RANGE", "err.trade.too_far", {{"npc", js(npc)}});
            return true;
        }
        qint64 payout = 0;
        for (const auto& c : p.cargo) {
            // The whole load is checked before anything changes, so one unsuitable cell refuses
            // the delivery with gold and cargo untouched.
            const SimTradeGood* g = good(qtext_of(json::get(c, "id")));
            // Goods are taken only by the other city's trader.
            if (!g || latin(g->seller) == npc) return refuse("err.trade.wrong_npc", {{"npc", js(npc)}});
            payout += g->pay * json::to_int(json::get(c, "qty"), 0);
        }
        // Three units bought at 100 and paid at 150 give a payout of 450 and a profit of 150. The
        // full payout is added to the gold, as the cost was taken at the purchase.
        const qint64 profit = payout - p.cargo_cost;
        p.gold += payout;
        p.cargo.clear();
        p.cargo_cost = 0;
        p.trade_walk_done = 0.0;
        stop_walk(p, "done", ctx.send);
        ++p.trips_used;
        ctx.send("trade.result",
                 bj::object{{"outcome", "delivered"}, {"payout", payout}, {"profit", profit}, {"trips", trips_of(p)}});
        send_cargo(p, ctx.send);
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("trade.walk")) {
        const QString op = text(d, "op");
        if (op == QLatin1String("start")) {
            if (!p.transport_out) return refuse("err.trade.no_transport");
            start_walk(town, p, ctx);
            return true;
        }
        // Every operation other than start and pause counts as a stop. A pause keeps the progress
        // for the next start; a stop sets it to 0, and the next start takes the present position
        // as its origin. Unlike the shared stop helper, this answers even when no walk is running.
        const bool pause = op == QLatin1String("pause");
        ++p.trade_walk_serial;
        p.trade_walking = false;
        if (!pause) p.trade_walk_done = 0.0;
        ctx.send("trade.walk.state", bj::object{{"phase", pause ? "paused" : "stopped"}, {"progress", p.trade_walk_done}});
        return true;
    }
    // Reached only by traders, since others were refused above for any remaining trade request.
    return false;
}

// Does nothing without a pet or without damage. The hit is reported with the HP left, never below
// 0; at 0 the walk ends, the pet vanishes and its cargo becomes a drop.
void SimCaravanRules::hit(SimTown& town, SimPlayer& p, qint64 damage, const SimContext& ctx) {
    if (!p.transport_out || damage <= 0) return;
    p.mount_hp = std::max<qint64>(0, p.mount_hp - damage);
    ctx.send("combat.event", bj::object{{"kind", "attack"}, {"src", kThiefObject}, {"dst", p.entity_id}, {"dmg", damage},
                                        {"mountHit", true}, {"mountHp", p.mount_hp}, {"mountMaxHp", p.mount_max_hp}});
    if (p.mount_hp > 0) return;
    stop_walk(p, "stopped", ctx.send);
    const bool goods = !p.cargo.empty();
    // Built before the cargo is cleared, as it takes a copy of the goods. A drop number is used up
    // even if the pet was empty.
    bj::object drop{{"id", js(QStringLiteral("drop-%1").arg(town.caravan.next_drop++))},
                    {"zone", js(p.zone)},
                    {"x", p.x + kDropOffset},
                    {"z", p.z},
                    {"goods", p.cargo},
                    {"expiresAt", ms(ctx.now + town.caravan.drop_seconds)}};
    p.cargo.clear();
    pet_gone(p, ctx.send);
    if (!goods) return;
    bj::object shown = drop;
    // The zone stays in the stored drop, where a pick-up compares it with the character's, but is
    // not sent.
    shown.erase("zone");
    p.trade_drops.push_back(std::move(drop));
    ctx.send("trade.drop", std::move(shown));
}

void SimCaravanRules::set_trips(SimPlayer& p, int used, int limit, const Send& send) {
    // Negative values become 0. A limit of 0 blocks every purchase, because even zero used trips
    // reach it.
    p.trips_used = std::max(0, used);
    p.trips_limit = std::max(0, limit);
    send("trade.trip_limit", trips_of(p));
}

void SimCaravanRules::set_pet_statuses(SimPlayer& p, const QStringList& statuses, bool stay, const Send& send) {
    // An id of 0 stands for no pet, so there is nothing the statuses could be attached to.
    if (p.mount_id == 0) return;
    p.mount_statuses = statuses;
    p.mount_statuses_stay = stay;
    send_statuses(p, send);
}

bj::array SimCaravanRules::zone_objects(const QString& zone) {
    bj::array out;
    qint64 id = kFirstNpcObject;
    for (const auto& n : demo::CARAVAN_NPCS) {
        // The id is taken before the zone is tested, so it depends on the table row alone: the
        // third trader is 7603 whichever zone is asked for.
        const qint64 entity = id++;
        if (zone != latin(n.zone)) continue;
        out.push_back(SimSupplyTown::npc_object(entity, latin(n.name), latin(n.id), n.x, n.z));
    }
    return out;
}

bj::value SimCaravanRules::mount_record(const SimPlayer& p) {
    if (!p.transport_out) return nullptr;
    return bj::object{{"transport", p.mount_id}, {"active", true},     {"mounted", p.riding},
                      {"name", "Trade Camel"},  {"hp", p.mount_hp},    {"maxHp", p.mount_max_hp}};
}

// Runs while the zone message can still be changed, and rewrites it to match the restored state.
// Without a kept record only the town's trip limit is applied.
void SimCaravanRules::enter(SimTown& town, SimPlayer& p, bj::object& zone_init) {
    const auto it = town.caravan.kept.find(p.char_id);
    if (it == town.caravan.kept.end()) {
        p.trips_limit = town.caravan.trips_limit;
        return;
    }
    const SimCaravanKeep& k = it->second;
    p.job_active = k.job_active;
    p.transport_out = k.transport_out;
    p.riding = k.riding;
    p.mount_id = k.transport_out ? k.pet_id : 0;
    p.mount_hp = k.pet_hp;
    p.mount_max_hp = k.pet_max_hp;
    p.cargo = k.cargo;
    p.cargo_cost = k.cargo_cost;
    // The progress comes back, but no walk is set going; that takes a new start request.
    p.trade_walk_done = k.walk_done;
    p.trips_used = k.trips_used;
    p.trips_limit = k.trips_limit;
    p.trade_drops = k.drops;
    // A caravan under way comes back where it stood.
    if (!(k.transport_out || !k.cargo.empty()) || k.zone.isEmpty()) return;
    p.zone = k.zone;
    p.x = k.x;
    p.z = k.z;
    zone_init["zoneId"] = js(k.zone);
    zone_init["zoneName"] = js(k.zone);
    if (bj::value* self_v = zone_init.if_contains(wire::kSelf); self_v && self_v->is_object()) {
        bj::object* self = &self_v->get_object();
        (*self)[wire::kSelfPos] = bj::object{{"x", k.x}, {"y", 0.0}, {"z", k.z}};
        // Has to follow the restoring of the fields above, from which the record is built.
        if (p.transport_out) (*self)[wire::kSelfMount] = mount_record(p);
    }
    // Outside jangan the message's entity list is replaced by the caravan traders of that zone;
    // jangan keeps the list it came with.
    if (k.zone != QLatin1String("jangan")) zone_init[wire::kZoneEntities[0]] = zone_objects(k.zone);
}

// Only reports and changes nothing. Goods without a pet are sent too, so the client knows of them.
void SimCaravanRules::after_entry(const SimPlayer& p, const Send& send) {
    if (p.job_type != QLatin1String("trader")) return;
    send("trade.trip_limit", trips_of(p));
    if (p.transport_out || !p.cargo.empty()) send_cargo(p, send);
}

void SimCaravanRules::keep(SimTown& town, const SimPlayer& p) {
    if (p.char_id.isEmpty()) return;
    // Creates the record or overwrites the earlier one. A field added here also has to be read
    // back at entry.
    SimCaravanKeep& k = town.caravan.kept[p.char_id];
    k.job_active = p.job_active;
    k.transport_out = p.transport_out;
    k.riding = p.riding;
    k.pet_id = p.mount_id;
    k.pet_hp = p.mount_hp;
    k.pet_max_hp = p.mount_max_hp;
    k.cargo = p.cargo;
    k.cargo_cost = p.cargo_cost;
    k.walk_done = p.trade_walk_done;
    k.trips_used = p.trips_used;
    k.trips_limit = p.trips_limit;
    k.drops = p.trade_drops;
    k.zone = p.zone;
    k.x = p.x;
    k.z = p.z;
}

bool SimCaravanRules::kept_in_job_mode(const SimTown& town, const QString& char_id) {
    // Looks the character up without inserting, as an empty record would be taken at entry for a
    // kept caravan.
    const auto it = town.caravan.kept.find(char_id);
    return it != town.caravan.kept.end() && it->second.job_active;
}

}  // namespace orvex::sim
