#pragma once

// The demo item mall's catalogue in the operator's document format: the
// loopback simulator answers the public catalogue route with the current
// one, and the data generator writes an older one into the pack as its
// reference file, so a live answer visibly replaces what a start shows.
// Prices are whole silk ("jade"); the simulator charges them in hundredths.

#include <boost/json.hpp>
#include <string_view>

namespace orvex::demo {

struct MallItem {
    std::string_view id;
    std::string_view name;
    std::string_view slot;
    std::string_view tab;
    std::string_view sub;
    int jade;
    int qty;
    bool only_live;  // not yet in the reference file
};

inline constexpr MallItem MALL_ITEMS[] = {
    {"mall_dress_panda", "Panda Dress", "avatarDress", "Avatars", "Dress", 39, 1, false},
    {"mall_hat_panda", "Panda Hat", "avatarHat", "Avatars", "Hat", 19, 1, false},
    {"mall_attach_wings", "Silver Wings", "avatarAttach", "Avatars", "Accessory", 29, 1, true},
    {"mall_pet_pickup_fox", "Fox Pick-up Pet", "pet", "Pets", "Pickup", 15, 1, false},
    {"mall_pet_attack_wolf", "Wolf Attack Pet", "pet", "Pets", "Attack", 25, 1, true},
    {"speed_elixir_box", "Speed Elixir Box", "etc", "Boosts", "Scrolls", 5, 1, false},
    {"mall_balloon_red", "Red Balloon", "etc", "Boosts", "Balloons", 3, 1, true},
};

struct MallPlan {
    std::string_view tier;
    int jade;
    int days;
    std::string_view feature;
};
inline constexpr MallPlan MALL_PLANS[] = {
    {"silver", 20, 30, "+50% EXP"},
    {"gold", 50, 30, "+100% EXP, auto potion"},
};

// The catalogue as the live route answers it, or (`live` false) the older
// reference: without the newest items and plans, the hat at its old price.
inline boost::json::object mall_catalog_doc(bool live) {
    namespace bj = boost::json;
    bj::array tabs;
    bj::object defs;
    for (std::string_view tab : {"Avatars", "Pets", "Boosts"}) {
        bj::array items;
        bj::array subs;
        for (const MallItem& it : MALL_ITEMS) {
            if (it.tab != tab || (it.only_live && !live)) continue;
            bool listed = false;
            for (const bj::value& s : subs) listed = listed || s.as_string() == it.sub;
            if (!listed) subs.emplace_back(it.sub);
            const int jade = !live && it.id == "mall_hat_panda" ? 24 : it.jade;
            items.push_back(bj::object{{"itemId", it.id}, {"jade", jade}, {"qty", it.qty}, {"sub", it.sub}});
            defs[it.id] = bj::object{{"name", it.name}, {"icon", it.id}, {"slot", it.slot}};
        }
        tabs.push_back(bj::object{{"name", tab}, {"subTabs", std::move(subs)}, {"items", std::move(items)}});
    }
    bj::array premium;
    for (const MallPlan& p : MALL_PLANS) {
        if (!live && p.tier == "gold") continue;
        premium.push_back(bj::object{{"tier", p.tier},
                                     {"priceJade", p.jade},
                                     {"durationDays", p.days},
                                     {"features", bj::array{bj::value(p.feature)}}});
    }
    return bj::object{{"version", live ? 2 : 1}, {"tabs", std::move(tabs)}, {"defs", std::move(defs)},
                      {"premium", std::move(premium)}};
}

}  // namespace orvex::demo
