/*
 * Runs the engine's protection step, which uses potions, grains, pills, pet cures and scrolls from
 * the bag, against a faked bag, vitals and clock. Most tests set a state, call pass() and compare
 * the bag slots named in the frames that went out, then move the clock to just before and exactly
 * onto a deadline. The time stamps carry over from pass to pass, some on the engine and some on
 * the client object, so a test clears a stamp or advances past it before it expects another use.
 * The last test builds its own client to drive wall and monotonic time apart.
 */
#include <gtest/gtest.h>

#include "core/client/item_definitions.h"
#include "core/json/json_read.h"
#include "tests/bot/engine_fixture.h"
#include "tests/test_support.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

// Each potion or grain has its own slot, so a slot number alone tells which rule fired: 0 and 2
// for HP, 1 and 3 for MP, 4 and 5 for vigour.
constexpr const char* kPotionBag = R"({
    "0": {"itemId": "hp_potion_01", "count": 5},
    "1": {"itemId": "mp_potion_01", "count": 5},
    "2": {"itemId": "hp_grain_01", "name": "HP Grain", "count": 5},
    "3": {"itemId": "mp_grain_01", "name": "MP Grain", "count": 5},
    "4": {"itemId": "vigor_potion_01", "count": 5},
    "5": {"itemId": "vigor_grain_01", "name": "Vigor Grain", "count": 5}
})";

class Protection : public EngineFixture {
protected:
    Protection() {
        bag(kPotionBag);
        // Full HP and MP keep the threshold rules quiet until a test lowers a value.
        vitals(100, 100, 100, 100);
        // Discards the frames sent so far, so the first pass() reports only its own.
        h.sent();
    }
    // One pass of the step; the bag slots it used, in order.
    std::vector<int> pass() {
        // Calls the step directly with the current time, so no timer or other tick step can add
        // frames.
        engine->_check_protection(now(), ws().stats);
        std::vector<int> slots;
        for (const auto& f : frames_of_type(h.sent(), "inv.use")) slots.push_back(int(json::to_int(*json::get(f.data, "slot"))));
        return slots;
    }
};

using Slots = std::vector<int>;

// The cases show limits of 50 % for HP and 30 % for MP, both strict: 50 of 100 uses nothing, 49 of
// 100 uses slot 0.
TEST_F(Protection, ThresholdsCompareStrictlyAndNeedAKnownMaximum) {
    struct Case {
        qint64 hp, max_hp, mp, max_mp;
        Slots used;
    };
    const Case cases[] = {
        {50, 100, 100, 100, {}},    // exactly at the threshold: no potion
        {49, 100, 100, 100, {0}},   // below: the HP potion
        {100, 100, 29, 100, {1}},   // MP below 30
        {49, 100, 29, 100, {0, 1}}, // both groups in one call
        {0, 0, 100, 100, {}},       // no maximum: no HP item
    };
    for (const auto& c : cases) {
        // Without this reset, the use in one case would hold back the next, since the clock does
        // not move between them.
        ws()._last_hp_pot_time = ws()._last_mp_pot_time = 0.0;
        vitals(c.hp, c.max_hp, c.mp, c.max_mp);
        EXPECT_EQ(pass(), c.used) << c.hp << "/" << c.max_hp << " " << c.mp;
    }
    // The line of the HP potion.
    ws()._last_hp_pot_time = 0.0;
    vitals(41, 100);
    // Drops the lines logged by the cases above, leaving only the one from the 41 % pass to
    // compare.
    take_lines();
    pass();
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[💊 HP Pot] Slot 0 basıldı (HP: %41)")});
}

// Read as real values, 0 of 1 would be 0 % and call for a potion, so unreported vitals must be
// told apart from low ones.
TEST_F(Protection, NothingBeforeTheVitalsAreKnown) {
    ws().stats = CharacterStats{};  // 0 of 1 HP, never reported
    EXPECT_EQ(pass(), Slots{});
    EXPECT_TRUE(lines.empty());
}

TEST_F(Protection, GroupGateSpacingServerCooldownAndPotionBeforeGrain) {
    protect.values.chk_hp_grain = true;
    vitals(30, 100);
    const double t = now();
    EXPECT_EQ(pass(), Slots{0}) << "potion only, the grain is held back by the stamp";
    advance(0.99);
    EXPECT_EQ(pass(), Slots{}) << "neither potion nor grain within the cooldown";
    advance(0.01);
    EXPECT_EQ(pass(), Slots{0});

    // The server's cooldown holds every HP item, even after pot_cooldown.
    ws()._potion_ready_at.set(QStringLiteral("hp"), now() + 5.0, now());
    advance(1.0);
    EXPECT_EQ(pass(), Slots{});
    advance(4.0);
    EXPECT_EQ(pass(), Slots{0});
    (void)t;
}

TEST_F(Protection, PotionCooldownAsTheClientAppliesIt) {
    vitals(30, 100);
    struct Case {
        double pot_cooldown;
        double next_after;  // the earliest next use
    };
    // No cooldown given (0.0) means one second, 0.2 is raised to the half-second floor, and 2.0 is
    // taken as it is.
    for (const Case c : {Case{0.0, 1.0}, Case{0.2, 0.5}, Case{2.0, 2.0}}) {
        ws().pot_cooldown = c.pot_cooldown;
        ws()._last_hp_pot_time = 0.0;
        ASSERT_EQ(pass(), Slots{0});
        advance(c.next_after - 0.01);
        EXPECT_EQ(pass(), Slots{}) << c.pot_cooldown;
        advance(0.01);
        EXPECT_EQ(pass(), Slots{0}) << c.pot_cooldown;
    }
}

TEST_F(Protection, NoPotionLeftWarnsEveryFifteenSecondsAndTheGrainStandsIn) {
    protect.values.chk_hp_grain = true;
    bag(R"({"2": {"itemId": "hp_grain_01", "name": "HP Grain", "count": 5}})");
    vitals(20, 100);
    EXPECT_EQ(pass(), Slots{2});
    EXPECT_EQ(take_lines(), (std::vector<QString>{QStringLiteral("[⚠️ UYARI] Çantada HP İksiri KALMADI! Koruma kuralları devrede..."),
                                                  QStringLiteral("[💊 HP Grain] HP Grain (Slot 2) basıldı (HP: %20)")}));

    bag("{}");
    // Starts at 1 for the warning already taken above. The loop adds one after about 15 s and one
    // after about 30 s; the next would fall beyond its 40 s.
    int warnings = 1;
    for (int i = 0; i < 500; ++i) {  // 40 s of ticks
        advance(0.08);
        pass();
        for (const auto& l : take_lines()) warnings += l.startsWith(QStringLiteral("[⚠️ UYARI]"));
    }
    EXPECT_EQ(warnings, 3);

    ws().return_on_no_pot = false;
    // Twenty seconds outlast the warning interval, so the silence comes from return_on_no_pot
    // being off.
    advance(20.0);
    pass();
    EXPECT_TRUE(take_lines().empty());
}

// Unlike the HP side, an empty bag gives no warning here.
TEST_F(Protection, MpWithoutPotionIsSilent) {
    bag("{}");
    vitals(100, 100, 10, 100);
    EXPECT_EQ(pass(), Slots{});
    EXPECT_TRUE(lines.empty());
}

TEST_F(Protection, VigourRules) {
    // Only the MP side: the potion goes, the line shows both percentages.
    protect.values.chk_vigor_mp = true;
    vitals(90, 100, 40, 100);
    protect.values.chk_mp = false;
    EXPECT_EQ(pass(), Slots{4});
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[⚡ Vigor] Acil durum vigor basıldı! Slot 4 (HP: %90 MP: %40)")});
    // A use writes both stamps, the engine's and the client's, so that either side's rules can see
    // it.
    EXPECT_EQ(engine->_last_vigor_time, now());
    EXPECT_EQ(ws()._last_vigor_pot_time, now());

    // The grain: HP above, MP below its one threshold.
    protect.values.chk_vigor_mp = false;
    protect.values.chk_vigor_grain = true;
    advance(1.0);
    vitals(90, 100, 35, 100);
    EXPECT_EQ(pass(), Slots{5});
    EXPECT_EQ(take_lines(),
              std::vector<QString>{QStringLiteral("[⚡ Vigor Grain] Vigor Grain (Slot 5) basıldı (HP: %90 MP: %35)")});

    // A vigour potion the client's own rules used holds the engine back.
    advance(5.0);
    ws()._last_vigor_pot_time = now();
    advance(0.5);
    EXPECT_EQ(pass(), Slots{});
    advance(0.5);
    EXPECT_EQ(pass(), Slots{5});

    // No HP side without a maximum.
    protect.values.chk_vigor_grain = false;
    protect.values.chk_vigor = true;
    advance(5.0);
    // MP is full, so only the HP side could fire, and 0 of 0 must not count as 0 %.
    vitals(0, 0, 100, 100);
    EXPECT_EQ(pass(), Slots{});
}

TEST_F(Protection, AbsentPageAndUnreachableServerDoNothing) {
    vitals(10, 100, 10, 100);
    engine->attach_ui({});
    EXPECT_EQ(pass(), Slots{});

    engine->attach_ui(inputs());
    h.peer.close_all();
    // The client notices the closed connection asynchronously; running the step earlier could
    // still send a potion.
    ASSERT_TRUE(wait_until([&] { return !ws().requests_reach_server(); }, 10000));
    engine->_check_protection(now(), ws().stats);
    EXPECT_EQ(ws()._last_hp_pot_time, 0.0) << "no stamp for a use that cannot go out";
    EXPECT_TRUE(lines.empty());
}

// ---- Pills, pet cure, scrolls ---------------------------------------------------

TEST_F(Protection, PurificationPillSpacingAndTheClientsPillStamp) {
    bag(R"({"7": {"itemId": "pill_purification_01", "name": "Purification Pill", "count": 3}})");
    EXPECT_EQ(pass(), Slots{}) << "no status";
    ws().stats.active_statuses = js(R"(["poison"])").as_array();
    EXPECT_EQ(pass(), Slots{7});
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[🧪 Purification Pill] Purification Pill (Slot 7) kullanıldı.")});
    EXPECT_EQ(ws()._last_char_pill_time, now()) << "the client's pill rule waits too";
    advance(2.49);
    EXPECT_EQ(pass(), Slots{});
    advance(0.01);
    EXPECT_EQ(pass(), Slots{7});

    // A pill the client's own rule used 1 s ago holds the engine's back.
    advance(3.0);
    // The engine's own 2.5 s spacing has run out by now. The client's stamp blocks at 1.0 s of age
    // and no longer at 1.5 s, a shorter wait than the engine's own.
    ws()._last_char_pill_time = now() - 1.0;
    EXPECT_EQ(pass(), Slots{});
    advance(0.5);
    EXPECT_EQ(pass(), Slots{7});
    protect.values.chk_purif_pill = false;
    advance(3.0);
    EXPECT_EQ(pass(), Slots{});
}

TEST_F(Protection, PetCure) {
    bag(R"({"3": {"itemId": "cos_cure_all_02", "name": "Large", "count": 1},
            "5": {"itemId": "cos_cure_all_01", "name": "Small", "count": 1}})");
    Entity& pet = add_entity(900, 0, 0, QStringLiteral("pet"), QStringLiteral("Wolf"));
    pet.active_statuses = js(R"(["poison"])").as_array();

    EXPECT_EQ(pass(), Slots{}) << "no mount id";
    ws().stats.mount_entity_id = 901;
    EXPECT_EQ(pass(), Slots{}) << "the id is not among the entities";
    ws().stats.mount_entity_id = 900;

    // "auto": the pill the bag look-up gives (its last prefix match), named
    // by its definition.
    EXPECT_EQ(pass(), Slots{5});
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral(
                                "[🐾 Pet Cure] Abnormal State Recovery Potion (Small) (Slot 5) kullanıldı.")});
    advance(2.99);
    EXPECT_EQ(pass(), Slots{});
    advance(0.01);
    // An explicit choice overrides the automatic pick: slot 3 is used although the small pill
    // still lies in slot 5.
    protect.values.cmb_pet_cure = QStringLiteral("cos_cure_all_02");
    EXPECT_EQ(pass(), Slots{3});

    // The small pill chosen, only large ones in the bag: nothing.
    bag(R"({"3": {"itemId": "cos_cure_all_02", "count": 1}})");
    protect.values.cmb_pet_cure = QStringLiteral("cos_cure_all_01");
    // The 3 s spacing has passed, so the empty result shows that a missing choice is not replaced
    // by another size.
    advance(3.0);
    EXPECT_EQ(pass(), Slots{});

    // The pet's list clears: nothing to cure.
    protect.values.cmb_pet_cure = QStringLiteral("auto");
    ws().entities.find(900)->active_statuses.clear();
    advance(3.0);
    EXPECT_EQ(pass(), Slots{});
}

TEST_F(Protection, TimedScrollDurations) {
    ScopedItemDefinitions defs(R"({
        "scroll_a": {"durationSec": 1800}, "scroll_b": {"durationMs": 30000},
        "scroll_c": {"durationSec": 65}, "scroll_d": {"durationSec": -5, "durationMs": 120000},
        "scroll_e": {"durationSec": "NaN"}, "scroll_f": {"durationMs": 1e999}
    })");
    struct Case {
        const char* id;
        double due_after;
    };
    // A scroll falls due 10 s before it ends, but no sooner than 60 s after use: 1800 gives 1790,
    // 65 gives 60. A negative durationSec yields to durationMs, so 120000 ms gives 110. A 30 s
    // duration, an unusable number or no definition counts as 1800 s.
    const Case cases[] = {{"scroll_a", 1790}, {"scroll_b", 1790}, {"scroll_c", 60},
                          {"scroll_d", 110},  {"scroll_e", 1790}, {"scroll_f", 1790},
                          {"scroll_none", 1790}};
    for (const auto& c : cases) {
        bag((std::string(R"({"4": {"itemId": ")") + c.id + R"(", "name": "S", "count": 2}})").c_str());
        ws().auto_scroll_ids = {QString::fromLatin1(c.id)};
        // Lets the scroll check run again at once, with the clock standing still.
        engine->_last_scroll_check_time = 0.0;
        EXPECT_EQ(pass(), Slots{4}) << c.id;
        EXPECT_DOUBLE_EQ(engine->_scroll_expires.value(QString::fromLatin1(c.id)), now() + c.due_after) << c.id;
    }
}

TEST_F(Protection, TimedScrollsOnePerCheckInListOrder) {
    bag(R"({"1": {"itemId": "scroll_x", "name": "X", "count": 1}, "2": {"itemId": "scroll_y", "name": "Y", "count": 1}})");
    // Ids are trimmed and lower-cased before use as expiry keys, so the first two entries are one
    // scroll.
    ws().auto_scroll_ids = {QStringLiteral(" Scroll_X "), QStringLiteral("scroll_x"), QStringLiteral("scroll_y")};
    EXPECT_EQ(pass(), Slots{1});
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[📜 Parşömen] X (Slot 1) otomatik kullanıldı.")});
    advance(2.9);
    EXPECT_EQ(pass(), Slots{});
    advance(0.1);
    EXPECT_EQ(pass(), Slots{2}) << "the second spelling shares the first one's expiry";

    // The first not in the bag: the second is used in the same check.
    engine->_scroll_expires.clear();
    bag(R"({"2": {"itemId": "scroll_y", "count": 1}})");
    advance(3.0);
    EXPECT_EQ(pass(), Slots{2});

    // No HP: no check, and the check stamp stays.
    engine->_scroll_expires.clear();
    // Everything else is due here: expiries cleared, 3 s gone, scroll_y in the bag. Only the zero
    // HP stops the check, and it does so before the stamp is written.
    const double stamp = engine->_last_scroll_check_time;
    vitals(0, 100);
    advance(3.0);
    EXPECT_EQ(pass(), Slots{});
    EXPECT_EQ(engine->_last_scroll_check_time, stamp);
}

TEST_F(Protection, NamesFromTheServerArePlainOneLineText) {
    // The JSON escapes become a real line break and tab, each shown as a space. The %1 must
    // survive as text and not be filled in as a QString placeholder.
    bag(R"({"7": {"itemId": "pill_purification_01", "name": "Bad\nName\t%1", "count": 1}})");
    ws().stats.active_statuses = js(R"(["poison"])").as_array();
    pass();
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[🧪 Purification Pill] Bad Name %1 (Slot 7) kullanıldı.")});
}

// The automation clock: a wall clock stepping back does not hold the
// potion rules, because the stamps follow the monotonic time.
TEST(ProtectionClock, BackwardWallStepDoesNotHoldPotions) {
    // Declared before the harness because the client's clock callbacks hold references to both
    // variables, and locals are destroyed in reverse order.
    double wall = 1.7e9;
    double mono = 100.0;
    ActionHarness h(false);
    net::WsSessionOptions opts;
    opts.wall_now = [&] { return wall; };
    opts.monotonic_now = [&] { return mono; };
    opts.silence_timeout_s = 1e12;
    opts.logout_pause_ms = 0;
    h.ws = std::make_unique<VavUvoWsClient>(h.peer.url(), opts);
    h.ws->on_log = [](const orvex::SourceText&) {};
    ASSERT_TRUE(h.connect());
    DefaultProtectionInputs protect;
    EngineInputs in;
    in.page_protect = &protect;
    BotEngine engine(*h.ws, in);
    h.ws->inventory["bag"] = js(R"({"0": {"itemId": "hp_potion_01", "count": 5}})");
    h.ws->stats.max_hp = 100;
    // Goes through report_hp because the step ignores HP that was never reported.
    h.ws->stats.report_hp(10);
    h.sent();

    engine._check_protection(h.ws->now(), h.ws->stats);
    // Measured by wall time, the first use would now lie 3600 s ahead and block the second for an
    // hour; by monotonic time exactly the needed second has passed, so both potions go out.
    wall -= 3600.0;  // the user sets the clock back an hour
    mono += 1.0;
    engine._check_protection(h.ws->now(), h.ws->stats);
    EXPECT_EQ(frames_of_type(h.sent(), "inv.use").size(), 2u);
}

}  // namespace
}  // namespace orvex::test
