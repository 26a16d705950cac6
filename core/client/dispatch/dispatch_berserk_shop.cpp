// Berserk, devil's spirit, the shop and balances: "hwan.update", "entity.hwan", "combat.berserk",
// "hwan.state", "devil.update", "entity.devil", "shop.info", the balance messages.

#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Whether a berserk or devil's spirit message is about the player: no object
// id, the own object id (a number of the same value; a text never matches),
// or "self". Unlike the other owner tests, a bool stands for 0 or 1 here.
// While the own object id is not known yet (0), no number or bool names
// the player.
bool names_player(const bj::object& d, qint64 own_id) {
    const bj::value* v = json::first_present_not_null(d, {"entityId", "id"});
    if (!v) return true;
    if (v->is_string()) return v->get_string() == "self";
    if (own_id == 0) return false;
    if (v->is_bool()) return qint64(v->get_bool()) == own_id;
    return json::equals_id(v, own_id);
}

// The number of entries of a "tabs" value: a list's or a record's entries,
// a text's characters; any other value counts none (the catalogue still
// reaches the shop page).
std::size_t entry_count(const bj::value& v) {
    if (v.is_array()) return v.get_array().size();
    if (v.is_object()) return v.get_object().size();
    if (v.is_string()) return std::size_t(to_qstring(v.get_string()).toUcs4().size());
    return 0;
}

}  // namespace

void VavUvoWsClient::dispatch_berserk_shop(std::string_view t, const Json& d) {
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;

    if (t == "hwan.update" || t == "entity.hwan" || t == "combat.berserk" || t == "hwan.state") {
        if (!names_player(*data, stats.entity_id)) return;
        // Each field stands alone: a value that does not convert leaves it.
        if (const auto n = json::try_int(json::first_present_not_null(*data, {"count", "hwanCount", "remainHwanCount"})))
            stats.zerk_points = dispatch::clamp_int<int>(*n);
        if (const auto n = json::try_int(json::first_present_not_null(*data, {"max", "hwanMax"})))
            stats.max_zerk = dispatch::clamp_int<int>(*n);
        if (const bj::value* on = json::first_present_not_null(*data, {"on", "hwanOn", "active"}))
            stats.zerk_active = json::truthy(on);
        if (const auto until = json::try_float(json::first_present_not_null(*data, {"until", "hwanUntil"})))
            stats.zerk_until = json::epoch_seconds(*until);
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "devil.update" || t == "entity.devil") {
        if (!names_player(*data, stats.entity_id)) return;
        _ingest_devil_payload(*data);
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "shop.info") {
        const bj::value* label_v = json::first_non_empty(*data, {"name", "npcId"});
        const QString label = label_v ? qtext_of(label_v) : QStringLiteral("NPC");
        const bj::value* tabs = json::get(*data, "tabs");
        const std::size_t count = json::truthy(tabs) ? entry_count(*tabs) : 0;
        log(SourceText(QStringLiteral("[🏪 Shop Info] {1} canlı kataloğu yüklendi ({2} sekme)."),
                       {orvex::plain(text::plain_line(label)), orvex::plain(QString::number(count))}));
        _town_shop_info = *data;
        _town_shop_info_ts = now();
        if (on_shop_info) on_shop_info(*data);
        return;
    }

    // Balances: the amount keys always mean gift silk; only "silk" is silk.
    if (const auto n =
            json::try_int(json::first_present_not_null(*data, {"giftSilk", "gift_silk", "amount", "balance", "diamond"})))
        stats.gift_silk = *n;
    if (const bj::value* silk = json::get(*data, "silk"))
        if (const auto n = json::try_int(silk)) stats.silk = *n;
    dispatch::fire_stats(*this);
}

}  // namespace orvex
