/*
 * Checks how VavUvoWsClient finds pet kits, pills and mount scrolls in the bag and which requests
 * it builds from them. The picker test reads results straight from an inventory set by hand. The
 * request tests put a known bag into the client inside the call, then compare frames, log lines
 * and return values. The last test moves the harness clock by hand to follow the kit cooldown.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

using test::js;
using Pick = VavUvoWsClient::PetItemPick;

QString u(const char* s) { return QString::fromUtf8(s); }

// Replaces the whole bag. It may be an array, where the index is the slot, or an object, where the
// key is the slot.
void set_bag(VavUvoWsClient& ws, const char* bag) { ws.inventory["bag"] = js(bag); }

// A pick holds the slot, the display name and the total over all matching items, not just the
// chosen stack. If nothing fits, the slot is empty, the name is a "none" text and the total is 0.
TEST(PetPickers, KitsAndPills) {
    struct Case {
        const char* what;
        const char* bag;
        int picker;  // 0: kit, large only; 1: kit, any size; 2: pill
        Pick want;
    };
    // In the object bag the X-Large kit in slot 7 wins over the one in slot 2 because it comes
    // first, and the total is 1 + 4 + 10 = 15; hp_potion_05 is no pet kit. Entries without a
    // usable quantity are passed over, so slot 3 is picked there although X-Large kits come before
    // it. An empty "qty" ends the lookup, and the "count" of 5 after it is not used. For pills,
    // the large one at index 2 is chosen while the total covers all sizes: 3 + 1 + 2 + 1 = 7.
    const Case cases[] = {
        {"small kits only, large wanted", R"([{"itemId": "cos_hp_potion_01", "qty": 5}, {"itemId": "pet_hp_01", "qty": 2}])",
         0, {std::nullopt, u("Recovery Kit (L/XL) Yok"), 0}},
        {"small kits only, any size", R"([{"itemId": "cos_hp_potion_01", "qty": 5}, {"itemId": "pet_hp_01", "qty": 2}])",
         1, {0, u("Recovery Kit (Small)"), 7}},
        {"the first X-Large in bag order; every kit counted",
         R"({"7": {"itemId": "cos_hp_potion_03", "qty": 1}, "2": {"itemId": "recovery_kit_03", "qty": 4},
             "5": {"itemId": "cos_hp_potion_02", "count": 10}, "9": {"itemId": "hp_potion_05", "qty": 50}})",
         0, {7, u("Recovery Kit (X-Large)"), 15}},
        {"quantities 0, missing, or an empty qty before a count are not counted",
         R"([{"itemId": "cos_hp_potion_03", "qty": 0}, {"itemId": "cos_hp_potion_03"},
             {"itemId": "cos_hp_potion_03", "qty": "", "count": 5}, {"itemId": "cos_hp_potion_02", "amount": 3}])",
         0, {3, u("Recovery Kit (Large)"), 3}},
        {"no size digits: the display name, else the id",
         R"([{"itemId": "mount_hp_elixir", "qty": 2, "name": "Mount Elixir"}, {"id": "Mount_HP_Tonic", "qty": 1}])", 0,
         {0, u("Mount Elixir"), 3}},
        {"no size digits and no name: the id",
         R"([{"id": "Mount_HP_Tonic", "qty": 1}])", 0, {0, u("Mount_HP_Tonic"), 1}},
        {"a large pill wherever it lies",
         R"([{"itemId": "abnormal_pill_01", "qty": 3}, {"itemId": "pet_cure_x", "qty": 1},
             {"itemId": "cos_cure_all_02", "qty": 2}, {"itemId": "cos_cure_all_02", "qty": 1}])",
         2, {2, u("Abnormal Pill (Large)"), 7}},
        {"a small pill", R"([{"itemId": "pet_cure_basic", "qty": 1}])", 2, {0, u("Abnormal Pill (Small)"), 1}},
        {"no pill", R"([])", 2, {std::nullopt, u("Abnormal Pill Yok"), 0}},
    };
    for (const auto& c : cases) {
        // The pickers just read the inventory, so no connection is needed, and a new harness keeps
        // the cases apart.
        test::ActionHarness h(false);
        set_bag(*h.ws, c.bag);
        const Pick got = c.picker == 2 ? h.ws->find_abnormal_pill() : h.ws->find_pet_hp_pot(c.picker == 0);
        // An empty slot is printed as -1 in the failure message.
        EXPECT_EQ(got, c.want) << c.what << ": slot " << (got.slot ? *got.slot : -1) << " " << got.name.toStdString()
                               << " " << got.total_qty;
    }
}

// Slot 0 holds a potion that is no pet kit, slot 1 a large kit, slot 2 a large pill and slot 3 a
// mount scroll. The expected slot numbers below follow from this order.
const char* const kBag = R"([{"itemId": "hp_potion_05", "qty": 10}, {"itemId": "cos_hp_potion_02", "qty": 3},
    {"itemId": "cos_cure_all_02", "qty": 2}, {"itemId": "mount_horse_scroll", "qty": 1}])";

// Covers summoning, dismounting, curing and the pet settings. Rows with a fifth field also give
// the line that says a game connection is needed.
TEST(MountPetRequests, FramesAndLines) {
    test::ActionHarness h;
    test::check_requests(
        h, {
               {"summon from a given slot, without a look into the bag",
                [](auto& ws) {
                    // With an empty bag, slot 0 can come from the argument alone. It also shows
                    // that 0 counts as a given slot and not as a missing one.
                    set_bag(ws, "[]");
                    ws.summon_mount(0);
                },
                {{"mount.use", R"({"bagSlot": 0})"}},
                {u("[🐴 Binek] Çanta Slot 0 üzerinden kervan bineği çağrılıyor (mount.use)...")},
                {u("[-] Oyuna bağlı olmadan binek çağrılamaz.")}},
               {"summon from the scroll in the bag",
                [](auto& ws) {
                    // No slot is given, so the client searches the bag and finds the scroll in
                    // slot 3.
                    set_bag(ws, kBag);
                    ws.summon_mount();
                },
                {{"mount.use", R"({"bagSlot": 3})"}},
                {u("[🐴 Binek] Çanta Slot 3 üzerinden kervan bineği çağrılıyor (mount.use)...")},
                {u("[-] Oyuna bağlı olmadan binek çağrılamaz.")}},
               {"summon without a scroll",
                [](auto& ws) {
                    set_bag(ws, "[]");
                    ws.summon_mount();
                },
                {},
                {u("[-] Çantada kervan bineği / pet parşömeni bulunamadı.")},
                {u("[-] Oyuna bağlı olmadan binek çağrılamaz.")}},
               {"dismount", [](auto& ws) { ws.dismount_mount(); }, {{"mount.dismount", "{}"}},
                {u("[🐴 Binek] Binekten iniliyor / kervan peti gönderiliyor (mount.dismount)...")}},
               {"cure the mount",
                [](auto& ws) {
                    // The mount is the default target and is named in petTarget; the slot is sent
                    // under both "slot" and "bagSlot".
                    set_bag(ws, kBag);
                    ws.cure_abnormal_status();
                },
                {{"inv.use", R"({"slot": 2, "bagSlot": 2, "petTarget": "mount"})"}},
                {u("[🧪 Pet Anormal Durum] Abnormal Pill (Large) (Slot 2) kullanıldı!")}},
               {"cure another pet",
                [](auto& ws) {
                    // With false the petTarget key is left out altogether, rather than sent with
                    // another value.
                    set_bag(ws, kBag);
                    ws.cure_abnormal_status(false);
                },
                {{"inv.use", R"({"slot": 2, "bagSlot": 2})"}},
                {u("[🧪 Pet Anormal Durum] Abnormal Pill (Large) (Slot 2) kullanıldı!")}},
               {"pet settings as given",
                [](auto& ws) {
                    ws.send_pet_settings(js(R"({"grab": true, "scope": "own", "gold": true, "sos": false,
                        "elixirs": true, "stones": false, "potions": true, "equipment": false, "pet_items": true,
                        "other": true})").as_object());
                },
                {{"pet.settings", R"({"grab": true, "scope": "own", "gold": true, "sos": false, "elixirs": true,
                    "stones": false, "potions": true, "equipment": false, "pet_items": true, "other": true})"}},
                {u("[🐾 Pet Filtresi] Toplama peti ayarları sunucuya uygulandı (pet.settings).")},
                {u("[-] Oyuna bağlı olmadan pet ayarları sunucuya gönderilemez.")}},
           });
    // The bag is set inside the calls, so a row does not depend on what an earlier one left there.
    // Without a pill the cure returns false.
    test::check_results(h, {
                               {"heal", [](auto& ws) {
                                    set_bag(ws, kBag);
                                    return ws.heal_mount();
                                }},
                               {"cure", [](auto& ws) {
                                    set_bag(ws, kBag);
                                    return ws.cure_abnormal_status();
                                }},
                               {"no pill", [](auto& ws) {
                                    set_bag(ws, "[]");
                                    return ws.cure_abnormal_status();
                                }, false},
                           });
}

// Follows the cooldown through three stages: the client's own 1.15 s after a kit, a longer one set
// by the server, and a refusal for lack of a large kit that must leave it untouched.
TEST(MountPetRequests, KitCooldown) {
    test::ActionHarness h;
    set_bag(*h.ws, kBag);
    EXPECT_TRUE(h.ws->heal_mount());
    EXPECT_DOUBLE_EQ(h.ws->stats.trade_kit_cd_until, h.clock + 1.15);
    // 1.0 s after the first kit is still inside the 1.15 s; the further 0.2 s makes 1.2 s, and the
    // next kit goes out.
    h.clock += 1.0;
    EXPECT_FALSE(h.ws->heal_mount());  // within 1.15 s: nothing
    h.clock += 0.2;
    EXPECT_TRUE(h.ws->heal_mount());
    const auto f = h.sent();
    // Three calls but two frames: the refused one sent nothing and, as the log check shows, wrote
    // no line.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].data, js(R"({"slot": 1, "bagSlot": 1, "petTarget": "mount"})"));
    EXPECT_EQ(h.take_logs(), (std::vector<QString>{u("[💊 Pet HP] Recovery Kit (Large) (Slot 1) ile kervan peti iyileştirildi!"),
                                                   u("[💊 Pet HP] Recovery Kit (Large) (Slot 1) ile kervan peti iyileştirildi!")}));

    // The server's cooldown in the future: nothing sent, the value kept.
    h.ws->_dispatch_msg(js(R"({"t": "trade.kit_cooldown", "d": {"remainingMs": 5000}})"));
    const double until = h.ws->stats.trade_kit_cd_until;
    // The server gives milliseconds and the client keeps a point in time in seconds, so 5000
    // becomes the clock plus 5.0. This replaces the end set by the last kit.
    EXPECT_DOUBLE_EQ(until, h.clock + 5.0);
    // 4 of the 5 seconds have passed, so a kit is still refused.
    h.clock += 4.0;
    EXPECT_FALSE(h.ws->heal_mount());
    // Compared exactly, since a refused call must not write the value again.
    EXPECT_EQ(h.ws->stats.trade_kit_cd_until, until);
    // No large kit: false, the cooldown unchanged.
    h.clock += 2.0;
    // Nine small kits do not help, because heal_mount uses large ones only.
    set_bag(*h.ws, R"([{"itemId": "cos_hp_potion_01", "qty": 9}])");
    EXPECT_FALSE(h.ws->heal_mount());
    EXPECT_EQ(h.ws->stats.trade_kit_cd_until, until);
    EXPECT_TRUE(h.sent().empty());
}

}  // namespace
}  // namespace orvex
