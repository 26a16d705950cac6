/*
 * Follows potions from a bag record to a frame: a record is classified into a kind, a bag scan
 * gathers the kinds into lists, and the automatic check picks slots from the bag and sends
 * "inv.use". The scan remembers a record's kind, so the tests change records and definitions under
 * it and expect a fresh answer. The last part does the same for free stat points, which are split
 * by mode and sent once until something changes or time passes. Cooldowns run on `h.clock`. Item
 * definitions are shared between tests, so a test that replaces them has to put them back.
 */
#include <gtest/gtest.h>

#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "core/client/item_definitions.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using json::parse;
using test::js;

// Gives the kind and the display name. An empty kind with a name is an item that is no potion;
// both empty means the record is not usable at all.
std::pair<QString, SourceText> classify(const char* rec) { return VavUvoWsClient::classify_potion(parse(rec)); }

TEST(PotionClassify, KindsAndDisplayNames) {
    // Restoring both HP and MP outweighs the group, so "hp_def_both" is "vigor" and not "hp". The
    // group is compared after trimming and without case ("HP "), and restore values that are no
    // numbers count for nothing.
    test::ScopedItemDefinitions defs(R"({
        "hp_def_both": {"cooldownGroup": "hp", "restoreHp": 100, "restoreMp": 50},
        "plain_mp": {"name": "Blue Thing", "restoreMp": 30},
        "herb_05": {"name": "Strong Herb", "cooldownGroup": "HP "},
        "bad_restore": {"restoreHp": "lots", "restoreMp": "x"}
    })");
    struct Case {
        const char* rec;
        const char* kind;
        const char* name;
        const char* english = nullptr;  // when not the same as `name`
    };
    // A missing count passes, while 0 or an unreadable one drops the record; "2" as text is read.
    // The shown name is the record's own, then the definition's, then the id, and at last a
    // generic one. "item_etc_plain_mp" finds the definition "plain_mp", and a pet item stays a pet
    // kind even with "hp" in its id.
    const Case cases[] = {
        {R"({"count": 3, "name": "Hızlı Koşma İksiri"})", "speed", "Hızlı Koşma İksiri"},
        {R"({"count": 1, "name": "Simya İksiri"})", "", "Simya İksiri"},
        {R"({"count": 0, "name": "HP Potion", "itemId": "hp_potion_01"})", "", ""},
        {R"({"name": "HP Potion"})", "hp", "HP Potion"},
        {R"({"itemId": "cos_hp_potion_01"})", "pet_hp", "cos_hp_potion_01"},
        {R"({"itemId": "hp_def_both"})", "vigor", "hp_def_both"},
        {R"({"itemId": "item_etc_plain_mp"})", "mp", "Blue Thing"},
        {R"({"itemId": "herb_05"})", "hp", "Strong Herb"},
        {R"({"id": 777})", "", "Eşya #777", "Item #777"},
        {R"({"name": "Şifalı hap"})", "pill", "Şifalı hap"},
        {R"({"itemId": "pet_food_box"})", "pet_feed", "pet_food_box"},
        {R"({"code": "item_hgp_1"})", "pet_feed", "item_hgp_1"},
        {R"({"itemId": "cos_cure_all"})", "pet_cure", "cos_cure_all"},
        {R"({"itemId": "scroll_return_01", "qty": "2"})", "return", "scroll_return_01"},
        {R"({"itemId": "potion_x", "count": "lots"})", "", ""},
        {R"({"itemId": "bad_restore", "name": "MP iksiri"})", "mp", "MP iksiri"},
        {R"({"title": "Vigor Grain", "restoreHpPct": 5, "restoreMpPct": 5})", "vigor", "İksir", "Potion"},
        {R"("text")", "", ""},
    };
    for (const auto& c : cases) {
        const auto [kind, name] = classify(c.rec);
        EXPECT_EQ(kind, QString::fromUtf8(c.kind)) << c.rec;
        EXPECT_EQ(name.turkish(), QString::fromUtf8(c.name)) << c.rec;
        // Our own names follow the language; the server's show as given.
        EXPECT_EQ(render(name, QStringLiteral("en")), QString::fromUtf8(c.english ? c.english : c.name)) << c.rec;
    }
}

TEST(PotionClassify, TextFoldingAndTiers) {
    // Plain Unicode lower-casing turns "İ" into an i with a combining dot, which would not equal
    // the i of "istanbul"; the folding has to yield bare ASCII letters.
    EXPECT_EQ(VavUvoWsClient::_normalize_pot_text(QStringLiteral("  İSTANBUL Şeker ĞÜÖÇ ")), QStringLiteral("istanbul seker guoc"));
    EXPECT_EQ(VavUvoWsClient::_normalize_pot_text(QString()), QString());
    // The rank is the number in the id, read as decimal despite a leading zero. An id without
    // digits ranks 0, below the numbered ones.
    EXPECT_EQ(VavUvoWsClient::_potion_tier_rank(QStringLiteral("hp_potion_05")), 5);
    EXPECT_EQ(VavUvoWsClient::_potion_tier_rank(QStringLiteral("hp_potion_10")), 10);
    EXPECT_EQ(VavUvoWsClient::_potion_tier_rank(QStringLiteral("1234")), 1234);
    EXPECT_EQ(VavUvoWsClient::_potion_tier_rank(QStringLiteral("potion")), 0);
    EXPECT_EQ(VavUvoWsClient::_potion_tier_rank(QString()), 0);
}

TEST(PotionBag, TableSlotsAndOrder) {
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    // A numeric key wins over the "slot" field, so the first record is at 7 and not 3. "x" is no
    // number, so its field gives 2; "y" has neither and is left out. The bad count and the plain
    // text are dropped too.
    ws.inventory["bag"] = parse(R"({"7": {"itemId": "hp_potion_01", "slot": 3},
                                   "x": {"itemId": "mp_potion_01", "slot": 2},
                                   "y": {"itemId": "mp_potion_02", "slot": "a"},
                                   "1": {"itemId": "hp_potion_02", "count": "bad"},
                                   "0": "junk"})");
    auto t = ws.get_potions_in_bag();
    ASSERT_EQ(t.find(u"hp")->size(), 1u);
    EXPECT_EQ(t.find(u"hp")->at(0), (PotionEntry{7, QStringLiteral("hp_potion_01"), QStringLiteral("hp_potion_01"), 1}));
    ASSERT_EQ(t.find(u"mp")->size(), 1u);
    EXPECT_EQ(t.find(u"mp")->at(0).slot, 2);
    // An unknown kind gives a null pointer, whereas a known kind with nothing in the bag gives an
    // empty list. Callers with a kind from elsewhere must check.
    EXPECT_EQ(t.find(u"nope"), nullptr);

    // With an empty "bag" the scan falls back to "items". The first entry has no slot and takes
    // its index 0, the second names 0 itself, so the two tie.
    ws.inventory["bag"] = bj::object();
    ws.inventory["items"] = parse(R"([{"itemId": "hp_potion_01"}, {"itemId": "hp_potion_02", "bagSlot": 0}])");
    t = ws.get_potions_in_bag();
    ASSERT_EQ(t.find(u"hp")->size(), 2u);
    EXPECT_EQ(t.find(u"hp")->at(0).slot, 0);  // listed on its index; ties keep bag order
    EXPECT_EQ(t.find(u"hp")->at(0).itemId, QStringLiteral("hp_potion_01"));
    EXPECT_EQ(t.find(u"hp")->at(1).itemId, QStringLiteral("hp_potion_02"));
}

TEST(PotionBag, RememberedKindsFollowTheItemDefinitions) {
    // A bag scan remembers each record's kind; a change of definitions
    // must not leave the old answer in place.
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    ws.inventory["bag"] = parse(R"({"4": {"itemId": "item_4711", "count": 2}})");
    // Builds a source that knows one item. Neither its id nor the name "Flask" hints at a potion,
    // so the group alone decides the kind.
    const auto as = [](const char* group) {
        return [group](std::string_view key) -> std::optional<bj::object> {
            if (key != "item_4711") return std::nullopt;
            return bj::object{{"name", "Flask"}, {"cooldownGroup", group}};
        };
    };
    set_item_definition_source(as("hp"));
    EXPECT_EQ(ws.get_potions_in_bag().find(u"hp")->size(), 1u);
    EXPECT_EQ(ws.get_potions_in_bag().find(u"hp")->size(), 1u);  // served again from memory
    // The bag has not been touched, so the remembered kind can become outdated through the
    // definitions alone.
    set_item_definition_source(as("mp"));
    EXPECT_TRUE(ws.get_potions_in_bag().find(u"hp")->empty());
    EXPECT_EQ(ws.get_potions_in_bag().find(u"mp")->size(), 1u);
    // The source is global; left in place, it would answer for later tests as well.
    set_item_definition_source({});
}

TEST(PotionBag, RememberedKindsFollowEveryFieldTheyDependOn) {
    // The scan remembers a class per record; a record changed in place in
    // any field the class reads must be classified again, and a change of
    // count alone must not lose the class.
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    // Nothing in this record points to a kind, so whatever kind appears below comes from the one
    // field added to it.
    const bj::value base = parse(R"({"count": 2, "dur": 5})");
    ws.inventory["bag"] = bj::object{{"1", base}};
    ASSERT_EQ(ws.get_potions_in_bag().lists, PotionTable().lists);
    const std::pair<const char*, bj::value> fields[] = {
        {"itemDefId", "mp_potion_01"}, {"defId", "mp_potion_01"}, {"code", "mp_potion_01"}, {"key", "mp_potion_01"},
        {"itemId", "mp_potion_01"}, {"item_id", "mp_potion_01"}, {"id", "mp_potion_01"}, {"tid", "mp_potion_01"},
        {"name", "MP Potion"}, {"clean_name", "MP Potion"}, {"title", "MP Potion"}, {"cooldownGroup", "vigor"},
        {"type", "pill"}, {"restoreHp", 10}, {"restoreMp", 10}, {"restoreHpPct", 5}, {"restoreMpPct", 5},
    };
    for (const auto& [field, value] : fields) {
        bj::value rec = base;
        rec.as_object()[field] = value;
        // Overwrites the record in its old place in the bag, so a memory that went by key or place
        // alone would return the earlier class.
        json::assign(ws.inventory["bag"].as_object()["1"], rec);
        const auto [kind, name] = VavUvoWsClient::classify_potion(rec);
        // Guards the lookups below: an empty kind would make the test prove nothing.
        ASSERT_FALSE(kind.isEmpty()) << field;
        const auto table = ws.get_potions_in_bag();
        ASSERT_EQ(table.find(kind)->size(), 1u) << field;
        EXPECT_EQ(table.find(kind)->at(0).name, name.turkish()) << field;

        // The count must come from the record and not from memory, while the kind stays the same.
        rec.as_object()["count"] = 7;
        json::assign(ws.inventory["bag"].as_object()["1"], rec);
        ASSERT_EQ(ws.get_potions_in_bag().find(kind)->size(), 1u) << field;
        EXPECT_EQ(ws.get_potions_in_bag().find(kind)->at(0).count, 7) << field;

        // Taking the field away matters as much as adding it: the class has to disappear again.
        json::assign(ws.inventory["bag"].as_object()["1"], base);
        EXPECT_EQ(ws.get_potions_in_bag().lists, PotionTable().lists) << field;
    }
}

TEST(PotionBag, BestSlot) {
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    ws.inventory["bag"] = parse(R"({"3": {"itemId": "hp_potion_02"}, "9": {"itemId": "hp_potion_05"},
                                   "4": {"itemId": "hp_grain_01"}, "12": {"itemId": "hp_potion_05"},
                                   "20": {"itemId": "pill_x", "name": "Universal Pill"}})");
    const QString hp = QStringLiteral("hp");
    // Slots 9 and 12 both hold rank 5, and the lower slot wins.
    EXPECT_EQ(ws.find_best_potion_slot(hp), 9);
    // A preferred slot with a fitting item beats a higher rank elsewhere. Slot 5 is empty, so that
    // call falls back to the best, 9.
    EXPECT_EQ(ws.find_best_potion_slot(hp, 3), 3);
    EXPECT_EQ(ws.find_best_potion_slot(hp, 5), 9);
    // The third argument has three states: true takes grains, false excludes them, and an empty
    // one does not filter. With false the preferred slot 4 is a grain and is passed over for 9.
    EXPECT_EQ(ws.find_best_potion_slot(hp, -1, true), 4);
    EXPECT_EQ(ws.find_best_potion_slot(hp, 4, false), 9);
    EXPECT_EQ(ws.find_best_potion_slot(QStringLiteral("mp"), -1, true), std::nullopt);
    // The name filter is trimmed before the search, so the spaces around "Universal" do no harm;
    // without a match there is no slot, not some other pill.
    EXPECT_EQ(ws.find_best_potion_slot(QStringLiteral("pill"), -1, {}, QStringLiteral("  Universal ")), 20);
    EXPECT_EQ(ws.find_best_potion_slot(QStringLiteral("pill"), -1, {}, QStringLiteral("purification")), std::nullopt);
    EXPECT_EQ(ws.find_best_potion_slot(QStringLiteral("elixir")), std::nullopt);

    ws.hp_pot_slot = 1;
    ws.mp_pot_slot = 2;
    ws.inventory["bag"] = parse(R"({"4": {"itemId": "hp_grain_01"}, "6": {"itemId": "mp_potion_01"}})");
    // A kind with no potion keeps its old setting, so `hp_pot_slot` stays 1 although that slot is
    // empty.
    ws._auto_detect_pot_slots(ws.inventory["bag"]);
    EXPECT_EQ(ws.hp_pot_slot, 1);  // grains do not count
    EXPECT_EQ(ws.mp_pot_slot, 6);
}

// ---- Automatic use ----------------------------------------------------------------

class AutoPot : public ::testing::Test {
protected:
    // Starts with a full character, so no rule fires until a test lowers something, and with a
    // candidate in the bag for each rule under test. Without a connection the checks would send
    // nothing, hence the assertion.
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        auto& s = h.ws->stats;
        s.max_hp = 1000;
        s.max_mp = 1000;
        s.report_hp(1000);
        s.current_mp = 1000;
        h.ws->inventory["bag"] = parse(R"({"1": {"itemId": "hp_potion_03"}, "2": {"itemId": "mp_potion_03"},
            "3": {"itemId": "hp_grain_01"}, "4": {"itemId": "mp_grain_01"}, "5": {"itemId": "vigor_potion_01"},
            "6": {"itemId": "vigor_grain_01"}, "7": {"itemId": "pill_universal"}, "8": {"itemId": "pill_purification"}})");
    }
    // Works in percent because the maximum is 1000: 39 becomes 390. A test that changes `max_hp`
    // has to report absolute values instead.
    void hp(double pct) { h.ws->stats.report_hp(qint64(pct * 10)); }
    void mp(double pct) { h.ws->stats.current_mp = qint64(pct * 10); }
    // The bag slots of the "inv.use" frames sent by one check.
    std::vector<int> run() {
        // `sent()` empties the harness, so the slots returned belong to this one check, in the
        // order of the rules.
        h.ws->_check_auto_pot();
        std::vector<int> slots;
        for (const auto& f : h.sent()) {
            EXPECT_EQ(f.type, QStringLiteral("inv.use"));
            EXPECT_EQ(f.data.at("slot"), f.data.at("bagSlot"));
            slots.push_back(int(f.data.at("slot").as_int64()));
        }
        return slots;
    }
    // A new fixture is built for each test, so cooldowns and logs do not carry over.
    test::ActionHarness h;
};

TEST_F(AutoPot, HpThresholdIsStrict) {
    // With a maximum of 2000, 1390 is 69.5 %. The rule compares that exact value with 70, while
    // the log rounds it and shows %70.
    h.ws->stats.max_hp = 2000;
    h.ws->stats.report_hp(1390);  // 69.5 %
    EXPECT_EQ(run(), std::vector<int>{1});
    EXPECT_EQ(h.ws->hp_pot_slot, 1);
    ASSERT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[💊 HP Pot] Slot 1 kullanıldı! HP: %70 (Eşik: %70)")});
    // Moves past the cooldown, so the threshold alone can hold back the next drink.
    h.clock += 5;
    h.ws->stats.report_hp(1400);  // exactly 70 %
    EXPECT_TRUE(run().empty());
}

TEST_F(AutoPot, CooldownsAndServerReadyTimes) {
    hp(50);
    EXPECT_EQ(run(), std::vector<int>{1});
    h.clock += 0.9;
    EXPECT_TRUE(run().empty());  // pot_cooldown 1.0
    // Now exactly 1.0 s after the last drink, which is enough: the limit itself counts as elapsed.
    h.clock += 0.1;
    EXPECT_EQ(run(), std::vector<int>{1});
    h.ws->pot_cooldown = 0.2;  // never below 0.5
    h.clock += 0.4;
    EXPECT_TRUE(run().empty());
    h.clock += 0.1;
    EXPECT_EQ(run(), std::vector<int>{1});
    // Zero is read as not set and gives 1.0, not the lower limit of 0.5 that applied to 0.2.
    h.ws->pot_cooldown = 0.0;  // counts as 1.0
    h.clock += 0.9;
    EXPECT_TRUE(run().empty());
    h.clock += 0.1;
    // The client's own cooldown is over at this moment, so the server's ready time is what holds
    // HP back. MP has its own entry and goes on.
    h.ws->_potion_ready_at.set(QStringLiteral("hp"), h.clock + 10, h.clock);
    mp(10);
    EXPECT_EQ(run(), std::vector<int>{2});  // MP still served
    h.clock += 10;
    mp(100);
    EXPECT_EQ(run(), std::vector<int>{1});
}

TEST_F(AutoPot, RuleOrderAndFamilies) {
    h.ws->hp_grain_enabled = true;
    h.ws->mp_grain_enabled = true;
    h.ws->active_statuses.clear();
    hp(40);
    mp(20);
    // The statuses the pill rule looks at are those in `stats`; the list cleared above is another
    // one.
    h.ws->stats.active_statuses.push_back("poison");
    // HP grain, then the HP potion finds its family busy; MP grain; pill.
    EXPECT_EQ(run(), (std::vector<int>{3, 4, 8}));
    const auto logs = h.take_logs();
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0], QStringLiteral("[💊 HP Grain] Slot 3 kullanıldı! HP:%40"));
    EXPECT_EQ(logs[1], QStringLiteral("[💊 MP Grain] Slot 4 kullanıldı! MP:%20"));
    EXPECT_EQ(logs[2], QStringLiteral("[🧪 Purification Pill] Slot 8 kullanıldı (Anormal durum temizlendi)!"));
    h.clock += 1.0;
    EXPECT_EQ(run(), (std::vector<int>{3, 4}));  // grains again; the pill waits 1.5 s
    h.clock += 0.6;
    h.ws->purif_pill_enabled = false;
    // 1.6 s after the pill its wait of 1.5 s is over, while the grains were used 0.6 s ago and are
    // still held back by their 1.0 s.
    EXPECT_EQ(run(), std::vector<int>{7});
    h.clock += 2;
    h.ws->cure_pill_enabled = false;
    h.ws->hp_grain_enabled = h.ws->mp_grain_enabled = false;
    hp(100);
    mp(100);
    // With both pill rules off the time must stay as it was. The 2 s step rules out the cooldown
    // as the reason for the silence.
    const double before = h.ws->_last_char_pill_time;
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(h.ws->_last_char_pill_time, before);
}

TEST_F(AutoPot, VigorEndsTheRun) {
    h.ws->vigor_grain_enabled = true;
    // A threshold of 0 would switch the rule off in effect; it is replaced by 40, so MP at 39 is
    // just low enough.
    h.ws->vigor_grain_threshold = 0;  // counts as 40
    h.ws->stats.active_statuses.push_back("poison");
    // Without a maximum there is no HP percentage, so 0 HP does not count as dead here, and the
    // log shows %0.
    h.ws->stats.max_hp = 0;            // HP side off
    h.ws->stats.report_hp(0);
    mp(39);
    // The poison would earn a pill, yet nothing follows the grain: a vigor item serves both sides
    // and the check returns after it.
    EXPECT_EQ(run(), std::vector<int>{6});
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[⚡ Vigor Grain] Slot 6 kullanıldı! HP:%0 MP:%39")});
    h.clock += 2;
    h.ws->vigor_grain_enabled = false;
    h.ws->stats.max_hp = 1000;
    hp(30);  // below vigor_pot_threshold 35
    // HP at 30 is also far below the 70 of the HP potion, but slot 1 is not used in the same
    // check.
    EXPECT_EQ(run(), std::vector<int>{5});
}

TEST_F(AutoPot, NoPotionWarningEveryFifteenSeconds) {
    h.ws->inventory["bag"] = bj::object();
    hp(10);
    mp(10);
    // Checks run at 0, 10 and 16 s. The second falls inside the 15 s and stays silent, the third
    // is past it, so there are two lines; the missing MP potion adds none.
    run();
    h.clock += 10;
    run();
    h.clock += 6;
    run();
    const auto logs = h.take_logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], QStringLiteral("[⚠️ UYARI] Çantada HP İksiri KALMADI! Koruma kuralları devrede..."));
    h.clock += 20;
    // 20 s have passed, so the warning would be due again and it is the switch that silences it.
    h.ws->return_on_no_pot = false;
    run();
    EXPECT_TRUE(h.take_logs().empty());
}

TEST_F(AutoPot, DeadCharacterDrinksNothing) {
    // 0 HP with a known maximum means dead. That stops the MP side too, although 5 % would
    // otherwise call for a potion.
    h.ws->stats.report_hp(0);
    mp(5);
    EXPECT_TRUE(run().empty());
    EXPECT_TRUE(h.take_logs().empty());
}

TEST(AutoPotOffline, NothingUsedOrLoggedWithoutAConnection) {
    test::ActionHarness h(false);
    h.ws->stats.report_hp(1);
    h.ws->stats.max_hp = 100;
    h.ws->inventory["bag"] = parse(R"({"1": {"itemId": "hp_potion_01"}})");
    h.ws->_check_auto_pot();
    // A drink that was not sent must not start the cooldown, or the first one after connecting
    // would come late.
    EXPECT_EQ(h.ws->_last_hp_pot_time, 0.0);
    EXPECT_TRUE(h.take_logs().empty());
}

// ---- Automatic stat distribution --------------------------------------------------------

TEST(AutoStat, SplitsByMode) {
    struct Case {
        const char* mode;
        int points;
        int str;
        int intel;
    };
    // The favoured stat gets its share rounded up and the other gets the rest, so no point is
    // lost: 2:1 of 7 is 4.67, so 5 and 2; 2:1 of 2 is 1.33, so 2 and 0. An even split gives the
    // odd point to STR. Modes match by exact text, so "full str" does nothing, just as "Manuel".
    const Case cases[] = {
        {"Full STR", 7, 7, 0},        {"Full INT", 7, 0, 7},         {"1:1 Hibrit", 7, 4, 3},
        {"2:1 Hibrit (STR)", 7, 5, 2}, {"1:2 Hibrit (INT)", 7, 2, 5}, {"1:1 Hibrit", 1, 1, 0},
        {"2:1 Hibrit (STR)", 1, 1, 0}, {"1:2 Hibrit (INT)", 1, 0, 1}, {"2:1 Hibrit (STR)", 2, 2, 0},
        {"1:2 Hibrit (INT)", 2, 0, 2}, {"Manuel", 7, 0, 0},           {"full str", 7, 0, 0},
        {"Full STR", 0, 0, 0},         {"Full STR", -3, 0, 0},
    };
    test::ActionHarness h;
    for (const auto& c : cases) {
        h.ws->auto_stat_enabled = true;
        h.ws->auto_stat_mode = QString::fromUtf8(c.mode);
        h.ws->stats.stat_points = c.points;
        // The cases share one client, and two neighbours ask for the same +1 STR. Without this
        // step the second would be held back as a repeat.
        h.clock += 10;
        h.ws->_check_auto_stat();
        const auto f = h.sent();
        if (c.str == 0 && c.intel == 0) {
            EXPECT_TRUE(f.empty()) << c.mode << " " << c.points;
            continue;
        }
        ASSERT_EQ(f.size(), 1u) << c.mode;
        // Both keys are sent even when one share is 0.
        EXPECT_EQ(f[0].type, QStringLiteral("stats.allocate"));
        EXPECT_EQ(f[0].data, (bj::value(bj::object{{"str", c.str}, {"int", c.intel}}))) << c.mode << " " << c.points;
    }
    h.ws->auto_stat_enabled = false;
    h.ws->auto_stat_mode = QStringLiteral("Full INT");
    h.ws->stats.stat_points = 10;
    h.ws->_check_auto_stat();
    EXPECT_TRUE(h.sent().empty());
}

TEST(AutoStat, SameAllocationNotResentWhilePending) {
    test::ActionHarness h;
    h.ws->auto_stat_enabled = true;
    h.ws->auto_stat_mode = QStringLiteral("Full STR");
    h.ws->stats.stat_points = 3;
    h.ws->_check_auto_stat();
    h.ws->_check_auto_stat();  // the server has not answered yet
    EXPECT_EQ(h.sent().size(), 1u);
    // The repeated check adds no log line either, so a slow answer does not fill the log.
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[*] Otomatik Stat Dağıtılıyor (Full STR): +3 STR, +0 INT")});
    h.ws->stats.stat_points = 6;  // a level-up meanwhile: a new split goes out
    h.ws->_check_auto_stat();
    // Six points give +6 STR, which differs from the pending +3, so it goes out without waiting.
    EXPECT_EQ(h.sent().size(), 1u);
    h.clock += 5;  // unanswered for long: asked again
    h.ws->_check_auto_stat();
    // The same +6 is sent again after 5 s, so a lost request does not leave the points unspent.
    EXPECT_EQ(h.sent().size(), 1u);
}

}  // namespace
}  // namespace orvex
