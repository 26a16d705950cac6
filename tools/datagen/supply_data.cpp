#include "tools/datagen/supply_data.h"

#include <charconv>
#include <string>

#include "core/client/vavuvo_ws_client.h"
#include "tools/datagen/demo_places.h"

namespace orvex::datagen {

namespace bj = boost::json;

namespace {

using Client = VavUvoWsClient;

bj::string_view sv(std::string_view s) { return bj::string_view(s.data(), s.size()); }

struct Supply {
    const char* id;
    const char* name;
    const char* type;
    qint64 price;
    const char* group = nullptr;  // the potion's cooldown group
};

// What each role sells, with gift and "item_etc_" variants among them.
constexpr Supply POTION_STOCK[] = {
    {"hp_potion_05", "Vitality Draught (XL)", "consumable", 200, "hp"},
    {"mp_potion_05", "Mana Draught (XL)", "consumable", 220, "mp"},
    {"vigor_potion_05", "Vigor Draught (XL)", "consumable", 260, "vigor"},
    {"pill_universal_03", "Universal Pill (L)", "pill", 120},
    {"pill_purification_04", "Purification Pill (XL)", "pill", 140},
    {"gift_hp_potion_05", "Vitality Draught (XL)", "consumable", 190, "hp"},
};
constexpr Supply STABLE_STOCK[] = {
    {"cos_hp_potion_01", "Recovery Kit (Small)", "petConsumable", 60},
    {"cos_hp_potion_02", "Recovery Kit (Large)", "petConsumable", 110},
    {"cos_hp_potion_03", "Recovery Kit (X-Large)", "petConsumable", 180},
    {"cos_cure_all_01", "Abnormal State Recovery Pill (Small)", "petConsumable", 90},
    {"cos_cure_all_02", "Abnormal State Recovery Pill (Large)", "petConsumable", 150},
    {"pet_hgp_potion_01", "Pet Food", "petConsumable", 40},
    {"pet_revival_grass", "Grass of Life", "petConsumable", 500},
};
constexpr Supply SMITH_STOCK[] = {
    {"arrow_01", "Arrow", "ammo", 2},
    {"item_etc_arrow_01", "Arrow", "ammo", 2},
};

template <std::size_t N>
bj::array ids_of(const Supply (&stock)[N]) {
    bj::array out;
    for (const auto& s : stock) out.emplace_back(s.id);
    return out;
}

template <std::size_t N>
void priced(const Supply (&stock)[N], bj::object& prices) {
    for (const auto& s : stock)
        if (!prices.contains(s.id)) prices[s.id] = bj::array{s.price, s.price / 4};
}

// The shop of a role: a supplies tab added to an existing NPC, else a new NPC.
void give_stock(bj::object& npcs, std::string_view npc_id, std::string_view name, const bj::array& items) {
    bj::value& npc = npcs[sv(npc_id)];
    if (!npc.is_object()) npc = bj::object{{"name", sv(name)}, {"modelKey", sv(npc_id)}, {"shop", bj::object()}};
    bj::object& shop = npc.as_object()["shop"].as_object();
    if (!shop.contains("tabs")) {
        // A shop that listed its items plainly keeps them as its first tab.
        bj::array tabs;
        if (const bj::value* plain = shop.if_contains("items")) tabs.push_back(bj::object{{"name", "Shop"}, {"items", *plain}});
        shop.stable_erase("items");
        shop["tabs"] = std::move(tabs);
    }
    shop["tabs"].as_array().push_back(bj::object{{"name", "Supplies"}, {"items", items}});
}

std::string_view shop_name(std::string_view npc_id) {
    for (const auto& row : Client::SHOP_NPCS)
        if (row.npc_id == npc_id) return row.name;
    return npc_id;
}

// The shop data key of a city NPC: Jangan's potion seller is listed under
// its city code, the others under their table ids.
std::string_view shop_key(std::string_view npc_id) {
    if (const auto* row = Client::npc_aliases_of(npc_id))
        for (std::string_view a : row->alt)
            if (a.size() > 4 && a.substr(0, 4) == "npc_" && a != npc_id) return a;
    return npc_id;
}

bj::object label(const char* name, double x, double z) { return bj::object{{"name", name}, {"x", x}, {"z", z}}; }

// A coordinate as text, with a decimal point whatever the locale.
std::string as_text(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

}  // namespace

void add_supply_items(bj::object& items) {
    const auto add = [&](const Supply& s) {
        // The gift and "item_etc_" variants are found through their plain
        // item, the pet cures are the game data's own.
        const std::string_view id = s.id;
        if (items.contains(id) || id.starts_with("gift_") || id.starts_with("item_etc_") || id.starts_with("cos_cure_all"))
            return;
        bj::object def{{"name", s.name}, {"type", s.type}, {"stackMax", 1000}, {"buyPrice", s.price}};
        if (s.group) def["cooldownGroup"] = s.group;
        items[s.id] = std::move(def);
    };
    for (const auto& s : POTION_STOCK) add(s);
    for (const auto& s : STABLE_STOCK) add(s);
    for (const auto& s : SMITH_STOCK) add(s);
}

void add_supply_shops(bj::object& npcs, bj::object& prices) {
    const bj::array potion = ids_of(POTION_STOCK);
    const bj::array stable = ids_of(STABLE_STOCK);
    const bj::array smith = ids_of(SMITH_STOCK);
    for (const auto& city : Client::CITY_SHOP_NPCS)
        for (const auto& [role, id] : city.roles) {
            const std::string_view key = shop_key(id);
            give_stock(npcs, key, shop_name(id), role == "potion" ? potion : role == "stable" ? stable : smith);
        }
    priced(POTION_STOCK, prices);
    priced(STABLE_STOCK, prices);
    priced(SMITH_STOCK, prices);
}

bj::object town_map() {
    // Outside Jangan the shops stand where the client's shop table has
    // them, each role a few metres apart.
    const auto at = [](std::string_view npc_id) {
        for (const auto& row : Client::SHOP_NPCS)
            if (row.npc_id == npc_id) return std::pair{row.x, row.z};
        return std::pair{0.0, 0.0};
    };
    bj::object towns;
    int n = 1;
    for (const auto& city : Client::CITY_SHOP_NPCS) {
        std::string_view town;
        for (const auto& row : Client::CITY_TOWN_NAMES)
            if (row.city == city.city) town = row.town;
        bj::array labels;
        double offset = 0.0;
        for (const auto& [role, id] : city.roles) {
            const char* name = role == "potion" ? "Drug Store" : role == "stable" ? "Stable" : "Blacksmith";
            if (city.city == "ch") {
                labels.push_back(label(name, demo::jangan_supply(role).x, demo::jangan_supply(role).z));
                continue;
            }
            const auto [x, z] = at(id);
            if (city.city == "wc" && role == "potion") {
                labels.push_back(bj::object{{"name", name}, {"x", x}});  // no "z": not a shop place
            } else if (city.city == "ca" && role == "smith") {
                labels.push_back(bj::object{{"name", name}, {"x", as_text(x + offset)}, {"z", as_text(z)}});
            } else {
                labels.push_back(label(name, x + offset, z));
            }
            offset += 6.0;
        }
        if (city.city == "ch") labels.push_back(label("Warehouse", demo::jangan_supply("storage").x, demo::jangan_supply("storage").z));
        // The map spells the names capitalised, one with blanks around it.
        std::string display(town);
        display[0] = char(display[0] - 'a' + 'A');
        if (city.city == "kt") display = " " + display + " ";
        towns[std::to_string(n++)] = bj::object{{"name", display}, {"labels", std::move(labels)}};
    }
    // The tactical map's NPC pins, grouped by zone; one icon as a full
    // resource path (only its file name selects the icon).
    bj::object npcs;
    for (const demo::Place& p : demo::TOWN_NPCS) {
        const std::string_view id = p.id;
        const char* icon = id.ends_with("potion")  ? "npc_potion.png"
                           : id.ends_with("smith") ? "npc_smith.png"
                           : id.ends_with("horse") ? "npc_stable.png"
                           : id == "npc_ch_warehouse" ? "res/ui/maps/icons/npc_storage.png"
                                                      : "npc_storage.png";
        const std::string zone(p.zone);
        if (!npcs.contains(zone)) npcs[zone] = bj::array{};
        npcs[zone].as_array().push_back(bj::object{{"name", std::string(p.name)}, {"x", p.x}, {"z", p.z}, {"icon", icon}});
    }
    // The shop tab's gift silk and job shop keepers.
    for (const demo::Place& p : demo::JANGAN_TAB_SHOPS)
        npcs[std::string(p.zone)].as_array().push_back(
            bj::object{{"name", std::string(p.name)}, {"x", p.x}, {"z", p.z}, {"icon", "npc_shop.png"}});
    // World labels of every tier the map knows, and one without a tier.
    bj::array world{
        bj::object{{"name", "Great Wall"}, {"x", 9500.0}, {"z", 1900.0}, {"tier", -1}},
        bj::object{{"name", "Jangan Plain"}, {"x", 9700.0}, {"z", 1500.0}, {"tier", 0}},
        bj::object{{"name", "Riverside"}, {"x", 9820.0}, {"z", 1700.0}, {"tier", 1}},
        bj::object{{"name", "Training Ground"}, {"x", 9900.0}, {"z", 1600.0}, {"tier", 2}},
        bj::object{{"name", "Western Hills"}, {"x", 9450.0}, {"z", 1650.0}, {"tier", 3}},
        bj::object{{"name", "Donwhang Road"}, {"x", 5400.0}, {"z", 3100.0}},
    };
    return bj::object{{"towns", std::move(towns)}, {"npcs", std::move(npcs)}, {"labels", std::move(world)}};
}

}  // namespace orvex::datagen
