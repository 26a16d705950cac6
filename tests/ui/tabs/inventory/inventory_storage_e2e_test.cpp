// The inventory page's storage in the real window against the simulator's
// demo world with the storage demo over the real socket, on an accelerated
// clock: showing "Depo" asks for the storage and fills it with its gold;
// a stack sent to the storage from the hunting ground, out of the keeper's reach,
// asks the question, walks to the keeper after "Yes" and deposits the
// chosen five; a double click in the storage grid takes an item back;
// gold paid in and drawn out moves both gold labels, and the page shown
// again keeps the keeper's figure; "Guild Depo" fills the guild grid.
// Paying in 100,000 gold from there walks the whole way to the keeper
// after the question.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "tools/datagen/demo_places.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class InventoryStorageFlows : public AcceleratedWorldTest {
protected:
    InventoryStorageFlows() : AcceleratedWorldTest(K) {}
    explicit InventoryStorageFlows(bool at_spawn) : AcceleratedWorldTest(K), at_spawn_(at_spawn) {}
    void SetUp() override {
        set_language_code(QStringLiteral("tr"));
        sim::SimWorld world = sim::SimWorld::demo();
        // As in the program's world: the character page's coins at storage
        // slot 0, the storage demo after them.
        world.add_character_page_demo();
        world.add_storage_demo();
        // Ayla on the hunting ground south of the town, where the bot
        // leaves her, far from the keeper.
        if (!at_spawn_) world.spawn = {demo::JANGAN_HUNTING_GROUND.x, demo::JANGAN_HUNTING_GROUND.z};
        ASSERT_TRUE(start_sim(std::move(world)));
        build_window({"page_inv"});
        tab = dynamic_cast<InventoryTab*>(w->page_inv);
        ASSERT_NE(tab, nullptr);
        w->_on_nav_clicked(2, nullptr);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ASSERT_TRUE(settle([&] { return tab->raw_bag_items().size() >= 4; }));
        w->ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines << l; };
    }
    QString id_at(const ItemRecordMap& m, int slot) const {
        const auto it = m.find(slot);
        return it == m.end() ? QString() : QString::fromStdString(json::text_of(json::get(it->second, "itemId")));
    }
    qint64 count_at(const ItemRecordMap& m, int slot) const {
        const auto it = m.find(slot);
        return it == m.end() ? -1 : json::to_int(json::get(it->second, "count"), 1);
    }
    int frames(const char* type) const { return int(sim_->frames(QString::fromLatin1(type)).size()); }
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : tab->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    static QString gold_label(const char* caption, const char* amount) {
        return QString::fromUtf8(caption) + QStringLiteral(" <b style='color:#F59E0B;'>") + QString::fromUtf8(amount) +
               QStringLiteral(" Gold</b>");
    }
    // Two clicks closer than the double-click interval read as one double
    // click.
    static void apart() { QTest::qWait(QApplication::doubleClickInterval() + 30); }
    std::string log_text() const { return lines.join(QLatin1Char('\n')).toStdString(); }

    QStringList lines;
    InventoryTab* tab = nullptr;

private:
    bool at_spawn_ = false;
};

// Ayla where she enters the world, north of the keeper's wall: the route
// turns at the wall's end.
class InventoryStorageFromSpawn : public InventoryStorageFlows {
protected:
    InventoryStorageFromSpawn() : InventoryStorageFlows(true) {}
};

}  // namespace

TEST_F(InventoryStorageFlows, TheKeepersStorageFillsTakesAStackAfterTheWalkAndMovesGold) {
    // Showing "Depo": the exchange opens and the storage comes with its gold.
    tab->tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return frames("exch.open") == 1 && tab->raw_storage_items().size() == 4; }));
    EXPECT_EQ(id_at(tab->raw_storage_items(), 0), "arena_coin") << "the character page's coins stay at slot 0";
    EXPECT_EQ(id_at(tab->raw_storage_items(), 2), "ring_01");
    EXPECT_EQ(tab->lbl_storage_gold->text(), gold_label("Depo Altını:", "50,000"));
    ASSERT_NE(tab->storage_slots.at(2)->item_data(), nullptr);

    // Five of the twenty mana potions, from the hunting ground far from the
    // keeper: the question, then the walk, then the deposit of five.
    ASSERT_FALSE(w->ws->check_storage_npc_distance().is_in_range);
    ASSERT_EQ(id_at(tab->raw_bag_items(), 1), "mp_potion_05");
    {
        ModalAnswers answers;
        answers.menu(nullptr, QStringLiteral("Depoya Gönder")).quantity(5).box(QMessageBox::Yes);
        QTest::mouseClick(tab->bag_slots[1], Qt::RightButton);
        EXPECT_TRUE(answers.done());
        EXPECT_EQ(answers.seen, (QStringList{"menu", "orvex::StorageQtyDialog", "Depo NPC Menzil Dışı"}));
    }
    ASSERT_TRUE(settle([&] { return frames("bank.depositItem") == 1; }, 20000)) << log_text();
    EXPECT_GE(frames("move.click"), 1) << "walked to the keeper";
    EXPECT_TRUE(w->ws->check_storage_npc_distance().is_in_range);
    const bj::value dep = sent("bank.depositItem").at(0);
    EXPECT_EQ(json::to_int(json::get(dep, "qty"), -1), 5);
    EXPECT_EQ(json::to_int(json::get(dep, "bagSlot"), -1), 1);
    ASSERT_TRUE(settle([&] { return id_at(tab->raw_storage_items(), 4) == "mp_potion_05"; }));
    EXPECT_EQ(count_at(tab->raw_storage_items(), 4), 5);
    ASSERT_NE(tab->storage_slots.at(4)->item_data(), nullptr) << "shown in the storage grid";
    EXPECT_TRUE(settle([&] { return count_at(tab->raw_bag_items(), 1) == 15; }));
    EXPECT_EQ(sim_->players().back().requests_refused, 0);

    // The ring taken back by a double click: beside the keeper now, no
    // question and no second walk.
    const int walks = frames("move.click");
    apart();
    {
        ModalAnswers answers;
        QTest::mouseDClick(tab->storage_slots.at(2), Qt::LeftButton);
        EXPECT_TRUE(answers.seen.isEmpty()) << answers.seen.join(',').toStdString();
    }
    ASSERT_TRUE(settle([&] { return frames("bank.withdrawItem") == 1; }, 20000)) << log_text();
    EXPECT_EQ(json::to_int(json::get(sent("bank.withdrawItem").at(0), "bankSlot"), -1), 2);
    ASSERT_TRUE(settle([&] { return id_at(tab->raw_storage_items(), 2).isEmpty(); }));
    // Equipment never stacks: the ring takes a slot of its own beside the
    // one already in the bag.
    const auto rings = [&] {
        int n = 0;
        for (const auto& [slot, rec] : tab->raw_bag_items()) n += id_at(tab->raw_bag_items(), slot) == "ring_01";
        return n;
    };
    EXPECT_TRUE(settle([&] { return rings() == 2; }));
    EXPECT_EQ(count_at(tab->raw_bag_items(), 2), 1);
    EXPECT_EQ(frames("move.click"), walks);

    // 100,000 gold paid in and 40,000 drawn out: both labels follow.
    QPushButton* pay_in = button(QStringLiteral("Depoya Yatır"));
    QPushButton* draw_out = button(QStringLiteral("Depodan Çek"));
    ASSERT_NE(pay_in, nullptr);
    ASSERT_NE(draw_out, nullptr);
    EXPECT_EQ(tab->spn_st_gold->value(), 100000);
    QTest::mouseClick(pay_in, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return tab->lbl_storage_gold->text() == gold_label("Depo Altını:", "150,000"); }))
        << tab->lbl_storage_gold->text().toStdString() << "\n" << log_text();
    EXPECT_TRUE(settle([&] { return tab->lbl_bag_gold()->text() == gold_label("Altın:", "25,000"); }))
        << tab->lbl_bag_gold()->text().toStdString();
    // The page shown again reads the client's record: the keeper's figure,
    // not the wallet's from before the deposit.
    w->_on_nav_clicked(0, nullptr);
    w->_on_nav_clicked(2, nullptr);
    EXPECT_EQ(tab->lbl_storage_gold->text(), gold_label("Depo Altını:", "150,000"));
    tab->spn_st_gold->setValue(40000);
    QTest::mouseClick(draw_out, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return tab->lbl_storage_gold->text() == gold_label("Depo Altını:", "110,000"); }))
        << tab->lbl_storage_gold->text().toStdString();
    EXPECT_TRUE(settle([&] { return tab->lbl_bag_gold()->text() == gold_label("Altın:", "65,000"); }))
        << tab->lbl_bag_gold()->text().toStdString();
    EXPECT_EQ(sim_->players().back().storage_gold, 110000);
    EXPECT_EQ(sim_->players().back().requests_refused, 0);

    // "Guild Depo": the guild storage and its gold.
    tab->tabs->setCurrentIndex(2);
    ASSERT_TRUE(settle([&] { return tab->raw_guild_items().size() == 3; }));
    EXPECT_EQ(frames("guild.bank"), 1);
    EXPECT_EQ(json::text_of(json::get(sent("guild.bank").at(0), "op")), "open");
    EXPECT_EQ(id_at(tab->raw_guild_items(), 2), "shield_01");
    ASSERT_NE(tab->guild_slots.at(0)->item_data(), nullptr);
    EXPECT_EQ(tab->lbl_guild_gold->text(), gold_label("Guild Altını:", "80,000"));
}

TEST_F(InventoryStorageFlows, PayingInGoldWalksToTheKeeperAfterTheQuestion) {
    tab->tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return tab->lbl_storage_gold->text() == gold_label("Depo Altını:", "50,000"); }));
    const VavUvoWsClient::StorageDistance far = w->ws->check_storage_npc_distance();
    ASSERT_FALSE(far.is_in_range);
    EXPECT_GT(far.dist, 100.0);
    {
        ModalAnswers answers;
        answers.box(QMessageBox::Yes);
        QTest::mouseClick(button(QStringLiteral("Depoya Yatır")), Qt::LeftButton);
        EXPECT_EQ(answers.seen, QStringList{"Depo NPC Menzil Dışı"});
    }
    ASSERT_TRUE(settle([&] { return frames("bank.depositGold") == 1; }, 40000)) << log_text();
    EXPECT_EQ(json::to_int(json::get(sent("bank.depositGold").at(0), "amount"), -1), 100000);
    EXPECT_TRUE(w->ws->check_storage_npc_distance().is_in_range);
    ASSERT_TRUE(settle([&] { return tab->lbl_storage_gold->text() == gold_label("Depo Altını:", "150,000"); }))
        << log_text();
    EXPECT_EQ(sim_->players().back().requests_refused, 0);
}

TEST_F(InventoryStorageFromSpawn, PayingInGoldWalksAroundTheKeepersWall) {
    tab->tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return tab->lbl_storage_gold->text() == gold_label("Depo Altını:", "50,000"); }));
    ASSERT_FALSE(w->ws->check_storage_npc_distance().is_in_range);
    {
        ModalAnswers answers;
        answers.box(QMessageBox::Yes);
        QTest::mouseClick(button(QStringLiteral("Depoya Yatır")), Qt::LeftButton);
        EXPECT_EQ(answers.seen, QStringList{"Depo NPC Menzil Dışı"});
    }
    ASSERT_TRUE(settle([&] { return frames("bank.depositGold") == 1; }, 40000)) << log_text();
    EXPECT_GE(frames("move.click"), 2) << "walked a route with a turn";
    EXPECT_TRUE(w->ws->check_storage_npc_distance().is_in_range);
    EXPECT_EQ(lines.filter(QStringLiteral("henüz ulaşılamadı")).size(), 0) << log_text();
    EXPECT_EQ(sim_->players().back().requests_refused, 0);
}

// With the bot hunting, the walk to the keeper steers her: the engine's
// targets wait until the deposit is done, then the hunt goes on.
TEST_F(InventoryStorageFlows, PayingInGoldWhileTheBotHuntsWalksToTheKeeper) {
    tab->tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return tab->lbl_storage_gold->text() == gold_label("Depo Altını:", "50,000"); }));
    ASSERT_TRUE(start_bot());
    ASSERT_TRUE(settle([&] { return frames("combat.attack") + frames("skill.cast") > 0; }, 20000)) << log_text();
    {
        ModalAnswers answers;
        answers.box(QMessageBox::Yes);
        QTest::mouseClick(button(QStringLiteral("Depoya Yatır")), Qt::LeftButton);
        EXPECT_EQ(answers.seen, QStringList{"Depo NPC Menzil Dışı"});
    }
    // In range when the deposit went out: the server weighs the keeper's
    // reach as the request arrives and refuses it beyond (nothing the
    // client reads afterwards tells it: once the deposit is done the hunt
    // takes her on at once).
    ASSERT_TRUE(settle([&] { return frames("bank.depositGold") == 1; }, 40000)) << log_text();
    ASSERT_TRUE(settle([&] { return tab->lbl_storage_gold->text() == gold_label("Depo Altını:", "150,000"); }))
        << log_text();
    EXPECT_EQ(lines.filter(QStringLiteral("henüz ulaşılamadı")).size(), 0) << log_text();
    EXPECT_TRUE(w->bot_engine->is_active());
    EXPECT_EQ(sim_->players().back().requests_refused, 0);
}
