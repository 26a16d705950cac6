// The inventory page in the real window against the simulator's demo world
// over the real socket, on an accelerated clock: the world entry fills the
// equipment, the bag and the gold label; a double-clicked potion is drunk
// and its count falls; the sort comes back packed; the storage page fills
// from the keeper; the sealed glaive's sale entry is off; and with the
// simulator gone every action says why and the page stays as it was; the
// second blade is worn and the first comes back to the bag, the other
// race's lance is refused without a request, a stack is split into a free
// slot and a ring sold for gold.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class InventoryFlows : public AcceleratedWorldTest {
protected:
    InventoryFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        set_language_code(QStringLiteral("tr"));
        sim::SimWorld world = sim::SimWorld::demo();
        world.buffs.autostack = true;
        // The wardrobe: a second blade of the character's race and a lance
        // of the other race, their kind and race in their records.
        world.extra_bag.push_back(bj::object{
            {"slot", 4}, {"itemId", "blade_01"}, {"type", "weapon"}, {"race", "chinese"}, {"count", 1}});
        world.extra_bag.push_back(bj::object{
            {"slot", 5}, {"itemId", "eu_spear_01"}, {"type", "weapon"}, {"race", "european"}, {"count", 1}});
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_inv");  // the real page
        w.emplace(std::move(o));
        tab = dynamic_cast<InventoryTab*>(w->page_inv);
        ASSERT_NE(tab, nullptr);
        accelerate_and_show(*w, K, tab);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ASSERT_TRUE(wait_until([&] { return tab->raw_bag_items().size() >= 6; }, 10000));
    }
    QString id_at(const ItemRecordMap& m, int slot) const {
        const auto it = m.find(slot);
        return it == m.end() ? QString() : QString::fromStdString(json::text_of(json::get(it->second, "itemId")));
    }
    qint64 count_at(int slot) const {
        const auto it = tab->raw_bag_items().find(slot);
        return it == tab->raw_bag_items().end() ? -1 : json::to_int(json::get(it->second, "count"), 1);
    }
    // Two clicks closer than the double-click interval read as one double
    // click.
    static void apart() { QTest::qWait(QApplication::doubleClickInterval() + 30); }
    int sent(const char* type) const { return int(sim_->frames(QString::fromLatin1(type)).size()); }
    QStringList log_lines;

    InventoryTab* tab = nullptr;
};

}  // namespace

TEST_F(InventoryFlows, TheWorldEntryFillsThePageAndTheBagAnswersItsActions) {
    // Worn: the sword with its plus level and the chest piece.
    ASSERT_NE(tab->equip_slots.at(6)->item_data(), nullptr);
    EXPECT_EQ(json::text_of(json::get(*tab->equip_slots.at(6)->item_data(), "itemId")), "sword01");
    EXPECT_NE(tab->equip_slots.at(2)->item_data(), nullptr);
    EXPECT_EQ(count_at(0), 30);
    EXPECT_TRUE(tab->lbl_bag_gold()->text().contains(QStringLiteral("125,000 Gold")));
    EXPECT_TRUE(tab->lbl_bag_count->text().startsWith(QStringLiteral("Dolu: <b>6 / ")));

    // A potion drunk by a double click (hurt, so that it restores).
    w->ws->hp_pot_threshold = 0;
    sim_->set_vitals(900, 800);
    ASSERT_TRUE(wait_until([&] { return w->ws->stats.current_hp == 900; }, 10000));
    QTest::mouseDClick(tab->bag_slots[0], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return count_at(0) == 29; }, 10000))
        << sent("inv.use") << " " << count_at(0) << " " << json::dump_compact(bj::value(w->ws->inventory));
    EXPECT_EQ(sent("inv.use"), 1);

    // The sealed glaive is never offered for sale.
    {
        QStringList entries;
        ModalAnswers answers;
        answers.menu(&entries);
        apart();
        QTest::mouseClick(tab->bag_slots[3], Qt::RightButton);
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.back(), QStringLiteral("~🛡️ Seal Eşya (NPC'ye Satılamaz)"));
    }

    // The sort asks for "inv.autostack" and the packed bag comes back.
    apart();
    QTest::mouseClick(tab->btn_sort, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return sent("inv.autostack") == 1; }, 10000));
    ASSERT_TRUE(wait_until([&] { return count_at(0) == 29 && tab->raw_bag_items().size() >= 4; }, 10000));

    // Showing the storage page asks for its contents.
    tab->tabs->setCurrentIndex(1);
    ASSERT_TRUE(wait_until([&] { return sent("exch.open") >= 1; }, 10000));
    tab->tabs->setCurrentIndex(0);
    EXPECT_EQ(sent("inv.sell"), 0);
}

TEST_F(InventoryFlows, WithoutTheServerEveryActionSaysWhyAndNothingMoves) {
    std::vector<QString> lines;
    w->ws->on_log = [&lines](const QString& l) {
        if (l.startsWith(QLatin1String("[-] Oyuna"))) lines.push_back(l);
    };
    sim_.reset();
    ASSERT_TRUE(wait_until([&] { return !w->ws->requests_reach_server(); }, 10000));
    const ItemRecordMap bag = tab->raw_bag_items();
    QTest::mouseDClick(tab->bag_slots[0], Qt::LeftButton);
    apart();
    QTest::mouseDClick(tab->equip_slots.at(2), Qt::LeftButton);
    apart();
    QTest::mouseClick(tab->btn_sort, Qt::LeftButton);
    apart();
    QTest::mouseClick(tab->btn_st_withdraw, Qt::LeftButton);
    EXPECT_EQ(lines, (std::vector<QString>{"[-] Oyuna bağlı olmadan eşya kullanılamaz.",
                                           "[-] Oyuna bağlı olmadan ekipman değiştirilemez.",
                                           "[-] Oyuna bağlı olmadan çanta sıralanamaz.",
                                           "[-] Oyuna bağlı olmadan depo işlemi yapılamaz."}));
    EXPECT_EQ(tab->raw_bag_items(), bag);
    EXPECT_NE(tab->equip_slots.at(2)->item_data(), nullptr);
}

TEST_F(InventoryFlows, TheWardrobeIsWornSplitAndSoldThroughTheServer) {
    QStringList lines;
    w->ws->on_log = [&lines](const QString& l) { lines << l; };

    // The blade goes on and the sword comes back into the bag.
    ASSERT_EQ(id_at(tab->raw_bag_items(), 4), "blade_01");
    QTest::mouseDClick(tab->bag_slots[4], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return sent("inv.move") == 1; }, 10000)) << lines.join('\n').toStdString();
    ASSERT_TRUE(wait_until([&] { return id_at(tab->raw_equip_items(), 6) == "blade_01"; }, 10000));
    ASSERT_TRUE(wait_until([&] { return id_at(tab->raw_bag_items(), 4) == "sword01"; }, 10000))
        << json::dump_compact(bj::value(w->ws->inventory));
    EXPECT_TRUE(lines.filter(QStringLiteral("[*] Ekipman Kuşanıldı")).size() == 1) << lines.join('\n').toStdString();
    // The worn piece is the server's: the re-sync keeps it.
    QTest::qWait(int(3200 / K) + 200);
    EXPECT_EQ(id_at(tab->raw_equip_items(), 6), "blade_01");

    // The lance of the other race: refused with its line, nothing sent.
    apart();
    QTest::mouseDClick(tab->bag_slots[5], Qt::LeftButton);
    EXPECT_EQ(lines.filter(QStringLiteral("Avrupa (European) ırkına aittir")).size(), 1);
    EXPECT_EQ(sent("inv.move"), 1);
    EXPECT_EQ(id_at(tab->raw_bag_items(), 5), "eu_spear_01");

    // Ten mana potions split off into the first free slot.
    apart();
    {
        ModalAnswers answers;
        answers.menu(nullptr, QStringLiteral("✂️")).quantity(10);
        QTest::mouseClick(tab->bag_slots[1], Qt::RightButton);
    }
    ASSERT_TRUE(wait_until([&] { return sent("inv.split") == 1 && count_at(1) == 10; }, 10000));
    int split_off = -1;
    for (const auto& [slot, rec] : tab->raw_bag_items())
        if (slot != 1 && json::text_of(json::get(rec, "itemId")) == "mp_potion_05") split_off = slot;
    ASSERT_NE(split_off, -1);
    EXPECT_EQ(count_at(split_off), 10);

    // The ring sold for its price.
    const qint64 gold = json::to_int(json::get(w->ws->inventory, "gold"), 0);
    apart();
    {
        ModalAnswers answers;
        answers.menu(nullptr, QStringLiteral("💰")).then([](QWidget* d) {
            if (auto* b = d->findChild<QPushButton*>(QStringLiteral("btn_sell_sel"))) QTest::mouseClick(b, Qt::LeftButton);
        });
        QTest::mouseClick(tab->bag_slots[2], Qt::RightButton);
    }
    ASSERT_TRUE(wait_until([&] { return sent("inv.sell") == 1 && id_at(tab->raw_bag_items(), 2).isEmpty(); }, 10000));
    ASSERT_TRUE(wait_until([&] { return json::to_int(json::get(w->ws->inventory, "gold"), 0) == gold + 40; }, 10000))
        << json::dump_compact(bj::value(w->ws->inventory));
}
