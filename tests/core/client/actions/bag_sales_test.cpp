/*
 * Checks which items count as sealed and what selling, splitting and buying send to the server and
 * write to the log. The first test asks is_seal_item directly; the fixture tests call the client
 * on a prepared bag, then take its frames through sale() and its log lines through take_logs().
 * Both are emptied after each call, so a case sees just its own output. The expected log texts are
 * compared in full, which makes the wording part of the check.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "core/crypto.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

TEST(SealRule, ByRecordDefinitionAndIdEnding) {
    test::ScopedItemDefinitions defs(R"j({
        "sword_a": {"name": "Blade (SEAL OF Star)"},
        "ring_m": {"seal": " Moon "},
        "item_plain": {"seal": "sun"}
    })j");
    struct Case {
        const char* name;
        const char* id;
        const char* record;  // nullptr: none
        bool sealed;
    };
    // The cases fix an order of precedence. A seal word in the record decides first; if it is
    // outside the tiers, the item definition is not consulted, but the id's ending still is.
    // Without a record seal, the definition's own seal or the marker in its name counts. A given
    // id replaces the record's, so "plain_one" is not sealed although the record says "x_sos".
    const Case cases[] = {
        {"record seal word, any case and blanks", "", R"({"itemId": "x", "seal": "  GOLD "})", true},
        {"every tier word", "", R"({"itemId": "x", "seal": "sosun"})", true},
        {"a word outside the tiers is not looked up", "", R"({"itemId": "item_plain", "seal": "rare"})", false},
        {"the id ending still counts", "", R"({"itemId": "item_x_sos", "seal": "rare"})", true},
        {"definition seal word", "ring_m", nullptr, true},
        {"definition name marker", "", R"({"itemId": "sword_a"})", true},
        {"name marker only without a record seal", "", R"({"itemId": "sword_a", "seal": "none"})", false},
        {"ending in capitals", "ITEM_X_SUN", nullptr, true},
        {"no ending for star or moon", "item_star", nullptr, false},
        {"moon ending neither", "item_moon", nullptr, false},
        {"given id beats the record's", "plain_one", R"({"itemId": "x_sos"})", false},
        {"id from \"id\"", "", R"({"id": "x_bronze"})", true},
        {"a record without id by its seal", "", R"({"seal": "sun"})", true},
        {"nothing", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a record becomes a JSON null, for which if_object() returns a null
        // pointer, so is_seal_item is also tried without any record.
        const bj::value rec = c.record ? js(c.record) : bj::value();
        EXPECT_EQ(VavUvoWsClient::is_seal_item(QString::fromUtf8(c.id), rec.if_object()), c.sealed);
    }
}

QString refused(const char* label) {
    return QStringLiteral("[🛡️ Koruma] Seal (SOS/SOM/SUN) eşya (") + QString::fromUtf8(label) +
           QStringLiteral(") NPC'ye satılamaz — satış iptal edildi!");
}

QString sold(const char* what, const char* type) {
    return QStringLiteral("[💰 Satış] Slot ") + QString::fromUtf8(what) + QStringLiteral(" satılıyor (") +
           QString::fromUtf8(type) + QStringLiteral(")...");
}

class BagSales : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        // The slots differ in how an item is recognised: 4 is sealed by its record, 5 only by the
        // ending of its id, 6 has its id under "id", and 7 has a seal but no id, so messages must
        // fall back to the slot number.
        h.ws->inventory["bag"] = js(R"({
            "3": {"itemId": "hp_pot", "plus": 2, "qty": 10},
            "4": {"itemId": "ring_a", "seal": "sun"},
            "5": {"itemId": "blade_sos"},
            "6": {"id": "armor_b"},
            "7": {"seal": "gold"}
        })");
    }
    // The frames of one call, each nonce checked and then left out.
    std::vector<test::SentFrame> sale() {
        // Nonces differ from run to run, so they are checked for 16 lowercase hex digits, stored
        // for the later uniqueness check and removed, which lets the rest be compared with fixed
        // data. Frames without one pass through unchanged.
        auto f = h.sent();
        for (auto& x : f) {
            bj::object* d = x.data.if_object();
            if (!d || !d->contains("nonce")) continue;
            const QString nonce = qtext_of(json::get(*d, "nonce"));
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(nonce).hasMatch());
            nonces.push_back(nonce);
            d->erase("nonce");
        }
        return f;
    }
    test::ActionHarness h;
    std::vector<QString> nonces;
};

TEST_F(BagSales, SalesSplitsAndPurchases) {
    struct Case {
        const char* name;
        std::function<void(VavUvoWsClient&)> call;
        const char* type;  // nullptr: nothing sent
        const char* data;  // without the nonce
        std::vector<QString> lines;
    };
    // Sales and splits raise a quantity below 1 to 1, so 0, -1 and -4 all go out as 1, whereas a
    // purchase sends its count of 0 as given. With a given id the plus comes from the argument:
    // "elixir" is sold with 0 although the record in slot 3 has 2. A refusal names the given id
    // when the record's seal word blocks the sale, as in slot 4, and the record's own id when only
    // that is sealed, as in slot 5.
    const std::vector<Case> cases = {
        {"instant sale from the record", [](auto& ws) { ws.sell_inventory_item(3, 0); }, "inv.sell",
         R"({"bagSlot": 3, "itemId": "hp_pot", "qty": 1, "plus": 2})", {sold("3 (hp_pot +2, x1)", "inv.sell")}},
        {"at an NPC", [](auto& ws) { ws.sell_inventory_item(3, 5, {}, 0, QStringLiteral("npc_ch_smith")); },
         "shop.sell", R"({"npcId": "npc_ch_smith", "bagSlot": 3, "qty": 5})",
         {sold("3 (hp_pot +2, x5)", "shop.sell")}},
        {"a given id is used as is", [](auto& ws) { ws.sell_inventory_item(3, 2, QStringLiteral("elixir"), 0); },
         "inv.sell", R"({"bagSlot": 3, "itemId": "elixir", "qty": 2, "plus": 0})",
         {sold("3 (elixir +0, x2)", "inv.sell")}},
        {"id from \"id\"", [](auto& ws) { ws.sell_inventory_item(6); }, "inv.sell",
         R"({"bagSlot": 6, "itemId": "armor_b", "qty": 1, "plus": 0})", {sold("6 (armor_b +0, x1)", "inv.sell")}},
        {"an empty slot still sells", [](auto& ws) { ws.sell_inventory_item(9, -4); }, "inv.sell",
         R"({"bagSlot": 9, "itemId": "", "qty": 1, "plus": 0})", {sold("9 ( +0, x1)", "inv.sell")}},
        {"sealed record", [](auto& ws) { ws.sell_inventory_item(4); }, nullptr, nullptr, {refused("ring_a")}},
        {"sealed record, given id", [](auto& ws) { ws.sell_inventory_item(4, 1, QStringLiteral("hp_pot")); },
         nullptr, nullptr, {refused("hp_pot")}},
        {"a stale id never sells the sealed item in the slot",
         [](auto& ws) { ws.sell_inventory_item(5, 1, QStringLiteral("hp_pot")); }, nullptr, nullptr,
         {refused("blade_sos")}},
        {"a stale id at an NPC neither",
         [](auto& ws) { ws.sell_inventory_item(5, 1, QStringLiteral("hp_pot"), 0, QStringLiteral("npc_x")); },
         nullptr, nullptr, {refused("blade_sos")}},
        {"sealed without id", [](auto& ws) { ws.sell_shop_item(7, 1, QStringLiteral("npc_x")); }, nullptr, nullptr,
         {refused("Slot 7")}},
        {"shop sale by slot", [](auto& ws) { ws.sell_shop_item(3, 4, QStringLiteral("npc_x")); }, "shop.sell",
         R"({"npcId": "npc_x", "bagSlot": 3, "qty": 4})", {sold("3 (hp_pot +2, x4)", "shop.sell")}},
        {"split", [](auto& ws) { ws.split_inventory_item(3, -1); }, "inv.split",
         R"({"bagSlot": 3, "itemId": "hp_pot", "qty": 1})",
         {QStringLiteral("[✂️ Böl] Slot 3 (hp_pot) -> 1 adet yeni bölmeye ayrılıyor (inv.split)...")}},
        {"split of an empty slot", [](auto& ws) { ws.split_inventory_item(20, 3); }, "inv.split",
         R"({"bagSlot": 20, "itemId": "", "qty": 3})",
         {QStringLiteral("[✂️ Böl] Slot 20 () -> 3 adet yeni bölmeye ayrılıyor (inv.split)...")}},
        {"purchase unchanged",
         [](auto& ws) { ws.buy_shop_item(QStringLiteral("npc_ch_smith"), QStringLiteral("sword_1"), 0); },
         "shop.buy", R"({"npcId": "npc_ch_smith", "itemId": "sword_1", "count": 0})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call comes first, then its frames, then its log. A refused sale must leave no frame
        // at all, not just a message.
        c.call(*h.ws);
        const auto f = sale();
        if (c.type) {
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(f[0].type, QString::fromUtf8(c.type));
            EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(c.data)));
        } else {
            EXPECT_TRUE(f.empty());
        }
        EXPECT_EQ(h.take_logs(), c.lines);
    }
    // Every instant sale carried a nonce of its own.
    EXPECT_EQ(nonces.size(), 4u);
    // Four cases expect inv.sell: the sale from the record, the given id, the id from "id" and the
    // empty slot. The set drops duplicates, so a repeated nonce would make it smaller.
    EXPECT_EQ(QSet<QString>(nonces.begin(), nonces.end()).size(), 4);
}

TEST_F(BagSales, AListBagByPosition) {
    // In a list the index is the slot number. Slot 1 holds the item, and slot 2 lies past the end
    // and is sold like an empty slot, with an empty id and plus 0.
    h.ws->inventory["bag"] = js(R"([null, {"itemId": "a_item", "plus": 1}])");
    h.ws->sell_inventory_item(1);
    h.ws->sell_inventory_item(2);
    const auto f = sale();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"bagSlot": 1, "itemId": "a_item", "qty": 1, "plus": 1})")));
    EXPECT_EQ(test::ordered(f[1].data), test::ordered(js(R"({"bagSlot": 2, "itemId": "", "qty": 1, "plus": 0})")));
}

// Reports failure and leaves the buffer untouched, standing in for a random source that cannot
// deliver.
bool failing_fill(unsigned char*, int) { return false; }

TEST_F(BagSales, OfflineAndWithoutARandomSource) {
    test::ActionHarness offline(false);
    offline.ws->sell_inventory_item(3);
    offline.ws->split_inventory_item(3, 2);
    offline.ws->buy_shop_item(QStringLiteral("n"), QStringLiteral("i"));
    // Three calls give two lines: the sale and the split explain why nothing was sent, while the
    // purchase is dropped without a message.
    EXPECT_EQ(offline.take_logs(), (std::vector<QString>{QStringLiteral("[-] Oyuna bağlı olmadan eşya satılamaz."),
                                                          QStringLiteral("[-] Oyuna bağlı olmadan eşya bölünemez.")}));
    EXPECT_TRUE(offline.sent().empty());

    // Slot 3 can normally be sold, so the missing nonce is what stops this request: no frame goes
    // out without one. The source is put back right after the call, because a failing one left in
    // place would also stop instant sales in later tests.
    crypto::set_random_fill(&failing_fill);
    h.ws->sell_inventory_item(3);
    crypto::set_random_fill(nullptr);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_EQ(h.take_logs(),
              std::vector<QString>{QStringLiteral("[-] Güvenli rastgele sayı üretilemedi; istek gönderilmedi.")});
}

}  // namespace
}  // namespace orvex
