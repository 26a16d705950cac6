// The pages that read the inventory page's item records, in the real
// window: while the client's own record holds no bag, the protection page
// counts the inventory page's potions; the skills page finds the gear the
// inventory page shows, worn and bagged; the character page counts the
// Arena Coins of the page's bag and storage.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/window_fixture.h"
#include "ui/bridge_signals.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/skills/skills_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

TEST(InventoryRecordReaders, TheOtherPagesReadThePagesRecordsWhereTheClientHasNone) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    for (const char* page : {"page_inv", "page_protect", "page_skills", "page_char"}) o.page_factories.erase(page);
    OrvexMainWindow w(std::move(o));
    auto* inv = dynamic_cast<InventoryTab*>(w.page_inv);
    auto* protect = dynamic_cast<ProtectionTab*>(w.page_protect);
    auto* skills = dynamic_cast<SkillsTab*>(w.page_skills);
    auto* chr = dynamic_cast<CharacterTab*>(w.page_char);
    ASSERT_TRUE(inv && protect && skills && chr);
    EXPECT_EQ(w.inventory_records(), static_cast<const InventoryRecordsView*>(inv));

    // The page holds a bag, worn gear and a storage the client's record
    // does not.
    inv->update_inventory(bj::parse(R"({"full": true,
        "bag": {"0": {"itemId": "hp_potion_05", "count": 30},
                "2": {"itemId": "arena_coin", "count": 7},
                "4": {"itemId": "page_blade", "type": "weapon", "weaponType": "blade"}},
        "equip": {"weapon": {"itemId": "page_sword", "type": "weapon", "weaponType": "sword"}},
        "storage": {"1": {"itemId": "arena_coin", "count": 40}}, "storage_full": true})")
                              .as_object());
    ASSERT_EQ(inv->raw_bag_items().size(), 3u);
    w.ws->inventory = bj::object{};

    // An event without a bag: the protection page falls back to the page's,
    // counted before its potions page is built and shown when it is.
    w.signals->inventory_signal(bj::parse(R"({"gold": 10})").as_object());
    ASSERT_TRUE(wait_until([&] {
        QCoreApplication::processEvents();
        return protect->last_supply_counts() && protect->last_supply_counts()->value("hp") == 30;
    }));
    EXPECT_EQ(protect->ui.lbl_hp_count, nullptr);
    protect->build_pages();
    EXPECT_EQ(protect->ui.lbl_hp_count->text(), "(30)");

    const charpage::ArenaCoins coins = chr->_compute_total_arena_coins();
    EXPECT_EQ(coins.bag, 7);
    EXPECT_EQ(coins.bank, 40);
    EXPECT_EQ(chr->lbl_arena_coin->text(), "47");

    const auto [worn, bagged] = skills->_detect_character_weapons_and_shields();
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0].item_id, "page_sword");
    EXPECT_EQ(worn[0].slot, 6);
    ASSERT_EQ(bagged.size(), 1u);
    EXPECT_EQ(bagged[0].item_id, "page_blade");
    EXPECT_EQ(bagged[0].slot, 4);

    // The client's own bag, once it has one, is the protection page's.
    w.signals->inventory_signal(bj::parse(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 12}}})").as_object());
    ASSERT_TRUE(wait_until([&] {
        QCoreApplication::processEvents();
        return protect->ui.lbl_hp_count->text() == "(12)";
    })) << protect->ui.lbl_hp_count->text().toStdString();
    w.close();
}
