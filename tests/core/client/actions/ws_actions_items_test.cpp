/*
 * Drives the client's item calls against a harness that collects outgoing frames and log lines,
 * and checks which request leaves, with what data, and which is held back. A slot argument is
 * first normalised to a container `c` and an index `i`; with a connection, one that names no slot
 * ends in a log line instead of a frame. `sent()` and `take_logs()` hand over what has gathered
 * since their last call, so a count covers that stretch and not the whole test. Time is `h.clock`,
 * pushed forward by hand to reach the pacing limits and the bound of a pending pack.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

// The name of a worn slot settles the container itself and overrides the default: "suit" with
// default "bag" gives equip 8. A bare number takes the default, so "17" gives bag 17. Names are
// trimmed and compared without case.
TEST(ContainerSlot, Normalisation) {
    struct Case {
        const char* in;
        const char* dflt;
        const char* out;  // nullptr: no slot
    };
    // An index may be 7, 7.0 or text, a minus sign included, but "+3" is refused. A record brings
    // its own container and both its fields are converted: {"c": 5, "i": "3"} becomes container
    // "5", index 3.
    const Case cases[] = {
        {R"("  SHIELD ")", "bag", R"({"c": "equip", "i": 1})"},
        {R"("SLOT_RING_L")", "bag", R"({"c": "equip", "i": 13})"},
        {R"("suit")", "bag", R"({"c": "equip", "i": 8})"},
        {R"("weapon")", "equip", R"({"c": "equip", "i": 0})"},
        {R"("17")", "bag", R"({"c": "bag", "i": 17})"},
        {R"("-2")", "bag", R"({"c": "bag", "i": -2})"},
        {R"(7)", "equip", R"({"c": "equip", "i": 7})"},
        {R"(7.0)", "equip", R"({"c": "equip", "i": 7})"},
        // The alchemy page's names of the worn pieces it takes off.
        {R"("legs")", "equip", R"({"c": "equip", "i": 6})"},
        {R"("Hands")", "equip", R"({"c": "equip", "i": 5})"},
        {R"("feet")", "equip", R"({"c": "equip", "i": 7})"},
        {R"("shoulders")", "equip", R"({"c": "equip", "i": 3})"},
        {R"("neck")", "equip", R"({"c": "equip", "i": 12})"},
        {R"("ring1")", "equip", R"({"c": "equip", "i": 13})"},
        {R"("ring2")", "equip", R"({"c": "equip", "i": 14})"},
        {R"("avatarDevil")", "equip", R"({"c": "equip", "i": 15})"},
        {R"({"c": 5, "i": "3"})", "bag", R"({"c": "5", "i": 3})"},
        {R"({"c": "bag"})", "equip", nullptr},  // a record without both keys names no slot
        {R"({"i": 3})", "bag", nullptr},
        {R"("ring")", "bag", nullptr},
        {R"("")", "bag", nullptr},
        {R"("+3")", "bag", nullptr},
    };
    for (const auto& c : cases) {
        const auto r = VavUvoWsClient::_normalize_container_slot(js(c.in), QString::fromLatin1(c.dflt));
        if (!c.out) {
            EXPECT_FALSE(r.has_value()) << c.in;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.in;
        EXPECT_EQ(bj::value(*r), js(c.out)) << c.in;
    }
}

TEST(ItemRequests, MovesWearAndTakeOff) {
    test::ActionHarness h;
    h.ws->equip_item(12);
    // A bare index lands in a different container per call: the target of `equip_item` falls back
    // to "equip" (7 is equip 7), that of `move_item` to "bag" (9 is bag 9).
    h.ws->equip_item(12, js("7"));
    h.ws->unequip_item(js(R"("shield")"), 30);
    h.ws->move_item(js(R"({"c": "storage", "i": 4})"), js("9"));
    h.ws->drop_item(5);
    h.ws->sort_inventory();
    h.ws->equip_item(3, js(R"("ring")"));             // unknown name: nothing
    h.ws->move_item(js(R"({"c": "bag", "i": "x"})"), js("1"));  // unreadable index: nothing
    const auto f = h.sent();
    // Eight calls leave six frames, because the last two are refused before anything is sent. The
    // assertion also guards the indexing below.
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0].data, js(R"({"from": {"c": "bag", "i": 12}, "to": {"c": "equip", "i": 0}})"));
    EXPECT_EQ(f[1].data, js(R"({"from": {"c": "bag", "i": 12}, "to": {"c": "equip", "i": 7}})"));
    EXPECT_EQ(f[2].data, js(R"({"from": {"c": "equip", "i": 1}, "to": {"c": "bag", "i": 30}})"));
    EXPECT_EQ(f[3].data, js(R"({"from": {"c": "storage", "i": 4}, "to": {"c": "bag", "i": 9}})"));
    EXPECT_EQ(f[4].type, QStringLiteral("inv.drop"));
    EXPECT_EQ(f[4].data, js(R"({"slot": 5})"));
    EXPECT_EQ(f[5].type, QStringLiteral("inv.autostack"));
    EXPECT_EQ(f[5].data, js("{}"));
    const auto logs = h.take_logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("[-] ")));
    EXPECT_TRUE(logs[1].startsWith(QStringLiteral("[-] ")));
}

// The bag's pack moves slots until its answer: asked, it stays pending
// through reports that carry no bag, and ends with the next bag, a zone
// entry or its bound; a pack the gate kept from going out is never pending.
TEST(ItemRequests, APackIsPendingUntilTheNextBagItsBoundOrAZoneEntry) {
    test::ActionHarness h;
    // Reads the clock anew at each call, so moving `h.clock` is enough to let the bound run out.
    const auto pending = [&] { return h.ws->bag_pack_pending(h.ws->now()); };
    EXPECT_FALSE(pending());
    h.ws->sort_inventory();
    EXPECT_TRUE(pending());
    h.ws->_dispatch_msg(js(R"({"t": "inv.update", "d": {"gold": 120}})"));
    EXPECT_TRUE(pending()) << "gold alone is no bag";
    h.ws->_dispatch_msg(js(R"({"t": "inv.update", "d": {"bag": {"0": {"itemId": "hp_grain_01", "count": 9}}}})"));
    EXPECT_FALSE(pending());
    h.ws->sort_inventory();
    // Counted from the second request: 0.1 s short of the bound the pack is pending, and the next
    // 0.2 s put the clock 0.1 s past it.
    h.clock += InventoryState::PACK_ANSWER_S - 0.1;
    EXPECT_TRUE(pending());
    h.clock += 0.2;
    EXPECT_FALSE(pending()) << "a server that answers no pack moved nothing";
    h.ws->sort_inventory();
    // No time has passed since the request, so it is the zone entry that ends the pack and not the
    // bound.
    h.ws->_dispatch_msg(js(R"({"t": "zone.init", "d": {"zoneId": "jangan"}})"));
    EXPECT_FALSE(pending());
    test::ActionHarness closed(false);
    closed.ws->sort_inventory();
    EXPECT_FALSE(closed.ws->bag_pack_pending(closed.ws->now()));
}

TEST(ItemRequests, AMalformedSlotRecordSendsNothing) {
    test::ActionHarness h;
    // Without "i" the record once became index 0: for a take-off, the weapon.
    EXPECT_FALSE(h.ws->unequip_item(js(R"({"c": "equip"})"), 30));
    // An index without a container is refused as well; the call's default container does not fill
    // the gap inside a record.
    EXPECT_FALSE(h.ws->equip_item(4, js(R"({"i": 1})")));
    h.ws->move_item(js(R"({"c": "bag"})"), js("9"));
    EXPECT_TRUE(h.sent().empty());
    EXPECT_EQ(h.take_logs(),
              (std::vector<QString>{QStringLiteral("[-] Eşya taşınamadı: bilinmeyen yuva adı '{\"c\": \"equip\"}'"),
                                    QStringLiteral("[-] Eşya taşınamadı: bilinmeyen yuva adı '{\"i\": 1}'"),
                                    QStringLiteral("[-] Eşya taşınamadı: bilinmeyen yuva adı '{\"c\": \"bag\"}'")}));
}

TEST(ItemRequests, UseItem) {
    test::ActionHarness h;
    h.ws->inventory["bag"] = json::parse(R"({"4": {"itemId": "hp_potion_02"}, "6": {"itemId": "mp_potion_01"}})");
    // An explicit slot is sent without a look in the bag, which holds nothing at 250. 251 is out
    // of range and sends nothing.
    h.ws->use_item(250);
    h.ws->use_item(251);
    // -1 asks the client to choose by kind, "hp" when none is given: slot 4 here, slot 6 for "mp".
    // The bag has no "vigor", so that call sends nothing and five calls make three frames.
    h.ws->use_item(-1);
    h.ws->use_item(-1, QStringLiteral("mp"));
    h.ws->use_item(-1, QStringLiteral("vigor"));
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].data, js(R"({"slot": 250, "bagSlot": 250})"));
    EXPECT_EQ(f[1].data, js(R"({"slot": 4, "bagSlot": 4})"));
    EXPECT_EQ(f[2].data, js(R"({"slot": 6, "bagSlot": 6})"));
}

TEST(ItemRequests, PickupIsPacedPerDrop) {
    test::ActionHarness h;
    h.ws->pickup_item(9);
    h.clock += 1.0;
    h.ws->pickup_item(9);
    h.ws->pickup_item(0);
    h.clock += 0.2;
    h.ws->pickup_item(9);
    // Three calls for drop 9 within 1.2 s and one for id 0 make two frames, so a repeat that comes
    // too soon is dropped, not queued.
    EXPECT_EQ(h.sent().size(), 2u);
    for (qint64 id = 1000; id < 1200; ++id) h.ws->pickup_item(id);  // 201 ids with 9
    // The 201st remembered id empties the whole map, which bounds its size. The price is that a
    // drop asked for a moment ago can be asked for again at once.
    EXPECT_TRUE(h.ws->_pickup_cd.isEmpty());
    h.ws->pickup_item(1199);  // forgotten: sent again
    const auto f = h.sent();
    // 200 new ids and the repeat of 1199; the two earlier frames were already taken by the
    // previous `sent()`.
    ASSERT_EQ(f.size(), 201u);
    EXPECT_EQ(f.back().data, js(R"({"id": 1199})"));
}

TEST(ItemRequests, NothingWithoutAConnection) {
    test::ActionHarness h(false);
    h.ws->inventory["bag"] = json::parse(R"({"4": {"itemId": "hp_potion_02"}})");
    h.ws->use_item(-1);
    h.ws->pickup_item(3);
    // "ring" is an unknown name that would be logged with a connection. Silence here means the
    // connection is checked before the slot is read.
    h.ws->equip_item(1, js(R"("ring")"));
    h.ws->sort_inventory();
    // A pickup that could not be sent must not start the pacing, or the first real request for
    // that drop would be held back.
    EXPECT_TRUE(h.ws->_pickup_cd.isEmpty());
    EXPECT_TRUE(h.take_logs().empty());
}

}  // namespace
}  // namespace orvex
