// Item look-up, item icons, shop and alchemy tables of GameDataManager.
#include <string>

#include "core/game_data/builtin_items.h"
#include "core/game_data/data_text.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_name_text.h"
#include "core/json/json_read.h"

namespace orvex {

namespace bj = boost::json;
using gamedata::contains;
using gamedata::to_lower;
using gamedata::trim;

namespace {

// Text of an item key given as any JSON value; empty for empty values.
std::string key_text(const bj::value& v) {
    if (json::is_empty(&v)) return {};
    return std::string(trim(json::text_of(&v)));
}

bool any_of_in(std::string_view hay, std::initializer_list<std::string_view> needles) {
    for (auto n : needles)
        if (contains(hay, n)) return true;
    return false;
}

}  // namespace

GameDataManager::Resolved GameDataManager::resolve_item(std::string_view item_key) const {
    using Kind = Resolved::Kind;
    const std::string_view k = trim(item_key);
    if (k.empty()) return {};
    if (const bj::object* r = items.find(k)) return {r, Kind::Plain, k};
    if (k.starts_with("gift_"))
        if (const bj::object* r = items.find(k.substr(5))) return {r, Kind::Gift, k.substr(5)};
    if (k.starts_with("event_"))
        if (const bj::object* r = items.find(k.substr(6))) return {r, Kind::Event, k.substr(6)};
    if (k.starts_with("zuv_item_"))
        if (const bj::object* r = items.find(k.substr(9))) return {r, Kind::Plain, k};
    const std::string kl = to_lower(k);
    if (const bj::object* r = items.find(kl)) return {r, Kind::Plain, k};
    if (const bj::object* r = gamedata::builtin_pet_cure(kl)) return {r, Kind::Plain, k};

    const bool gift = k.starts_with("gift_") || contains(kl, "gift");
    const std::string ckl = to_lower(k.starts_with("gift_") ? k.substr(5) : k);
    if (!any_of_in(ckl, {"speed", "move", "drug", "typoon", "typhoon"})) return {};
    using gamedata::SpeedVariant;
    SpeedVariant v = SpeedVariant::Plain;
    // The list holds the bare digit "3": any 3 in the key picks the
    // three-day potion.
    if (any_of_in(ckl, {"3d", "3day", "3_day", "3gün", "3"}))
        v = SpeedVariant::ThreeDay;
    else if (contains(ckl, "105"))
        v = SpeedVariant::Percent105;
    else if (any_of_in(ckl, {"100", "typoon", "typhoon"}))
        v = SpeedVariant::Typhoon;
    return {&gamedata::speed_potion_record(v, gift), Kind::Plain, k};
}

std::optional<bj::object> GameDataManager::get_item(std::string_view item_key) const {
    const Resolved r = resolve_item(item_key);
    if (!r.rec) return std::nullopt;
    bj::object out = *r.rec;
    if (r.kind == Resolved::Kind::Plain) return out;
    out["name"] = get_item_display_name(item_key);
    if (r.kind == Resolved::Kind::Gift) {
        out["is_gift"] = true;
        out["tradable"] = false;
        out["sellPrice"] = 0;
    } else {
        out["is_event"] = true;
    }
    return out;
}

std::optional<bj::object> GameDataManager::get_item(const bj::value& item_key) const {
    const std::string k = key_text(item_key);
    if (k.empty()) return std::nullopt;
    return get_item(std::string_view(k));
}

std::vector<bj::object> GameDataManager::search_items(std::string_view query, std::optional<std::string> item_type,
                                                      std::optional<std::string> race,
                                                      std::optional<std::int64_t> degree) const {
    const std::string q = to_lower(query);
    auto text_equals = [](const bj::object& def, std::string_view key, const std::string& want) {
        const bj::value* v = def.if_contains(key);
        return v && v->is_string() && v->get_string() == want;
    };
    std::vector<bj::object> out;
    for (const auto& [key, def] : items) {
        if (!q.empty()) {
            const bj::value* n = def.if_contains("name");
            const std::string name = n && !n->is_null() ? to_lower(json::text_of(n)) : std::string();
            if (!contains(name, q) && !contains(to_lower(key), q)) continue;
        }
        if (item_type && !item_type->empty() && !text_equals(def, "type", *item_type)) continue;
        if (race && !race->empty() && !text_equals(def, "race", *race)) continue;
        if (degree) {
            const bj::value* d = def.if_contains("degree");
            const bool number = d && (d->is_int64() || d->is_uint64() || d->is_double());
            if (!number || json::try_float(d).value_or(-1e300) != static_cast<double>(*degree)) continue;
        }
        bj::object rec;
        rec.reserve(def.size() + 1);
        rec["key"] = key;
        for (const auto& m : def) rec[m.key()] = m.value();
        out.push_back(std::move(rec));
    }
    return out;
}

std::string GameDataManager::get_item_display_name(std::string_view item_key) const {
    const Resolved r = resolve_item(item_key);
    if (r.rec) {
        const bj::value* n = r.rec->if_contains("name");
        if (r.kind == Resolved::Kind::Gift || r.kind == Resolved::Kind::Event)
            return (n ? json::text_of(n) : std::string(r.base_key)) +
                   std::string(r.kind == Resolved::Kind::Gift ? gamedata::GIFT_SUFFIX : gamedata::EVENT_SUFFIX);
        if (json::truthy(n)) return json::text_of(n);
    }
    if (const bj::object* t = json::as_object(item_texts.if_contains(item_key))) {
        const bj::value* n = t->if_contains("name");
        if (json::truthy(n)) return json::text_of(n);
    }
    return std::string(item_key);
}

// ------------------------------------------------------------------ icons

// Offers the icon names for a key to `take` in order, building each only
// when the ones before it did not serve; stops at the first `take` accepts.
template <class Take>
void GameDataManager::visit_icon_candidates(std::string_view item_key_or_id, Take&& take) const {
    const std::string_view k = trim(item_key_or_id);
    if (k.empty()) return;
    const Resolved r = resolve_item(k);
    std::string icon;
    if (r.rec)
        for (const char* f : {"icon", "iconM", "iconF", "icon_name"}) {
            const bj::value* v = r.rec->if_contains(f);
            if (json::truthy(v)) {
                icon = json::text_of(v);
                break;
            }
        }
    const std::string_view clean = k.starts_with("gift_")    ? k.substr(5)
                                   : k.starts_with("event_") ? k.substr(6)
                                                             : k;
    auto table_icon = [&](std::string_view key) {
        const bj::object* e = json::as_object(item_icons.if_contains(key));
        const bj::value* v = e ? e->if_contains("icon") : nullptr;
        return v && !v->is_null() ? json::text_of(v) : std::string();
    };
    if (icon.empty()) icon = table_icon(k);
    if (icon.empty()) icon = table_icon(clean);

    if (!icon.empty()) {
        if (take(icon)) return;
        if (!std::string_view(icon).starts_with("zuv_item_") && take("zuv_item_" + icon)) return;
        if (take(to_lower(icon))) return;
    }
    const std::string ck = to_lower(clean);
    auto two_digits = [](std::int64_t n) {
        std::string s = std::to_string(n);
        if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
        return s;
    };
    if (std::string_view(ck).starts_with("cos_cure_all")) {
        auto p = ck.find_last_not_of("0123456789");
        std::string digits = p == std::string::npos ? ck : ck.substr(p + 1);
        std::int64_t n = 2;
        if (!digits.empty()) {
            // Runs longer than any real number are held at a large value.
            n = digits.size() > 15 ? 999999999999999 : std::stoll(digits);
        }
        const std::int64_t m = std::min<std::int64_t>(5, std::max<std::int64_t>(1, n));
        if (take("cure_all_" + two_digits(n)) || take("zuv_item_cure_all_" + two_digits(n)) ||
            take("zuv_item_pill_universal_" + two_digits(m)))
            return;
    } else if (std::string_view(ck).starts_with("attrstone_") || std::string_view(ck).starts_with("magicstone_")) {
        std::string base = ck;
        const auto us = base.rfind('_');
        if (us != std::string::npos && text::is_digits(std::string_view(base).substr(us + 1))) base.resize(us);
        if (take("alch_archemy_" + base) || take(base) || take("zuv_item_" + base)) return;
    }
    if (take("zuv_item_" + std::string(clean)) || take(clean) || take(ck) || take("zuv_item_" + std::string(k)) ||
        take(k) || take(to_lower(k)))
        return;
    if (any_of_in(ck, {"speed", "move", "drug"}))
        for (const char* s : {"zuv_item_105speed", "beta_mall_move_speed_up_100", "zuv_item_speed_potion_01",
                              "beta_archemy_potion_speed"})
            if (take(s)) return;
}

std::vector<std::string> GameDataManager::item_icon_candidates(std::string_view item_key_or_id) const {
    std::vector<std::string> out;
    visit_icon_candidates(item_key_or_id, [&](std::string_view name) {
        out.emplace_back(name);
        return false;
    });
    return out;
}

QPixmap GameDataManager::get_item_icon(std::string_view item_key_or_id, int size) const {
    QPixmap pm;
    visit_icon_candidates(item_key_or_id, [&](std::string_view name) {
        pm = icon_provider.get_pixmap(name, size);
        return !pm.isNull();
    });
    return pm;
}

QPixmap GameDataManager::get_item_icon(const bj::value& item_key_or_id, int size) const {
    return get_item_icon(key_text(item_key_or_id), size);
}

QImage GameDataManager::get_item_icon_image(std::string_view item_key_or_id, int size) const {
    QImage img;
    visit_icon_candidates(item_key_or_id, [&](std::string_view name) {
        img = icon_provider.get_image(name, size);
        return !img.isNull();
    });
    return img;
}

QPixmap GameDataManager::get_slot_ghost_icon(std::string_view slot_key, int size) const {
    return icon_provider.get_pixmap(slot_key, size);
}

// ------------------------------------------------------ shops and alchemy

const bj::object& GameDataManager::get_shop_npcs() const {
    static const bj::object kEmpty;
    const bj::object* npcs = json::as_object(json::get(shops, "npcs"));
    return npcs ? *npcs : kEmpty;
}

bj::array GameDataManager::get_npc_inventory(std::string_view npc_key) const {
    bj::array out;
    const bj::object* npc = json::as_object(get_shop_npcs().if_contains(npc_key));
    const bj::object* shop = npc ? json::as_object(npc->if_contains("shop")) : nullptr;
    if (!shop) return out;
    if (const bj::array* tabs = json::as_array(shop->if_contains("tabs")))
        for (const bj::value& tab : *tabs)
            if (const bj::array* its = json::as_array(json::get(tab, "items")))
                for (const bj::value& it : *its) out.push_back(it);
    if (const bj::array* its = json::as_array(shop->if_contains("items")))
        for (const bj::value& it : *its) out.push_back(it);
    return out;
}

const bj::value& GameDataManager::get_enhance_rules() const {
    static const bj::value kEmpty = bj::object{};
    const bj::value* v = json::get(alchemy, "enhance");
    return v ? *v : kEmpty;
}

const bj::value& GameDataManager::get_alchemy_stones() const {
    static const bj::value kEmpty = bj::array{};
    const bj::value* v = json::get(alchemy, "stones");
    return v ? *v : kEmpty;
}

}  // namespace orvex
