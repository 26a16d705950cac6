// The inventory page in the real window against the simulator's demo world
// with the inventory page's demo character (SimWorld::add_inventory_tab_demo)
// over the real socket, on an accelerated clock: the world entry fills the
// sixteen equipment slots with their silhouettes, the bag with its counts,
// badges and seal tiers, the gold and fill labels and the card with Ayla's
// picture and the aura of what she wears; a double-clicked potion is drunk
// and its count falls; the sort comes back packed; the storage page fills
// from the keeper; no sealed item's sale entry is on and nothing sealed is
// ever sold; with the simulator gone every action says why and the page
// stays as it was; the second ring goes on the free right ring slot and
// comes off again; the European robe is refused without a request, the
// spear beside the shield is refused by the server and the page goes back
// to the server's state, and without the shield the spear is worn and the
// shield slot turns passive; the second blade is worn and the first comes
// back to the bag, the other race's lance is refused without a request, a
// stack is split into a free slot and a ring sold for gold.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "tests/timed_figure.h"
#include "ui/widgets/inventory/hero_paperdoll_widget.h"
#include "ui/widgets/inventory/item_slot_rules.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

// Where the demo world puts the inventory page's demo bag: after the
// wardrobe's blade (4) and lance (5).
constexpr int DEMO_FIRST = 6;
enum DemoSlot : int {
    BIG_STACK = DEMO_FIRST,  // 1,250 potions
    SHIELD,
    SPEAR,
    EU_ROBE,
    AVATAR_ATTACH,
    AVATAR_HAT,
    STONE_DEGREE,
    STONE_ID_05,
    SEALED_STAR,
    SEALED_MOON,
    SEALED_SUN,
    RING_2,
    DEMO_END
};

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
        ASSERT_EQ(world.add_inventory_tab_demo(DEMO_FIRST), int(DEMO_END));
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_inv");  // the real page
        w.emplace(std::move(o));
        tab = dynamic_cast<InventoryTab*>(w->page_inv);
        ASSERT_NE(tab, nullptr);
        accelerate_and_show(*w, K, tab);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ASSERT_TRUE(wait_until([&] { return tab->raw_bag_items().size() >= std::size_t(DEMO_END); }, 10000));
    }
    QString worn_id(int ui_slot) const {
        const bj::object* it = tab->equip_slots.at(ui_slot)->item_data();
        return it ? QString::fromStdString(json::text_of(json::get(*it, "itemId"))) : QString();
    }
    // The id the client's own record (the server's last word) wears in
    // server slot `name`.
    QString server_worn(const char* name) const {
        return QString::fromStdString(json::text_of(json::get(json::get(json::get(w->ws->inventory, "equip"), name), "itemId")));
    }
    // The "from" and "to" of the `n`-th "inv.move" the simulator received,
    // each as its container and index.
    using Ref = std::pair<QString, qint64>;
    std::pair<Ref, Ref> move_at(std::size_t n) const {
        const std::vector<bj::value> moves = AcceleratedWorldTest::sent("inv.move");
        if (n >= moves.size()) return {};
        const auto ref = [](const bj::value* r) {
            return Ref{QString::fromStdString(json::text_of(json::get(r, "c"))), json::to_int(json::get(r, "i"), -1)};
        };
        return {ref(json::get(moves[n], "from")), ref(json::get(moves[n], "to"))};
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
    // Worn: the sword with its plus level, the chest piece, the sealed
    // necklace, the left ring and the avatar dress; every other of the
    // sixteen slots is empty and shows its silhouette.
    ASSERT_EQ(tab->equip_slots.size(), 16u);
    const std::map<int, QString> worn = {{6, "sword01"},
                                         {2, "armor_chest_01"},
                                         {8, "necklace_star_07"},
                                         {10, "ring_01"},
                                         {12, "avatar_dress_01"}};
    for (const auto& [ui_slot, cell] : tab->equip_slots) {
        const auto it = worn.find(ui_slot);
        EXPECT_EQ(worn_id(ui_slot), it == worn.end() ? QString() : it->second) << ui_slot;
        EXPECT_FALSE(GAME_DATA().get_slot_ghost_icon(cell->ghost_key().toStdString(), 32).isNull())
            << cell->ghost_key().toStdString();
    }
    EXPECT_EQ(inventory::top_left_badge(*tab->equip_slots.at(6)->item_data(), nullptr).text, QStringLiteral("+3"));
    EXPECT_EQ(tab->equip_slots.at(8)->seal_tier(), inventory::SealTier::Star);

    // The bag: counts, the stones' degree numerals and the seal tiers.
    EXPECT_EQ(count_at(0), 30);
    EXPECT_EQ(count_at(BIG_STACK), 1250);
    const auto count_text = [&](int slot) {
        const auto b = inventory::count_badge(*tab->bag_slots[std::size_t(slot)]->item_data());
        return b ? std::pair{b->text, b->point_size} : std::pair{QString(), 0};
    };
    EXPECT_EQ(count_text(0), (std::pair{QStringLiteral("30"), 8}));
    EXPECT_EQ(count_text(BIG_STACK), (std::pair{QStringLiteral("1250"), 7}));
    const auto degree_badge = [&](int slot) {
        const bj::object& it = *tab->bag_slots[std::size_t(slot)]->item_data();
        const auto def = GAME_DATA().get_item(inventory::slot_item_id(it));
        return inventory::top_left_badge(it, def ? &*def : nullptr).text;
    };
    EXPECT_EQ(degree_badge(STONE_DEGREE), QStringLiteral("VIII"));
    EXPECT_EQ(degree_badge(STONE_ID_05), QStringLiteral("V"));
    EXPECT_EQ(tab->bag_slots[SEALED_STAR]->seal_tier(), inventory::SealTier::Star);
    EXPECT_EQ(tab->bag_slots[SEALED_MOON]->seal_tier(), inventory::SealTier::Moon);
    EXPECT_EQ(tab->bag_slots[SEALED_SUN]->seal_tier(), inventory::SealTier::Sun);
    EXPECT_EQ(tab->bag_slots[3]->seal_tier(), inventory::SealTier::Sun);  // the glaive
    EXPECT_EQ(tab->bag_slots[BIG_STACK]->seal_tier(), inventory::SealTier::None);

    // The labels: the character's gold and the bag's fill.
    EXPECT_TRUE(tab->lbl_bag_gold()->text().contains(QStringLiteral("125,000 Gold")));
    EXPECT_TRUE(tab->lbl_bag_count->text().startsWith(QStringLiteral("Dolu: <b>%1 / ").arg(int(DEMO_END))))
        << tab->lbl_bag_count->text().toStdString();

    // The card: Ayla's picture, name, level and the star of her necklace.
    const HeroPaperdollWidget* card = tab->paperdoll_widget();
    ASSERT_TRUE(settle([&] { return card->char_name() == QLatin1String("Ayla"); }));
    EXPECT_EQ(card->char_level(), 42);
    EXPECT_EQ(card->hero_file(), QStringLiteral("chinawoman_adventurer.png"));
    EXPECT_TRUE(card->has_image());
    EXPECT_EQ(card->aura_tier(), QStringLiteral("star"));

    // A potion drunk by a double click (hurt, so that it restores).
    w->ws->hp_pot_threshold = 0;
    sim_->set_vitals(900, 800);
    ASSERT_TRUE(wait_until([&] { return w->ws->stats.current_hp == 900; }, 10000));
    QTest::mouseDClick(tab->bag_slots[0], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return count_at(0) == 29; }, 10000))
        << sent("inv.use") << " " << count_at(0) << " " << json::dump_compact(bj::value(w->ws->inventory));
    EXPECT_EQ(sent("inv.use"), 1);

    // The sealed glaive and the three sealed pieces are never offered for
    // sale: their entry is off, and picking it sells nothing.
    for (int slot : {3, int(SEALED_STAR), int(SEALED_MOON), int(SEALED_SUN)}) {
        QStringList entries;
        ModalAnswers answers;
        answers.menu(&entries, QStringLiteral("🛡️"));
        apart();
        QTest::mouseClick(tab->bag_slots[std::size_t(slot)], Qt::RightButton);
        ASSERT_FALSE(entries.isEmpty()) << slot;
        EXPECT_EQ(entries.back(), QStringLiteral("~🛡️ Seal Eşya (NPC'ye Satılamaz)")) << slot;
        EXPECT_TRUE(entries.filter(QStringLiteral("💰")).isEmpty()) << slot;
    }

    // The world entry asked for "inv.autostack" once (on "world.activate");
    // the sort asks once more and the packed bag comes back. Counted from
    // the entry's own, else a wait for "one" passes on the entry's before
    // the click's arrives, and fails once a slow turn lets both arrive.
    ASSERT_TRUE(wait_until([&] { return sent("inv.autostack") == 1; }, 10000)) << sent("inv.autostack");
    apart();
    QTest::mouseClick(tab->btn_sort, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return sent("inv.autostack") == 2; }, 10000)) << sent("inv.autostack");
    ASSERT_TRUE(wait_until([&] { return count_at(0) == 29 && tab->raw_bag_items().size() >= 4; }, 10000));

    // Showing the storage page asks for its contents.
    tab->tabs->setCurrentIndex(1);
    ASSERT_TRUE(wait_until([&] { return sent("exch.open") >= 1; }, 10000));
    tab->tabs->setCurrentIndex(0);
    EXPECT_EQ(sent("inv.sell"), 0);
    EXPECT_EQ(sent("inv.autostack"), 2);  // one click, one request
}

TEST_F(InventoryFlows, TheSecondRingGoesOnTheFreeRightRingSlotAndComesOffAgain) {
    ASSERT_EQ(id_at(tab->raw_bag_items(), RING_2), "ring_02");
    ASSERT_EQ(worn_id(10), "ring_01");  // the left ring is worn
    QTest::mouseDClick(tab->bag_slots[RING_2], Qt::LeftButton);
    // Shown at once, before the server's word.
    EXPECT_EQ(worn_id(11), "ring_02");
    EXPECT_EQ(id_at(tab->raw_bag_items(), RING_2), QString());
    ASSERT_TRUE(wait_until([&] { return sent("inv.move") == 1; }, 10000));
    auto [from, to] = move_at(0);
    EXPECT_EQ(from, (Ref{"bag", RING_2}));
    EXPECT_EQ(to, (Ref{"equip", 14}));
    // The server's update confirms it, and the re-sync keeps it.
    ASSERT_TRUE(wait_until([&] { return server_worn("ringR") == QLatin1String("ring_02"); }, 10000));
    QTest::qWait(3300);
    EXPECT_EQ(worn_id(11), "ring_02");
    EXPECT_EQ(worn_id(10), "ring_01");
    EXPECT_EQ(id_at(tab->raw_bag_items(), RING_2), QString());

    // Taken off again: into the first free bag slot, its old one.
    ASSERT_EQ(tab->_find_first_empty_bag_slot(), int(RING_2));
    apart();
    QTest::mouseDClick(tab->equip_slots.at(11), Qt::LeftButton);
    EXPECT_EQ(worn_id(11), QString());
    EXPECT_EQ(id_at(tab->raw_bag_items(), RING_2), "ring_02");
    ASSERT_TRUE(wait_until([&] { return sent("inv.move") == 2; }, 10000));
    std::tie(from, to) = move_at(1);
    EXPECT_EQ(from, (Ref{"equip", 14}));
    EXPECT_EQ(to, (Ref{"bag", RING_2}));
    ASSERT_TRUE(wait_until([&] { return server_worn("ringR").isEmpty(); }, 10000));
    QTest::qWait(3300);
    EXPECT_EQ(worn_id(11), QString());
    EXPECT_EQ(id_at(tab->raw_bag_items(), RING_2), "ring_02");
}

TEST_F(InventoryFlows, RefusedWearsLeaveTheServersGearAndTheSpearLocksTheShieldSlot) {
    QStringList lines;
    w->ws->on_log = [&lines](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines << l; };

    // The European robe: refused by the page's race rule, nothing sent.
    QTest::mouseDClick(tab->bag_slots[EU_ROBE], Qt::LeftButton);
    EXPECT_EQ(lines.filter(QStringLiteral("Avrupa (European) ırkına aittir")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(id_at(tab->raw_bag_items(), EU_ROBE), "eu_robe_01");
    EXPECT_EQ(worn_id(2), "armor_chest_01");

    // The shield goes on beside the one-handed sword.
    apart();
    QTest::mouseDClick(tab->bag_slots[SHIELD], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return server_worn("shield") == QLatin1String("shield_01"); }, 10000))
        << lines.join('\n').toStdString();
    ASSERT_TRUE(wait_until([&] { return worn_id(7) == QLatin1String("shield_01"); }, 10000));
    EXPECT_EQ(sent("inv.move"), 1);

    // The two-handed spear beside it: sent, shown at once, refused by the
    // server, and within 3 s the page shows the server's gear again.
    apart();
    QTest::mouseDClick(tab->bag_slots[SPEAR], Qt::LeftButton);
    EXPECT_EQ(worn_id(6), "spear_01");
    ASSERT_TRUE(wait_until([&] { return sent("inv.move") == 2; }, 10000));
    EXPECT_EQ(move_at(1), (std::pair{Ref{"bag", SPEAR}, Ref{"equip", 0}}));
    QElapsedTimer since;
    since.start();
    // The page's own 3 s resync (the page tests hold its delay); a margin for
    // a late timer here.
    ASSERT_TRUE(wait_until([&] { return worn_id(6) == QLatin1String("sword01"); }, 8000));
    EXPECT_LE(orvex::test::timed_figure("refused move to the server's gear", since.elapsed()), 4000);
    EXPECT_EQ(id_at(tab->raw_bag_items(), SPEAR), "spear_01");
    EXPECT_EQ(id_at(tab->raw_equip_items(), 6), "sword01");
    EXPECT_EQ(worn_id(7), "shield_01");
    EXPECT_EQ(server_worn("weapon"), "sword01");

    // Without the shield the spear goes on, and the shield slot turns
    // passive with its reason.
    apart();
    QTest::mouseDClick(tab->equip_slots.at(7), Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return sent("inv.move") == 3 && server_worn("shield").isEmpty(); }, 10000));
    EXPECT_FALSE(tab->equip_slots.at(7)->is_passive_locked());
    apart();
    QTest::mouseDClick(tab->bag_slots[SPEAR], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return server_worn("weapon") == QLatin1String("spear_01"); }, 10000))
        << lines.join('\n').toStdString();
    ASSERT_TRUE(wait_until([&] { return worn_id(6) == QLatin1String("spear_01"); }, 10000));
    EXPECT_EQ(id_at(tab->raw_bag_items(), SPEAR), "sword01");
    EXPECT_TRUE(tab->equip_slots.at(7)->is_passive_locked());
    EXPECT_EQ(tab->equip_slots.at(7)->passive_reason().turkish(), QStringLiteral("Iron Spear ile kalkan takılamaz"));
}

TEST_F(InventoryFlows, WithoutTheServerEveryActionSaysWhyAndNothingMoves) {
    std::vector<QString> lines;
    w->ws->on_log = [&lines](const orvex::SourceText& logged) { const QString l = logged.turkish();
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
    w->ws->on_log = [&lines](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines << l; };

    // The blade goes on and the sword comes back into the bag.
    ASSERT_EQ(id_at(tab->raw_bag_items(), 4), "blade_01");
    QTest::mouseDClick(tab->bag_slots[4], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return sent("inv.move") == 1; }, 10000)) << lines.join('\n').toStdString();
    ASSERT_TRUE(wait_until([&] { return id_at(tab->raw_equip_items(), 6) == "blade_01"; }, 10000));
    ASSERT_TRUE(wait_until([&] { return id_at(tab->raw_bag_items(), 4) == "sword01"; }, 10000))
        << json::dump_compact(bj::value(w->ws->inventory));
    EXPECT_TRUE(lines.filter(QStringLiteral("[*] Ekipman Kuşanıldı")).size() == 1) << lines.join('\n').toStdString();
    // The worn piece is the server's: the re-sync (3 s of the interface's
    // own clock, not the game's) keeps it.
    QTest::qWait(3300);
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
