// The bag page's controls offscreen: the search box and the category
// buttons dim what fails them (storage cells never), grown cells act like
// the first ones, and the sort button sends "inv.autostack" only through
// the open send gate.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/ui/tabs/inventory/inventory_page_fixture.h"

using namespace orvex;
using namespace orvex::test;

namespace {

constexpr const char* BAG = R"({"full": true, "bag": {
    "0": {"itemId": "t_hp_pot_s", "count": 30},
    "1": {"itemId": "t_iron_sword", "type": "weapon", "name": "Iron Sword"},
    "2": {"itemId": "t_stone_08", "name": "Rune Stone"},
    "3": {"itemId": "t_odd_thing", "name": "Odd Thing", "count": 2}},
    "storage": {"0": {"itemId": "t_other"}}})";

std::vector<int> dimmed(const InventoryTab& tab) {
    std::vector<int> d;
    for (const ItemSlotWidget* c : tab.bag_slots)
        if (c->is_dimmed()) d.push_back(c->slot_id());
    return d;
}

}  // namespace

TEST(InventoryGrids, SearchAndCategoriesDimTheBag) {
    InventoryPage p(false, false);
    p.fill(BAG);
    EXPECT_TRUE(dimmed(*p.tab).empty());

    QTest::keyClicks(p.tab->txt_bag_search, QStringLiteral("  SWORD"));
    EXPECT_EQ(p.tab->search_query, QStringLiteral("sword"));
    EXPECT_EQ(dimmed(*p.tab), (std::vector<int>{0, 2, 3}));
    p.tab->txt_bag_search->clear();
    EXPECT_TRUE(dimmed(*p.tab).empty());

    // "Tüketim": "pot" in the id passes without a known type.
    QTest::mouseClick(p.tab->cat_buttons.at(QStringLiteral("consumable")), Qt::LeftButton);
    EXPECT_EQ(p.tab->active_category_filter, QStringLiteral("consumable"));
    EXPECT_EQ(dimmed(*p.tab), (std::vector<int>{1, 2, 3}));
    for (const auto& [key, b] : p.tab->cat_buttons) EXPECT_EQ(b->isChecked(), key == QLatin1String("consumable"));
    // A click on the checked button leaves it checked.
    QTest::mouseClick(p.tab->cat_buttons.at(QStringLiteral("consumable")), Qt::LeftButton);
    EXPECT_TRUE(p.tab->cat_buttons.at(QStringLiteral("consumable"))->isChecked());

    // The filter survives an update and applies to what arrives.
    p.fill(R"({"full": true, "bag": {"5": {"itemId": "t_mp_pot"}, "6": {"itemId": "t_cape"}}})");
    EXPECT_EQ(dimmed(*p.tab), (std::vector<int>{6}));
    QTest::mouseClick(p.tab->cat_buttons.at(QStringLiteral("all")), Qt::LeftButton);
    EXPECT_TRUE(dimmed(*p.tab).empty());
    for (const ItemSlotWidget* c : p.tab->storage_slots) EXPECT_FALSE(c->is_dimmed());
}

TEST(InventoryGrids, GrownCellsActAndHiddenOnesKeepTheirItems) {
    InventoryPage p;
    p.fill(R"({"full": true, "bag_capacity": 110, "bag": {"105": {"itemId": "t_hp_pot", "count": 3}}})");
    ASSERT_EQ(p.tab->bag_slots.size(), 110u);
    p.double_click(p.tab->bag_slots[105]);
    const auto f = p.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("inv.use"));
    EXPECT_EQ(f[0].data, js(R"({"slot": 105, "bagSlot": 105})"));
    p.fill(R"({"bag_capacity": 96})");
    EXPECT_FALSE(p.tab->bag_slots[105]->isVisible());
    EXPECT_NE(p.tab->bag_slots[105]->item_data(), nullptr);
    // A slot beyond the capacity is never the free one.
    EXPECT_EQ(p.tab->_find_first_empty_bag_slot(), 0);
}

TEST(InventoryGrids, SortGoesOutOnlyThroughTheOpenGate) {
    {
        InventoryPage p;
        QTest::mouseClick(p.tab->btn_sort, Qt::LeftButton);
        EXPECT_EQ(p.types(), (std::vector<QString>{"inv.autostack"}));
        EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Çanta otomatik istifleniyor ve sıralanıyor (inv.autostack)..."}));
    }
    {
        InventoryPage p(false);
        QTest::mouseClick(p.tab->btn_sort, Qt::LeftButton);
        EXPECT_TRUE(p.types().empty());
        EXPECT_EQ(p.logs(), (std::vector<QString>{"[-] Oyuna bağlı olmadan çanta sıralanamaz."}));
    }
    InventoryPage none(false, false);
    QTest::mouseClick(none.tab->btn_sort, Qt::LeftButton);  // no client: nothing at all
}
