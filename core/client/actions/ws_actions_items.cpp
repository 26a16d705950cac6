// Item requests: use, pick up, move, wear, take off, drop and stack, and
// the slot references of the inventory protocol.

#include <cmath>
#include <exception>
#include <limits>

#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/api_routes.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Equipment slot names (lower case) and their indices.
constexpr std::pair<std::string_view, int> EQUIP_NAMES[] = {
    {"weapon", 0},       {"slot_weapon", 0},        {"shield", 1},      {"slot_shield", 1},     {"head", 2},
    {"slot_head", 2},    {"shoulder", 3},           {"slot_shoulder", 3}, {"chest", 4},         {"slot_chest", 4},
    {"gloves", 5},       {"slot_gloves", 5},        {"pants", 6},       {"slot_pants", 6},      {"boots", 7},
    {"slot_boots", 7},   {"avatardress", 8},        {"slot_specialdress", 8}, {"suit", 8},     {"avatar", 8},
    {"avatarhat", 9},    {"avatarattach", 10},      {"earring", 11},    {"slot_earring", 11},   {"necklace", 12},
    {"slot_necklace", 12}, {"ringl", 13},           {"slot_ring_l", 13}, {"ringr", 14},         {"slot_ring_r", 14},
    {"avatardevil", 15},
    // The alchemy page's names of worn pieces.
    {"legs", 6},         {"hands", 5},              {"feet", 7},        {"shoulders", 3},       {"neck", 12},
    {"ring1", 13},       {"ring2", 14},
};

// Bag slots beyond this are not used.
constexpr int MAX_BAG_SLOT = 250;
// A drop is asked for at most once in this many seconds.
constexpr double PICKUP_COOLDOWN_S = 1.2;
constexpr int PICKUP_MEMORY = 200;

// The text form of a slot value: a whole number without a fraction for
// numbers with an integral value, as the inventory names its slots.
QString slot_text(const bj::value& v) {
    if (v.is_double()) {
        const double d = v.get_double();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15) return QString::number(qint64(d));
    }
    return qtext_of(&v).trimmed();
}

bool signed_digits(const QString& t) {
    return items::is_digits(t.startsWith(QLatin1Char('-')) ? t.mid(1) : t);
}

}  // namespace

std::optional<VavUvoWsClient::JsonObject> VavUvoWsClient::_normalize_container_slot(const Json& slot_val,
                                                                                    const QString& default_container) {
    const bj::string container = to_json_string(default_container);
    if (slot_val.is_object()) {
        const auto& rec = slot_val.get_object();
        // A record without both keys names no slot: taken as index 0 it
        // would be the weapon slot of the equipment.
        if (!rec.contains("c") || !rec.contains("i")) return std::nullopt;
        return JsonObject{{"c", to_json_string(qtext_of(json::get(rec, "c")))}, {"i", json::to_int(rec.at("i"))}};
    }
    const QString text = slot_text(slot_val);
    const QString lower = text.toLower();
    for (const auto& [name, index] : EQUIP_NAMES)
        if (lower == QLatin1String(name.data(), qsizetype(name.size()))) return JsonObject{{"c", "equip"}, {"i", index}};
    if (signed_digits(text)) {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (ok) return JsonObject{{"c", container}, {"i", n}};
    }
    // An unrecognised name: no slot (it used to fall back on index 0, the
    // weapon slot of the equipment).
    return std::nullopt;
}

void VavUvoWsClient::use_item(int slot, const QString& pot_type) {
    if (!requests_reach_server()) return;
    if (slot < 0) {
        const auto best = find_best_potion_slot(pot_type.isEmpty() ? QStringLiteral("hp") : pot_type);
        if (!best) return;
        slot = *best;
    }
    if (slot > MAX_BAG_SLOT) return;
    _send_msg("inv.use", Json(bj::object{{"slot", slot}, {"bagSlot", slot}}));
}

void VavUvoWsClient::pickup_item(qint64 drop_id) {
    if (!requests_reach_server() || drop_id == 0) return;
    const double now = this->now();
    if (now - _pickup_cd.value(drop_id, 0.0) < PICKUP_COOLDOWN_S) return;
    // Only a request that left paces the next one for this drop.
    if (!_send_msg("loot.pickup", Json(bj::object{{"id", drop_id}}))) return;
    _pickup_cd.insert(drop_id, now);
    if (_pickup_cd.size() > PICKUP_MEMORY) _pickup_cd.clear();
}

namespace {

// The slot reference of one end of a move, or a logged refusal.
std::optional<bj::object> slot_ref(const VavUvoWsClient& c, const bj::value& v, const QString& container) {
    try {
        if (auto ref = VavUvoWsClient::_normalize_container_slot(v, container)) return ref;
        const QString named = v.is_object() ? log_value(&v) : qtext_of(&v);
        c.log(SourceText(QStringLiteral("[-] Eşya taşınamadı: bilinmeyen yuva adı '{1}'"), {plain(named)}));
    } catch (const std::exception& e) {
        c.log(SourceText(QStringLiteral("[-] Eşya taşınamadı: geçersiz yuva ({1})"), {error_text(e)}));
    }
    return std::nullopt;
}

}  // namespace

void VavUvoWsClient::move_item(const Json& from_slot, const Json& to_slot) {
    if (!requests_reach_server()) return;
    auto from = slot_ref(*this, from_slot, QStringLiteral("bag"));
    if (!from) return;
    auto to = slot_ref(*this, to_slot, QStringLiteral("bag"));
    if (!to) return;
    _send_msg("inv.move", Json(bj::object{{"from", std::move(*from)}, {"to", std::move(*to)}}));
}

bool VavUvoWsClient::equip_item(int bag_slot, const Json& target_equip_slot) {
    if (!requests_reach_server()) return false;
    auto to = slot_ref(*this, target_equip_slot, QStringLiteral("equip"));
    if (!to) return false;
    return _send_msg("inv.move",
                     Json(bj::object{{"from", bj::object{{"c", "bag"}, {"i", bag_slot}}}, {"to", std::move(*to)}}));
}

bool VavUvoWsClient::unequip_item(const Json& equip_slot, int target_bag_slot) {
    if (!requests_reach_server()) return false;
    auto from = slot_ref(*this, equip_slot, QStringLiteral("equip"));
    if (!from) return false;
    return _send_msg("inv.move", Json(bj::object{{"from", std::move(*from)},
                                                 {"to", bj::object{{"c", "bag"}, {"i", target_bag_slot}}}}));
}

void VavUvoWsClient::drop_item(int slot) {
    if (!requests_reach_server()) return;
    _send_msg("inv.drop", Json(bj::object{{"slot", slot}}));
}

void VavUvoWsClient::sort_inventory() {
    if (!requests_reach_server()) return;
    send_pack_request();
}

bool VavUvoWsClient::send_pack_request() {
    if (!_send_msg(net::msg::INV_AUTOSTACK, Json(bj::object()))) return false;
    pack_asked_at = now();
    return true;
}

}  // namespace orvex
