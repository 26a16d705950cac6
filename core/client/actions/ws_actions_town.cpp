// Town return, respawn and revive; gear, bag and town condition queries
// (the town NPC tables and look-ups are in town_npcs.cpp).

#include <chrono>
#include <cmath>
#include <exception>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_grid.h"
#include "core/async/task_wait.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The returned view does not own its characters, so the string behind it must outlive it; the
// table literals used here do.
QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

// Region word of a zone id -> teleport preset of that region's town.
constexpr std::pair<std::string_view, std::string_view> TOWN_MAP[] = {
    {"jangan", "jangan"}, {"donwhang", "donwhang"}, {"hotan", "hotan"},
    {"samarkand", "samarkand"}, {"europe", "constantinople"},
};
constexpr std::string_view DEFAULT_TOWN = "hotan";

constexpr double RETURN_STOP_PAUSE_S = 0.08;
// A character this close to one of its city's town NPCs is in town.
constexpr double TOWN_NPC_RADIUS = 75.0;
constexpr int DEFAULT_FREE_SLOT_CAPACITY = 32;

const QString& return_not_sent() {
    static const QString line =
        QStringLiteral("[-] Oyuna bağlı olmadığınız için şehre dönülemedi (önce dünyaya giriş tamamlanmalı).");
    return line;
}

}  // namespace

// ---- Supply cities -----------------------------------------------------------------------

const std::array<VavUvoWsClient::TownRect, 5> VavUvoWsClient::TOWN_SAFE_RECTS = {{
    {"ch", 9450.0, 9870.0, 1420.0, 1790.0},
    {"wc", 5160.0, 5510.0, 2920.0, 3270.0},
    {"kt", 0.0, 340.0, -90.0, 260.0},
    {"ca", -7970.0, -7500.0, 4050.0, 4460.0},
    {"eu", -16320.0, -15650.0, 3620.0, 4120.0},
}};

// ---- Town return, respawn and revive -------------------------------------------------------

Task<> VavUvoWsClient::pause_for(double seconds) {
    // A set action_pause takes over the wait completely and receives the seconds unclamped; the
    // timer below runs only without it.
    if (action_pause) {
        co_await action_pause(seconds);
        co_return;
    }
    // Rounds to whole milliseconds, so 0.08 s waits 80 ms, and a negative pause becomes zero.
    co_await delay(std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0)));
}

// Settles the mode, the scroll slot and the target town up front, then hands them to _do_return as
// a session task. Nothing is sent from here. town_return_ holds that task, and its activity is
// what turns away a second request.
void VavUvoWsClient::return_to_town(const QString& method) {
    if (refuse_off_owner("return_to_town")) return;
    if (!requests_reach_server()) {
        log(return_not_sent());
        return;
    }
    // One return at a time: a second one would stop the character again
    // and race the first one's scroll or teleport.
    if (town_return_.is_active()) {
        log(QStringLiteral("[!] Şehre dönüş zaten sürüyor; yeni istek yok sayıldı."));
        return;
    }
    // A blank argument falls back to the return_method setting, and a blank setting to auto.
    QString mode = !method.trimmed().isEmpty() ? method : return_method;
    mode = mode.toLower().trimmed();
    if (mode.isEmpty()) mode = QStringLiteral("auto");
    std::optional<int> ret_slot;
    // In teleport mode the slot stays empty, which is what sends _do_return past its scroll branch
    // even when the bag holds a scroll.
    if (mode != QLatin1String("teleport")) ret_slot = find_best_potion_slot(QStringLiteral("return"));

    QString town_id;
    const QString z_raw = zone_id.toLower();
    // The first region word contained in the zone id wins, so an id containing "europe" gives the
    // preset constantinople.
    for (const auto& [word, preset] : TOWN_MAP)
        if (z_raw.contains(latin(word))) {
            town_id = latin(preset);
            break;
        }
    // The zone id named no region, so the position decides. The default is set first and stays
    // when the coordinates are not finite or their zone key equals no table word.
    if (town_id.isEmpty()) {
        town_id = latin(DEFAULT_TOWN);
        const double px = stats.position.x;
        const double pz = stats.position.z;
        try {
            if (std::isfinite(px) && std::isfinite(pz)) {
                // The zone_for_coords hook, when set, uses both coordinates; the fallback goes by
                // x alone.
                const QString key = zone_for_coords ? zone_for_coords(px, pz) : nav::zone_by_x(px);
                for (const auto& [word, preset] : TOWN_MAP)
                    if (key == latin(word)) town_id = latin(preset);
            }
        } catch (const std::exception&) {
            town_id = latin(DEFAULT_TOWN);
        }
    }
    town_return_ = session_tasks().spawn(_do_return(mode, ret_slot, town_id), QStringLiteral("town return"));
}

// The parameters are taken by value because the coroutine outlives the call that started it, and
// references would dangle after the first suspension. A found scroll is used in any mode that
// looked for one; without it, scroll mode stops and the other modes teleport to town_id.
Task<> VavUvoWsClient::_do_return(QString mode, std::optional<int> ret_slot, QString town_id) {
    // Each step goes on only when its frame left; a return that cannot
    // reach the server says so once and stops.
    if (!_send_msg("move.stop", Json(bj::object()))) {
        log(return_not_sent());
        co_return;
    }
    // Local motion is dropped only once the stop frame has left, so a failed send leaves it as it
    // was.
    stats.motion.reset();
    co_await pause_for(RETURN_STOP_PAUSE_S);
    if (ret_slot) {
        // The connection may have dropped during the pause, so it is tested again before the
        // scroll is used.
        if (!requests_reach_server() ||
            !_send_msg("inv.use", Json(bj::object{{"slot", *ret_slot}, {"bagSlot", *ret_slot}}))) {
            log(return_not_sent());
            co_return;
        }
        log(SourceText(QStringLiteral("[🔄 Şehre Dön] Çantadaki Return Scroll (Slot {1}) kullanılıyor ({2})..."),
                       {plain(QString::number(*ret_slot)), units::seconds(5)}));
        co_return;
    }
    if (mode == QLatin1String("scroll")) {
        log(QStringLiteral("[!] Şehre Dön: 'Sadece Return Scroll' seçili ancak çantada Return Scroll yok!"));
        co_return;
    }
    if (!requests_reach_server() ||
        !_send_msg("taction.teleport", Json(bj::object{{"presetId", to_json_string(town_id)}}))) {
        log(return_not_sent());
        co_return;
    }
    log(SourceText(QStringLiteral("[🔄 Şehre Dön] Bölge şehrine ('{1}') hızlı ışınlanılıyor ({2})..."),
                   {plain(town_id), units::seconds(5)}));
}

void VavUvoWsClient::respawn_in_town() {
    if (!requests_reach_server() || !_send_msg("respawn.request", Json(bj::object{{"mode", "town"}}))) return;
    log(QStringLiteral("[💀 Yeniden Doğ] Şehirde canlanma isteği gönderiliyor (respawn.request)..."));
}

// An id passed by the caller wins over the remembered last offer. A missing or blank id leaves
// offerId out, but the answer is still sent. The text form serves only the blank test; the id goes
// out as the JSON value it came as.
bool VavUvoWsClient::respond_revive(bool accept, const std::optional<Json>& offer_id) {
    if (!requests_reach_server()) return false;
    const std::optional<Json>& oid = offer_id ? offer_id : _last_revive_offer_id;
    bj::object data{{"accept", accept}};
    if (oid && !qtext_of(&*oid).trimmed().isEmpty()) data["offerId"] = *oid;
    return _send_msg("revive.respond", Json(std::move(data)));
}

// Returns the first matching slot in bag order together with the quantity summed over all matching
// stacks: stacks of 3 and 2 in slots 4 and 9 give slot 4 and total 5. No match gives an empty slot
// and 0. The sum is 64-bit and is capped only on return.
std::pair<std::optional<int>, int> VavUvoWsClient::find_res_scroll_slot() const {
    std::optional<int> first;
    std::int64_t total = 0;
    for (const auto& [slot, rec] : _iter_bag_items()) {
        const QString id = items::item_id(*rec);
        if (id.isEmpty()) continue;
        const std::int64_t qty = items::quantity(*rec);
        if (qty <= 0) continue;
        const QString norm = _strip_item_prefixes(id);
        if (!norm.contains(QLatin1String("res_scroll")) && !norm.contains(QLatin1String("resurrection_scroll"))) continue;
        if (!first) first = slot;
        total += qty;
    }
    return {first, int(std::min<std::int64_t>(total, std::numeric_limits<int>::max()))};
}

bool VavUvoWsClient::use_res_scroll() {
    if (!requests_reach_server()) return false;
    const auto [slot, total] = find_res_scroll_slot();
    if (!slot || total <= 0) return false;
    if (!_send_msg("inv.use", Json(bj::object{{"slot", *slot}, {"bagSlot", *slot}}))) return false;
    // The blocked reason is cleared only after the frame left; a failed send keeps it.
    _res_scroll_blocked_reason.clear();
    log(SourceText(QStringLiteral("[✨ Dirilme] Diriliş Parşömeni (res_scroll, Slot {1}) kullanılıyor..."),
                   {plain(QString::number(*slot))}));
    return true;
}

// ---- Gear, bag and town queries ----------------------------------------------------------

void VavUvoWsClient::repair_all_gear(const QString& npc_id) {
    if (!requests_reach_server() || npc_id.isEmpty()) return;
    if (!_send_msg("item.repair", Json(bj::object{{"npcId", to_json_string(npc_id)}, {"all", true}}))) return;
    // Cleared on sending, without waiting for a reply, so get_min_equip_durability_pct goes back
    // to the percentages read from the inventory.
    _gear_broken_flag = false;
}

// Tries the fixed rectangles first, edges included, then the distance to the town NPCs of the
// detected city. For example x 5300, z 3000 lies in the wc rectangle and needs no NPC. A position
// that is not finite is never in town.
bool VavUvoWsClient::is_in_town() const {
    const double px = stats.position.x;
    const double pz = stats.position.z;
    if (!std::isfinite(px) || !std::isfinite(pz)) return false;
    for (const auto& r : TOWN_SAFE_RECTS)
        if (r.x_min <= px && px <= r.x_max && r.z_min <= pz && pz <= r.z_max) return true;
    const QString city = _detect_city_prefix();
    for (const auto& row : CITY_SHOP_NPCS) {
        if (city != latin(row.city)) continue;
        for (const auto& [role, npc] : row.roles) {
            const auto e = find_town_npc(npc, role_keywords_of(role));
            // An NPC that cannot be found proves nothing either way, so the search goes on with
            // the next role.
            if (!e) continue;
            if (ground_distance(px, pz, e->position.x, e->position.z) <= TOWN_NPC_RADIUS) return true;
        }
    }
    return false;
}

int VavUvoWsClient::get_bag_free_slots() const {
    std::int64_t capacity = DEFAULT_FREE_SLOT_CAPACITY;
    // A capacity that does not read as an integer falls back to 32, as a missing one does.
    if (const bj::value* c = json::first_non_empty(inventory, {"bag_capacity", "capacity"}))
        capacity = json::try_int(c).value_or(DEFAULT_FREE_SLOT_CAPACITY);
    const bj::value* bag = json::get(inventory, "bag");
    std::int64_t used = 0;
    if (bag && bag->is_object()) {
        // An entry accepted by is_worn takes one slot whatever its quantity; with capacity 32 and
        // 5 such entries the result is 27.
        for (const auto& kv : bag->get_object()) used += items::is_worn(kv.value()) ? 1 : 0;
    } else if (bag && bag->is_array()) {
        for (const auto& e : bag->get_array()) used += items::is_worn(e) ? 1 : 0;
    }
    // Saturates: a capacity at either end of the range never wraps around
    // (it would make the bag-full return fire always or never).
    if (capacity <= used) return 0;
    return int(std::min<std::int64_t>(capacity - used, std::numeric_limits<int>::max()));
}

std::pair<double, std::optional<QString>> VavUvoWsClient::get_min_equip_durability_pct() const {
    // The broken flag overrides the inventory figures: it reports 0 percent under a general label
    // instead of an item name.
    if (_gear_broken_flag) return {0.0, QStringLiteral("Kırık Ekipman")};
    return equip_durability_pct();
}

// Finds the lowest durability among the equipped items, with the item's name or else its id. Items
// without an id or a readable durability are skipped. If nothing is below 100, the result is 100
// with no name, so an empty name also covers missing equipment data.
std::pair<double, std::optional<QString>> VavUvoWsClient::equip_durability_pct() const {
    double min_pct = 100.0;
    std::optional<QString> min_name;
    const auto visit = [&](const bj::value& v) {
        if (!v.is_object()) return;
        const auto& rec = v.get_object();
        const QString id = items::item_id(rec);
        if (id.isEmpty()) return;
        const bj::value* dur = json::first_not_null(rec, {"durability", "dur"});
        if (!dur) return;
        const bj::value* max_dur = json::first_not_null(rec, {"maxDurability", "maxDur", "durMax"});
        const auto d = json::try_float(dur);
        if (!d) return;
        double p = 0.0;
        if (max_dur) {
            const auto m = json::try_float(max_dur);
            // A maximum that is present but unreadable skips the item, unlike an absent one, which
            // is judged below.
            if (!m) return;
            // 30 of 120 gives 25 percent. With a maximum of zero or less there is no ratio, so any
            // durability left counts as 100 and none as 0.
            if (*m > 0.0) p = std::clamp(*d / *m * 100.0, 0.0, 100.0);
            else p = *d > 0.0 ? 100.0 : 0.0;
        } else {
            p = *d > 0.0 ? 100.0 : 0.0;
        }
        // The strict comparison keeps the first item on a tie.
        if (p < min_pct) {
            min_pct = p;
            const QString name = qtext_of(json::get(rec, "name"));
            min_name = name.isEmpty() ? id : name;
        }
    };
    const bj::value* equip = json::get(inventory, "equip");
    if (equip && equip->is_object()) {
        for (const auto& kv : equip->get_object()) visit(kv.value());
    } else if (equip && equip->is_array()) {
        for (const auto& e : equip->get_array()) visit(e);
    }
    return {min_pct, min_name};
}

}  // namespace orvex
