// The inventory page's structure offscreen: the start state (empty slots,
// start labels, the bag page current, only "Tümü" checked), where grid
// slots sit, the equipment slots with their ids, ghost keys and types, the
// avatar row's order, the gold amount's range and step, the records
// contract, and the shared translation check.

#include "ui/tabs/inventory/inventory_tab.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "core/i18n/i18n.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/widgets/inventory/equip_slot_tables.h"
#include "ui/widgets/inventory/hero_paperdoll_widget.h"
#include "ui/widgets/inventory/item_slot_widget.h"

using namespace orvex;

namespace {

// The page's texts are built in the language current at construction.
struct TurkishFirst {
    // Sets the language in a constructor so that it can run as a base class, ahead of the
    // fixture's members.
    TurkishFirst() { set_language_code("tr"); }
};

// C++ builds base classes before members, so TurkishFirst has set "tr" by the time `tab` is
// constructed. Set in SetUp() or the fixture's constructor body, the language would come too late
// for texts the page has already built.
class InventoryTabTest : public ::testing::Test, protected TurkishFirst {
protected:
    // gtest makes a new fixture object per test, so grids built or records filed in one test don't
    // carry over into the next.
    InventoryTab tab{nullptr};

    // Gives the widget's place as x = column, y = row, the reverse of getItemPosition's row-first
    // order. A widget that is not in the grid gives (-1, -1), which matches no expected cell.
    static QPoint cell_of(QGridLayout* grid, QWidget* w) {
        const int idx = grid->indexOf(w);
        int r = -1, c = -1, rs = 0, cs = 0;
        if (idx >= 0) grid->getItemPosition(idx, &r, &c, &rs, &cs);
        return {c, r};
    }
};

}  // namespace

TEST_F(InventoryTabTest, StartState) {
    EXPECT_EQ(tab.ws(), nullptr);
    EXPECT_EQ(tab.active_category_filter, QStringLiteral("all"));
    EXPECT_TRUE(tab.search_query.isEmpty());
    EXPECT_EQ(tab.bag_capacity, 96);
    EXPECT_EQ(tab.storage_capacity, 100);
    EXPECT_EQ(tab.guild_capacity, 50);
    EXPECT_EQ(tab.equip_slots.size(), 16u);
    // The grids wait for their sub-page's first show.
    EXPECT_TRUE(tab.bag_slots.empty());
    EXPECT_TRUE(tab.storage_slots.empty());
    EXPECT_TRUE(tab.guild_slots.empty());
    // Builds all three grids without showing the page. The cell counts below must equal the start
    // capacities, and the later loop over the cells would pass on empty lists without this call.
    tab.build_grids();
    EXPECT_EQ(tab.bag_slots.size(), 96u);
    EXPECT_EQ(tab.storage_slots.size(), 100u);
    EXPECT_EQ(tab.guild_slots.size(), 50u);
    EXPECT_TRUE(tab.raw_bag_items().empty() && tab.raw_equip_items().empty() && tab.raw_storage_items().empty() &&
                tab.raw_guild_items().empty());
    EXPECT_EQ(tab.lbl_bag_count->text().toStdString(), "Çanta Doluluk: <b>0 / 96</b>");
    EXPECT_EQ(tab.lbl_storage_count->text().toStdString(), "Depo Dolu: <b>0 / 100</b>");
    EXPECT_EQ(tab.lbl_guild_count->text().toStdString(), "Guild Depo Dolu: <b>0 / 50</b>");
    // This caption belongs to the start state: the storage flow tests expect "Altın:" in this
    // label once gold has moved.
    EXPECT_EQ(tab.lbl_bag_gold()->text().toStdString(), "Mevcut Altın: <b style='color:#F59E0B;'>0 Gold</b>");
    // A storage not opened has no gold to show yet.
    EXPECT_EQ(tab.lbl_storage_gold->text().toStdString(), "Depo Altını: <b style='color:#F59E0B;'>—</b>");
    EXPECT_EQ(tab.lbl_guild_gold->text().toStdString(), "Guild Altını: <b style='color:#F59E0B;'>—</b>");
    EXPECT_EQ(tab.btn_sort->text().toStdString(), "Sırala");
    ASSERT_EQ(tab.tabs->count(), 3);
    EXPECT_EQ(tab.tabs->currentIndex(), 0);
    EXPECT_EQ(tab.tabs->tabText(0).toStdString(), "Çanta");
    EXPECT_EQ(tab.tabs->tabText(2).toStdString(), "Guild Depo");
    // The checked button must agree with active_category_filter, which starts as "all" too.
    for (const auto& [key, b] : tab.cat_buttons) {
        EXPECT_TRUE(b->isCheckable());
        EXPECT_EQ(b->isChecked(), key == QLatin1String("all")) << key.toStdString();
    }
    for (const auto* list : {&tab.bag_slots, &tab.storage_slots, &tab.guild_slots})
        for (const ItemSlotWidget* s : *list) EXPECT_EQ(s->item_data(), nullptr);
    EXPECT_EQ(tab.paperdoll(), tab.paperdoll_widget());
    EXPECT_NE(tab.paperdoll(), nullptr);
    // The card is the page's own.
    EXPECT_TRUE(tab.isAncestorOf(tab.paperdoll_widget()));

    // The storage flow tests pay in this start value without typing an amount, so changing it
    // breaks their gold figures. The minimum is not a multiple of the step: one step down from
    // 100,000 stops at 1,000, and the next step up gives 101,000.
    EXPECT_EQ(tab.spn_st_gold->value(), 100000);
    EXPECT_EQ(tab.spn_st_gold->minimum(), 1000);
    EXPECT_EQ(tab.spn_st_gold->maximum(), 1000000000);
    EXPECT_EQ(tab.spn_st_gold->singleStep(), 100000);
    EXPECT_EQ(tab.spn_st_gold->suffix().toStdString(), " Gold");
}

TEST_F(InventoryTabTest, SlotsAndTheirPlaces) {
    // The cases index straight into the slot lists, which are empty until the grids are built.
    tab.build_grids();
    struct Case {
        std::vector<ItemSlotWidget*>* list;
        QGridLayout* grid;
        int slot;
        QPoint cell;  // column, row
        const char* type;
    };
    // Bag and storage run 12 to a row, the guild 10. Bag slot 13 = 1 * 12 + 1 sits at column 1,
    // row 1, and slot 95 = 7 * 12 + 11 at column 11, row 7. Storage slot 99 = 8 * 12 + 3 gives
    // column 3, row 8; guild slot 49 = 4 * 10 + 9 gives column 9, row 4. The last slot of each
    // grid is among the cases, so a changed column count shows up here.
    const Case cases[] = {
        {&tab.bag_slots, tab.gl_bag, 13, {1, 1}, "bag"},
        {&tab.bag_slots, tab.gl_bag, 95, {11, 7}, "bag"},
        {&tab.storage_slots, tab.gl_storage, 99, {3, 8}, "storage"},
        {&tab.guild_slots, tab.gl_guild, 49, {9, 4}, "guild"},
    };
    for (const Case& c : cases) {
        ItemSlotWidget* s = (*c.list)[std::size_t(c.slot)];
        EXPECT_EQ(cell_of(c.grid, s), c.cell) << c.type << " " << c.slot;
        EXPECT_EQ(s->slot_id(), c.slot);
        EXPECT_EQ(s->slot_type().toStdString(), c.type);
        EXPECT_EQ(s->slot_size(), 44);
        EXPECT_TRUE(s->ghost_key().isEmpty());
    }

    // The map's key and the slot's own id must agree. Unlike the grid cells above, worn pieces'
    // slots carry a ghost key and are smaller.
    for (const auto& [id, s] : tab.equip_slots) {
        EXPECT_EQ(s->slot_id(), id);
        EXPECT_EQ(s->slot_type(), QStringLiteral("equip"));
        EXPECT_EQ(s->slot_size(), 38);
        EXPECT_FALSE(s->ghost_key().isEmpty());
    }
    EXPECT_EQ(tab.equip_slots.at(13)->ghost_key(), tab.equip_slots.at(0)->ghost_key());  // the hat shares the helm's
    EXPECT_EQ(tab.equip_slots.at(7)->slot_name().toStdString(), "Kalkan (Shield)");
    EXPECT_EQ(tab.equip_slots.at(7)->toolTip().toStdString(), "<span style='color:#94A3B8;'>Kalkan (Shield) (Boş)</span>");

    // The avatar row runs 13, 12, 14, 15 from the left.
    tab.show();
    // The layouts must have placed the slots before their x positions mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    std::vector<int> row;
    // Mapped to the page so that slots under different parents compare on one axis. `row` follows
    // the id list, not the screen: row[0] is slot 12 and row[1] is slot 13.
    for (int id : {12, 13, 14, 15}) row.push_back(tab.equip_slots.at(id)->mapTo(&tab, QPoint(0, 0)).x());
    EXPECT_LT(row[1], row[0]);  // 13 before 12
    EXPECT_LT(row[0], row[2]);
    EXPECT_LT(row[2], row[3]);
    // Every equipment slot's ghost silhouette stands for its server slot.
    for (const auto& e : InventoryTab::RIGHT_COLUMN)
        EXPECT_EQ(inventory::ui_slot_to_eqi(e.ui_slot, -1), inventory::UI_SLOT_ID_TO_EQI[std::size_t(e.ui_slot)]);
}

TEST_F(InventoryTabTest, RecordsContractAndTexts) {
    // Going through QWidget* makes this a run-time cross-cast, as for a caller that holds just a
    // widget. It gives null if the page stops deriving publicly from the interface.
    const InventoryRecordsView* view = dynamic_cast<const InventoryRecordsView*>(static_cast<QWidget*>(&tab));
    ASSERT_NE(view, nullptr);
    // Equal addresses show that the interface hands out the page's own record map, not a copy.
    EXPECT_EQ(&view->raw_bag_items(), &tab.raw_bag_items());
    EXPECT_NE(dynamic_cast<const InventoryCard*>(static_cast<QWidget*>(&tab)), nullptr);

    EXPECT_EQ(test::untranslated_sources(&tab, {QStringLiteral("Devil's Spirit")}), QStringList());
    // A second page is needed, since `tab` keeps the texts it was built with.
    set_language_code("en");
    InventoryTab en(nullptr);
    EXPECT_EQ(en.equip_slots.at(7)->toolTip().toStdString(), "<span style='color:#94A3B8;'>Shield (Empty)</span>");
    // The language outlives the fixture, so it is put back for tests that follow. The check above
    // is an EXPECT, so a failure there still reaches this line.
    set_language_code("tr");
}

// Each item grid is built at its own sub-page's first show (the bag's: the
// page's), from the records, capacities and bag filter that came before it;
// the worn pieces' cells are there from the start.
TEST_F(InventoryTabTest, ItemGridsAreBuiltAtTheirSubPagesFirstShow) {
    // For the stores, "cells" counts the widgets built and "shown" those not hidden.
    struct Case {
        const char* name;
        const char* before;  // records before the page is shown ("" none)
        QString search;      // the bag's search before the show
        std::size_t bag_shown;
        std::vector<int> bag_filled, bag_dimmed;
        std::size_t storage_cells, storage_shown, guild_cells, guild_shown;
        std::vector<int> storage_filled, guild_filled;
    };
    // Cells built are the larger of the start capacity and the one received; cells shown follow
    // the capacity received. A storage of 150 builds and shows 150, while a guild of 20 builds 50
    // and shows 20. In the second case the search "beta" dims slot 2 (alpha) and leaves slot 9;
    // empty cells are not dimmed.
    const Case cases[] = {
        {"nothing came", "", {}, 96, {}, {}, 100, 100, 50, 50, {}, {}},
        {"items and larger stores",
         R"({"bag_capacity": 60, "bag": {"2": {"itemId": "zz_alpha_elixir", "count": 3}, "9": {"itemId": "zz_beta_blade"}},
             "storage_capacity": 150, "storage": {"3": {"stack": {"itemId": "a"}}, "120": {"stack": {"itemId": "b"}}},
             "storage_full": true, "guild_capacity": 20, "guild_storage": {"7": {"itemId": "g"}},
             "guild_storage_full": true})",
         QStringLiteral("beta"), 60, {2, 9}, {2}, 150, 150, 50, 20, {3, 120}, {7}},
        // Cells are never taken away: a smaller capacity hides them.
        {"a smaller storage", R"({"storage_capacity": 40})", {}, 96, {}, {}, 100, 40, 50, 50, {}, {}},
    };
    // isHidden() tells a cell's own state; isVisible() would also be false whenever a parent is
    // not on screen.
    auto shown = [](const std::vector<ItemSlotWidget*>& cells) {
        std::size_t n = 0;
        for (const ItemSlotWidget* s : cells) n += s->isHidden() ? 0 : 1;
        return n;
    };
    auto filled = [](const std::vector<ItemSlotWidget*>& cells) {
        std::vector<int> out;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i]->item_data()) out.push_back(int(i));
        return out;
    };
    auto dimmed = [](const std::vector<ItemSlotWidget*>& cells) {
        std::vector<int> out;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i]->is_dimmed()) out.push_back(int(i));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryTab page(nullptr);
        // The empty text is no valid JSON and would make parse throw, so that case skips the
        // update.
        if (*c.before) page.update_inventory(boost::json::parse(c.before).as_object());
        if (!c.search.isEmpty()) page.txt_bag_search->setText(c.search);
        EXPECT_TRUE(page.bag_slots.empty());
        EXPECT_EQ(page.equip_slots.size(), 16u);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // The bag has 96 cells even where the record said 60; the surplus is hidden, not left out.
        EXPECT_EQ(page.bag_slots.size(), 96u);
        EXPECT_EQ(shown(page.bag_slots), c.bag_shown);
        EXPECT_EQ(filled(page.bag_slots), c.bag_filled);
        EXPECT_EQ(dimmed(page.bag_slots), c.bag_dimmed);
        EXPECT_TRUE(page.storage_slots.empty());
        EXPECT_TRUE(page.guild_slots.empty());

        // The grid must be complete when setCurrentIndex returns, as no events are processed
        // before the checks.
        page.tabs->setCurrentIndex(1);
        EXPECT_EQ(page.storage_slots.size(), c.storage_cells);
        EXPECT_EQ(shown(page.storage_slots), c.storage_shown);
        EXPECT_EQ(filled(page.storage_slots), c.storage_filled);
        EXPECT_TRUE(page.guild_slots.empty()) << "the guild storage waits for its own sub-page";
        page.tabs->setCurrentIndex(2);
        EXPECT_EQ(page.guild_slots.size(), c.guild_cells);
        EXPECT_EQ(shown(page.guild_slots), c.guild_shown);
        EXPECT_EQ(filled(page.guild_slots), c.guild_filled);

        // Built once: later records reach the cells as before.
        page.update_inventory(boost::json::parse(R"({"storage": {"5": {"stack": {"itemId": "c"}}}})").as_object());
        ASSERT_GT(page.storage_slots.size(), 5u);
        // Slot 5 is empty in all the cases' first records, so an item here can only come from the
        // update just made.
        EXPECT_NE(page.storage_slots[5]->item_data(), nullptr);
        // A repeated build must add no second set of cells.
        page.build_grids();
        EXPECT_EQ(page.storage_slots.size(), c.storage_cells);
    }
}
