// Caravan, transport and cargo: "caravan.state", "caravan.result", "trade.transport_button",
// "cos.cargo", "trade.leash", "trade.safe_notice".

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/item_records.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The transport record of a message; an empty one when it is none.
const bj::object& transport_of(const bj::object& d) {
    const bj::object* t = json::as_object(json::get(d, "transport"));
    return t ? *t : dispatch::empty_object();
}

// The transport's id, skipped when it is no integer.
void take_transport_id(CharacterStats& s, const bj::object& transport) {
    if (const bj::value* id = json::get(transport, "id"); id && !id->is_null())
        if (const auto n = json::try_int(id)) s.mount_entity_id = *n;
}

// The transport's ground position, each coordinate skipped when it is no
// coordinate (not a number, or beyond the world bound; x may be taken
// while z is not).
void take_transport_position(CharacterStats& s, const bj::object& transport) {
    const bj::value* x = json::get(transport, "x");
    const bj::value* z = json::get(transport, "z");
    if (!x || x->is_null() || !z || z->is_null()) return;
    const auto fx = try_coordinate(x);
    if (!fx) return;
    s.mount_pos_x = *fx;
    if (const auto fz = try_coordinate(z)) s.mount_pos_z = *fz;
}

// The transport is gone: no id, no health.
void clear_transport(CharacterStats& s) {
    s.mount_active = false;
    s.mount_riding = false;
    s.mount_entity_id = 0;
    s.mount_hp = 0;
    s.mount_max_hp = 0;
    s.mount_statuses = boost::json::array();
}

// The cargo list of a "cos.cargo": entries that are records, each with a
// quantity of at least 1 (an empty quantity counts 1, a negative one drops
// the entry). A cell whose quantity is no whole number is left out and
// reported once per session; the other cells still count.
std::vector<CargoSlot> cargo_of(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* cells = json::get(d, "cells");
    if (!cells || !cells->is_array() || cells->get_array().empty()) cells = json::get(d, "slots");
    std::vector<CargoSlot> cargo;
    const bj::array* list = json::as_array(cells);
    if (!list) return cargo;
    cargo.reserve(list->size());
    for (std::size_t p = 0; p < list->size(); ++p) {
        const bj::object* e = (*list)[p].if_object();
        if (!e) continue;
        const bj::value* name = json::first_non_empty(*e, {"name", "id", "itemId"});
        const bj::value* qty = json::first_present(*e, {"qty", "count", "amount"});
        qint64 count = 1;
        if (!json::is_empty(qty)) {
            const auto n = json::try_int(qty);
            if (!n) {
                c.report_fault(QStringLiteral("cos.cargo.count"),
                               SourceText(QStringLiteral("Kervan yükünde okunamayan miktar atlandı: {1}"), {plain(log_value(qty))}));
                continue;
            }
            count = *n;
        }
        if (count < 1) continue;
        CargoSlot slot;
        if (const bj::value* at = json::first_present(*e, {"slot", "cell"}))
            slot.slot = *at;
        else
            slot.slot = static_cast<std::int64_t>(p);
        slot.name = name ? qtext_of(name) : QStringLiteral("Kervan Malı");
        slot.count = dispatch::clamp_int<int>(count);
        cargo.push_back(std::move(slot));
    }
    return cargo;
}

}  // namespace

void VavUvoWsClient::dispatch_caravan(std::string_view t, const Json& d_value) {
    const bj::object* dp = dispatch::as_obj(d_value);
    if (!dp) return;
    const bj::object& d = *dp;
    CharacterStats& s = stats;

    if (t == "caravan.state" || t == "caravan.result") {
        const bj::value* state = json::first_present(d, {"state", "status"});
        const bj::value* pot = json::first_present(d, {"pot", "gold"});
        const QString status = state ? qtext_of(state, "None") : QStringLiteral("Beklemede");
        s.caravan_status = status;
        s.caravan_pot = json::is_empty(pot) ? 0 : dispatch::int_of<qint64>(*pot);
        // The server's state word shows as given; our own stands in when it sent none.
        const SourceText::Arg shown = state ? SourceText::Arg(plain(text::plain_line(status)))
                                            : SourceText::Arg(SourceText(QStringLiteral("Beklemede")));
        log(SourceText(QStringLiteral("[Kervan] Kervan Durumu: {1} (Havuz: {2} Gold)"),
                       {shown, plain(text::grouped(s.caravan_pot))}));
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "trade.transport_button") {
        if (json::truthy(json::get(d, "summoned")) && json::truthy(json::get(d, "show"))) {
            s.mount_active = true;
        } else {
            // Gone: its cargo with it; the slot count, name and place stay.
            clear_transport(s);
            s.mount_bag = {};
            s.trade_goods_count = 0;
        }
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "cos.cargo") {
        const bj::object& transport = transport_of(d);
        if (!transport.empty()) {
            s.mount_active = true;
            take_transport_id(s, transport);
            const bj::value* name = json::first_non_empty(transport, {"name", "code"});
            s.mount_name = name ? qtext_of(name) : QStringLiteral("Trade Camel");
            if (const bj::value* hp = json::get(transport, "hp"); hp && !hp->is_null())
                s.mount_hp = dispatch::int_of<qint64>(*hp);
            if (const bj::value* hp = json::get(transport, "maxHp"); hp && !hp->is_null())
                s.mount_max_hp = dispatch::int_of<qint64>(*hp);
            take_transport_position(s, transport);
        } else {
            clear_transport(s);
        }
        std::vector<CargoSlot> cargo = cargo_of(*this, d);
        qint64 size = 5;
        if (const bj::value* v = json::get(d, "size"); json::truthy(v))
            size = dispatch::int_of<qint64>(*v);
        else if (const bj::value* c = json::get(transport, "cargo"); json::truthy(c))
            size = dispatch::int_of<qint64>(*c);
        const qint64 goods = items::cargo_total(cargo);
        const qint64 entries = static_cast<qint64>(cargo.size());
        s.mount_bag = std::move(cargo);  // replaced whole, never changed in place
        s.mount_bag_max = dispatch::clamp_int<int>(std::max(size, entries));
        s.trade_goods_count = dispatch::clamp_int<int>(goods);
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "trade.leash") {
        if (const bj::object& transport = transport_of(d); !transport.empty()) {
            take_transport_id(s, transport);
            take_transport_position(s, transport);
        }
        if (json::truthy(json::get(d, "on")))
            log(SourceText(QStringLiteral("[!] Kervan peti çok uzakta ({1}m) — pete geri yaklaşmalısınız."),
                           {plain(dispatch::plain(json::get(d, "distance"), "0"))}));
        return;
    }

    if (t == "trade.safe_notice") {
        if (const bj::value* key = json::get(d, "key"); key && key->is_string() && key->get_string() == "trade.safe.on") {
            s.mount_active = true;
            s.trade_goods_count = std::max(1, s.trade_goods_count);
            dispatch::fire_stats(*this);
        }
        if (const bj::value* text = json::get(d, "text"); json::truthy(text))
            log(SourceText(QStringLiteral("[🐪 Kervan] {1}"), {plain(dispatch::plain(text))}));
        return;
    }
}

}  // namespace orvex
