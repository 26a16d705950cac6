// The commerce tab knows a bag piece by what it is: the stall's list loses
// what the server reports sold (the stall's own items, or the piece leaving
// its slot while the stall is open), once per sale, and the automatic
// reopen offers only what is listed and unsold; the three bag tables keep
// the piece chosen through a sort, and a piece sold whole is never chosen
// again through the next pick-up into its slot.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "tests/ui/tabs/commerce/commerce_tab_fixture.h"
#include "ui/widgets/number_box.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// A stack of two Wooden Shields in slot 3, 43 Vitality Draughts in slot 5.
constexpr const char* BAG = R"({"3":{"itemId":"wooden_shield","count":2},"5":{"itemId":"vitality_draught","count":43}})";

class CommercePieces : public CommerceTabTest {
protected:
    // A bag update as the window passes it on.
    void bag_update(const char* bag) {
        h.ws->inventory["bag"] = js(bag);
        tab->refresh_bag_tables();
        QCoreApplication::processEvents();
    }
    int row_of_slot(const QTableWidget* t, int slot) const {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0) && t->item(r, 0)->text() == QString::number(slot)) return r;
        return -1;
    }
    void add_to_stall(int slot, int qty) {
        tab->tbl_stall_bag->setCurrentCell(row_of_slot(tab->tbl_stall_bag, slot), 0);
        tab->spn_stall_qty->setValue(qty);
        QTest::mouseClick(tab->btn_stall_add, Qt::LeftButton);
    }
    void stall_event(const char* type, const char* data) { tab->on_stall_event(QString::fromLatin1(type), js(data)); }
    // (bag slot, qty) of each item a "stall.open" sent offers.
    std::vector<std::pair<std::int64_t, std::int64_t>> offered(const SentFrame& open) {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (const bj::value& v : open.data.at("items").as_array())
            out.emplace_back(v.at("bagSlot").to_number<std::int64_t>(), v.at("qty").to_number<std::int64_t>());
        return out;
    }
    int lines_with(const QString& part) const {
        int n = 0;
        for (const QString& l : h.logs) n += l.contains(part) ? 1 : 0;
        return n;
    }
};

// The server's stall record once both entries went out: the shield's one
// in stall slot 0, five draughts in stall slot 1.
constexpr const char* OPENED = R"({"ownerId":77,"open":true,"earned":0,"items":[
    {"slot":0,"bagSlot":3,"itemId":"wooden_shield","qty":1,"price":4444444},
    {"slot":1,"bagSlot":5,"itemId":"vitality_draught","qty":5,"price":100000}]})";

}  // namespace

TEST_F(CommercePieces, WhatTheStallSoldLeavesTheListAndTheReopenOffersOnlyTheRest) {
    struct Event {
        const char* type;  // a stall packet, or "bag" for a bag update
        const char* data;
    };
    struct Case {
        const char* name;
        std::vector<Event> after_open;
        std::vector<std::pair<std::int64_t, std::int64_t>> reopened;  // empty: nothing left to open
        int sale_lines;
    };
    const Case cases[] = {
        {"the whole shield entry reported sold",
         {{"stall.update", R"({"ownerId":77,"open":true,"earned":4444444,"items":[
              {"slot":1,"bagSlot":5,"itemId":"vitality_draught","qty":5,"price":100000}],
              "sold":{"slot":0,"qty":1,"buyer":"Bora"}})"},
          {"bag", R"({"3":{"itemId":"wooden_shield","count":1},"5":{"itemId":"vitality_draught","count":43}})"}},
         {{5, 5}},
         1},
        {"three of the five draughts reported sold",
         {{"stall.update", R"({"ownerId":77,"open":true,"items":[
              {"slot":0,"bagSlot":3,"itemId":"wooden_shield","qty":1,"price":4444444},
              {"slot":1,"bagSlot":5,"itemId":"vitality_draught","qty":2,"price":100000}]})"},
          {"bag", R"({"3":{"itemId":"wooden_shield","count":2},"5":{"itemId":"vitality_draught","count":40}})"}},
         {{3, 1}, {5, 2}},
         1},
        {"the shield stack leaving its slot while the stall is open, no items told",
         {{"bag", R"({"5":{"itemId":"vitality_draught","count":43}})"}},
         {{5, 5}},
         1},
        {"five draughts gone from their stack before the stall's report: one sale",
         {{"bag", R"({"3":{"itemId":"wooden_shield","count":2},"5":{"itemId":"vitality_draught","count":38}})"},
          {"stall.update", R"({"ownerId":77,"open":true,"items":[
              {"slot":0,"bagSlot":3,"itemId":"wooden_shield","qty":1,"price":4444444}]})"}},
         {{3, 1}},
         1},
        {"everything sold: nothing to reopen",
         {{"stall.update", R"({"ownerId":77,"open":true,"items":[]})"},
          {"bag", R"({"3":{"itemId":"wooden_shield","count":1},"5":{"itemId":"vitality_draught","count":38}})"}},
         {},
         2},
    };
    tab->chk_stall_auto_reopen->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab->_stall_items.clear();
        stall_event("stall.close", R"({"ownerId":77})");
        set_bag(BAG);
        add_to_stall(3, 1);
        add_to_stall(5, 5);
        ASSERT_EQ(tab->_stall_items.size(), 2u);
        QTest::mouseClick(tab->btn_stall_open, Qt::LeftButton);
        ASSERT_EQ(sent_of("stall.open").size(), 1u);
        stall_event("stall.own", OPENED);
        ASSERT_TRUE(tab->_stall_active());
        h.logs.clear();
        for (const Event& e : c.after_open) {
            if (QLatin1String(e.type) == QLatin1String("bag"))
                bag_update(e.data);
            else
                stall_event(e.type, e.data);
        }
        EXPECT_EQ(lines_with(QStringLiteral("adet satıldı;")), c.sale_lines) << "each sale told once";
        EXPECT_EQ(tab->tbl_stall_list->rowCount(), int(c.reopened.size())) << "the list shows what is left";
        // The stall closes (a drop, the user); the reopen offers what is left.
        stall_event("stall.close", R"({"ownerId":77})");
        tab->chk_stall_auto_reopen->setChecked(true);
        h.clock += 13.0;
        tab->_automation_tick();
        const std::vector<SentFrame> reopens = sent_of("stall.open");
        if (c.reopened.empty()) {
            EXPECT_TRUE(reopens.empty()) << "an empty list opens nothing";
        } else {
            ASSERT_EQ(reopens.size(), 1u);
            EXPECT_EQ(offered(reopens[0]), c.reopened);
        }
        tab->chk_stall_auto_reopen->setChecked(false);
    }
}

// A stack sold whole while the stall was closed (at the shop, to the
// market) leaves the list at once: the next shield picked up into the
// emptied slot is never offered in its place.
TEST_F(CommercePieces, APickUpIntoAnEmptiedSlotIsNotOfferedAgain) {
    set_bag(BAG);
    add_to_stall(3, 1);
    add_to_stall(5, 5);
    bag_update(R"({"5":{"itemId":"vitality_draught","count":43}})");
    EXPECT_EQ(lines_with(QStringLiteral("[!] Tezgâh: slot 3 artık aynı eşyayı tutmuyor, listeden çıkarıldı.")), 1);
    bag_update(BAG);
    QTest::mouseClick(tab->btn_stall_open, Qt::LeftButton);
    const std::vector<SentFrame> opens = sent_of("stall.open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(offered(opens[0]), (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 5}}));
}

// The bag sorted after a row was chosen: the chosen piece has moved to
// slot 1 and a copy of another plus now stands in its slot. The market
// sale, the stall's entry and the trade offer name the chosen piece's new
// slot, never the copy; a piece sold whole is no longer chosen, and the
// next pick-up into its slot (in the same turn) is not chosen for it.
TEST_F(CommercePieces, TheBagTablesKeepThePieceChosenThroughASort) {
    constexpr const char* BEFORE = R"({"3":{"itemId":"leather_vest","plus":5,"count":1},"6":{"itemId":"hp_grain","count":10}})";
    constexpr const char* SORTED = R"({"1":{"itemId":"leather_vest","plus":5,"count":1},
        "3":{"itemId":"leather_vest","plus":0,"count":1},"6":{"itemId":"hp_grain","count":10}})";
    struct Table {
        const char* name;
        QTableWidget* CommerceTab::*table;
        std::function<void()> act;
        const char* frame;
        const char* slot_key;  // where the frame names the bag slot; null: the stall's list
    };
    const Table tables[] = {
        {"the market sale", &CommerceTab::tbl_mk_bag,
         [&] { QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton); }, "market.sell", "bagSlot"},
        {"the stall's entry", &CommerceTab::tbl_stall_bag,
         [&] { QTest::mouseClick(tab->btn_stall_add, Qt::LeftButton); }, nullptr, nullptr},
        {"the trade offer", &CommerceTab::tbl_tr_bag,
         [&] { QTest::mouseClick(tab->btn_tr_offer, Qt::LeftButton); }, "trade.offerItem", "bagSlot"},
    };
    tab->spn_sell_price->setValue(5000);
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        QTableWidget* table = (*tab).*t.table;
        tab->_stall_items.clear();
        set_bag(BEFORE);
        (void)h.sent();
        table->setCurrentCell(row_of_slot(table, 3), 0);
        bag_update(SORTED);
        ASSERT_GE(table->currentRow(), 0);
        EXPECT_EQ(table->item(table->currentRow(), 0)->text(), QStringLiteral("1")) << "the row follows the piece";
        t.act();
        if (t.frame) {
            const std::vector<SentFrame> sent = sent_of(t.frame);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].data.at(t.slot_key), 1) << "the chosen +5, never the +0 now in slot 3";
        } else {
            ASSERT_EQ(tab->_stall_items.size(), 1u);
            EXPECT_EQ(tab->_stall_items[0].bagSlot, 1);
        }

        // Sold whole, and a copy picked up into its slot before the tables
        // were drawn again: nothing is chosen.
        tab->_stall_items.clear();
        set_bag(BEFORE);
        table->setCurrentCell(row_of_slot(table, 3), 0);
        (void)h.sent();
        h.ws->inventory["bag"] = js(R"({"6":{"itemId":"hp_grain","count":10}})");
        tab->refresh_bag_tables();
        h.ws->inventory["bag"] = js(R"({"3":{"itemId":"leather_vest","plus":5,"count":1},"6":{"itemId":"hp_grain","count":10}})");
        tab->refresh_bag_tables();
        QCoreApplication::processEvents();
        t.act();
        if (t.frame)
            EXPECT_TRUE(sent_of(t.frame).empty()) << "the pick-up is not the piece chosen";
        else
            EXPECT_TRUE(tab->_stall_items.empty());
        informed.clear();
    }
}
