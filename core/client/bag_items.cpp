// What the character actions share: the send test and the bag walk.

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

namespace bj = boost::json;

// Both tests must hold; the character actions ask this before they send, and again after a pause.
bool VavUvoWsClient::requests_reach_server() const { return connected_for_requests() && has_ws(); }

// Pairs each item record with its slot. The pointers lead into inventory, so they must not be kept
// across a change to the bag.
std::vector<std::pair<int, const VavUvoWsClient::JsonObject*>> VavUvoWsClient::_iter_bag_items() const {
    std::vector<std::pair<int, const JsonObject*>> out;
    const bj::value* bag = json::get(inventory, "bag");
    if (!bag) return out;
    if (bag->is_array()) {
        const auto& list = bag->get_array();
        out.reserve(list.size());
        // The index is the slot, so a skipped entry still counts: a null followed by an item gives
        // slot 1.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].is_object()) out.emplace_back(int(i), &list[i].get_object());
    } else if (bag->is_object()) {
        const auto& rec = bag->get_object();
        out.reserve(rec.size());
        for (const auto& kv : rec) {
            if (!kv.value().is_object()) continue;
            const bj::value key(kv.key());
            const auto slot = json::try_int(&key);
            // Keys that are not integers or do not fit an int are skipped, never truncated to
            // another slot.
            if (!slot || *slot < std::numeric_limits<int>::min() || *slot > std::numeric_limits<int>::max()) continue;
            out.emplace_back(int(*slot), &kv.value().get_object());
        }
    }
    return out;
}

}  // namespace orvex
