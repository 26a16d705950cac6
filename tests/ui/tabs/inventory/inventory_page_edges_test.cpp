// The inventory page's edges offscreen: the client's record after a zone
// entry and a sale shown through the page (the sold stack stays gone),
// building the page asks the server nothing, each category button names its
// own key, a sale or split whose stack changed under the open dialog is not
// sent, a box naming an item shows the name as text, the refusals of the
// actions' failure tables, grids that keep their cells, storage quantities
// and the guild storage, and the update's edges seen on the page.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "tests/core/client/dispatch_fixture.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

const SentFrame* frame_of(const std::vector<SentFrame>& frames, const char* type) {
    for (const SentFrame& f : frames)
        if (f.type == QLatin1String(type)) return &f;
    return nullptr;
}
bool sent_type(const std::vector<SentFrame>& frames, const char* type) { return frame_of(frames, type) != nullptr; }
std::string types_of(const std::vector<SentFrame>& frames) {
    std::string t;
    for (const SentFrame& f : frames) t += f.type.toStdString() + " ";
    return t;
}

}  // namespace

// The zone entry lists the bag as "items"; a sale then names the emptied
// slot. The page shows the client's whole record at each event: the sold
// stack must not come back from the zone's list, here or in the records
// other pages read.
TEST(InventoryPageEdges, ASoldStackStaysGoneAfterTheZoneEntry) {
    DispatchFixture f;
    InventoryTab tab(nullptr);
    tab.build_grids();  // the cells as a shown page has them
    f.feed("zone.init", R"({"zoneId": "jangan", "self": {"entityId": 5, "inventory": {"items":
        [{"itemId": "hp_potion_01", "count": 30}, {"itemId": "sword_01"}, {"itemId": "ring_01"}]}}})");
    tab.update_inventory(f.ws.inventory);
    ASSERT_EQ(tab.raw_bag_items().size(), 3u);
    ASSERT_NE(tab.bag_slots[1]->item_data(), nullptr);

    f.feed("inv.update", R"({"bag": {"1": null}, "full": true, "gold": 900})");
    tab.update_inventory(f.ws.inventory);
    EXPECT_EQ(tab.raw_bag_items().size(), 2u);
    EXPECT_FALSE(tab.raw_bag_items().count(1));
    EXPECT_EQ(tab.bag_slots[1]->item_data(), nullptr);
    EXPECT_EQ(tab.bag_slots[0]->item_data()->at("itemId").as_string(), "hp_potion_01");
    EXPECT_EQ(tab.bag_slots[2]->item_data()->at("itemId").as_string(), "ring_01");

    // A later update of the equipment alone keeps the bag as it is.
    f.feed("inv.update", R"({"equip": {"weapon": {"itemId": "sword_02"}}, "full": true})");
    tab.update_inventory(f.ws.inventory);
    EXPECT_EQ(tab.raw_bag_items().size(), 2u);
    EXPECT_FALSE(tab.raw_bag_items().count(1));
}

TEST(InventoryPageEdges, BuildingAsksNothingAndEachButtonNamesItsCategory) {
    InventoryPage p;
    QApplication::processEvents();
    EXPECT_TRUE(p.types().empty());  // no storage page was asked for while building

    for (const auto& [label, key] : InventoryTab::CATEGORIES) {
        QPushButton* button = nullptr;
        for (QPushButton* b : p.tab->findChildren<QPushButton*>())
            if (b->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == QString::fromUtf8(label)) button = b;
        ASSERT_NE(button, nullptr) << label;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(p.tab->active_category_filter.toStdString(), key) << label;
        EXPECT_TRUE(button->isChecked());
    }
    EXPECT_TRUE(p.types().empty());
}

// A stack that shrank, or another item in its slot, while the sale or split
// dialog was open: nothing goes out, and the page says why.
TEST(InventoryPageEdges, ASaleOrSplitOfAChangedStackIsNotSent) {
    struct Case {
        const char* what;
        const char* pick;    // the menu entry
        const char* button;  // the dialog's confirming button
        int qty;
        const char* meanwhile;  // the bag record that arrives under the dialog
    };
    const Case cases[] = {
        {"sale, fewer pieces", "💰", "btn_sell_sel", 3, R"({"bag": {"5": {"itemId": "t_elixir", "count": 2}}})"},
        {"sale, another item", "💰", "btn_sell_sel", 3, R"({"bag": {"5": {"itemId": "t_other", "count": 10}}})"},
        {"sale, slot emptied", "💰", "btn_sell_sel", 3, R"({"bag": {"5": null}})"},
        {"split, fewer pieces", "✂️", "btn_confirm", 4, R"({"bag": {"5": {"itemId": "t_elixir", "count": 4}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InventoryPage p;
        p.fill(R"({"full": true, "bag": {"5": {"itemId": "t_elixir", "count": 10, "sellPrice": 7}}})");
        ModalAnswers answers;
        answers.menu(nullptr, QString::fromUtf8(c.pick)).then([&p, &c](QWidget* w) {
            p.fill(c.meanwhile);
            auto* spn = w->findChild<QSpinBox*>();
            ASSERT_NE(spn, nullptr);
            spn->selectAll();
            QTest::keyClicks(spn, QString::number(c.qty));
            QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        });
        p.right_click(p.tab->bag_slots[5]);
        EXPECT_TRUE(answers.done());
        const auto sent = p.sent();
        EXPECT_FALSE(sent_type(sent, "inv.sell"));
        EXPECT_FALSE(sent_type(sent, "inv.split"));
        EXPECT_EQ(p.logs(), (std::vector<QString>{"[!] Eşya değişti, işlem iptal edildi: [Çanta 5]"}));
    }
}

TEST(InventoryPageEdges, ABoxNamingAnItemShowsTheNameAsText) {
    InventoryPage p;
    p.fill(R"({"full": true, "bag": {"3": {"itemId": "t_av_<b>x</b>_halo", "type": "avatar"}}})");
    ModalAnswers answers;
    QString text;
    Qt::TextFormat format = Qt::RichText;
    answers.then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    p.double_click(p.tab->bag_slots[3]);
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>x</b>"))) << text.toStdString();
    EXPECT_TRUE(p.types().empty());
}

// Cells are never destroyed or renumbered: a count of 0 still shows one
// cell, and cells hidden by a smaller capacity come back with a larger one.
TEST(InventoryPageEdges, GridsKeepTheirCellsThroughEveryCapacity) {
    InventoryPage p(false, false);
    p.tab->_sync_slot_grid(p.tab->guild_slots, p.tab->gl_guild, QStringLiteral("guild"), 0, 10);
    int shown = 0;
    for (ItemSlotWidget* c : p.tab->guild_slots) shown += c->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(p.tab->guild_slots[0]->isHidden());

    p.fill(R"({"bag_capacity": 110, "bag": {"100": {"itemId": "t_far"}}})");
    ItemSlotWidget* far = p.tab->bag_slots[100];
    p.fill(R"({"bag_capacity": 96})");
    EXPECT_TRUE(far->isHidden());
    p.fill(R"({"bag_capacity": 110})");
    ASSERT_EQ(p.tab->bag_slots.size(), 110u);
    EXPECT_EQ(p.tab->bag_slots[100], far);
    EXPECT_FALSE(far->isHidden());
    EXPECT_EQ(far->slot_id(), 100);
    EXPECT_EQ(far->item_data()->at("itemId").as_string(), "t_far");
}

// Without a client the menu still opens, its sale entry enabled, and
// choosing it does nothing; a stack whose first quantity key holds 0 is one
// piece and offers no split.
TEST(InventoryPageEdges, MenusWithoutAClientAndQuantitiesByTheFirstKey) {
    InventoryPage p(false, false);
    p.fill(R"({"full": true, "bag": {"0": {"itemId": "t_elixir", "qty": 0, "count": 5}}})");
    QStringList entries;
    ModalAnswers answers;
    answers.menu(&entries).menu(nullptr, QStringLiteral("💰"));
    p.right_click(p.tab->bag_slots[0]);
    p.right_click(p.tab->bag_slots[0]);
    QTest::qWait(30);
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(answers.seen, (QStringList{"menu", "menu"}));  // no sale dialog after the menu
    EXPECT_EQ(entries,
              (QStringList{"Kullan (Use)", "Depoya Gönder", "Guild Depoya Gönder", "--", "💰 Sat (Sell)..."}));
}

// Stored and bagged quantities as the storage actions read them, the guild
// storage's own request and label, and the keeper's reach at its edge.
TEST(InventoryPageEdges, StorageQuantitiesTheGuildAndTheKeepersReach) {
    InventoryPage p;
    p.fill(R"({"full": true, "bag": {"0": {"itemId": "t_one", "count": 1, "amount": 9}, "1": {"itemId": "t_bare"}},
               "guild_storage": {"3": {"itemId": "t_stone", "count": 20}}, "guild_storage_full": true})");
    // "count" decides before "amount"; no quantity key is one piece: no
    // dialog, qty 1.
    for (int slot : {0, 1}) {
        ModalAnswers none;
        p.tab->_send_bag_item_to_storage(slot);
        EXPECT_TRUE(none.seen.isEmpty()) << slot;
        const auto f = p.sent();
        const SentFrame* deposit = frame_of(f, "bank.depositItem");
        ASSERT_NE(deposit, nullptr) << slot << ": " << types_of(f);
        EXPECT_EQ(deposit->data.as_object().at("qty"), bj::value(1)) << slot;
    }
    p.logs();

    // From the guild storage: its own request and "Guild Depo" twice in the line.
    {
        ModalAnswers answers;
        answers.quantity(7);
        p.double_click(p.tab->guild_slots[3]);
        EXPECT_EQ(answers.seen, QStringList{"orvex::StorageQtyDialog"});
    }
    const auto g = p.sent();
    const SentFrame* from_guild = frame_of(g, "guild.bank");
    ASSERT_NE(from_guild, nullptr) << types_of(g);
    EXPECT_EQ(from_guild->data.as_object().at("op"), bj::value("withdrawItem"));
    EXPECT_EQ(from_guild->data.as_object().at("bankSlot"), bj::value(3));
    EXPECT_EQ(from_guild->data.as_object().at("qty"), bj::value(7));
    EXPECT_FALSE(sent_type(g, "bank.withdrawItem"));
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Guild Depo Eşyası Çantaya Çekiliyor: [Guild Depo 3] t_stone (x7)",
                                              "[+] t_stone (x7) Guild Depo içinden çantaya çekildi."}));

    // 22.5 m from a keeper who serves within 22 m: out of reach, both shown
    // rounded to 22.
    p.ws()->stats.position = Vector3{122.5, 0, 100};
    p.fill(R"({"bank_gold": 1000000000})");  // a withdrawal within what the storage was reported to hold
    QString question;
    {
        ModalAnswers answers;
        answers.box(QMessageBox::No, &question);
        QTest::mouseClick(p.tab->btn_st_withdraw, Qt::LeftButton);
    }
    EXPECT_TRUE(question.contains(QStringLiteral("Mevcut Mesafe: 22 m (Gereken: ≤ 22 m)"))) << question.toStdString();
    EXPECT_TRUE(p.types().empty());
    EXPECT_TRUE(p.logs().empty());
}

// The refusals of the three actions' failure tables not met elsewhere: each
// ends before a request, with exactly the box or line the table names.
TEST(InventoryPageEdges, RefusalsEndBeforeARequest) {
    // A bag of 2 cells, both taken; a stack in storage and a worn piece.
    constexpr const char* FULL = R"({"full": true, "bag_capacity": 2,
        "bag": {"0": {"itemId": "t_elixir", "count": 10}, "1": {"itemId": "t_one"}},
        "storage": {"0": {"itemId": "t_stone", "count": 20}}})";
    constexpr const char* ROOM = R"({"full": true,
        "bag": {"0": {"itemId": "t_elixir", "count": 10}, "1": {"itemId": "t_one"},
                "2": {"itemId": "t_blade", "type": "weapon", "race": "Chinese"}},
        "storage": {"0": {"itemId": "t_stone", "count": 20}}})";
    struct Case {
        const char* what;
        const char* record;
        const char* race;
        std::function<void(InventoryPage&)> act;
        std::function<void(ModalAnswers&)> answer;
        QStringList seen;
        std::vector<QString> logs;
    };
    const auto ok = [](ModalAnswers& a) { a.box(); };
    const auto cancel = [](ModalAnswers& a) { a.cancel(); };
    const auto none = [](ModalAnswers&) {};
    const Case cases[] = {
        {"withdraw into a full bag", FULL, "Chinese", [](InventoryPage& p) { p.double_click(p.tab->storage_slots[0]); },
         ok, {"Çanta Dolu"}, {}},
        {"split in a full bag", FULL, "Chinese",
         [](InventoryPage& p) { p.tab->_on_split_bag_item(0, p.tab->raw_bag_items().at(0)); }, ok, {"Çanta Dolu"}, {}},
        {"split of one piece", ROOM, "Chinese",
         [](InventoryPage& p) { p.tab->_on_split_bag_item(1, p.tab->raw_bag_items().at(1)); }, none, {}, {}},
        {"split dialog cancelled", ROOM, "Chinese",
         [](InventoryPage& p) { p.tab->_on_split_bag_item(0, p.tab->raw_bag_items().at(0)); }, cancel,
         {"orvex::SplitConfirmDialog"}, {}},
        {"sale dialog cancelled", ROOM, "Chinese",
         [](InventoryPage& p) { p.tab->_on_sell_bag_item(0, p.tab->raw_bag_items().at(0)); }, cancel,
         {"orvex::SellConfirmDialog"}, {}},
        {"withdraw dialog cancelled", ROOM, "Chinese", [](InventoryPage& p) { p.double_click(p.tab->storage_slots[0]); },
         cancel, {"orvex::StorageQtyDialog"}, {}},
        {"a Chinese piece for a European", ROOM, "European", [](InventoryPage& p) { p.double_click(p.tab->bag_slots[2]); },
         none, {},
         {"[!] Kuşanma Reddedildi: 't_blade' Çin (Chinese) ırkına aittir, Avrupa karakteri kuşanamaz."}},
        {"a cell of no area, or beyond the grid", ROOM, "Chinese",
         [](InventoryPage& p) {
             p.tab->_on_slot_right_clicked(0, QStringLiteral("market"), QPoint());
             p.tab->_on_slot_right_clicked(500, QStringLiteral("bag"), QPoint());
             p.tab->_on_slot_double_clicked(0, QStringLiteral("market"));
         },
         none, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InventoryPage p;
        p.ws()->stats.race = QString::fromLatin1(c.race);
        p.fill(c.record);
        const ItemRecordMap bag = p.tab->raw_bag_items();
        ModalAnswers answers;
        c.answer(answers);
        c.act(p);
        QTest::qWait(20);
        EXPECT_EQ(answers.seen, c.seen);
        EXPECT_TRUE(p.types().empty());
        EXPECT_EQ(p.logs(), c.logs);
        EXPECT_EQ(p.tab->raw_bag_items(), bag);
    }
}

// The update's edge cases that show only on the page: the labels and the
// list bag's capacity (the plain list reaches the plan only: the page's view
// takes a record).
TEST(InventoryPageEdges, UpdateEdgesThroughThePage) {
    const std::string gold_open = "<b style='color:#F59E0B;'>";
    {
        InventoryPage p(false, false);
        p.fill(R"({"bank_gold": 5000})");
        EXPECT_EQ(p.tab->lbl_storage_gold->text().toStdString(), "Depo Altını: " + gold_open + "5,000 Gold</b>");
        // Gold that does not convert leaves its label; the rest still applies.
        p.fill(R"({"gold": 77})");
        p.fill(R"({"gold": "rich", "bag": {"0": {"itemId": "t_a"}}})");
        EXPECT_EQ(p.tab->lbl_bag_gold()->text().toStdString(), "Altın: " + gold_open + "77 Gold</b>");
        EXPECT_NE(p.tab->bag_slots[0]->item_data(), nullptr);
        EXPECT_EQ(p.tab->lbl_bag_count->text().toStdString(), "Dolu: <b>1 / 96</b>");
    }
    {
        InventoryPage p(false, false);
        p.fill(R"({"storage": {"4": {"itemId": "t_s"}}})");
        p.fill(R"({"storage_full": true, "storage": {}})");
        EXPECT_TRUE(p.tab->raw_storage_items().empty());
        EXPECT_EQ(p.tab->storage_slots[4]->item_data(), nullptr);
        EXPECT_EQ(p.tab->lbl_storage_count->text().toStdString(), "Depo Dolu: <b>0 / 100</b>");
    }
    {
        // A list bag of 3 without a capacity: 3 cells shown, the others keep
        // their items hidden.
        InventoryPage p(false, false);
        p.fill(R"({"bag": {"10": {"itemId": "t_far"}}})");
        p.fill(R"({"bag": [{"itemId": "a"}, {"itemId": "b"}, {"itemId": "c"}]})");
        EXPECT_EQ(p.tab->bag_capacity, 3);
        EXPECT_FALSE(p.tab->bag_slots[2]->isHidden());
        EXPECT_TRUE(p.tab->bag_slots[3]->isHidden());
        EXPECT_NE(p.tab->bag_slots[10]->item_data(), nullptr);
    }
}

// With the gate closed, showing a storage page asks nothing and says
// nothing (the client drops the request silently, as it always has).
TEST(InventoryPageEdges, AStoragePageShownWithTheGateClosedSaysNothing) {
    InventoryPage p(false);
    p.tab->tabs->setCurrentIndex(1);
    p.tab->tabs->setCurrentIndex(2);
    EXPECT_TRUE(p.types().empty());
    EXPECT_TRUE(p.logs().empty());
}
