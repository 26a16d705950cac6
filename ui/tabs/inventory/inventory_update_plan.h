#pragma once

// One inventory update record read into the changes it makes to the
// inventory page, without touching a widget: the capacities, the resets,
// the per-slot set and clear changes of the four stores in the order they
// apply (a later change to the same slot wins), and the gold amounts. The
// page applies the plan. Reading is tolerant: a value from the server that
// does not convert costs only its own entry and is named in `faults` (once
// per kind), and a capacity above MAX_CAPACITY is taken as that.

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvex::inventory {

namespace bj = boost::json;

// No grid is built larger, whatever a damaged capacity says.
inline constexpr int MAX_CAPACITY = 512;

// One slot's change: `item` null clears it. `item` points into the record
// the plan was read from.
struct SlotChange {
    int slot;
    const bj::object* item;
};

struct InventoryUpdatePlan {
    bool nothing = true;  // none, an empty record or list: no change at all
    bool full = false;    // empty equipment and bag first
    std::optional<int> bag_capacity, storage_capacity, guild_capacity;
    std::vector<SlotChange> equip;  // by the page's equipment slot id
    std::vector<SlotChange> bag;
    bool storage_full = false;
    std::vector<SlotChange> storage;
    bool guild_full = false;
    std::vector<SlotChange> guild;
    std::optional<std::int64_t> gold, storage_gold, guild_gold;
    // Kinds of values that did not convert ("capacity", "capacity_cap",
    // "bag_slot", "storage_slot", "gold"), each once.
    std::vector<std::string_view> faults;
};

// The page's equipment slot id of an equipment name (lower case); -1 when
// the name is no slot.
int equip_slot_of_name(std::string_view lower_name);

// Reads `data` against grids that hold `bag_cells`, `storage_cells` and
// `guild_cells` cells now (positions are checked against the cells there
// will be once the capacities are applied; a grid never shrinks).
InventoryUpdatePlan plan_inventory_update(const bj::value& data, int bag_cells, int storage_cells, int guild_cells);
InventoryUpdatePlan plan_inventory_update(const bj::object& data, int bag_cells, int storage_cells, int guild_cells);

}  // namespace orvex::inventory
