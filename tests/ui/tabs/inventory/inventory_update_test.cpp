// The inventory update through the page offscreen: the client's whole
// record fills equipment, bag, labels and records; a full update that
// changed one stack changes one cell of 112; the storage and guild records
// fill their own grids; bad values from the server cost only their entry
// (labels still written, each kind reported once); the labels follow the
// language; a capacity grows and shrinks the grid without losing cells.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <boost/json.hpp>


#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/window_translator.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

bj::object obj(std::string_view t) { return bj::parse(t).as_object(); }


// The client's record as "inv.update" hands it over: full, 16 worn pieces
// and a 96-slot bag of stacks.
bj::object full_record(int changed_count) {
    bj::object equip;
    const char* names[] = {"weapon", "shield", "head", "shoulder", "chest", "gloves", "pants", "boots",
                           "avatarDress", "avatarHat", "avatarAttach", "earring", "necklace", "ringL", "ringR", "avatarDevil"};
    for (const char* n : names) equip[n] = bj::object{{"itemId", std::string("item_") + n}, {"plus", 3}};
    bj::object bag;
    for (int i = 0; i < 96; ++i)
        bag[std::to_string(i)] = bj::object{{"itemId", "item_potion_" + std::to_string(i % 7)},
                                             {"count", i == 40 ? changed_count : 10 + i}};
    return bj::object{{"full", true}, {"equip", equip}, {"bag", bag}, {"gold", 1234567}, {"items", bj::array()}};
}

// The page's texts are built in the language current at construction.
struct TurkishFirst {
    TurkishFirst() { set_language_code("tr"); }
};

class InventoryUpdateTest : public ::testing::Test, protected TurkishFirst {
protected:
    // The cells as a shown page has them.
    InventoryUpdateTest() { tab.build_grids(); }
    void TearDown() override { set_language_code("tr"); }
    InventoryTab tab{nullptr};
};

}  // namespace

TEST_F(InventoryUpdateTest, WholeRecordFillsThePage) {
    tab.update_inventory(full_record(5));
    EXPECT_EQ(tab.raw_equip_items().size(), 16u);
    EXPECT_EQ(tab.raw_bag_items().size(), 96u);
    ASSERT_NE(tab.equip_slots.at(6)->item_data(), nullptr);
    EXPECT_EQ(tab.equip_slots.at(6)->item_data()->at("itemId").as_string(), "item_weapon");
    EXPECT_EQ(tab.equip_slots.at(8)->item_data()->at("itemId").as_string(), "item_necklace");
    EXPECT_EQ(tab.equip_slots.at(9)->item_data()->at("itemId").as_string(), "item_earring");
    EXPECT_EQ(tab.bag_slots[40]->item_data()->at("count").as_int64(), 5);
    EXPECT_EQ(tab.lbl_bag_gold()->text().toStdString(), "Altın: <b style='color:#F59E0B;'>1,234,567 Gold</b>");
    EXPECT_EQ(tab.lbl_bag_count->text().toStdString(), "Dolu: <b>96 / 96</b>");
    EXPECT_EQ(tab.lbl_storage_count->text().toStdString(), "Depo Dolu: <b>0 / 100</b>");

    // The storage, the storage gold and the guild storage come on their own.
    tab.update_inventory(obj(R"({"storage": {"3": {"stack": {"itemId": "stone_05"}}}, "storage_full": true,
                                 "storage_gold": 50000})"));
    EXPECT_EQ(tab.raw_storage_items().size(), 1u);
    EXPECT_NE(tab.storage_slots[3]->item_data(), nullptr);
    EXPECT_EQ(tab.lbl_storage_gold->text().toStdString(), "Depo Altını: <b style='color:#F59E0B;'>50,000 Gold</b>");
    EXPECT_EQ(tab.raw_bag_items().size(), 96u);  // the bag stays
    tab.update_inventory(obj(R"({"guild_storage": {"49": {"itemId": "g"}}, "guild_storage_full": true, "guild_gold": 9})"));
    EXPECT_EQ(tab.raw_guild_items().size(), 1u);
    EXPECT_EQ(tab.lbl_guild_count->text().toStdString(), "Guild Depo Dolu: <b>1 / 50</b>");

    // A full update with nothing else empties equipment and bag only.
    tab.update_inventory(obj(R"({"full": true})"));
    EXPECT_TRUE(tab.raw_equip_items().empty());
    EXPECT_TRUE(tab.raw_bag_items().empty());
    EXPECT_EQ(tab.equip_slots.at(6)->item_data(), nullptr);
    EXPECT_EQ(tab.raw_storage_items().size(), 1u);
    EXPECT_EQ(tab.lbl_bag_count->text().toStdString(), "Dolu: <b>0 / 96</b>");

    // Nothing at all: no label is written.
    set_source_text(tab.lbl_bag_count, QStringLiteral("x"));
    tab.update_inventory(bj::object{});
    EXPECT_EQ(tab.lbl_bag_count->text().toStdString(), "x");
}

TEST_F(InventoryUpdateTest, OneChangedStackChangesOneCell) {
    // Every "inv.update" is a full update of 16 worn pieces and 96 stacks;
    // only the cell whose stack changed takes a new record, so only it
    // repaints, and its frame looks the same: no style sheet.
    tab.update_inventory(full_record(5));
    const long long changes = ItemSlotWidget::item_changes();
    const long long sheets = ItemSlotWidget::style_sheet_writes();
    tab.update_inventory(full_record(4));
    EXPECT_EQ(ItemSlotWidget::item_changes(), changes + 1);
    EXPECT_EQ(ItemSlotWidget::style_sheet_writes(), sheets);
    EXPECT_EQ(tab.bag_slots[40]->item_data()->at("count").as_int64(), 4);
    tab.update_inventory(full_record(4));
    EXPECT_EQ(ItemSlotWidget::item_changes(), changes + 1);
}

TEST_F(InventoryUpdateTest, BadServerValuesCostOnlyTheirEntry) {
    VavUvoWsClient ws;
    QStringList logs;
    ws.on_log = [&logs](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
    InventoryTab page(&ws);
    for (int i = 0; i < 2; ++i)
        page.update_inventory(obj(R"({"bag_capacity": "lots", "bag": {"2": {"itemId": "a", "count": "x"},
                                       "3": {"itemId": "b"}, "z": {"itemId": "c", "slot": "4"}},
                                       "gold": [1], "storage_capacity": 99999})"));
    page.build_grids();
    EXPECT_EQ(page.bag_capacity, 96);
    EXPECT_EQ(page.bag_slots.size(), 96u);
    EXPECT_EQ(page.storage_capacity, 512);
    EXPECT_EQ(page.storage_slots.size(), 512u);
    EXPECT_EQ(page.raw_bag_items().size(), 1u);
    EXPECT_EQ(page.lbl_bag_count->text().toStdString(), "Dolu: <b>1 / 96</b>");
    EXPECT_EQ(page.lbl_bag_gold()->text().toStdString(), "Mevcut Altın: <b style='color:#F59E0B;'>0 Gold</b>");
    EXPECT_EQ(logs.filter(QStringLiteral("inv.page.")).size(), 4) << logs.join('\n').toStdString();
    EXPECT_EQ(logs.filter(QStringLiteral("inv.page.capacity)")).size(), 1);
}

TEST_F(InventoryUpdateTest, CapacityGrowsAndHidesCellsAndLabelsFollowTheLanguage) {
    tab.update_inventory(obj(R"({"bag_capacity": 120, "bag": {"119": {"itemId": "z"}}})"));
    ASSERT_EQ(tab.bag_slots.size(), 120u);
    EXPECT_EQ(tab.bag_slots[119]->slot_id(), 119);
    EXPECT_EQ(tab.bag_slots[119]->slot_type(), QStringLiteral("bag"));
    EXPECT_EQ(tab.lbl_bag_count->text().toStdString(), "Dolu: <b>1 / 120</b>");
    tab.update_inventory(obj(R"({"bag_capacity": 10})"));
    EXPECT_EQ(tab.bag_slots.size(), 120u);
    EXPECT_TRUE(tab.bag_slots[119]->isHidden());
    EXPECT_FALSE(tab.bag_slots[9]->isHidden());
    EXPECT_NE(tab.bag_slots[119]->item_data(), nullptr);  // a hidden cell keeps its item

    tab.update_inventory(obj(R"({"gold": 5})"));
    apply_language(&tab, QStringLiteral("en"));
    EXPECT_EQ(tab.lbl_bag_gold()->text().toStdString(), "Gold: <b style='color:#F59E0B;'>5 Gold</b>");
    // A later update writes the label in the chosen language too.
    tab.update_inventory(obj(R"({"gold": 6})"));
    EXPECT_EQ(tab.lbl_bag_gold()->text().toStdString(), "Gold: <b style='color:#F59E0B;'>6 Gold</b>");
    EXPECT_EQ(tab.lbl_bag_count->text().toStdString(), "Full: <b>1 / 10</b>");
    apply_language(&tab, QStringLiteral("tr"));
    EXPECT_EQ(tab.lbl_bag_gold()->text().toStdString(), "Altın: <b style='color:#F59E0B;'>6 Gold</b>");
}

// A storage's gold shows "—" until the storage is read: the guild's again
// after every world entry (a relogin, a reconnect: its members move it),
// both after a character change, in the reader's language; what was read
// stays otherwise.
TEST_F(InventoryUpdateTest, AStoragesGoldIsADashUntilItIsRead) {
    const std::string dash = "<b style='color:#F59E0B;'>—</b>";
    const auto golds = [&] {
        return std::make_pair(tab.lbl_storage_gold->text().toStdString(), tab.lbl_guild_gold->text().toStdString());
    };
    EXPECT_EQ(golds(), std::make_pair("Depo Altını: " + dash, "Guild Altını: " + dash));
    // The bag's gold and an empty storage read nothing of the other two.
    tab.update_inventory(obj(R"({"gold": 70, "guild_storage": {}, "storage": {}})"));
    EXPECT_EQ(golds(), std::make_pair("Depo Altını: " + dash, "Guild Altını: " + dash));
    const std::string open = "<b style='color:#F59E0B;'>";
    tab.update_inventory(obj(R"({"storage_gold": 0, "guild_storage": {}, "guild_storage_full": true, "guild_gold": 0})"));
    EXPECT_EQ(golds(), std::make_pair("Depo Altını: " + open + "0 Gold</b>", "Guild Altını: " + open + "0 Gold</b>"));
    tab.update_inventory(obj(R"({"storage_gold": 500, "guild_gold": 80000})"));
    tab.on_world_entered();
    EXPECT_EQ(golds(), std::make_pair("Depo Altını: " + open + "500 Gold</b>", "Guild Altını: " + dash));
    EXPECT_EQ(tab.storage_gold_reported(), 500);
    tab.update_inventory(obj(R"({"guild_gold": 80000})"));
    tab.start_for_another_character();
    EXPECT_EQ(golds(), std::make_pair("Depo Altını: " + dash, "Guild Altını: " + dash));
    EXPECT_FALSE(tab.storage_gold_reported()) << "the last character's storage is not this one's";
    apply_language(&tab, QStringLiteral("en"));
    EXPECT_EQ(golds(), std::make_pair("Storage Gold: " + dash, "Guild Gold: " + dash));
    apply_language(&tab, QStringLiteral("tr"));
}
