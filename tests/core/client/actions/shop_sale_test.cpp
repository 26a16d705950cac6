/*
 * Checks how the client sells a bag stack to a shop NPC: the merchant table, the choice of the
 * nearest merchant, the range test, and the sale with its walk. The ShopNpcs tests call the
 * lookups directly on a harness built with `false`. The ShopSale tests share a fixture with a
 * connection, recorded pauses and one smith at (100, 100): a test places the character, asks for a
 * sale, lets `run()` finish the tasks, then compares frames, pauses and log lines. During a walk
 * the character moves only where a test's `on_pause` hook moves it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/json/json_read.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;
using test::zone_object;
using Row = VavUvoWsClient::ShopNpcInfo;

TEST(ShopNpcs, TheTableRows) {
    // Rows are compared in order, so moving one fails here too. The order carries meaning: each
    // group of five starts with its potion seller, and the fallback of the next test answers only
    // with rows 0, 5, 10, 15 and 20.
    const std::array<Row, 25> want = {{
        {"npc_merchant_wang", "Herbalist Yangyun", 9653.0, 1610.0, 14.5},
        {"npc_ch_armor", "Protector Trader Mrs Jang", 9653.0, 1610.0, 14.5},
        {"npc_ch_smith", "Blacksmith Chulsan", 9653.0, 1610.0, 14.5},
        {"npc_ch_accessory", "Grocery Trader Jinjin", 9653.0, 1610.0, 14.5},
        {"npc_ch_horse", "Stable-Keeper Machun", 9653.0, 1610.0, 14.5},
        {"npc_wc_potion", "Herbalist Bori", 5330.0, 3093.0, 14.5},
        {"npc_wc_armor", "Protector Trader Yeolah", 5330.0, 3093.0, 14.5},
        {"npc_wc_smith", "Blacksmith Agol", 5330.0, 3093.0, 14.5},
        {"npc_wc_accessory", "Grocery Trader Yeosun", 5330.0, 3093.0, 14.5},
        {"npc_wc_horse", "Stable-Keeper Makgo", 5330.0, 3093.0, 14.5},
        {"npc_kt_potion", "Potion Merchant Manina", 108.2, 158.8, 14.5},
        {"npc_kt_armor", "Protector Trader Gonishya", 188.0, 12.5, 14.5},
        {"npc_kt_smith", "Blacksmith Soboi", 75.2, 114.9, 14.5},
        {"npc_kt_accessory", "Jewel Lapidary Mamoje", 188.0, 12.5, 14.5},
        {"npc_kt_horse", "Stable-Keeper Salihap", 188.0, 12.5, 14.5},
        {"npc_ca_potion", "Nun Martel", -7735.0, 4247.0, 14.5},
        {"npc_ca_smith", "Weapon Trader Tricia", -7735.0, 4247.0, 14.5},
        {"npc_ca_armor", "Protector Trader Aryoan", -7735.0, 4247.0, 14.5},
        {"npc_ca_accessory", "Grocery Trader Saha", -7735.0, 4247.0, 14.5},
        {"npc_ca_horse", "Stable-Keeper Hoyun", -7735.0, 4247.0, 14.5},
        {"npc_eu_potion", "Nun Retaldi", -15973.0, 3820.0, 14.5},
        {"npc_eu_smith", "Weapon Trader Balbardo", -15973.0, 3820.0, 14.5},
        {"npc_eu_armor", "Protector Trader Jatomo", -15973.0, 3820.0, 14.5},
        {"npc_eu_accessory", "Grocery Trader Bajel", -15973.0, 3820.0, 14.5},
        {"npc_eu_horse", "Stable-Keeper Treno", -15973.0, 3820.0, 14.5},
    }};
    EXPECT_EQ(VavUvoWsClient::SHOP_NPCS, want);
}

TEST(ShopNpcs, NearestLiveShopElseTheNearestPotionSeller) {
    test::ActionHarness h(false);
    auto& ws = *h.ws;
    struct Fallback {
        double x, z;
        const char* id;
    };
    // No entity has been added yet, so the answer comes from the table. The third case stands
    // exactly on the place of npc_kt_armor, (188.0, 12.5), and still gets npc_kt_potion at (108.2,
    // 158.8): the other rows do not compete.
    for (const Fallback& f : {Fallback{100, 150, "npc_kt_potion"}, Fallback{9000, 1600, "npc_merchant_wang"},
                              Fallback{188.0, 12.5, "npc_kt_potion"}, Fallback{-15000, 3800, "npc_eu_potion"}}) {
        ws.stats.position = Vector3{f.x, 0, f.z};
        EXPECT_EQ(ws.get_nearest_shop_npc().npc_id, f.id) << f.x;  // never a row other than 0, 5, 10, 15, 20
    }

    ws.stats.position = Vector3{0, 0, 0};
    ws.entities.insert_or_assign(zone_object(1, "player", "Herbalist Bori", "", 1, 0));  // a player is no merchant
    ws.entities.insert_or_assign(zone_object(2, "monster", "Blacksmith Agol", "npc_wc_smith", 1, 1));
    // Seen from the origin, (30, 40) is 50 m away. The code has a suffix that the table id
    // npc_ch_smith lacks, yet it finds that row. The result takes its id and name from the table
    // but its place from the live entity.
    ws.entities.insert_or_assign(zone_object(3, "npc", "Smithy", "npc_ch_smith_01", 30, 40));
    // Also 50 m away, so as a merchant it could only tie with entity 3, and a tie does not replace
    // the one found first.
    ws.entities.insert_or_assign(zone_object(4, "unknown", "old BLACKSMITH AGOL", "", 50, 0));
    ws.entities.insert_or_assign(zone_object(5, "npc", "Merchant", "", NAN, 0, "npc_kt_armor"));  // nowhere
    EXPECT_EQ(ws.get_nearest_shop_npc(), (Row{"npc_ch_smith", "Blacksmith Chulsan", 30, 40, 14.5}));
    ws.entities.insert_or_assign(zone_object(6, "", "x", "", -40, 30, "npc_eu_horse"));  // as near: the first stays
    EXPECT_EQ(ws.get_nearest_shop_npc().npc_id, "npc_ch_smith");
    // At 10 m this one beats the 50 m of the others. Neither its name nor its code fits a row; the
    // last argument alone leads to npc_eu_horse.
    ws.entities.insert_or_assign(zone_object(7, "npc", "y", "", 10, 0, "npc_eu_horse"));
    EXPECT_EQ(ws.get_nearest_shop_npc(), (Row{"npc_eu_horse", "Stable-Keeper Treno", 10, 0, 14.5}));

    auto d = ws.check_shop_npc_distance();
    EXPECT_TRUE(d.is_in_range);
    EXPECT_DOUBLE_EQ(d.dist, 10.0);
    EXPECT_EQ(d.npc_name, QStringLiteral("Stable-Keeper Treno"));
    // The merchant is at (10, 0), so this is exactly 14.5 m away on the ground and still in range:
    // the limit is inclusive. The height of 5 is left out, since with it the distance would be
    // about 15.3 m.
    ws.stats.position = Vector3{10, 5, 14.5};
    EXPECT_TRUE(ws.check_shop_npc_distance().is_in_range);
    ws.stats.position = Vector3{10, 5, 14.51};
    EXPECT_FALSE(ws.check_shop_npc_distance().is_in_range);
}

QString sale_line(const char* slot_qty, const char* name, const char* id) {
    return QStringLiteral("[💰 Satış] Slot ") + QString::fromUtf8(slot_qty) + QStringLiteral(" -> ") +
           QString::fromUtf8(name) + QStringLiteral(" (") + QString::fromUtf8(id) +
           QStringLiteral(") satışı gönderildi (shop.sell).");
}

// The character starts 10 m from the smith, inside the 14.5 m range, so a test that wants a walk
// must move it away first. Slot 3 holds an item that may be sold, slot 4 one that the seal check
// refuses.
class ShopSale : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        // Must come before a sale starts, since the tests compare `h.pauses` and steer the walk
        // from `on_pause`.
        h.fake_pauses();
        h.ws->entities.insert_or_assign(zone_object(1, "npc", "Blacksmith Soboi", "npc_kt_smith", 100, 100));
        h.ws->inventory["bag"] = js(R"({"3": {"itemId": "wolf_pelt"}, "4": {"itemId": "blade_sun"}})");
        h.ws->stats.position = Vector3{110, 0, 100};
    }
    std::vector<test::SentFrame> run() {
        EXPECT_TRUE(h.tasks_done());
        return h.sent();
    }
    test::ActionHarness h;
};

TEST_F(ShopSale, InRangeSellsAtOnce) {
    test::NpcAnswers answers(h);
    // A quantity of 0 goes out as 1, in the frame as well as in the line.
    h.ws->sell_at_shop_npc(3, 0);
    const auto f = run();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("shop.sell"));
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"npcId": "npc_kt_smith", "bagSlot": 3, "qty": 1})")));
    // No walk; one check finds the stack gone: the sale was served.
    EXPECT_EQ(h.pauses, std::vector<double>{VavUvoWsClient::AFTER_REQUEST_S});
    // The line names what went out.
    EXPECT_EQ(h.take_logs(), std::vector<QString>{sale_line("3 (x1)", "Blacksmith Soboi", "npc_kt_smith")});
}

TEST_F(ShopSale, AGivenNpcSkipsTheWalk) {
    test::NpcAnswers answers(h);
    h.ws->stats.position = Vector3{900, 0, 900};
    // With an id given, neither the distance of over 1,000 m nor the nearest shop decides where
    // the sale goes, so no click is sent. The line still shows the nearest shop's name next to the
    // given id.
    h.ws->sell_at_shop_npc(3, 2, QStringLiteral("npc_kt_armor"));
    const auto f = run();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"npcId": "npc_kt_armor", "bagSlot": 3, "qty": 2})")));
    EXPECT_EQ(h.take_logs(), std::vector<QString>{sale_line("3 (x2)", "Blacksmith Soboi", "npc_kt_armor")});
}

TEST_F(ShopSale, RefusedWithoutLeaveToWalk) {
    struct Case {
        double dist;
        const char* shown;
    };
    // The shown distance rounds halves to the even number: 30.5 becomes 30 and 31.5 becomes 32.
    // Rounding halves up would give 31 in the first case.
    for (const Case& c : {Case{30.5, "30"}, Case{31.5, "32"}}) {
        h.ws->stats.position = Vector3{100 + c.dist, 0, 100};
        h.ws->sell_at_shop_npc(3, 1, {}, false);
        EXPECT_TRUE(run().empty());
        EXPECT_EQ(h.take_logs(),
                  std::vector<QString>{QStringLiteral("[!] Satış iptal edildi: En yakın dükkan NPC'si (Blacksmith Soboi) ") +
                                       QString::fromLatin1(c.shown) + QStringLiteral("m uzakta.")});
    }
}

TEST_F(ShopSale, AlongARouteThenSells) {
    h.ws->stats.position = Vector3{160, 0, 100};
    // The NaN point is dropped, which is why the line counts 3 steps. Clicks carry two decimals:
    // 140.123 goes out as 140.12 and 112.456 as 112.46. From 112.46 the smith is 12.46 m away,
    // within 14.5 m, so the walk ends before the point at 101.
    h.ws->path_finder = [](double, double, double, double, double) {
        return test::fixed_route({{140.123, 100.0}, {NAN, 1.0}, {112.456, 100.0}, {101.0, 100.0}});
    };
    std::optional<std::pair<double, double>> clicked;
    h.ws->send_tap = [&](std::string_view type, const std::optional<bj::value>& d) {
        if (type == "move.click") clicked = {json::get(*d, "x")->to_number<double>(), 100.0};
    };
    // The click is seen by `send_tap` before the pause that follows it, so one pause of 0.2 s per
    // waypoint is enough to arrive.
    h.on_pause = [&](double) {  // the character reaches each clicked point
        if (clicked) h.ws->stats.position = Vector3{clicked->first, 0, clicked->second};
    };
    test::NpcAnswers answers(h);
    h.ws->sell_at_shop_npc(3, 5);
    const auto f = run();
    ASSERT_EQ(f.size(), 3u);  // the third waypoint is never needed: the NPC is in range
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"x": 140.12, "z": 100.0})")));
    EXPECT_EQ(test::ordered(f[1].data), test::ordered(js(R"({"x": 112.46, "z": 100.0})")));
    EXPECT_EQ(f[2].type, QStringLiteral("shop.sell"));
    EXPECT_EQ(h.pauses, (std::vector<double>{0.2, 0.2, VavUvoWsClient::AFTER_REQUEST_S}));
    EXPECT_EQ(h.take_logs(), (std::vector<QString>{
                                 QStringLiteral("[*] Dükkan NPC'sine yürünüyor (Blacksmith Soboi, 60m, 3 adım)..."),
                                 sale_line("3 (x5)", "Blacksmith Soboi", "npc_kt_smith")}));
}

TEST_F(ShopSale, StraightWhenThereIsNoRouteAndSellsEvenShortOfIt) {
    h.ws->stats.position = Vector3{200, 0, 100};
    h.ws->path_finder = [](double, double, double, double, double) {
        return test::fixed_route({{150.0, 100.0}});  // one point is no route
    };
    h.ws->entities.clear();
    // Three decimals show that the straight walk clicks the NPC's place as it is, without the
    // rounding that route points get.
    h.ws->entities.insert_or_assign(zone_object(1, "npc", "Blacksmith Soboi", "npc_kt_smith", 100.123, 100.456));
    test::NpcAnswers answers(h);
    h.ws->sell_at_shop_npc(3);
    const auto f = run();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"x": 100.123, "z": 100.456})")));
    EXPECT_EQ(f[1].type, QStringLiteral("shop.sell"));
    // Nothing moves the character here, so the walk waits out its whole time, 60 pauses of 0.25 s
    // or 15 s, and the sale is sent all the same.
    std::vector<double> pauses(60, 0.25);
    pauses.push_back(VavUvoWsClient::AFTER_REQUEST_S);
    EXPECT_EQ(h.pauses, pauses);
    EXPECT_EQ(h.take_logs(),
              (std::vector<QString>{QStringLiteral("[*] Doğrudan dükkan NPC'sine yürünüyor (Blacksmith Soboi, 100m)..."),
                                    sale_line("3 (x1)", "Blacksmith Soboi", "npc_kt_smith")}));
}

TEST_F(ShopSale, OfflineOrSealedNothingIsWalked) {
    test::ActionHarness offline(false);
    offline.ws->sell_at_shop_npc(3);
    EXPECT_TRUE(offline.tasks_done());
    EXPECT_EQ(offline.take_logs(), std::vector<QString>{QStringLiteral("[-] Oyuna bağlı olmadan eşya satılamaz.")});

    // Far out of range on purpose: the refusal of the sealed item in slot 4 must come before the
    // walk, so there is no click and no pause.
    h.ws->stats.position = Vector3{500, 0, 500};
    h.ws->sell_at_shop_npc(4);
    EXPECT_TRUE(run().empty());
    EXPECT_TRUE(h.pauses.empty());
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral(
                                 "[🛡️ Koruma] Seal (SOS/SOM/SUN) eşya (blade_sun) NPC'ye satılamaz — satış iptal edildi!")});
}

TEST_F(ShopSale, ASealedItemThatCameIntoTheSlotDuringTheWalkIsNotSold) {
    h.ws->stats.position = Vector3{200, 0, 100};
    // The slot's content is swapped at the first pause. The sale remembers which item it was asked
    // to sell and compares again after the walk, so the sealed ring that now lies in slot 3 is not
    // sold in its place.
    h.on_pause = [&](double) { h.ws->inventory["bag"] = js(R"({"3": {"itemId": "ring_sos"}})"); };
    h.ws->sell_at_shop_npc(3);
    const auto f = run();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("move.click"));
    // Another item in the stack's slot: the sale is dropped, nothing sold.
    EXPECT_EQ(h.take_logs().back(), QStringLiteral("[!] Satış isteği bırakıldı: wolf_pelt (x1) artık Çanta içinde yok; "
                                                   "hiçbir şey taşınmadı."));
}

TEST_F(ShopSale, OneWalkAtATimeWithTheStorageAndEndedWithTheSession) {
    // The arrival point (108, 100) is 8 m from the smith and 7 m from this keeper, so the deposit
    // needs no walk of its own and the event list stays easy to read.
    h.ws->entities.insert_or_assign(zone_object(2, "npc", "Storage-Keeper Auisan", "npc_kt_warehouse", 115, 100));
    h.ws->stats.position = Vector3{200, 0, 100};
    // Sent frames and the pauses pushed by the hook land in one list, which makes the order
    // between the two tasks visible.
    test::Timeline tl(h);
    test::NpcAnswers answers(h);
    int pauses = 0;
    h.on_pause = [&](double s) {
        tl.events.push_back(QStringLiteral("pause ") + QString::number(s));
        if (++pauses == 3) h.ws->stats.position = Vector3{108, 0, 100};  // arrived
    };
    h.ws->sell_at_shop_npc(3);
    h.ws->deposit_to_storage(4);  // waits for the sale's walk and its answer
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, (std::vector<QString>{"move.click", "pause 0.25", "pause 0.25", "pause 0.25", "shop.sell",
                                               "pause 0.3", "exch.open", "pause 0.4", "bank.depositItem", "pause 0.3",
                                               "exch.close"}));

    // The session ends during a walk: no click, no sale afterwards.
    tl.events.clear();
    h.ws->stats.position = Vector3{200, 0, 100};
    h.on_pause = [&](double s) {
        tl.events.push_back(QStringLiteral("pause ") + QString::number(s));
        // The stop comes from inside the walk's first pause, so that pause must be the last event.
        h.ws->stop(0.5);
    };
    h.ws->sell_at_shop_npc(3);
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, (std::vector<QString>{"move.click", "pause 0.25"}));
}

}  // namespace
}  // namespace orvex
