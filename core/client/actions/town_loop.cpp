// The town supply trip: work out what falls short of its targets, visit the
// city's potion seller, stable keeper and blacksmith in that order (only
// those with something to do), repair and buy there, then walk back to the
// training spot.
//
// The trip is one task of the session (`session_tasks()`) on the owner
// thread, so a stop, the session's end and a new start end it. Every wait
// goes through `pause_for`. Each trip has a serial: before every send, step,
// hook call and line it makes sure it is still the current trip, that the
// flag is set and that a frame can go out, and ends quietly otherwise; a
// stopped or stale trip never acts. Across a wait it keeps only copies (ids,
// names, the target point) and reads the live state again afterwards. Every
// time it takes is `ws.now()`, the clock the error stamps are written with:
// an error is the answer to a try when it is stamped at or after the try's
// send time. Hooks are called directly; one that throws is caught (a failing
// navigation hook becomes a `move_to` step, the others are ignored), and a
// hook may stop the trip.
//
// A dead character ends the trip: it is not live while the character is
// dead, and the trip ends with one line, handing over to the engine when
// the engine handed the trip over. A trip the engine handed over asks the
// engine's reason once more before the walk back; when it still holds, the
// walk back would only meet the same trigger again, so the trip stops in
// town with one line naming what is short.

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "core/client/actions/action_support.h"
#include "core/client/actions/request_support.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/i18n/units.h"
#include "core/sat_math.h"
#include "core/telemetry/activity_text.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The visits.
constexpr double REPAIR_BELOW_PCT = 50.0;
constexpr double NPC_WALK_LIMIT_S = 55.0;
constexpr double NPC_ARRIVED_M = 3.0;
constexpr double HAND_OFF_M = 16.0;
constexpr double NPC_WALK_CYCLE_S = 1.2;
constexpr double NPC_REACH_M = 8.0;
constexpr double SHOP_SETTLE_S = 0.5;
constexpr int REPAIR_TRIES = 5;
constexpr double REPAIR_WAIT_S = 1.2;
constexpr int BUY_TRIES = 6;
constexpr double BUY_WAIT_S = 1.3;
constexpr double SIDE_STEP_WAIT_S = 2.0;
constexpr double REOPEN_WAIT_S = 0.4;
constexpr double IN_COMBAT_WAIT_S = 2.5;
// Added to the NPC's position after an out-of-range answer, by try number.
constexpr std::pair<double, double> RETRY_OFFSETS[] = {{0.0, 0.0}, {2.2, 0.0}, {-2.2, 0.0},
                                                       {0.0, 2.2}, {0.0, -2.2}, {0.0, 0.0}};

// The return walk.
constexpr double FIRST_ANSWER_WAIT_S = 0.25;
constexpr double BUFF_WAIT_CAP_S = 15.0;
constexpr double BUFF_POLL_S = 0.35;
constexpr double WALK_CAP_S = 300.0;
// The walk back is given up once the way left has not shrunk by
// PROGRESS_M for this long (side-steps and new routes that bring her no
// nearer are no progress).
constexpr double NO_PROGRESS_GIVE_UP_S = 45.0;
constexpr double SPOT_ARRIVED_M = 15.0;
constexpr double PROGRESS_M = 1.2;
constexpr double STUCK_S = 5.0;
constexpr double NUDGE_WAIT_S = 1.6;
constexpr double RENAV_S = 4.5;
constexpr double WALK_CYCLE_S = 1.0;
constexpr double CYCLE_ANSWER_WAIT_S = 0.25;
constexpr double BUFF_PAUSE_S = 0.35;
// The buff pauses of the walk cycles together; then the walk walks.
constexpr double CYCLE_BUFF_CAP_S = 15.0;
constexpr double SPEED_SKILL_WAIT_S = 0.6;
// Added to the character's position when it is stuck, by side-step count.
constexpr std::pair<double, double> NUDGES[] = {{0.0, 5.0}, {0.0, -5.0}, {5.0, 0.0},
                                                {-5.0, 0.0}, {4.0, 4.0}, {-4.0, -4.0}};
constexpr std::string_view SPEED_SKILL_WORDS[] = {"gyeonggong", "bard_speed", "moving_march", "speed_walk"};

struct RoleInfo {
    std::string_view role;
    const char* label;  // UTF-8, the source of its text
};
// In visit order.
constexpr RoleInfo VISITS[] = {
    {"potion", "Potçu NPC"},
    {"stable", "Ahır (Stable) NPC"},
    {"smith", "Demirci NPC"},
};

// The highest price a shop may list; beyond it (or at 0 and below) the
// listing is not trusted and the gold is not fitted to it.
constexpr std::int64_t MAX_PRICE = 1'000'000'000'000'000;

QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }
PlainArg f1(double v) { return plain(text::fixed(v, 1)); }
PlainArg n(std::int64_t v) { return plain(QString::number(v)); }
QString u(const char* s) { return QString::fromUtf8(s); }
SourceText st(const char* tmpl, std::initializer_list<SourceText::Arg> args = {}) {
    return SourceText(QString::fromUtf8(tmpl), args);
}
SourceText metres(double v) { return units::metres(v, 1); }

struct Order {
    QString key;
    QString item_id;
    std::int64_t target = 0;
    std::int64_t qty = 0;  // what was missing when the trip planned
};

// A settings entry: [enabled, item id, target], else none. A target that
// is empty or does not read as a whole number counts 0.
struct Entry {
    bool enabled = false;
    QString item_id;
    std::int64_t target = 0;
};
std::optional<Entry> read_entry(const bj::value* v) {
    const bj::array* a = json::as_array(v);
    if (!a || a->size() < 3) return std::nullopt;
    Entry e;
    e.enabled = json::truthy(&(*a)[0]);
    e.item_id = json::is_empty(&(*a)[1]) ? QString() : qtext_of(&(*a)[1]);
    e.target = json::is_empty(&(*a)[2]) ? 0 : json::try_int(&(*a)[2]).value_or(0);
    return e;
}

// Calls a hook; true when it returned normally.
template <class F>
bool call_guarded(F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

struct VavUvoWsClient::TownTrip {
    VavUvoWsClient& ws;
    std::uint64_t serial = 0;
    JsonObject cfg;
    std::function<void(double, double)> nav;
    std::function<void(const SourceText&)> status_cb;
    std::optional<std::pair<double, double>> return_spot;
    std::function<void()> on_arrived;
    std::optional<TownTripHandover> handover;  // none: started by hand
    bool arrived = false;                      // back at the spot

    QString city;
    std::vector<Order> plan[std::size(VISITS)];
    bool need_repair = false;
    int orders_missed = 0;
    int orders_cut = 0;  // bought in part: the gold paid for less
    int npcs_skipped = 0;
    bool repair_failed = false;

    // The visit under way: copies only.
    struct Visit {
        QString npc_id;
        QString label;
        std::string_view role;
        bool live = false;  // the target is a live object's position
        double nx = 0.0;
        double nz = 0.0;
        SourceText display;
        QString code;
        double opened_at = 0.0;  // the visit's first "shop.open"
    };

    // ---- Acting only while current ----------------------------------------------------

    // This trip runs (it was neither stopped nor replaced).
    bool current() const { return ws.town_trip_serial_ == serial && ws._town_loop_running; }
    bool live() const { return current() && ws.requests_reach_server() && !ws.stats.is_dead(); }
    void log(const SourceText& line) const {
        if (live()) ws.log(line);
    }
    void report(const SourceText& text) const {
        if (live() && status_cb) call_guarded([&] { status_cb(text); });
    }
    bool send(std::string_view type, bj::object data) const { return live() && requests::send(ws, type, std::move(data)); }
    bool step(double x, double z) const {
        if (!live()) return false;
        if (actions::finite(x, z)) ws.move_to(x, z);
        return live();
    }
    // The long walk belongs to the navigation hook; a failing hook gives a
    // straight step instead.
    bool navigate(double x, double z) const {
        if (!live()) return false;
        if (!call_guarded([&] { nav(x, z); }) && live()) ws.move_to(x, z);
        return live();
    }
    Task<bool> pause(double seconds) const {
        co_await ws.pause_for(seconds);
        co_return live();
    }
    double dist_to(double x, double z) const { return ground_distance(ws.stats.position.x, ws.stats.position.z, x, z); }

    // ---- Planning ------------------------------------------------------------------------

    // True when there is something to do.
    bool make_plan() {
        city = ws._detect_city_prefix();
        for (const auto& [key, role, item, target] : TOWN_BUY_NPC_ROLE) {
            const auto e = read_entry(json::get(cfg, key));
            if (!e || !e->enabled || e->item_id.isEmpty() || e->target <= 0) continue;
            const std::int64_t need = e->target - ws.count_town_supply(latin(key), e->item_id);
            if (need <= 0) continue;
            for (std::size_t i = 0; i < std::size(VISITS); ++i)
                if (VISITS[i].role == role) plan[i].push_back(Order{latin(key), e->item_id, e->target, need});
        }
        need_repair = ws.auto_repair_in_town &&
                      (ws._gear_broken_flag || ws.get_min_equip_durability_pct().first < REPAIR_BELOW_PCT);
        std::size_t orders = 0;
        for (const auto& p : plan) orders += p.size();
        if (orders == 0 && !need_repair) {
            log(st("[✅ Şehir Döngüsü] Seçili tüm pot, hap, pet ve ok stokları tam — alışveriş gerekmiyor."));
            report(st("✅ Tüm stoklar tam"));
            return false;
        }
        if (need_repair)
            log(st("[🏰 Şehir Döngüsü] Başlatıldı ({1}) — {2} kalem tedarik + Demirci tamiri...",
                   {plain(city.toUpper()), n(std::int64_t(orders))}));
        else
            log(st("[🏰 Şehir Döngüsü] Başlatıldı ({1}) — {2} kalem tedarik...",
                   {plain(city.toUpper()), n(std::int64_t(orders))}));
        return true;
    }

    QString npc_of(std::string_view role) const {
        const CityNpcs* row = nullptr;
        for (const auto& r : CITY_SHOP_NPCS)
            if (city == latin(r.city)) row = &r;
        if (!row)
            for (const auto& r : CITY_SHOP_NPCS)
                if (r.city == "wc") row = &r;
        for (const auto& [rl, id] : row->roles)
            if (rl == role) return latin(id);
        return {};
    }

    // A live object for the visit with a finite position; one without
    // counts as not in sight.
    bool take_live(Visit& v) const {
        const auto e = ws._find_live_npc_entity(v.npc_id, latin(v.role));
        if (!e || !actions::finite(e->position.x, e->position.z)) return false;
        v.live = true;
        v.nx = e->position.x;
        v.nz = e->position.z;
        v.display = as_given(e->name.isEmpty() ? v.npc_id : e->name);
        v.code = e->code_name_text();
        return true;
    }

    // ---- Visits ------------------------------------------------------------------------

    // False when the trip ended.
    Task<bool> visits() {
        if (!make_plan()) co_return live();
        for (std::size_t i = 0; i < std::size(VISITS); ++i) {
            if (!live()) co_return false;
            const bool repair_here = VISITS[i].role == "smith" && need_repair;
            if (plan[i].empty() && !repair_here) continue;
            Visit v;
            v.npc_id = npc_of(VISITS[i].role);
            v.label = u(VISITS[i].label);
            const SourceText label(v.label);
            v.role = VISITS[i].role;
            if (!take_live(v)) {
                const auto known = ws._get_known_town_npc_coords(city, latin(v.role));
                if (!known) {
                    log(st("[!] Şehir Döngüsü: {1} ({2}) bu şehirde bulunamadı, atlanıyor.", {label, plain(v.npc_id)}));
                    skip(i);
                    continue;
                }
                v.nx = known->first;
                v.nz = known->second;
                v.display = st("{1} (Harita)", {label});
                v.code = v.npc_id;
            }
            report(st("🚶 {1} yanına gidiliyor...", {label}));
            log(st("[🏰 Şehir Döngüsü] {1} ({2} / {3}) yanına yürünüyor ({4}, {5})...",
                   {label, plain(v.npc_id), v.display, f1(v.nx), f1(v.nz)}));
            if (!co_await walk_to(v)) co_return false;
            const double d = dist_to(v.nx, v.nz);
            if (!(d <= NPC_REACH_M)) {
                log(st("[!] Şehir Döngüsü: {1} yanına ulaşılamadı ({2} | Sen:{3},{4}), atlanıyor.",
                       {plain(v.npc_id), metres(d), f1(ws.stats.position.x), f1(ws.stats.position.z)}));
                skip(i);
                continue;
            }
            v.opened_at = ws.now();
            if (!send("shop.open", bj::object{{"npcId", to_json_string(v.npc_id)}})) co_return false;
            if (!co_await pause(SHOP_SETTLE_S)) co_return false;
            if (repair_here && !co_await repair(v)) co_return false;
            for (const Order& o : plan[i])
                if (!co_await buy(v, o)) co_return false;
        }
        if (orders_missed == 0 && orders_cut == 0 && npcs_skipped == 0 && !repair_failed) {
            log(st("[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"));
            report(st("✅ Şehir tedariki tamamlandı"));
        } else {
            log(st("[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: {1} kalem alınamadı, {2} kalem eksik alındı, {3} NPC "
                   "atlandı.",
                   {n(orders_missed), n(orders_cut), n(npcs_skipped)}));
            report(st("⚠️ Şehir tedariki eksik kaldı"));
        }
        co_return live();
    }

    // A role left out: its orders are not bought this trip.
    void skip(std::size_t visit) {
        ++npcs_skipped;
        orders_missed += int(plan[visit].size());
    }

    // False when the trip ended; arrival is decided by the caller.
    Task<bool> walk_to(Visit& v) {
        const double start = ws.now();
        bool handed_off = false;
        while (live() && ws.now() - start < NPC_WALK_LIMIT_S) {
            // The live object may come into sight: then it is the target,
            // and the long walk is handed over again towards it.
            if (!v.live && take_live(v)) handed_off = false;
            const double d = dist_to(v.nx, v.nz);
            if (d <= NPC_ARRIVED_M) break;
            if (d > HAND_OFF_M && nav) {
                if (!handed_off) {
                    handed_off = true;
                    if (!navigate(v.nx, v.nz)) co_return false;
                }
            } else if (!step(v.nx, v.nz)) {
                co_return false;
            }
            if (!co_await pause(NPC_WALK_CYCLE_S)) co_return false;
        }
        co_return live();
    }

    // The side step after an out-of-range answer to try `n`.
    std::pair<double, double> side_step(const Visit& v, int try_no) const {
        const auto [dx, dz] = RETRY_OFFSETS[std::size_t(try_no) % std::size(RETRY_OFFSETS)];
        return {v.nx + dx, v.nz + dz};
    }

    bool repaired() const {
        return !ws._gear_broken_flag && ws.equip_durability_pct().first >= REPAIR_BELOW_PCT;
    }
    void repair_done(const Visit& v) {
        ws._gear_broken_flag = false;
        log(st("[🔨 Şehir Döngüsü] {1} -> Tüm ekipmanlar tamir edildi (item.repair).", {plain(v.npc_id)}));
    }

    Task<bool> repair(const Visit& v) {
        report(st("🔨 Ekipmanlar tamir ediliyor..."));
        for (int t = 0; t < REPAIR_TRIES; ++t) {
            if (!live()) co_return false;
            // A retry only while the gear still needs it: an answer paired
            // by time alone may have belonged to another request.
            if (t > 0 && repaired()) {
                repair_done(v);
                co_return live();
            }
            const double sent_at = ws.now();
            if (!send("item.repair", bj::object{{"npcId", to_json_string(v.npc_id)}, {"all", true}})) co_return false;
            if (!co_await pause(REPAIR_WAIT_S)) co_return false;
            if (ws._last_range_err_ts >= sent_at) {
                const auto [x, z] = side_step(v, t);
                log(st("[⏳ Şehir Döngüsü] {1} ERR_RANGE (mesafe:{2}, cn:{3}) — ({4},{5}) yaklaşıp tekrar tamir "
                       "ediliyor ({6}/{7})...",
                       {plain(v.npc_id), metres(dist_to(v.nx, v.nz)), plain(v.code), f1(x), f1(z), n(t + 1),
                        n(REPAIR_TRIES)}));
                if (!step(x, z) || !co_await pause(SIDE_STEP_WAIT_S)) co_return false;
                continue;
            }
            if (ws._last_in_combat_err_ts >= sent_at) {
                log(st("[⏳ Şehir Döngüsü] Savaş durumu henüz bitmedi (in_combat) — tamir {1} sonra tekrar deneniyor "
                       "({2}/{3})...",
                       {units::seconds(IN_COMBAT_WAIT_S, 1), n(t + 1), n(REPAIR_TRIES)}));
                if (!co_await pause(IN_COMBAT_WAIT_S)) co_return false;
                continue;
            }
            // Any other refusal ends the repair, unless the gear reads
            // repaired after all.
            if (ws._last_err_ts >= sent_at && ws.equip_durability_pct().first < REPAIR_BELOW_PCT) break;
            repair_done(v);
            co_return live();
        }
        repair_failed = true;
        log(st("[!] Şehir Döngüsü: {1} ekipman tamiri yapılamadı.", {plain(v.npc_id)}));
        co_return live();
    }

    // The unit price the visit's shop listed for `item_id` in its answer to
    // this visit's "shop.open"; none without such an answer, when the item
    // is not listed or when its price is out of bounds.
    std::optional<std::int64_t> listed_price(const Visit& v, const QString& item_id) const {
        if (ws._town_shop_info_ts < v.opened_at) return std::nullopt;
        const bj::object& info = ws._town_shop_info;
        if (qtext_of(json::get(info, "npcId")).compare(v.npc_id, Qt::CaseInsensitive) != 0) return std::nullopt;
        std::optional<std::int64_t> found;
        const auto scan = [&](const bj::value* items) {
            const bj::array* list = json::as_array(items);
            if (!list) return;
            for (const bj::value& it : *list) {
                const bj::object* rec = it.if_object();
                if (!rec || found) continue;
                const bj::value* id = json::first_non_empty(*rec, {"id", "itemId"});
                if (!id || qtext_of(id).compare(item_id, Qt::CaseInsensitive) != 0) continue;
                const std::optional<std::int64_t> price = json::try_int(json::get(*rec, "price"));
                if (price && *price > 0 && *price <= MAX_PRICE) found = *price;
                else found = std::int64_t(0);  // listed, not trusted
            }
        };
        if (const bj::array* tabs = json::as_array(json::get(info, "tabs")))
            for (const bj::value& tab : *tabs)
                if (const bj::object* t = tab.if_object()) scan(json::get(*t, "items"));
        scan(json::get(info, "items"));
        if (!found || *found <= 0) return std::nullopt;
        return found;
    }

    // A refusal for want of gold, stamped since `sent_at`.
    bool refused_for_gold(double sent_at) const {
        return ws._last_err_ts >= sent_at && ws._last_err_key.contains(QLatin1String("gold"), Qt::CaseInsensitive);
    }

    // A purchase counts as made only when the stock it fills rose: a
    // silent shop or a refusal leaves the order unbought, whatever came
    // back. Too little gold cuts the order to what the gold pays for, by
    // the listed price, else by halves after each refusal for gold; the
    // tries bound every path.
    Task<bool> buy(const Visit& v, const Order& o) {
        if (!live()) co_return false;
        std::int64_t qty = o.qty;
        report(st("🛒 {1} x{2} alınıyor...", {plain(o.item_id), n(qty)}));
        // What is still missing, counted again (never below 0).
        const auto missing = [&] { return std::max<std::int64_t>(0, o.target - ws.count_town_supply(o.key, o.item_id)); };
        const std::int64_t at_start = missing();
        // The most the gold pays for; none while nothing limits it.
        std::optional<std::int64_t> cap;
        const auto cut_to = [&](std::int64_t from, std::int64_t to) {
            cap = to;
            log(st("[🛒 Şehir Döngüsü] Gold yetmediği için sipariş azaltıldı: {1} x{2} -> x{3} (Gold: {4}).",
                   {plain(o.item_id), n(from), n(to), plain(text::grouped(ws.stats.gold))}));
        };
        const auto bought = [&](std::int64_t count, std::int64_t left) {
            log(st("[🛒 Şehir Döngüsü] {1} -> {2} x{3} satın alındı (shop.buy).",
                   {plain(v.npc_id), plain(o.item_id), n(count)}));
            if (left > 0) ++orders_cut;
        };
        for (int t = 0; t < BUY_TRIES; ++t) {
            if (!live()) co_return false;
            // Each try buys only what is still missing: an answer that came
            // late may have filled some of it.
            const std::int64_t left = missing();
            if (left < at_start && (left == 0 || cap)) {
                bought(at_start - left, left);
                co_return live();
            }
            qty = cap ? std::min(left, *cap) : left;
            if (const std::optional<std::int64_t> price = listed_price(v, o.item_id); price && ws.stats.gold > 0) {
                if (!covered_by(sat_mul(*price, qty), ws.stats.gold)) {
                    const std::int64_t affordable = ws.stats.gold / *price;
                    if (affordable <= 0) {
                        log(st("[!] Şehir Döngüsü: {1} için Gold yetmiyor (birim fiyat {2}, Gold: {3}).",
                               {plain(o.item_id), plain(text::grouped(*price)), plain(text::grouped(ws.stats.gold))}));
                        break;
                    }
                    cut_to(qty, affordable);
                    qty = affordable;
                }
            }
            const double sent_at = ws.now();
            if (!send("shop.buy", bj::object{{"npcId", to_json_string(v.npc_id)},
                                             {"itemId", to_json_string(o.item_id)},
                                             {"qty", qty}}))
                co_return false;
            if (!co_await pause(BUY_WAIT_S)) co_return false;
            if (ws._last_range_err_ts >= sent_at) {
                const auto [x, z] = side_step(v, t);
                log(st("[⏳ Şehir Döngüsü] {1} ERR_RANGE (mesafe:{2}, sen:{3},{4}, npc:{5},{6}) — ({7},{8}) deneniyor "
                       "({9}/6)...",
                       {plain(v.npc_id), metres(dist_to(v.nx, v.nz)), f1(ws.stats.position.x), f1(ws.stats.position.z),
                        f1(v.nx), f1(v.nz), f1(x), f1(z), n(t + 1)}));
                if (!step(x, z) || !co_await pause(SIDE_STEP_WAIT_S)) co_return false;
                if (!send("shop.open", bj::object{{"npcId", to_json_string(v.npc_id)}})) co_return false;
                if (!co_await pause(REOPEN_WAIT_S)) co_return false;
                continue;
            }
            if (ws._last_in_combat_err_ts >= sent_at) {
                log(st("[⏳ Şehir Döngüsü] Savaş durumu bitmesi bekleniyor (in_combat) — {1} x{2} {3} sonra tekrar "
                       "alınacak ({4}/{5})...",
                       {plain(o.item_id), n(qty), units::seconds(IN_COMBAT_WAIT_S, 1), n(t + 1), n(BUY_TRIES)}));
                if (!co_await pause(IN_COMBAT_WAIT_S)) co_return false;
                continue;
            }
            const std::int64_t now_left = missing();
            if (now_left < left) {
                bought(at_start - now_left, now_left);
                co_return live();
            }
            if (refused_for_gold(sent_at)) {
                // Without a listed price the order halves, down to one;
                // a cut on the last try would name an order never sent.
                if (qty <= 1 || t + 1 >= BUY_TRIES) break;
                cut_to(qty, qty / 2);
                continue;
            }
            // Any other refusal (a full bag, an item not sold) fails the
            // order at once.
            if (ws._last_err_ts >= sent_at) break;
            if (t + 1 < BUY_TRIES)
                log(st("[⏳ Şehir Döngüsü] {1} -> {2} x{3}: stok artmadı, satın alma tekrar deneniyor ({4}/{5})...",
                       {plain(v.npc_id), plain(o.item_id), n(qty), n(t + 1), n(BUY_TRIES)}));
        }
        const std::int64_t left = missing();
        if (left < at_start) {
            // The last try's answer came after all.
            bought(at_start - left, left);
            co_return live();
        }
        ++orders_missed;
        log(st("[!] Şehir Döngüsü: {1} x{2} satın alınamadı.", {plain(o.item_id), n(qty)}));
        co_return live();
    }

    // ---- After the visits ----------------------------------------------------------------

    // True when the reason that sent the character home still holds: the
    // trip then stops in town instead of walking back into it.
    bool stops_short() {
        if (!live() || !handover || !handover->still_short) return false;
        std::optional<TownShortfall> short_of;
        if (!call_guarded([&] { short_of = handover->still_short(); }) || !short_of || !live()) return false;
        // The list's own item for that supply, else the reason's name for it.
        QString item = short_of->subject;
        if (!short_of->key.isEmpty())
            if (const auto e = read_entry(json::get(cfg, short_of->key.toStdString())); e && e->enabled && !e->item_id.isEmpty())
                item = e->item_id;
        const QString what = text::plain_line(item + u(" ") + short_of->have + u(" ≤ ") + short_of->threshold);
        // Where she stands: a training area inside the town's bounds is
        // named as such, not as the town.
        bool at_area = false;
        if (handover->at_training_area) call_guarded([&] { at_area = handover->at_training_area(); });
        if (!live()) return false;
        log(at_area ? st("[-] Şehir Döngüsü tedariki tamamlayamadı: {1}; bot kasma alanında durduruldu.", {plain(what)})
                    : st("[-] Şehir dönüşü tedariki tamamlayamadı: {1}; bot şehirde durduruldu.", {plain(what)}));
        ws._town_trip_short = what;
        ws._town_trip_short_at_area = at_area;
        return true;
    }

    // The trip ended because the character died: one line, and the engine
    // takes over when it had handed the trip over (its death step then
    // applies the revive settings).
    void after_death() {
        if (arrived || !current() || !ws.stats.is_dead()) return;
        const bool resume = handover && handover->resume;
        ws.log(resume ? st("[💀 Şehir Döngüsü] Karakter öldü — şehir döngüsü bitti, bot motoru devralıyor.")
                      : st("[💀 Şehir Döngüsü] Karakter öldü — şehir döngüsü durduruldu."));
        if (status_cb) call_guarded([&] { status_cb(st("⏹️ Durduruldu")); });
        if (resume) call_guarded([&] { handover->resume(); });
    }

    // ---- Return walk ------------------------------------------------------------------------

    // The buff hand-shake: asks the main window for one pre-walk buff step
    // and reads its answer after `wait`. True when buffs are being cast.
    // With `failed` given, a hook that throws sets it and there is no wait.
    // False also when the trip ended (the caller tests `live()`).
    Task<bool> ask_buffs(const std::function<void()>& hook, double wait, bool* failed = nullptr) {
        ws._pre_walk_buff_pending.reset();
        const bool ok = call_guarded([&] { hook(); });
        if (failed) {
            *failed = !ok;
            if (!ok) co_return false;
        }
        if (!live() || !co_await pause(wait)) co_return false;
        co_return ws._pre_walk_buff_pending == true;
    }

    Task<> return_walk() {
        if (!return_spot || !live()) co_return;
        const auto [sx, sz] = *return_spot;
        if (!actions::finite(sx, sz)) {
            log(st("[-] Şehir Döngüsü: Kasma alanı konumu geçersiz, geri dönüş atlandı."));
            co_return;
        }
        // Read once: the main window's hook as the walk began.
        const std::function<void()> buff_hook = ws.on_pre_walk_buff_request;
        if (buff_hook) {
            if (co_await ask_buffs(buff_hook, FIRST_ANSWER_WAIT_S)) {
                if (!live()) co_return;
                ws.stop_move();
                report(st("🛡️ Slota yürümeden önce bufflar basılıyor..."));
                log(st("[🛡️ Şehir Döngüsü] Slota yürümeden önce eksik bufflar basılıyor..."));
                const double began = ws.now();
                while (live() && ws.now() - began < BUFF_WAIT_CAP_S) {
                    bool failed = false;
                    co_await ask_buffs(buff_hook, BUFF_POLL_S, &failed);
                    if (failed || ws._pre_walk_buff_pending == false) break;
                }
            }
            if (!live()) co_return;
        }

        log(st("[🏰 Şehir Döngüsü] Kasma alanına geri dönülüyor ({1}, {2})...", {f1(sx), f1(sz)}));
        report(st("🚶 Kasma alanına dönülüyor ({1}, {2})...", {plain(text::fixed(sx, 0)), plain(text::fixed(sz, 0))}));
        co_await speed_skill();
        if (!live()) co_return;

        const double start = ws.now();
        std::optional<double> last_nav;  // none: a request is due at the next chance
        double px = ws.stats.position.x;
        double pz = ws.stats.position.z;
        double progress_at = start;
        // The nearest she came to the spot, and when.
        double nearest = ground_distance(px, pz, sx, sz);
        double nearer_at = start;
        std::size_t nudge = 0;
        double cycle_buffs = 0.0;
        while (live() && ws.now() - start < WALK_CAP_S) {
            const double cx = ws.stats.position.x;
            const double cz = ws.stats.position.z;
            if (ground_distance(px, pz, cx, cz) >= PROGRESS_M) {
                px = cx;
                pz = cz;
                progress_at = ws.now();
            }
            const double ds = ground_distance(cx, cz, sx, sz);
            if (ds < nearest - PROGRESS_M || !std::isfinite(nearest)) {
                nearest = ds;
                nearer_at = ws.now();
            }
            if (ds > SPOT_ARRIVED_M && ws.now() - nearer_at >= NO_PROGRESS_GIVE_UP_S) {
                give_up_walk(ds);
                co_return;
            }
            if (ds <= SPOT_ARRIVED_M) {
                arrived = true;
                log(st("[✅ Şehir Döngüsü] Kasma alanına ulaşıldı! Kasma devam ediyor."));
                report(st("✅ Kasma alanına dönüldü"));
                if (live() && on_arrived) call_guarded([&] { on_arrived(); });
                co_return;
            }
            if (buff_hook && cycle_buffs < CYCLE_BUFF_CAP_S) {
                const double asked = ws.now();
                if (co_await ask_buffs(buff_hook, CYCLE_ANSWER_WAIT_S)) {
                    if (!live()) co_return;
                    if (ws.stats.motion) ws.stop_move();
                    last_nav.reset();
                    if (!co_await pause(BUFF_PAUSE_S)) co_return;
                    cycle_buffs += ws.now() - asked;
                    continue;
                }
                if (!live()) co_return;
            }
            const double t = ws.now();
            if (t - progress_at >= STUCK_S) {
                const auto [dx, dz] = NUDGES[nudge % std::size(NUDGES)];
                ++nudge;
                progress_at = t;
                last_nav.reset();
                log(st("[🧭 Takılma Kurtarma] Rota engeline takılındı — yan adım ({1}, {2}) atılıp rota yenileniyor...",
                       {f1(cx + dx), f1(cz + dz)}));
                if (!step(cx + dx, cz + dz) || !co_await pause(NUDGE_WAIT_S)) co_return;
                continue;
            }
            if (ds > HAND_OFF_M && nav) {
                const bool due = !last_nav || t - progress_at >= RENAV_S;
                if (due && (!last_nav || t - *last_nav >= RENAV_S)) {
                    last_nav = t;
                    if (!navigate(sx, sz)) co_return;
                }
            } else if (!step(sx, sz)) {
                co_return;
            }
            if (!co_await pause(WALK_CYCLE_S)) co_return;
        }
        if (!live()) co_return;
        log(st("[!] Şehir Döngüsü: Kasma alanına {1} içinde dönülemedi.", {units::seconds(WALK_CAP_S)}));
        report(st("⚠️ Kasma alanına dönülemedi"));
    }

    // The walk back made no progress for NO_PROGRESS_GIVE_UP_S with `left`
    // metres to go: in town the trip stops there and says so (the window's
    // status names it until the bot starts again); outside the town she is
    // handed to the hunt where she stands, as on arrival.
    void give_up_walk(double left) {
        if (ws.stats.motion) ws.stop_move();
        const SourceText left_m = units::metres(left);
        const SourceText span = units::seconds(NO_PROGRESS_GIVE_UP_S);
        if (ws.is_in_town()) {
            log(st("[!] Şehir Döngüsü: Kasma alanına giden yol {1} boyunca kısalmadı ({2} kaldı) — bot şehirde durduruldu.",
                   {span, left_m}));
            report(walk_back_given_up_status(left, true));
            ws._town_trip_lost_way = left;
            return;
        }
        log(st("[!] Şehir Döngüsü: Kasma alanına giden yol {1} boyunca kısalmadı ({2} kaldı) — bulunduğu yerden "
               "kasmaya devam ediliyor.",
               {span, left_m}));
        report(walk_back_given_up_status(left, false));
        ws._town_trip_walk_gave_up = left;
        arrived = true;
        if (live() && on_arrived) call_guarded([&] { on_arrived(); });
    }

    // The speed buff before a long walk: the last learned speed skill in
    // text order, unless it is up already. A failure here is ignored.
    Task<> speed_skill() {
        QString pick;
        try {
            for (const auto& [key, level] : ws.stats.skills) {
                if (level <= 0) continue;
                const QString low = key.toLower();
                bool speed = false;
                for (std::string_view w : SPEED_SKILL_WORDS) speed = speed || low.contains(latin(w));
                if (!speed) continue;
                // A skill key "<group>_<level>" stands beside its group.
                const qsizetype cut = key.lastIndexOf(QLatin1Char('_'));
                if (cut > 0 && text::is_digits(QStringView(key).mid(cut + 1)) && ws.stats.skills.contains(key.left(cut)))
                    continue;
                if (pick.isEmpty() || pick < key) pick = key;
            }
            if (pick.isEmpty()) co_return;
            const QString low = pick.toLower();
            for (const auto& b : ws.active_buffs) {
                const bj::value* id = b.is_object() ? json::first_non_empty(b.get_object(), {"groupId", "skillId", "id"}) : &b;
                const QString text = qtext_of(id);
                if (text == pick || text == low) co_return;
            }
        } catch (const std::exception&) {
            co_return;
        }
        if (!live()) co_return;
        ws.cast_skill(pick);
        co_await pause(SPEED_SKILL_WAIT_S);
    }
};

SourceText walk_back_given_up_status(double left_m, bool in_town) {
    return in_town ? st("⚠️ Kasma alanına yol bulunamadı ({1} kaldı) — bot şehirde durdu.", {units::metres(left_m)})
                   : st(activity_rows::WALK_BACK_GAVE_UP, {units::metres(left_m)});
}

void VavUvoWsClient::start_town_loop(std::optional<JsonObject> buy_cfg, std::function<void(double, double)> nav_callback,
                                     std::function<void(const SourceText&)> status_callback,
                                     std::optional<std::pair<double, double>> return_spot,
                                     std::function<void()> on_return_spot_arrived) {
    if (!requests_reach_server()) {
        log(st("[-] Oyuna bağlı olmadan Şehir Döngüsü başlatılamaz."));
        return;
    }
    if (_town_loop_running) {
        log(st("[!] Şehir Döngüsü zaten çalışıyor."));
        return;
    }
    // First come: a walk or run already steering the character keeps it.
    town_trip_claim_ = claim_steering(SteeringKind::TownTrip);
    if (!town_trip_claim_) {
        if (const std::optional<SteeringOwner> owner = steering_owner())
            log(SourceText(QStringLiteral("[-] Şehir Döngüsü başlamadı: karakteri şu an {1} yönetiyor"),
                           {steering_owner_text(*owner)}));
        return;
    }
    auto trip = std::make_unique<TownTrip>(TownTrip{*this});
    trip->serial = ++town_trip_serial_;
    // The settings are copied now; `auto_buy_cfg` is not read again.
    trip->cfg = buy_cfg ? std::move(*buy_cfg) : auto_buy_cfg.value_or(JsonObject());
    trip->nav = std::move(nav_callback);
    trip->status_cb = status_callback;
    trip->return_spot = return_spot;
    trip->on_arrived = std::move(on_return_spot_arrived);
    trip->handover = std::exchange(_town_trip_handover, std::nullopt);
    _town_trip_short.reset();
    _town_trip_short_at_area = false;
    _town_trip_lost_way.reset();
    _town_trip_walk_gave_up.reset();
    town_trip_status_ = std::move(status_callback);
    _town_loop_running = true;
    town_trip_ = session_tasks().spawn(_run_town_loop_async(std::move(trip)), QStringLiteral("town supply trip"));
}

void VavUvoWsClient::stop_town_loop() {
    if (!_town_loop_running) return;
    _town_loop_running = false;
    town_trip_claim_.release();
    log(st("[🏰 Şehir Döngüsü] Kullanıcı tarafından durduruldu."));
    // The trip ends now; it cannot report that itself any more.
    const auto status = std::exchange(town_trip_status_, {});
    town_trip_.cancel();
    if (status) call_guarded([&] { status(st("⏹️ Durduruldu")); });
}

Task<> VavUvoWsClient::_run_town_loop_async(std::unique_ptr<TownTrip> trip) {
    // The clean-up runs however the trip ends: on return, when it is
    // cancelled (stop, the session's end, a new start) and when its scope
    // goes. Only the current trip's clean-up touches the flag.
    struct CleanUp {
        VavUvoWsClient* ws;
        std::uint64_t serial;
        ~CleanUp() {
            if (ws->town_trip_serial_ != serial) return;
            ws->_town_loop_running = false;
            ws->town_trip_claim_.release();
            ws->town_trip_status_ = nullptr;
        }
    } clean_up{this, trip->serial};
    if (co_await trip->visits() && !trip->stops_short()) co_await trip->return_walk();
    trip->after_death();
}

}  // namespace orvex
