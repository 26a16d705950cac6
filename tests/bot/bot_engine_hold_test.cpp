// The hunt's hold rules on the combat step over the demo zones: a held
// target the character does not close in on (no metre gained in 5 s, a
// route that ends out of reach) or whose HP does not fall by 2 % in 20 s of
// attacking is given up with one line and passed over for 45 s; pauses
// between attack steps do not count; straight moves meet the stuck escape.
// And an own position that is no number or lies beyond the world counts as
// unknown: nothing is attacked, chosen or walked to, one line a session.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json/json_read.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"
#include "tools/datagen/demo_places.h"

namespace orvex::test {
namespace {

class HoldRules : public FieldFixture {
protected:
    HoldRules() : FieldFixture(40) {
        skills.values.chk_range_dash = false;
        EngineInputs in = inputs();
        in.page_radar = &radar;
        engine->attach_ui(in);
    }
    // One combat step; what it sent.
    std::vector<SentFrame> step() {
        engine->_check_combat_and_targeting(now(), ws().stats);
        return h.sent();
    }
    // Combat steps every `every` seconds for `seconds`, the character
    // where it stands (nothing answers its clicks).
    void steps_for(double seconds, double every = 0.4) {
        for (double t = 0.0; t < seconds; t += every) {
            advance(every);
            step();
        }
    }
    int give_ups(const char* name) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.startsWith(QStringLiteral("[-] Hedef bırakıldı: ") + QString::fromUtf8(name) + QStringLiteral(" — "));
        return n;
    }
    static GroundPoint point(const SentFrame& f) {
        return {json::to_float(json::get(f.data, "x"), 0), json::to_float(json::get(f.data, "z"), 0)};
    }
    FakeRadar radar;
};

TEST_F(HoldRules, ATargetNotClosedInOnIsGivenUpAndPassedOverFor45Seconds) {
    mob(1, 12.0, 0.0, "", "monster", "Near");
    mob(2, -20.0, 0.0, "", "monster", "Far");
    step();
    ASSERT_EQ(engine->current_target_id, 1);
    steps_for(4.8);
    EXPECT_EQ(engine->current_target_id, 1) << "within the 5 s";
    EXPECT_EQ(give_ups("Near"), 0);
    advance(0.4);
    step();
    ASSERT_EQ(give_ups("Near"), 1);
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("— 5 sn içinde yaklaşılamadı; 45 sn yok sayılacak.")));
    EXPECT_FALSE(engine->current_target_id);
    EXPECT_EQ(targets.back(), 0);
    // The next step chooses the other; the first stays passed over.
    advance(0.1);
    step();
    EXPECT_EQ(engine->current_target_id, 2);
    ws().entities.erase(2);
    advance(1.0);
    step();
    EXPECT_FALSE(engine->current_target_id) << "ignored for 45 s";
    advance(44.0);
    step();
    EXPECT_EQ(engine->current_target_id, 1);
}

TEST_F(HoldRules, EachMetreGainedRestartsTheWait) {
    mob(1, 30.0, 0.0, "", "monster", "Slow");
    // 0.9 m closer every 0.4 s is a metre gained within each 5 s.
    for (int i = 0; i < 40; ++i) {
        place(0.9 * i * 0.4, 0.0);
        advance(0.4);
        step();
    }
    EXPECT_EQ(give_ups("Slow"), 0);
    EXPECT_EQ(engine->current_target_id, 1);
}

TEST_F(HoldRules, PausesBetweenAttackStepsDoNotCount) {
    mob(1, 12.0, 0.0, "", "monster", "Near");
    step();
    steps_for(3.0);
    // Buffs or party support held the combat step for 30 s.
    advance(30.0);
    steps_for(1.6);
    EXPECT_EQ(give_ups("Near"), 0);
    steps_for(1.2);
    EXPECT_EQ(give_ups("Near"), 1);
}

TEST_F(HoldRules, AfterAPauseThatTookHerAwayTheApproachCountsFromWhereSheIs) {
    mob(1, 12.0, 0.0, "", "monster", "Near");
    step();
    steps_for(3.0);
    // A walk to a town NPC held the wheel for 30 s and left her 100 m off.
    advance(30.0);
    place(-88.0, 0.0);
    // She closes in at 0.9 m every 0.4 s: a metre within each 5 s.
    for (int i = 1; i <= 25; ++i) {
        place(-88.0 + 0.9 * i, 0.0);
        advance(0.4);
        step();
    }
    EXPECT_EQ(give_ups("Near"), 0);
    EXPECT_EQ(engine->current_target_id, 1);
}

TEST_F(HoldRules, StraightMovesMeetTheStuckEscape) {
    mob(1, 12.0, 0.0, "", "monster", "Near");
    std::vector<GroundPoint> clicks;
    for (int i = 0; i < 4; ++i) {
        advance(0.4);
        for (const auto& f : frames_of_type(step(), "move.click")) clicks.push_back(point(f));
    }
    // Two straight clicks, then side-steps of 4.5 m to either side.
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_EQ(clicks[0], GroundPoint(CX + 12.0, CZ));
    EXPECT_EQ(clicks[1], GroundPoint(CX + 12.0, CZ));
    EXPECT_EQ(clicks[2], GroundPoint(CX, CZ + 4.5));
    EXPECT_EQ(clicks[3], GroundPoint(CX, CZ - 4.5));
}

// The river east of Jangan: deep water at x 9905 to 9935 north of the
// bridge; the character on the east bank.
TEST_F(HoldRules, ARouteThatEndsOutOfReachGivesTheTargetUpAtOnce) {
    training.values.spn_x = 9955.0;
    training.values.spn_z = 1700.0;
    ws().stats.position = {9955.0, 0.0, 1700.0};
    add_entity(1, 9927.0, 1700.0, QStringLiteral("monster"), QStringLiteral("Swimmer"));
    add_entity(2, 9955.0, 1735.0, QStringLiteral("monster"), QStringLiteral("Walker"));
    step();
    ASSERT_EQ(give_ups("Swimmer"), 1);
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("— yol hedefe ulaşmıyor; 45 sn yok sayılacak.")));
    EXPECT_TRUE(radar.route.empty()) << "its route is dropped";
    // The one on the bank has a route that reaches it.
    advance(0.4);
    step();
    EXPECT_EQ(engine->current_target_id, 2);
    EXPECT_FALSE(radar.route.empty());
    EXPECT_EQ(give_ups("Walker"), 0);
}

TEST_F(HoldRules, ATargetWhoseHpDoesNotFallIsGivenUpAfter20SecondsOfAttacking) {
    struct Case {
        const char* name;
        qint64 fall_per_5s;  // of 52,000
        bool given_up;
    };
    const Case cases[] = {
        {"untouched", 0, true},
        {"1.9 % in 20 s", 247, true},
        {"2 % in 20 s", 260, false},
        {"healing", -100, true},
    };
    qint64 id = 10;
    for (const auto& c : cases) {
        ++id;
        ws().entities.clear();
        Entity& boss = mob(id, 1.0, 0.0, "unique", "unique", c.name);
        boss.hp = boss.max_hp = 52000;
        lines.clear();
        advance(60.0);
        step();
        for (int i = 1; i <= 21; ++i) {
            advance(1.0);
            if (i % 5 == 0) ws().entities.find(id)->hp -= c.fall_per_5s;
            step();
        }
        EXPECT_EQ(give_ups(c.name), c.given_up ? 1 : 0) << c.name;
        if (c.given_up) {
            EXPECT_TRUE(lines.back().endsWith(QStringLiteral("— HP 20 sn içinde en az yüzde 2 düşmedi; 45 sn yok sayılacak.")))
                << c.name;
        }
    }
}

TEST_F(HoldRules, AnUnknownHpIsNoReasonToGiveUp) {
    Entity& e = mob(1, 1.0, 0.0, "", "monster", "Quiet");
    e.hp = -1;
    step();
    steps_for(30.0, 1.0);
    EXPECT_EQ(give_ups("Quiet"), 0);
}

// ---- The own position ---------------------------------------------------------------

TEST_F(HoldRules, AnOwnPositionThatIsNoNumberOrBeyondTheWorldAttacksAndWalksNowhere) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double x, z;
    };
    const Case cases[] = {
        {"NaN", nan, CZ}, {"infinite", CX, -inf}, {"1e300", 1e300, 1e300}, {"just beyond the bound", 1'000'001.0, CZ},
    };
    mob(1, 1.0, 0.0);
    mob(2, 10.0, 0.0);
    for (const auto& c : cases) {
        ws().stats.position = {c.x, 0.0, c.z};
        engine->current_target_id.reset();
        advance(1.0);
        step();
        engine->_engage_target(now(), ws().stats, *ws().entities.find(1));
        engine->_engage_target(now(), ws().stats, *ws().entities.find(2));
        engine->_walk_to(CX + 20.0, CZ);
        EXPECT_TRUE(h.sent().empty()) << c.name;
        EXPECT_FALSE(engine->current_target_id) << c.name;
    }
    int reported = 0;
    for (const QString& l : h.take_logs())
        reported += l == QStringLiteral("[!] Karakterin konumu okunamıyor (sayı değil ya da dünya sınırının ötesinde) — "
                                        "saldırı ve yürüme yapılmıyor.");
    EXPECT_EQ(reported, 1) << "once a session";
    // At the bound itself the position is a position.
    ws().stats.position = {1'000'000.0, 0.0, CZ};
    ws().entities.find(1)->position = {1'000'001.0, 0.0, CZ};
    advance(1.0);
    engine->_engage_target(now(), ws().stats, *ws().entities.find(1));
    EXPECT_EQ(frames_of_type(h.sent(), "combat.attack").size(), 1u);
}

}  // namespace
}  // namespace orvex::test
