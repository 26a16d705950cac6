// Loot pick-up and the bag rules: reach, walk reach, area margin, the
// repeat and walk intervals, one drop-log entry per drop; the pass and slot
// gaps, protected slots, the seal skip, quantities and both bag shapes.

#include <gtest/gtest.h>

#include <QHash>

#include "core/client/drop_report.h"
#include "core/client/item_definitions.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class Looting : public FieldFixture {
protected:
    Looting() {
        EngineInputs in = inputs();
        in.page_loot = &loot_fake;
        engine->attach_ui(in);
        QObject::connect(engine.get(), &BotEngine::drop_logged,
                         [this](QString n, SourceText t, SourceText r, SourceText p) {
                             drops.push_back({n, t.turkish(), r.turkish(), p.turkish()});
                         });
    }
    Entity& drop(qint64 id, double dx, double dz = 0.0, const char* name = "", const char* rarity = "") {
        Entity& e = mob(id, dx, dz, rarity, "drop", name);
        return e;
    }
    void pass() { engine->_check_looting(ws().stats); }
    // Ids of the pick-up requests sent since the last call.
    std::vector<qint64> pickups() {
        std::vector<qint64> ids;
        for (const auto& f : frames_of_type(h.sent(), "loot.pickup")) ids.push_back(json::to_int(*json::get(f.data, "id")));
        return ids;
    }
    FakeLoot loot_fake;
    std::vector<std::vector<QString>> drops;
};

TEST_F(Looting, ReachWalkReachAndAreaMargin) {
    // The walk reach as such: the return-to-centre box off.
    training.values.chk_return_to_center = false;
    // (offset of the drop from the character at the centre, picked up, walk target)
    struct Case {
        double dx;
        bool picked;
        bool walked;
    } cases[] = {{4.0, true, false}, {4.1, false, true}, {22.0, false, true}, {22.1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        ws().entities.clear();
        engine->_last_loot_walk_ts = 0.0;
        drop(500, c.dx);
        pass();
        const auto sent = h.sent();
        EXPECT_EQ(frames_of_type(sent, "loot.pickup").size(), c.picked ? 1u : 0u);
        EXPECT_EQ(!frames_of_type(sent, "move.click").empty(), c.walked);
        engine->_loot_attempted.clear();
        ws()._pickup_cd.clear();
    }
    // Radius 30 + 5: a drop at 35 m from the centre counts, one at 35.1 m
    // does not, even at the character's feet.
    ws().entities.clear();
    place(35.0, 0.0);
    drop(501, 35.0);
    pass();
    EXPECT_EQ(pickups(), std::vector<qint64>{501});
    ws().entities.clear();
    place(35.1, 0.0);
    drop(502, 35.1);
    pass();
    EXPECT_TRUE(pickups().empty());
}

TEST_F(Looting, RepeatIntervalAndOneLogEntryPerDrop) {
    drop(600, 2.0, 0.0, "", "");
    drop(601, 0.0, 3.0, "Kılıç", "rare");
    pass();
    EXPECT_EQ(pickups(), (std::vector<qint64>{600, 601}));
    ASSERT_EQ(drops.size(), 2u);
    // Name, type (none known: our word), rarity, and the status column: the
    // character picking it up.
    EXPECT_EQ(drops[0], (std::vector<QString>{"", "Eşya", "Normal", "Karakter Topluyor"}));
    EXPECT_EQ(drops[1], (std::vector<QString>{"Kılıç", "Eşya", "rare", "Karakter Topluyor"}));
    advance(1.0);
    pass();
    EXPECT_TRUE(pickups().empty());
    advance(0.6);
    pass();
    // Asked again, but the drop log keeps one entry per drop.
    EXPECT_EQ(pickups(), (std::vector<qint64>{600, 601}));
    EXPECT_EQ(drops.size(), 2u);
}

// The type column holds the item's type and degree from its definition, in
// the reader's language; the status column who picks it up.
TEST_F(Looting, ThePickUpRowNamesTheItemsTypeAndThePicker) {
    set_item_definition_source([](std::string_view key) -> std::optional<bj::object> {
        if (key == "ch_armor_01") return bj::object{{"type", "armor"}, {"degree", 1}};
        return std::nullopt;
    });
    std::vector<std::pair<SourceText, SourceText>> kept;
    QObject::connect(engine.get(), &BotEngine::drop_logged,
                     [&](QString, SourceText t, SourceText, SourceText p) { kept.emplace_back(t, p); });
    drop(700, 2.0, 0.0, "Cloth Armor").item_id = QStringLiteral("ch_armor_01");
    pass();
    set_item_definition_source({});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].first.turkish(), QStringLiteral("Zırh (1 DG)"));
    EXPECT_EQ(render(kept[0].first, QStringLiteral("en")), QStringLiteral("Armor (1 DG)"));
    EXPECT_EQ(render(kept[0].second, QStringLiteral("es")), QStringLiteral("El personaje lo recoge"));
}

// The pick-up row reads an item's seal as the drop row and the bag do: by
// its definition's seal word, an id ending, a seal in its name, or the
// server's rarity word; any other rarity word as given.
TEST_F(Looting, ThePickUpRowReadsTheSealAsTheDropRowDoes) {
    set_item_definition_source([](std::string_view key) -> std::optional<bj::object> {
        if (key == "blade_seal_08") return bj::object{{"name", "Star Blade"}, {"type", "weapon"}, {"seal", "Star"}};
        if (key == "glavie_10_sun") return bj::object{{"name", "Glaive of the Sun"}, {"type", "weapon"}};
        if (key == "shield_11_lunar") return bj::object{{"name", "Seal of Moon Shield"}, {"type", "shield"}};
        return std::nullopt;
    });
    const struct {
        const char* id;
        const char* rarity;  // the object's own word
        const char* want;
    } cases[] = {
        {"blade_seal_08", "", "Seal of Star (SOS)"},
        {"glavie_10_sun", "", "Seal of Sun (SUN)"},
        {"shield_11_lunar", "", "Seal of Moon (SOM)"},
        {"x_01", "star", "Seal of Star (SOS)"},
        {"x_02", "rare", "rare"},
        {"x_03", "", "Normal"},
    };
    QHash<QString, SourceText> kept;  // by the row's name, the object's id here
    QObject::connect(engine.get(), &BotEngine::drop_logged,
                     [&](QString name, SourceText, SourceText r, SourceText) { kept.insert(name, r); });
    qint64 id = 710;
    for (const auto& c : cases) drop(id++, 2.0, 0.0, c.id, c.rarity).item_id = QString::fromLatin1(c.id);
    pass();
    ASSERT_EQ(std::size_t(kept.size()), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString row_id = QString::fromLatin1(c.id);
        ASSERT_TRUE(kept.contains(row_id));
        EXPECT_EQ(kept[row_id].turkish(), QString::fromUtf8(c.want));
        if (!*c.rarity) {
            const QByteArray key(c.id);
            const bj::object def = item_definition_or_empty(std::string_view(key.constData(), std::size_t(key.size())));
            EXPECT_EQ(kept[row_id].turkish(), drop_rarity(row_id, def, row_id).turkish()) << "as the drop row";
        }
    }
    set_item_definition_source({});
}

TEST_F(Looting, WalksToTheNearestAtMostOncePerSecondAndNotWhileFighting) {
    drop(700, 8.0);
    drop(701, -8.0);  // same distance, later in the table
    pass();
    auto moves = frames_of_type(h.sent(), "move.click");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_GT(json::to_float(*json::get(moves[0].data, "x")), CX);
    advance(0.5);
    pass();
    EXPECT_TRUE(frames_of_type(h.sent(), "move.click").empty());
    advance(0.6);
    engine->current_target_id = 42;
    drop(702, 1.0);
    pass();
    const auto sent = h.sent();
    EXPECT_TRUE(frames_of_type(sent, "move.click").empty());
    EXPECT_EQ(frames_of_type(sent, "loot.pickup").size(), 1u);  // within reach still asked
}

TEST_F(Looting, WithTheReturnBoxOnALootWalkEndsWithinTheCentreSlack) {
    // (drop east of the centre, character's offset, walk end east of the
    // centre or none; box on unless said)
    struct Case {
        const char* name;
        double drop_dx;
        double at_dx;
        std::optional<double> walk_end;
        bool box = true;
    } cases[] = {
        {"inside the slack: to the drop", 4.4, -2.0, 4.4},
        {"reachable from the slack: to its edge", 7.0, 0.0, CENTRE_SLACK_M - 0.5},
        {"the farthest so reachable", 8.0, 0.0, CENTRE_SLACK_M - 0.5},
        {"beyond: not walked to", 8.1, 0.0, std::nullopt},
        {"beyond, the character out there too", 12.0, 20.0, std::nullopt},
        {"box off: to the drop", 12.0, 0.0, 12.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        training.values.chk_return_to_center = c.box;
        ws().entities.clear();
        engine->_last_loot_walk_ts = 0.0;
        engine->_last_walk_pos.reset();
        place(c.at_dx, 0.0);
        drop(900, c.drop_dx);
        pass();
        const auto moves = frames_of_type(h.sent(), "move.click");
        ASSERT_EQ(moves.size(), c.walk_end ? 1u : 0u);
        if (c.walk_end) {
            EXPECT_NEAR(json::to_float(*json::get(moves[0].data, "x")), CX + *c.walk_end, 0.02);
            EXPECT_NEAR(json::to_float(*json::get(moves[0].data, "z")), CZ, 0.02);
        }
    }
}

TEST_F(Looting, ThreeUngrantedRequestsLeaveTheDropAloneForAMinute) {
    drop(950, 2.0, 0.0, "Kurt Dişi");
    // Passes 0.125 s apart (a step the clock adds exactly).
    const auto tick_for = [&](double seconds) {
        std::vector<qint64> asked;
        for (double t = 0.0; t < seconds; t += 0.125) {
            pass();
            for (qint64 id : pickups()) asked.push_back(id);
            advance(0.125);
        }
        return asked;
    };
    // 950 within reach: asked at 0, 1.5 and 3.0 s; at 4.5 s the third went
    // ungranted too.
    EXPECT_EQ(tick_for(4.6), (std::vector<qint64>{950, 950, 950}));
    const auto skipped = take_lines();
    ASSERT_EQ(skipped, std::vector<QString>{QStringLiteral(
                           "[-] Yerdeki eşya alınamadı, 60 sn atlanıyor (3 istek reddedildi ya da yanıtsız kaldı): "
                           "Kurt Dişi")});
    EXPECT_EQ(orvex::tr(skipped.front(), QStringLiteral("en")),
              QStringLiteral("[-] The item on the ground could not be picked up, skipped for 60 s (3 requests refused or "
                             "unanswered): Kurt Dişi"));
    EXPECT_EQ(drops.size(), 1u);
    // Left alone for the minute: no request, no line.
    EXPECT_TRUE(tick_for(59.8).empty());
    EXPECT_TRUE(take_lines().empty());
    // Then asked again, with a fresh count.
    EXPECT_EQ(tick_for(4.7), (std::vector<qint64>{950, 950, 950}));
    EXPECT_EQ(take_lines().size(), 1u);
}

TEST_F(Looting, RefusedDropsOtherKindsAndNoLootTab) {
    drop(800, 1.0);
    loot_fake.refused.insert(800);
    mob(801, 1.0);  // a monster
    pass();
    EXPECT_TRUE(h.sent().empty());
    EXPECT_TRUE(drops.empty());
    EngineInputs in = inputs();
    in.page_loot = nullptr;
    engine->attach_ui(in);
    loot_fake.refused.clear();
    loot_fake.values.chk_sell_junk = true;
    bag(R"({"20":{"itemId":"junk","qty":1}})");
    pass();
    EXPECT_TRUE(h.sent().empty());
}

// Drop ids are the session's: after a reconnect a drop under an id the last
// session logged is another drop, logged and picked up at once (not after
// the repeat interval).
TEST_F(Looting, ANewSessionsDropUnderAUsedIdIsAnotherDrop) {
    drop(800, 2.0, 0.0, "Kılıç");
    pass();
    EXPECT_EQ(pickups(), std::vector<qint64>{800});
    ws().entities.clear();
    ASSERT_TRUE(h.connect());
    advance(1.3);  // past the client's own pick-up gap, within the engine's repeat interval
    drop(800, 2.0, 0.0, "Kalkan");
    pass();
    EXPECT_EQ(pickups(), std::vector<qint64>{800});
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[1][0], "Kalkan");
    // In the same session the drop log keeps one entry per drop.
    advance(1.6);
    pass();
    EXPECT_EQ(pickups(), std::vector<qint64>{800});
    EXPECT_EQ(drops.size(), 2u);
}

TEST_F(Looting, BookkeepingIsPrunedPastItsBound) {
    for (qint64 id = 1; id <= 300; ++id) {
        engine->_loot_attempted.insert(id, now() - 5.0);
        engine->_drop_logged_ids.insert(id);
    }
    drop(5, 1.0);  // still in the table
    pass();
    EXPECT_EQ(engine->_loot_attempted.size(), 1);
    EXPECT_TRUE(engine->_drop_logged_ids.contains(5));
    EXPECT_EQ(engine->_drop_logged_ids.size(), 1);
}

// ---- Bag rules ------------------------------------------------------------------

class BagRules : public Looting {
protected:
    BagRules() {
        loot_fake.values.chk_sell_junk = true;
        loot_fake.rules.insert(QStringLiteral("junk"), LootRule{true, true, false, true});
        loot_fake.rules.insert(QStringLiteral("gem"), LootRule{true, true, true, false});
        loot_fake.rules.insert(QStringLiteral("both"), LootRule{true, true, true, true});
        protect.values.spn_hp_slot = 3;
    }
    void rules() { engine->_process_inventory_loot_rules(now(), ws().stats); }
    // (slot, qty, item id, plus) of the sales sent since the last call.
    std::vector<std::tuple<qint64, qint64, QString, qint64>> sales() {
        std::vector<std::tuple<qint64, qint64, QString, qint64>> out;
        for (const auto& f : frames_of_type(h.sent(), "inv.sell")) {
            const bj::value& d = f.data;
            out.emplace_back(json::to_int(*json::get(d, "bagSlot")), json::to_int(*json::get(d, "qty")),
                             qtext_of(json::get(d, "itemId")), json::to_int(json::get(d, "plus"), 0));
        }
        return out;
    }
};

TEST_F(BagRules, PassGapAndSlotGapInBagOrder) {
    bag(R"({"20":{"itemId":"junk","qty":2},"21":{"itemId":"junk","count":5}})");
    rules();
    ASSERT_EQ(sales().size(), 1u);
    ASSERT_EQ(engine->_inv_rule_asked.size(), 1u);
    EXPECT_EQ(engine->_inv_rule_asked[0].first.slot, 20);
    EXPECT_EQ(engine->_inv_rule_asked[0].second, now());
    advance(1.2);
    rules();
    EXPECT_TRUE(sales().empty());
    advance(0.2);
    rules();
    const auto s = sales();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(std::get<0>(s[0]), 21);
    EXPECT_EQ(std::get<1>(s[0]), 5);
    // Slot 20 still holds its item, but waits out its 6 s.
    advance(1.4);
    rules();
    EXPECT_TRUE(sales().empty());
    advance(3.5);
    rules();
    EXPECT_EQ(sales().size(), 1u);
}

// A pack between two passes moves the piece asked for and puts another
// into its slot: the moved piece is not asked for again within its gap, the
// one now in the old slot is sold at the next pass.
TEST_F(BagRules, TheGapFollowsThePieceThroughAPack) {
    bag(R"({"20":{"itemId":"junk","plus":3},"21":{"itemId":"junk","qty":4}})");
    rules();
    auto s = sales();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(std::get<0>(s[0]), 20);
    bag(R"({"20":{"itemId":"junk","qty":4},"22":{"itemId":"junk","plus":3}})");
    advance(1.4);
    rules();
    s = sales();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(std::get<0>(s[0]), 20);
    EXPECT_EQ(std::get<1>(s[0]), 4);
    advance(1.4);
    rules();
    EXPECT_TRUE(sales().empty());  // the +3 at 22 waits out its gap
    advance(3.3);
    rules();
    s = sales();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(std::get<0>(s[0]), 22);
    EXPECT_EQ(std::get<3>(s[0]), 3);
}

TEST_F(BagRules, QuantitiesNamesAndKeys) {
    struct Case {
        const char* bag;
        qint64 slot, qty;
        const char* id;
    } cases[] = {
        {R"({"12":{"itemId":"junk","qty":0}})", 12, 1, "junk"},
        {R"({"12":{"itemId":"junk"}})", 12, 1, "junk"},
        {R"({"12":{"itemId":"junk","count":5}})", 12, 5, "junk"},
        {R"({"x":{"itemId":"junk"},"13":{"itemId":"junk","amount":"4"}})", 13, 4, "junk"},
        // List shape: by position.
        {R"([{"itemId":"gem"},{"id":"junk","qty":7}])", 1, 7, "junk"},
        // Only a name: the rule by the name, the sale without an id.
        {R"({"14":{"name":"junk"}})", 14, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bag);
        engine->_last_inv_rule_ts = 0.0;
        engine->_inv_rule_asked.clear();
        bag(c.bag);
        rules();
        const auto s = sales();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(std::get<0>(s[0]), c.slot);
        EXPECT_EQ(std::get<1>(s[0]), c.qty);
        EXPECT_EQ(std::get<2>(s[0]), QString::fromLatin1(c.id));
    }
}

TEST_F(BagRules, ProtectedSealedUnreadableAndSwitches) {
    // The HP slot is never sold; a sealed item is neither sold nor stored;
    // an unreadable quantity skips its item (reported once) and the pass
    // goes on to the next.
    bag(R"({"3":{"itemId":"junk"},"4":{"itemId":"junk","seal":"sun"},"5":{"itemId":"junk","qty":"lots"},
            "6":{"itemId":"junk","plus":"x"},"7":{"itemId":"junk","plus":2}})");
    rules();
    const auto s = sales();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(std::get<0>(s[0]), 7);
    EXPECT_EQ(std::get<3>(s[0]), 2);
    EXPECT_EQ(std::count_if(h.logs.begin(), h.logs.end(), [](const QString& l) { return l.contains("sayı değil"); }),
              1);
    // Both switches off: nothing, and no rule is even asked.
    loot_fake.values.chk_sell_junk = false;
    loot_fake.rule_asks.clear();
    advance(10.0);
    rules();
    EXPECT_TRUE(h.sent().empty());
    EXPECT_TRUE(loot_fake.rule_asks.empty());
}

TEST_F(BagRules, StoresOnlyAtAKeeperAndSellingWins) {
    loot_fake.values.chk_sell_junk = false;
    loot_fake.values.chk_auto_bank = true;
    bag(R"({"30":{"itemId":"gem","qty":3}})");
    rules();  // far from every storage keeper
    EXPECT_TRUE(h.sent().empty());
    const auto keeper = ws().get_nearest_storage_npc();
    ws().stats.position = {keeper.x, 0.0, keeper.z};
    h.fake_pauses();
    rules();
    ASSERT_TRUE(h.tasks_done());
    const auto sent = h.sent();
    EXPECT_FALSE(frames_of_type(sent, "exch.open").empty());
    EXPECT_TRUE(frames_of_type(sent, "move.click").empty());  // never walks
    ASSERT_EQ(engine->_inv_rule_asked.size(), 1u);
    EXPECT_EQ(engine->_inv_rule_asked[0].first.slot, 30);
    // Ruled both ways with both switches on: sold, not stored.
    loot_fake.values.chk_sell_junk = true;
    engine->_last_inv_rule_ts = 0.0;
    bag(R"({"31":{"itemId":"both"}})");
    rules();
    const auto sent2 = h.sent();
    EXPECT_EQ(frames_of_type(sent2, "inv.sell").size(), 1u);
    EXPECT_TRUE(frames_of_type(sent2, "exch.open").empty());
}

}  // namespace
}  // namespace orvex::test
