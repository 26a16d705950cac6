#pragma once

// The protection record's values behind its widgets, kept without widgets:
// what the engine, the settings walk and the town plan read whether or not
// a page of the tab was ever built. A slot is an index of RECORD_KEYS
// (`slot("chk_hp")`); the widgets of a built page write their slot at each
// change, and a restored value is written here first. Interface thread only.

#include <QSet>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>

#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/protection/town_plan.h"

namespace orvex::protection {

// The three purchase slots of each plan row, in plan order.
struct PlanSlots {
    std::size_t chk, cmb, spn;
};
inline constexpr std::array<PlanSlots, PLAN_ROWS.size()> PLAN_SLOTS = [] {
    std::array<PlanSlots, PLAN_ROWS.size()> out{};
    for (std::size_t r = 0; r < PLAN_ROWS.size(); ++r)
        out[r] = {slot_of(PLAN_ROWS[r].chk), slot_of(PLAN_ROWS[r].cmb), slot_of(PLAN_ROWS[r].spn)};
    return out;
}();

class RecordFields;

// The return triggers a town purchase answers, "<supply> ≤ threshold" with
// the plan row that buys that supply.
struct ReturnPurchase {
    const char* label;  // the trigger's supply ("MP İksiri")
    std::size_t ret_chk, ret_spn;
    std::size_t plan_row;
};
inline constexpr std::array<ReturnPurchase, 4> RETURN_PURCHASES = {{
    {"HP İksiri", slot_of("chk_ret_hp_pot"), slot_of("spn_ret_hp_pot"), 0},
    {"MP İksiri", slot_of("chk_ret_mp_pot"), slot_of("spn_ret_mp_pot"), 1},
    {"Pill (Hap)", slot_of("chk_ret_pill"), slot_of("spn_ret_pill"), 3},
    {"Ok / Bolt", slot_of("chk_ret_arrow"), slot_of("spn_ret_arrow"), 9},
}};

// A trigger that a trip can never meet: it is on, the town buys its supply
// up to a target no higher than its threshold, so she holds "≤ threshold"
// after the purchase and turns back at once. The warning for the first
// such trigger; none when every trigger can be met.
std::optional<SourceText> unreachable_return_warning(const RecordFields& fields);

class RecordFields {
public:
    // Every slot at its fresh value, the scrolls none ticked.
    RecordFields();

    bool on(std::size_t slot) const { return values_[slot].on; }
    int whole(std::size_t slot) const { return values_[slot].n; }
    // The chosen item's data, its place among the key's choices and its
    // (Turkish) text.
    QString item(std::size_t slot) const;
    int item_index(std::size_t slot) const { return values_[slot].n; }
    QString item_text(std::size_t slot) const;

    // Each gives whether the value changed. A whole is clamped to the key's
    // range; an item naming none of the key's choices is refused.
    bool set_on(std::size_t slot, bool on);
    bool set_whole(std::size_t slot, int n);
    bool set_item(std::size_t slot, QStringView data);
    // The key's fresh value (a truth, whole or item key).
    void reset(std::size_t slot);

    // The ticked scroll ids (timed use), whatever the catalogue holds.
    QSet<QString> ticked_scrolls;

private:
    struct Value {
        bool on = false;
        int n = 0;  // a whole, or an item's place among its choices
    };
    std::array<Value, RECORD_KEYS.size()> values_{};
};

}  // namespace orvex::protection
