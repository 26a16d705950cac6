#pragma once

// The inventory page's item records as other pages read them, held by the
// test: the bag, the worn gear and the storage, each by slot.

#include "ui/page_contracts.h"

namespace orvex::test {

struct FakeInventoryRecords : InventoryRecordsView {
    ItemRecordMap bag, equip, storage;
    const ItemRecordMap& raw_bag_items() const override { return bag; }
    const ItemRecordMap& raw_equip_items() const override { return equip; }
    const ItemRecordMap& raw_storage_items() const override { return storage; }
};

}  // namespace orvex::test
