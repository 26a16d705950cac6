// libFuzzer entry: the bytes of a JSON value read as one inventory update
// of the inventory page (against grids of today's sizes and of one cell),
// and every record inside read by the item cell's rules (seal tier, badges,
// name). Neither may throw; a change outside the grids, an equipment slot
// outside 0..15 or more faults than kinds is a finding like a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/inventory/inventory_update_plan.h"
#include "ui/widgets/inventory/item_slot_rules.h"

namespace {

namespace bj = boost::json;
namespace json = orvex::json;
using namespace orvex::inventory;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "inventory_update: %s\n", what);
    std::abort();
}

void check(const InventoryUpdatePlan& p, int bag, int storage, int guild) {
    const int bag_cells = std::max(bag, p.bag_capacity.value_or(0));
    const int storage_cells = std::max(storage, p.storage_capacity.value_or(0));
    const int guild_cells = std::max(guild, p.guild_capacity.value_or(0));
    for (const auto& c : p.equip)
        if (c.slot < 0 || c.slot > 15) finding("equipment slot outside 0..15");
    for (const auto& c : p.bag)
        if (c.slot < 0 || c.slot >= bag_cells) finding("bag change outside the cells");
    for (const auto& c : p.storage)
        if (c.slot < 0 || c.slot >= storage_cells) finding("storage change outside the cells");
    for (const auto& c : p.guild)
        if (c.slot < 0 || c.slot >= guild_cells) finding("guild change outside the cells");
    for (const std::optional<int>& cap : {p.bag_capacity, p.storage_capacity, p.guild_capacity})
        if (cap && (*cap <= 0 || *cap > MAX_CAPACITY)) finding("capacity outside 1..512");
    if (p.faults.size() > 5) finding("a fault kind reported twice");
}

void cell_rules(const bj::value& v, int depth) {
    if (depth > 4) return;
    if (const bj::object* rec = json::as_object(&v)) {
        const bj::object* def = json::as_object(json::get(*rec, "def"));
        (void)seal_tier(*rec, def);
        (void)top_left_badge(*rec, def);
        (void)count_badge(*rec);
        (void)name_fallback(*rec, def);
        for (const auto& kv : *rec) cell_rules(kv.value(), depth + 1);
    } else if (const bj::array* list = json::as_array(&v)) {
        for (const bj::value& e : *list) cell_rules(e, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<bj::value> v =
        json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    check(plan_inventory_update(*v, 96, 100, 50), 96, 100, 50);
    check(plan_inventory_update(*v, 1, 1, 1), 1, 1, 1);
    cell_rules(*v, 0);
    return 0;
}
