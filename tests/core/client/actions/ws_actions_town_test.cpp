/*
 * Checks how the client gets a character back to town or revived, how it decides that she is in
 * town, and how it reads free bag slots and gear wear. Return requests stop her first and finish
 * in a session task after a short pause, so their tests run the tasks to the end before reading
 * frames. Reading frames or logs from the harness also empties them, which lets one test check
 * several steps in turn. The query tests need no connection and set the client's stats, entities
 * and inventory directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using json::parse;
using test::js;
using test::zone_object;

class TownReturn : public ::testing::Test {
protected:
    // Pauses are faked so that a return's delay is recorded in h.pauses instead of being waited
    // out.
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
    }
    // The second frame of a return leaves only after its pause, so the tasks must finish before
    // the frames are taken. Taking them empties the list, and the next call sees only new ones.
    std::vector<test::SentFrame> run() {
        EXPECT_TRUE(h.tasks_done());
        return h.sent();
    }
    test::ActionHarness h;
};

TEST_F(TownReturn, ScrollFirstThenTeleport) {
    h.ws->inventory["bag"] = parse(R"({"17": {"itemId": "scroll_return_01"}})");
    h.ws->stats.motion = Motion{.fx = 0, .fz = 0, .tx = 9, .tz = 9, .speed = 1, .t0 = h.clock};
    h.ws->return_to_town();
    // Checked before run(): the known move is dropped within the call itself, not later in the
    // task.
    EXPECT_FALSE(h.ws->stats.motion.has_value());
    auto f = run();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].type, QStringLiteral("move.stop"));
    EXPECT_EQ(f[1].type, QStringLiteral("inv.use"));
    EXPECT_EQ(f[1].data, js(R"({"slot": 17, "bagSlot": 17})"));
    // One pause of 0.08 s is all that separates the stop from the use of the scroll.
    EXPECT_EQ(h.pauses, std::vector<double>{0.08});
    EXPECT_EQ(h.take_logs(),
              std::vector<QString>{QStringLiteral("[🔄 Şehre Dön] Çantadaki Return Scroll (Slot 17) kullanılıyor (5 sn)...")});

    // "teleport" in capitals never looks at the bag.
    h.ws->zone_id = QStringLiteral("donwhang_field");
    // The method is trimmed and compared without regard to case. The scroll from the first step is
    // still in slot 17, so a teleport frame shows that the bag was passed over.
    h.ws->return_to_town(QStringLiteral("  TELEPORT "));
    f = run();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].type, QStringLiteral("taction.teleport"));
    EXPECT_EQ(f[1].data, js(R"({"presetId": "donwhang"})"));
    EXPECT_EQ(h.take_logs(),
              std::vector<QString>{QStringLiteral("[🔄 Şehre Dön] Bölge şehrine ('donwhang') hızlı ışınlanılıyor (5 sn)...")});
}

TEST_F(TownReturn, TownOfTheRegion) {
    struct Case {
        const char* zone;
        double x;
        const char* preset;
    };
    // A region word in the zone id outranks the position: jangan_field at x = 0 gives jangan,
    // though x = 0 with no zone gives hotan. Without such a word x alone picks the town, from
    // jangan in the east at 7000 down to constantinople at -16000.
    const Case cases[] = {
        {"constantinople", -16000.0, "constantinople"},  // no region word: by position, "europe"
        {"jangan_field", 0.0, "jangan"},
        {"", 7000.0, "jangan"},
        {"", 3000.0, "donwhang"},
        {"", -5000.0, "samarkand"},
        {"", 0.0, "hotan"},
    };
    h.ws->return_method = QString();  // empty: "auto"; the bag holds no scroll
    for (const auto& c : cases) {
        h.ws->zone_id = QString::fromUtf8(c.zone);
        h.ws->stats.position.x = c.x;
        // An unknown method is no error: with no scroll in the bag it ends in a teleport.
        h.ws->return_to_town(QStringLiteral("odd"));
        const auto f = run();
        ASSERT_EQ(f.size(), 2u) << c.zone;
        EXPECT_EQ(f[1].data, (bj::value(bj::object{{"presetId", c.preset}}))) << c.zone << " " << c.x;
    }
    // A navigation zone that is none of the regions gives Hotan.
    h.ws->zone_id.clear();
    // With the zone id empty, the zone name comes from this coordinate look-up.
    h.ws->zone_for_coords = [](double, double) { return QStringLiteral("zealot_hideout"); };
    h.ws->return_to_town();
    EXPECT_EQ(run()[1].data, js(R"({"presetId": "hotan"})"));
}

TEST_F(TownReturn, ScrollOnlyWithoutAScroll) {
    // The stop goes out even though the return then fails, and this method never falls back to a
    // teleport.
    h.ws->return_to_town(QStringLiteral("scroll"));
    const auto f = run();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("move.stop"));
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral(
                                 "[!] Şehre Dön: 'Sadece Return Scroll' seçili ancak çantada Return Scroll yok!")});
}

TEST_F(TownReturn, OneReturnAtATime) {
    h.ws->return_to_town(QStringLiteral("teleport"));
    h.ws->return_to_town(QStringLiteral("teleport"));  // the first is in its pause
    auto f = run();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].type, QStringLiteral("move.stop"));
    EXPECT_EQ(f[1].type, QStringLiteral("taction.teleport"));
    // The refusal comes first in the log because the second call is turned down at once, while the
    // first call writes its line only after its pause.
    EXPECT_EQ(h.take_logs(),
              (std::vector<QString>{QStringLiteral("[!] Şehre dönüş zaten sürüyor; yeni istek yok sayıldı."),
                                    QStringLiteral("[🔄 Şehre Dön] Bölge şehrine ('hotan') hızlı ışınlanılıyor (5 sn)...")}));
    // Once it is over, the next return runs.
    h.ws->return_to_town(QStringLiteral("teleport"));
    EXPECT_EQ(run().size(), 2u);
}

// Of these four calls only the return to town explains itself in the log; the others do nothing
// silently, and no task is left behind.
TEST(TownReturnOffline, NotConnected) {
    test::ActionHarness h(false);
    h.ws->return_to_town();
    h.ws->respawn_in_town();
    h.ws->respond_revive();
    EXPECT_FALSE(h.ws->use_res_scroll());
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral(
                                 "[-] Oyuna bağlı olmadığınız için şehre dönülemedi (önce dünyaya giriş tamamlanmalı).")});
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
}

TEST(Revive, RespawnReviveAndScrolls) {
    test::ActionHarness h;
    h.ws->respawn_in_town();
    h.ws->respond_revive(false);
    // A stored offer id is used when the caller passes none.
    h.ws->_last_revive_offer_id = js(R"("off-7")");
    h.ws->respond_revive();
    // A blank id is left out of the frame, whereas the number 0 below is a real id and is sent as
    // it is.
    h.ws->respond_revive(true, js(R"("   ")"));
    h.ws->respond_revive(true, js("0"));
    auto f = h.sent();
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0].data, js(R"({"mode": "town"})"));
    EXPECT_EQ(f[1].data, js(R"({"accept": false})"));
    EXPECT_EQ(f[2].data, js(R"({"accept": true, "offerId": "off-7"})"));
    EXPECT_EQ(f[3].data, js(R"({"accept": true})"));
    EXPECT_EQ(f[4].data, js(R"({"accept": true, "offerId": 0})"));
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral(
                                 "[💀 Yeniden Doğ] Şehirde canlanma isteği gönderiliyor (respawn.request)...")});

    h.ws->_res_scroll_blocked_reason = QStringLiteral("cooldown");
    // A use that finds no scroll keeps the blocked reason; only the successful one further down
    // clears it.
    EXPECT_FALSE(h.ws->use_res_scroll());
    EXPECT_EQ(h.ws->_res_scroll_blocked_reason, QStringLiteral("cooldown"));
    h.ws->inventory["bag"] = parse(R"({"4": {"itemId": "res_scroll", "count": 3}, "9": {"itemId": "res_scroll", "qty": 2},
        "1": {"itemId": "GIFT_RES_SCROLL", "count": 2}, "2": {"itemId": "resurrection_scroll_x", "qty": 0},
        "3": {"itemId": "item_mall_resurrection_scroll"}, "5": {"itemId": "scroll_return"}})");
    // The count runs over several stacks, read from either count or qty: slots 4, 9 and 1 hold 3 +
    // 2 + 2 = 7, and the remaining entries add one. The slot returned is 4, not the lower slot 1,
    // whose id carries a prefix.
    EXPECT_EQ(h.ws->find_res_scroll_slot(), std::make_pair(std::optional<int>(4), 8));
    EXPECT_TRUE(h.ws->use_res_scroll());
    EXPECT_TRUE(h.ws->_res_scroll_blocked_reason.isEmpty());
    f = h.sent();
    // The frames were emptied before the refused attempt, so a single frame also shows that the
    // refusal sent nothing.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].data, js(R"({"slot": 4, "bagSlot": 4})"));
    EXPECT_EQ(h.take_logs(),
              std::vector<QString>{QStringLiteral("[✨ Dirilme] Diriliş Parşömeni (res_scroll, Slot 4) kullanılıyor...")});
}

TEST(TownQueries, InTownByRectangleOrNearATownNpc) {
    test::ActionHarness h(false);
    auto& s = h.ws->stats;
    // No entity exists yet, so only the town rectangle can give this answer.
    s.position = Vector3{9450.0, 0, 1790.0};
    EXPECT_TRUE(h.ws->is_in_town());
    s.position = Vector3{1000.0, 0, 1000.0};
    EXPECT_FALSE(h.ws->is_in_town());
    h.ws->zone_id = QStringLiteral("donwhang_field");
    // The herbalist stands 74.9 m away here and 75.1 m away after the move below, which puts the
    // limit between the two.
    h.ws->entities.insert_or_assign(zone_object(1, "npc", "Herbalist Bori", "", 1074.9, 1000.0));
    EXPECT_TRUE(h.ws->is_in_town());
    h.ws->entities.find(1)->position.x = 1075.1;
    EXPECT_FALSE(h.ws->is_in_town());
    h.ws->entities.insert_or_assign(zone_object(2, "npc", "Blacksmith Agol", "", 1000.0, 1050.0));
    EXPECT_TRUE(h.ws->is_in_town());
    h.ws->zone_id = QStringLiteral("jangan");  // any smith of the role look-up counts
    EXPECT_TRUE(h.ws->is_in_town());
    h.ws->zone_id.clear();  // no city named: Donwhang
    EXPECT_TRUE(h.ws->is_in_town());
    // A position that is not a number is never in town, even with town NPCs among the entities.
    s.position.x = std::nan("");
    EXPECT_FALSE(h.ws->is_in_town());
}

TEST(TownQueries, CityPrefixAndLiveNpcs) {
    test::ActionHarness h(false);
    struct Case {
        const char* zone;
        const char* city;
    };
    // West_china_road also contains "china", yet must give wc, while old_china gives ch; the
    // longer word has to win. An empty zone gives wc.
    for (const auto& c : {Case{"jangan_province", "ch"}, Case{"donwhang_province", "wc"}, Case{"hotan", "kt"},
                          Case{"europe_province", "eu"}, Case{"constantinople", "eu"}, Case{"samarkand_x", "ca"},
                          Case{"", "wc"}, Case{"west_china_road", "wc"}, Case{"old_china", "ch"}}) {
        h.ws->zone_id = QString::fromUtf8(c.zone);
        EXPECT_EQ(h.ws->_detect_city_prefix(), QString::fromUtf8(c.city)) << c.zone;
    }
    auto& ents = h.ws->entities;
    ents.insert_or_assign(zone_object(1, "npc", "Town Guide", "", 0, 0, "npc_ch_smith"));
    ents.insert_or_assign(zone_object(2, "npc", "Some Herbalist", "", 0, 0));
    ents.insert_or_assign(zone_object(3, "npc", "Blacksmith Chulsan", "", 0, 0));
    ents.insert_or_assign(zone_object(4, "npc", "X", "", 0, 0, "npc_ch_smith"));
    // Entity 3 can match only by its name, and it beats 1 and 4, which carry the requested id.
    EXPECT_EQ(h.ws->_find_live_npc_entity(QStringLiteral("npc_ch_smith"), QStringLiteral("smith"))->entity_id, 3);
    EXPECT_EQ(h.ws->_find_live_npc_entity(QString(), QStringLiteral("potion"))->entity_id, 2);
    // The role word is case-sensitive: "potion" finds the herbalist, "Potion" finds nobody.
    EXPECT_FALSE(h.ws->_find_live_npc_entity(QString(), QStringLiteral("Potion")).has_value());
    ents.insert_or_assign(zone_object(5, "npc", "Y", "mdl_npc_zz_thing", 0, 0));
    // Here the id is found inside the model text, after its mdl_ prefix.
    EXPECT_EQ(h.ws->_find_live_npc_entity(QStringLiteral("npc_zz_thing"))->entity_id, 5);
    EXPECT_EQ(VavUvoWsClient::_strip_item_prefixes(QStringLiteral(" Gift_Item_Etc_Res ")), QStringLiteral("res"));
    // Several prefixes can go in one call, as above, but stripping is not repeated until none is
    // left: gift_ stays once event_ is gone.
    EXPECT_EQ(VavUvoWsClient::_strip_item_prefixes(QStringLiteral("event_gift_x")), QStringLiteral("gift_x"));
}

TEST(GearQueries, FreeSlotsAndDurability) {
    test::ActionHarness h(false);
    auto& inv = h.ws->inventory;
    inv["bag_capacity"] = 0;
    // A stored capacity of 0 counts as unknown and gives 32. The 40 entries added next exceed
    // that, and the result stops at 0 instead of -8.
    EXPECT_EQ(h.ws->get_bag_free_slots(), 32);
    bj::array list;
    for (int i = 0; i < 40; ++i) list.push_back(bj::object{{"itemId", "x"}});
    inv["bag"] = list;
    EXPECT_EQ(h.ws->get_bag_free_slots(), 0);
    inv["bag_capacity"] = 96;
    inv["bag"] = parse(R"({"1": null, "2": {}, "3": {"count": 4}, "4": {"id": 9}})");
    // Only one of the four entries counts as an item: 96 - 1 = 95.
    EXPECT_EQ(h.ws->get_bag_free_slots(), 95);
    // Stored capacities at the ends of the range saturate instead of wrapping.
    for (const auto& [cap, free] : {std::pair<std::int64_t, int>{std::numeric_limits<std::int64_t>::min(), 0},
                                    {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max()},
                                    {-5, 0}}) {
        // The bag still holds its one item. A negative capacity gives 0 free slots and does not
        // fall back to 32 as a stored 0 does.
        inv["bag_capacity"] = cap;
        EXPECT_EQ(h.ws->get_bag_free_slots(), free) << cap;
    }
    inv["bag_capacity"] = 96;

    EXPECT_EQ(h.ws->get_min_equip_durability_pct(), std::make_pair(100.0, std::optional<QString>()));
    struct Case {
        const char* equip;
        double pct;
        const char* name;
    };
    // The percentage is durability over maximum, held within 0 and 100: 30 of 60 is 50, 90 of 60
    // is 100, -5 is 0. Without a maximum, 70 counts as whole but 0 as broken. On a tie the earlier
    // item stays, as 40/100 equals 4/10. Unreadable durability and entries without an item id are
    // skipped.
    const Case cases[] = {
        {R"({"0": {"itemId": "w", "name": "Sword", "durability": 30, "maxDurability": 60}})", 50.0, "Sword"},
        {R"({"0": {"itemId": "w", "dur": 70}})", 100.0, nullptr},
        {R"({"0": {"itemId": "w", "dur": 0}})", 0.0, "w"},
        {R"({"0": {"itemId": "w", "durability": 90, "maxDur": 60}})", 100.0, nullptr},
        {R"([{"itemId": "w", "durability": -5, "durMax": 60}])", 0.0, "w"},
        {R"({"0": {"itemId": "a", "durability": 40, "maxDurability": 100},
             "1": {"itemId": "b", "durability": 4, "maxDurability": 10}})", 40.0, "a"},
        {R"({"0": {"itemId": "a", "durability": "bad"}, "1": {"itemId": "b", "durability": 1, "maxDurability": 2},
             "2": {"durability": 0}})", 50.0, "b"},
    };
    for (const auto& c : cases) {
        inv["equip"] = parse(c.equip);
        const auto [pct, name] = h.ws->get_min_equip_durability_pct();
        EXPECT_DOUBLE_EQ(pct, c.pct) << c.equip;
        // The item is named only when something is below 100, by its name or else its item id.
        EXPECT_EQ(name, c.name ? std::optional<QString>(QString::fromUtf8(c.name)) : std::nullopt) << c.equip;
    }
    // The flag alone reports 0 percent under a general name, even with no equipment listed.
    h.ws->_gear_broken_flag = true;
    inv["equip"] = bj::object();
    EXPECT_EQ(h.ws->get_min_equip_durability_pct(),
              std::make_pair(0.0, std::optional<QString>(QStringLiteral("Kırık Ekipman"))));
}

TEST(GearQueries, RepairClearsTheBrokenFlagWhenSent) {
    test::ActionHarness h;
    h.ws->_gear_broken_flag = true;
    // An empty NPC id sends nothing, so the flag must survive; clearing it would hide broken gear
    // that no one was asked to repair.
    h.ws->repair_all_gear(QString());
    EXPECT_TRUE(h.ws->_gear_broken_flag);
    h.ws->repair_all_gear(QStringLiteral("42"));
    EXPECT_FALSE(h.ws->_gear_broken_flag);
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("item.repair"));
    EXPECT_EQ(f[0].data, js(R"({"npcId": "42", "all": true})"));
}

}  // namespace
}  // namespace orvex
