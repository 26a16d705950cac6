// Alchemy requests: raising an item's plus level with an elixir (and a
// lucky powder), applying an Advanced Elixir and applying a stone.

#include "core/client/dispatch/dispatch_support.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A slot of the bag as the server names it.
bj::object bag_slot(const bj::value& position) {
    // Converted to an integer here, so the powder check in enhance_item can read "i" back with
    // as_int64.
    return bj::object{{"c", "bag"}, {"i", json::to_int(position)}};
}

}  // namespace

// Only "equip", in either case, means a worn item; any other source is read as a bag slot.
VavUvoWsClient::JsonObject VavUvoWsClient::_make_alchemy_ref(const Json& source, const Json& slot_or_key) {
    if (qtext_of(&source).toLower() != u"equip") return bag_slot(slot_or_key);
    const QString key = qtext_of(&slot_or_key);
    bj::object ref{{"c", "equip"}};
    const bj::value text(to_json_string(key));
    // A worn item's key goes out as a number when it is all digits and converts, else as text: "7"
    // becomes 7, while "weapon" stays "weapon".
    const auto n = text::is_digits(key) ? json::try_int(&text) : std::nullopt;
    ref["i"] = n ? bj::value(*n) : text;
    return ref;
}

void VavUvoWsClient::enhance_item(const Json& source, const Json& slot_or_key, const Json& elixir_slot,
                                  const Json& powder_slot) {
    if (!requests_reach_server()) return;
    bj::object d{{"target", _make_alchemy_ref(source, slot_or_key)}, {"elixir", bag_slot(elixir_slot)}};
    // There are two ways to enhance without powder, a null slot or a negative one such as -1, and
    // both leave "powder" out of the message. Slot 0 is a real slot and is sent.
    if (!powder_slot.is_null()) {
        bj::object powder = bag_slot(powder_slot);
        if (powder["i"].as_int64() >= 0) d["powder"] = std::move(powder);
    }
    _send_msg("item.enhance", Json(std::move(d)));
}

// Shares the message type of enhance_item, with the advanced elixir's slot under "elixir" and
// never a "powder".
void VavUvoWsClient::apply_advanced_elixir(const Json& source, const Json& slot_or_key, const Json& adv_slot) {
    if (!requests_reach_server()) return;
    bj::object d{{"target", _make_alchemy_ref(source, slot_or_key)}, {"elixir", bag_slot(adv_slot)}};
    _send_msg("item.enhance", Json(std::move(d)));
}

void VavUvoWsClient::apply_stone(const Json& source, const Json& slot_or_key, const Json& stone_slot) {
    if (!requests_reach_server()) return;
    bj::object d{{"target", _make_alchemy_ref(source, slot_or_key)}, {"stone", bag_slot(stone_slot)}};
    _send_msg("stone.apply", Json(std::move(d)));
}

}  // namespace orvex
