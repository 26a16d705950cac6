/*
 * Turns one inventory record into an ordered plan of slot changes, capacities, golds and faults,
 * without touching a widget. The two plan_inventory_update functions set up a Reader, and its read
 * methods take the parts of the record one after another and append to its plan. Capacities come
 * first, because the Reader's cell counts bound the positions accepted afterwards. A change points
 * into the input record, with null for an emptied slot, so the input must outlive the plan. The
 * page files changes in plan order, so for a slot named twice the last change counts.
 */
#include "ui/tabs/inventory/inventory_update_plan.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>

#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "ui/widgets/inventory/equip_slot_tables.h"

namespace orvex::inventory {

namespace {

// Ties one spelling of an equipment place to the page's slot number; several spellings may share a
// slot.
struct NameSlot {
    std::string_view name;
    int slot;
};
// Compared exactly against a name the caller has already lowered, so a new entry must be written
// in lower case. "ringl", "ring_l" and "l_ring" all give slot 10.
constexpr NameSlot EQUIP_NAMES[] = {
    {"head", 0},           {"slot_head", 0},         {"helm", 0},           {"cap", 0},
    {"shoulder", 1},       {"slot_shoulder", 1},     {"shoulderguard", 1},  {"chest", 2},
    {"slot_chest", 2},     {"mail", 2},              {"armor", 2},          {"robe", 2},
    {"gloves", 3},         {"slot_gloves", 3},       {"hands", 3},          {"gauntlet", 3},
    {"pants", 4},          {"slot_pants", 4},        {"legs", 4},           {"boots", 5},
    {"slot_boots", 5},     {"feet", 5},              {"shoes", 5},          {"weapon", 6},
    {"slot_weapon", 6},    {"shield", 7},            {"slot_shield", 7},    {"necklace", 8},
    {"neck", 8},           {"slot_necklace", 8},     {"earring", 9},        {"slot_earring", 9},
    {"ringl", 10},         {"ring1", 10},            {"ring_l", 10},        {"slot_ring_l", 10},
    {"l_ring", 10},        {"ringr", 11},            {"ring2", 11},         {"ring_r", 11},
    {"slot_ring_r", 11},   {"r_ring", 11},           {"avatardress", 12},   {"slot_specialdress", 12},
    {"suit", 12},          {"avatar", 12},           {"job_suit", 12},      {"avatarhat", 13},
    {"slot_avatar_hat", 13}, {"avatarattach", 14},   {"slot_avatar_attach", 14}, {"avatardevil", 15},
    {"slot_avatar_devil", 15}, {"devil", 15},
};

// The keys under which an item's id is looked for differ by part of the record: a record whose id
// stands under "key" alone is an item in the bag, but empties its slot when it comes through the
// "equip" part.
constexpr std::array<std::string_view, 4> EQUIP_IDS = {"itemId", "item_id", "id", "code"};
constexpr std::array<std::string_view, 5> BAG_IDS = {"itemId", "item_id", "id", "code", "key"};
constexpr std::array<std::string_view, 3> STORAGE_IDS = {"itemId", "item_id", "id"};
// The guild storage and the storage's "slots" list.
constexpr std::array<std::string_view, 2> GUILD_IDS = {"itemId", "id"};
constexpr std::array<std::string_view, 4> BAG_QTY = {"count", "amount", "qty", "q"};

// The cast to unsigned char is needed: std::tolower is undefined for a negative char, which a byte
// of a non-ASCII name can be.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
// Returns a view into the caller's text and copies nothing, so the result lives no longer than
// that text.
std::string_view strip(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A decimal text of digits only, as an int; nothing beyond int's range.
std::optional<int> digits_number(std::string_view s) {
    // Ten digits are enough for int's largest value and keep the sum below well inside 64 bits.
    // Leading zeros count towards the length: "0000000005" is 5, one more zero gives nothing.
    if (s.empty() || s.size() > 10) return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        // A sign, a blank or a decimal point refuses the whole text, so "-1" and "5 " are no
        // positions.
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // "2147483647" passes, "2147483648" has ten digits too but is refused here, before the cast
    // could change its value.
    if (n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}
// A value written in digits: a text of digits or a non-negative integer.
std::optional<int> digits_value(const bj::value* v) {
    // A null pointer is accepted, so a lookup's result can be passed on unchecked. Negative
    // numbers, doubles and booleans give nothing.
    if (!v) return std::nullopt;
    if (v->is_string()) return digits_number(std::string_view(v->get_string()));
    if (v->is_int64() && v->get_int64() >= 0 && v->get_int64() <= std::numeric_limits<int>::max())
        return int(v->get_int64());
    if (v->is_uint64() && v->get_uint64() <= std::uint64_t(std::numeric_limits<int>::max())) return int(v->get_uint64());
    return std::nullopt;
}

bool holds_id(const bj::object& rec, std::span<const std::string_view> keys) {
    return json::first_non_empty(rec, keys) != nullptr;
}

// The state of one reading: the plan being filled and the number of cells in each grid. The counts
// must have their final values before a read method runs, since positions at or above them are
// dropped.
struct Reader {
    InventoryUpdatePlan plan;
    int bag_cells, storage_cells, guild_cells;

    void fault(std::string_view kind) {
        // A kind is noted once per plan, however many entries fail the same way. The page appends
        // it to "inv.page." to form the key it reports, so renaming a kind changes that key.
        if (std::find(plan.faults.begin(), plan.faults.end(), kind) == plan.faults.end()) plan.faults.push_back(kind);
    }

    // A capacity above 0, capped; nothing when absent, 0 or below, or not a number.
    std::optional<int> capacity(const bj::value* v) {
        if (!v || v->is_null()) return std::nullopt;
        const std::optional<std::int64_t> n = json::try_int(v);
        if (!n) {
            fault("capacity");
            return std::nullopt;
        }
        // Zero or less counts as "not given" rather than as a fault, so the page keeps the
        // capacity it has.
        if (*n <= 0) return std::nullopt;
        if (*n > MAX_CAPACITY) {
            fault("capacity_cap");
            return MAX_CAPACITY;
        }
        return int(*n);
    }

    // On a failed conversion the empty result leaves the gold out of the plan, and the page's
    // label keeps its text.
    std::optional<std::int64_t> amount(const bj::value* v) {
        const std::optional<std::int64_t> n = json::try_int(v);
        if (!n) fault("gold");
        return n;
    }

    // Passes the number itself as second argument, where read_items passes -1. The result is not
    // yet checked; equip_change drops one outside the slot range.
    static int eqi_slot(int n) { return eqi_to_ui_slot(n, n); }

    void equip_change(int slot, const bj::value& v, std::vector<SlotChange>& out) {
        if (slot < 0 || slot >= EQUIP_SLOT_COUNT) return;
        const bj::object* rec = json::as_object(&v);
        // An entry that is no record, is empty or has no id still makes a change, with a null
        // item, and that empties the slot. No quantity is asked for here.
        out.push_back({slot, rec && !rec->empty() && holds_id(*rec, EQUIP_IDS) ? rec : nullptr});
    }

    // A bag entry holds an item: a record with a quantity above 0 and an id.
    static const bj::object* bag_item(const bj::value& v) {
        const bj::object* rec = json::as_object(&v);
        if (!rec || rec->empty()) return nullptr;
        // Null is an answer too: bag_change files it as an emptied slot instead of skipping the
        // entry.
        if (items::quantity(*rec, BAG_QTY) <= 0) return nullptr;
        return holds_id(*rec, BAG_IDS) ? rec : nullptr;
    }

    void bag_change(int pos, const bj::value& v) {
        // With 96 cells the last position taken is 95. One beyond the grid is dropped without a
        // fault.
        if (pos < 0 || pos >= bag_cells) return;
        plan.bag.push_back({pos, bag_item(v)});
    }

    void read_equip(const bj::value* part) {
        if (const bj::object* rec = json::as_object(part)) {
            for (const auto& kv : *rec) {
                // The key is trimmed and lowered before the lookup: " Ring_L " becomes "ring_l"
                // and gives slot 10. A key unknown as a name is then tried as a number.
                const std::string name = lower(strip(std::string_view(kv.key())));
                int slot = equip_slot_of_name(name);
                if (slot < 0) {
                    if (const auto n = digits_number(name)) slot = eqi_slot(*n);
                }
                equip_change(slot, kv.value(), plan.equip);
            }
        } else if (const bj::array* list = json::as_array(part)) {
            for (const bj::value& e : *list) {
                const bj::object* rec = json::as_object(&e);
                if (!rec) continue;
                const bj::value* sv = json::get(*rec, "slot");
                // Stays -1 for a missing or unknown slot, and equip_change then drops the entry.
                int slot = -1;
                if (const auto n = digits_value(sv))
                    slot = eqi_slot(*n);
                else if (sv && sv->is_string())
                    slot = equip_slot_of_name(lower(std::string_view(sv->get_string())));
                equip_change(slot, e, plan.equip);
            }
        }
    }

    void read_bag(const bj::value* part) {
        if (const bj::object* rec = json::as_object(part)) {
            for (const auto& kv : *rec) {
                int pos = -1;
                // A key of digits outranks a position inside the item: key "12" with "slot": 3
                // goes to cell 12, and a null under "12" empties that cell. Under another key the
                // item must carry its own position.
                if (const auto n = digits_number(std::string_view(kv.key()))) {
                    pos = *n;
                } else if (const bj::object* item = json::as_object(&kv.value())) {
                    const bj::value* at = json::first_present(*item, {"bagSlot", "slot"});
                    if (at) {
                        // The position is taken as it stands: a whole number.
                        if (const auto n = (at->is_int64() || at->is_uint64()) ? json::try_int(at) : std::nullopt)
                            pos = *n >= 0 && *n <= std::numeric_limits<int>::max() ? int(*n) : -1;
                        else
                            fault("bag_slot");
                    }
                }
                bag_change(pos, kv.value());
            }
        } else if (const bj::array* list = json::as_array(part)) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const bj::value& e = (*list)[i];
                if (i > std::size_t(std::numeric_limits<int>::max())) break;
                // A null in the list empties the cell of its index, whereas a text or a number
                // there is skipped below and leaves the cell's record alone.
                if (e.is_null()) {
                    bag_change(int(i), e);
                    continue;
                }
                const bj::object* rec = json::as_object(&e);
                if (!rec) continue;
                int pos = int(i);
                if (const bj::value* at = json::first_present(*rec, {"bagSlot", "slot"})) {
                    // The index is the fallback: the entry at index 4 goes to cell 9 with "slot":
                    // "9", but stays at 4 when the text is not digits.
                    if (const auto n = digits_value(at)) pos = *n;
                }
                bag_change(pos, e);
            }
        }
    }

    // Sorts a list mixing worn and carried items. A known slot name makes an item worn; otherwise
    // a worn flag with a slot number can. What is left goes to the bag.
    void read_items(const bj::value* part) {
        const bj::array* list = json::as_array(part);
        if (!list) return;
        for (std::size_t i = 0; i < list->size() && i <= std::size_t(std::numeric_limits<int>::max()); ++i) {
            const bj::object* rec = json::as_object(&(*list)[i]);
            if (!rec) continue;
            const bj::value* sv = json::get(*rec, "slot");
            // A null slot is treated as absent, so the bag position below can fall back to the
            // index.
            if (sv && sv->is_null()) sv = nullptr;
            int equip_slot = -1;
            if (sv && sv->is_string()) {
                const std::string name = lower(std::string_view(sv->get_string()));
                if (equip_slot_of_name(name) >= 0 || name.find("slot_") != std::string::npos)
                    equip_slot = equip_slot_of_name(name);
            }
            if (equip_slot < 0) {
                const bj::value* eq = json::get(*rec, "equipped");
                const bj::value* ie = json::get(*rec, "isEquip");
                // The kind is tested before get_bool, which requires a boolean. A 1 or the text
                // "true" does not mark an item as worn.
                const bool flagged = (eq && eq->is_bool() && eq->get_bool()) || (ie && ie->is_bool() && ie->get_bool());
                if (flagged) {
                    // A negative result leaves the item to the bag branch below instead of
                    // dropping it.
                    if (const auto n = digits_value(sv)) equip_slot = eqi_to_ui_slot(*n, -1);
                }
            }
            if (equip_slot >= 0 && equip_slot < EQUIP_SLOT_COUNT) {
                // Worn pieces in this list follow the bag's rule, so they need a quantity above 0
                // as well as an id.
                plan.equip.push_back({equip_slot, bag_item((*list)[i])});
                continue;
            }
            // Position by preference: "bagSlot", then "slot", then the index. At index 2, "slot":
            // "7" gives cell 7 and neither key gives cell 2.
            const bj::value* at = json::get(*rec, "bagSlot");
            if (at && at->is_null()) at = nullptr;
            if (!at) at = sv;
            int pos = int(i);
            if (at) {
                if (const auto n = digits_value(at)) pos = *n;
            }
            bag_change(pos, (*list)[i]);
        }
    }

    static const bj::value& unwrapped(const bj::value& v) {
        // An entry may wrap its item as an object under "stack"; a "stack" of another kind, such
        // as a number, leaves the entry itself as the item. The reference points into the input.
        if (const bj::object* rec = json::as_object(&v))
            if (const bj::value* st = json::get(*rec, "stack"); st && st->is_object()) return *st;
        return v;
    }

    void keyed_store(const bj::object& rec, int cells, std::span<const std::string_view> ids, std::vector<SlotChange>& out) {
        for (const auto& kv : rec) {
            const auto pos = digits_number(std::string_view(kv.key()));
            // Keys that are not digits are passed over, so a "capacity" beside the numbered
            // entries is not taken for an item.
            if (!pos || *pos >= cells) continue;
            const bj::object* item = json::as_object(&unwrapped(kv.value()));
            out.push_back({*pos, item && !item->empty() && holds_id(*item, ids) ? item : nullptr});
        }
    }

    void read_storage(const bj::value* part) {
        if (const bj::object* rec = json::as_object(part)) {
            if (const bj::array* slots = json::as_array(json::get(*rec, "slots"))) {
                for (const bj::value& e : *slots) {
                    const bj::object* entry = json::as_object(&e);
                    if (!entry) continue;
                    const bj::value* at = json::get(*entry, "slot");
                    std::int64_t pos = 0;
                    if (at && !at->is_null()) {
                        const auto n = json::try_int(at);
                        // Without a readable position the entry is dropped, as its place in this
                        // list is not used as a cell number.
                        if (!n) {
                            fault("storage_slot");
                            continue;
                        }
                        pos = *n;
                    }
                    const bj::object* item = json::as_object(&unwrapped(e));
                    if (pos < 0 || pos >= storage_cells || !item || item->empty()) continue;
                    // In this shape an entry without an item or id is skipped and empties nothing;
                    // old records leave through "storage_full", on which the page clears the
                    // storage first.
                    if (!holds_id(*item, GUILD_IDS)) continue;
                    plan.storage.push_back({int(pos), item});
                }
            } else {
                keyed_store(*rec, storage_cells, STORAGE_IDS, plan.storage);
            }
        } else if (const bj::array* list = json::as_array(part)) {
            for (std::size_t i = 0; i < list->size() && i <= std::size_t(std::numeric_limits<int>::max()); ++i) {
                const bj::object* entry = json::as_object(&(*list)[i]);
                if (!entry) continue;
                std::int64_t pos = std::int64_t(i);
                if (const bj::value* at = json::get(*entry, "slot")) {
                    // Unlike in the "slots" shape, an unreadable position is reported but the item
                    // is kept at its index.
                    if (const auto n = json::try_int(at))
                        pos = *n;
                    else
                        fault("storage_slot");
                }
                if (pos < 0 || pos >= storage_cells) continue;
                const bj::object* item = json::as_object(&unwrapped((*list)[i]));
                plan.storage.push_back({int(pos), item && !item->empty() && holds_id(*item, STORAGE_IDS) ? item : nullptr});
            }
        }
    }
};

}  // namespace

// Expects the name already in lower case; an empty or unknown one gives -1.
int equip_slot_of_name(std::string_view lower_name) {
    if (lower_name.empty()) return -1;
    for (const NameSlot& e : EQUIP_NAMES)
        if (e.name == lower_name) return e.slot;
    return -1;
}

InventoryUpdatePlan plan_inventory_update(const bj::value& input, int bag_cells, int storage_cells, int guild_cells) {
    Reader r{{}, bag_cells, storage_cells, guild_cells};
    // The plan is a member of the Reader, so a plain return would copy it; std::move hands its
    // lists over.
    if (json::is_empty(&input)) return std::move(r.plan);
    InventoryUpdatePlan& p = r.plan;
    // A plain list is the flat item list alone.
    if (input.is_array()) {
        // This form brings no capacities, so positions are bound by the cell counts the caller
        // passed.
        p.nothing = false;
        r.read_items(&input);
        return std::move(r.plan);
    }
    const bj::object* data = json::as_object(&input);
    if (!data) return std::move(r.plan);
    return plan_inventory_update(*data, bag_cells, storage_cells, guild_cells);
}

InventoryUpdatePlan plan_inventory_update(const bj::object& record, int bag_cells, int storage_cells, int guild_cells) {
    Reader r{{}, bag_cells, storage_cells, guild_cells};
    if (record.empty()) return std::move(r.plan);
    const bj::object* data = &record;
    InventoryUpdatePlan& p = r.plan;
    p.nothing = false;
    // On a full record the page clears its equipment and bag records before filing the changes, so
    // slots the plan does not name end up empty.
    p.full = json::truthy(json::get(*data, "full"));

    // Capacities first: the grids they give bound every position below.
    const bj::value* bag_part = json::first_non_empty(*data, {"bag", "inventory"});
    const bj::value* cap_v = json::first_non_empty(*data, {"bag_capacity", "bagCapacity", "bagSlots"});
    if (!cap_v) cap_v = json::get(*data, "bagSlots");
    p.bag_capacity = r.capacity(cap_v);
    // Without a usable capacity the length of a bag list serves as one: 108 entries, nulls
    // included, give 108. A list longer than MAX_CAPACITY is cut to it and reported.
    if (!p.bag_capacity) {
        if (const bj::array* list = json::as_array(bag_part); list && !list->empty())
            p.bag_capacity = int(std::min<std::size_t>(list->size(), MAX_CAPACITY));
        if (const bj::array* list = json::as_array(bag_part); list && list->size() > std::size_t(MAX_CAPACITY))
            r.fault("capacity_cap");
    }
    const bj::value* storage_part = json::first_non_empty(*data, {"storage", "bank"});
    const bj::value* scap = json::first_non_empty(*data, {"storage_capacity"});
    // A storage object may carry its own capacity, used when the record's top level has none.
    if (!scap) {
        if (const bj::object* sp = json::as_object(storage_part)) scap = json::get(*sp, "capacity");
    }
    p.storage_capacity = r.capacity(scap);
    p.guild_capacity = r.capacity(json::get(*data, "guild_capacity"));
    // Bounds are raised, never lowered, as the grids keep their cells. With 96 cells, a capacity
    // of 108 admits position 100, while one of 48 still admits 60.
    if (p.bag_capacity) r.bag_cells = std::max(r.bag_cells, *p.bag_capacity);
    if (p.storage_capacity) r.storage_cells = std::max(r.storage_cells, *p.storage_capacity);
    if (p.guild_capacity) r.guild_cells = std::max(r.guild_cells, *p.guild_capacity);

    // The order decides conflicts: the flat list is read last, so its entry wins over "equip" or
    // "bag" for the same slot.
    r.read_equip(json::get(*data, "equip"));
    r.read_bag(bag_part);
    r.read_items(json::get(*data, "items"));

    p.storage_full = json::truthy(json::get(*data, "storage_full"));
    r.read_storage(storage_part);
    p.guild_full = json::truthy(json::get(*data, "guild_storage_full"));
    // The guild storage is read from an object keyed by cell number; a list here brings no
    // changes.
    if (const bj::object* guild = json::as_object(json::get(*data, "guild_storage")))
        r.keyed_store(*guild, r.guild_cells, GUILD_IDS, p.guild);

    // A gold of 0 is a value and is shown, unlike a capacity of 0; a null or missing one leaves
    // the label as it is.
    if (const bj::value* g = json::get(*data, "gold"); g && !g->is_null()) p.gold = r.amount(g);
    if (const bj::value* g = json::first_present(*data, {"storage_gold", "bank_gold"})) p.storage_gold = r.amount(g);
    if (const bj::value* g = json::get(*data, "guild_gold"); g && !g->is_null()) p.guild_gold = r.amount(g);
    return std::move(r.plan);
}

}  // namespace orvex::inventory
