#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <utility>

#include "core/client/steering_claim.h"
#include "core/i18n/i18n.h"

namespace orvex {
namespace {

struct Wheel {
    double t = 100.0;
    QStringList lines;
    SteeringWheel wheel{[this] { return t; },
                        [this](const SourceText& line) { lines << render(line, QStringLiteral("en")); }};
};

TEST(SteeringClaim, OneOwnerAtATimeAndTheTokenGivesItBack) {
    Wheel w;
    EXPECT_FALSE(w.wheel.held());
    {
        SteeringToken walk = w.wheel.claim(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"), 60);
        ASSERT_TRUE(walk.held());
        const auto owner = w.wheel.owner();
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->kind, SteeringKind::ShopWalk);
        EXPECT_EQ(owner->label, QStringLiteral("Herbalist Yangyun"));
        EXPECT_DOUBLE_EQ(owner->since, 100.0);

        // Another asker gets nothing while the walk holds, and the walk keeps it.
        SteeringToken follow = w.wheel.claim(SteeringKind::Follow);
        EXPECT_FALSE(follow.held());
        follow.release();
        EXPECT_TRUE(walk.held());

        // Moved, the claim goes with the token; the old one gives back nothing.
        SteeringToken moved = std::move(walk);
        EXPECT_FALSE(walk.held());
        walk.release();
        EXPECT_TRUE(moved.held());
        moved.set_label(QStringLiteral("Blacksmith"));
        EXPECT_EQ(w.wheel.owner()->label, QStringLiteral("Blacksmith"));
    }
    // Destroyed: released, and the next owner is granted.
    EXPECT_FALSE(w.wheel.held());
    SteeringToken lure = w.wheel.claim(SteeringKind::Lure);
    EXPECT_TRUE(lure.held());
    EXPECT_TRUE(w.lines.isEmpty());
}

TEST(SteeringClaim, PastItsBoundTheClaimIsReleasedWithOneLine) {
    Wheel w;
    SteeringToken walk = w.wheel.claim(SteeringKind::ShopWalk, QStringLiteral("Blacksmith"), 60);
    w.t += 60;  // at the bound: still held
    EXPECT_TRUE(w.wheel.held());
    w.t += 0.5;
    EXPECT_FALSE(w.wheel.held());
    EXPECT_FALSE(walk.held());
    ASSERT_EQ(w.lines.size(), 1);
    EXPECT_TRUE(w.lines[0].contains(QStringLiteral("Blacksmith"))) << w.lines[0].toStdString();
    EXPECT_FALSE(w.wheel.held());
    EXPECT_EQ(w.lines.size(), 1);

    // A newer owner is not released by the expired token going away.
    SteeringToken map = w.wheel.claim(SteeringKind::MapWalk);
    ASSERT_TRUE(map.held());
    walk = SteeringToken();
    EXPECT_TRUE(map.held());
    EXPECT_EQ(w.wheel.owner()->kind, SteeringKind::MapWalk);
}

// An owner renewing as it makes progress keeps the claim past its first
// bound, counted from the renewal; one already past its bound does not win
// it back (released with its line); a stale token renews nothing.
TEST(SteeringClaim, ARenewedClaimLastsFromTheRenewalAndAnOverdueOneStaysGone) {
    Wheel w;
    SteeringToken walk = w.wheel.claim(SteeringKind::ShopWalk, QStringLiteral("Gift"), 25);
    w.t += 20;
    ASSERT_TRUE(walk.extend(25));
    w.t += 24;  // 44 s held, 24 since the renewal
    ASSERT_TRUE(w.wheel.held());
    EXPECT_DOUBLE_EQ(w.wheel.owner()->since, 100.0) << "the start stays";
    w.t += 1.5;
    EXPECT_FALSE(walk.held() && w.wheel.held());
    ASSERT_EQ(w.lines.size(), 1);
    EXPECT_TRUE(w.lines[0].contains(QStringLiteral("45"))) << "the whole span held: " << w.lines[0].toStdString();

    SteeringToken late = w.wheel.claim(SteeringKind::ShopWalk, QStringLiteral("Job"), 10);
    w.t += 11;  // nobody looked since its bound passed
    EXPECT_TRUE(late.held());
    EXPECT_FALSE(late.extend(30));
    EXPECT_FALSE(late.held());
    EXPECT_FALSE(w.wheel.held());
    EXPECT_EQ(w.lines.size(), 2);

    SteeringToken map = w.wheel.claim(SteeringKind::MapWalk, {}, 10);
    w.wheel.release_all();
    EXPECT_FALSE(map.extend(30));
    SteeringToken next = w.wheel.claim(SteeringKind::Follow, {}, 5);
    EXPECT_FALSE(map.extend(30)) << "a stale token renews nobody else's claim";
    w.t += 6;
    EXPECT_FALSE(w.wheel.held());
    EXPECT_EQ(w.lines.size(), 3);
}

TEST(SteeringClaim, TheConnectionsEndReleasesEveryClaimAndStaleTokensStayEmpty) {
    Wheel w;
    auto follow = std::make_unique<SteeringToken>(w.wheel.claim(SteeringKind::Follow));
    ASSERT_TRUE(follow->held());
    w.wheel.release_all();
    EXPECT_FALSE(follow->held());
    SteeringToken caravan = w.wheel.claim(SteeringKind::Caravan);
    ASSERT_TRUE(caravan.held());
    follow.reset();
    EXPECT_TRUE(caravan.held());
    EXPECT_TRUE(w.lines.isEmpty());
}

// A claim that gives way still holds the wheel (the hunt reads it as held)
// until somebody asks: the asker of any kind is granted at once, without a
// line, and the old token then reads as not held and gives back nothing,
// so the new owner keeps the wheel when the old token goes. The new owner
// does not give way unless it says so.
TEST(SteeringClaim, AClaimThatGivesWayIsTakenOverByTheNextAsker) {
    for (const SteeringKind asker : {SteeringKind::MapWalk, SteeringKind::ShopWalk, SteeringKind::Event}) {
        SCOPED_TRACE(int(asker));
        Wheel w;
        auto stay = std::make_unique<SteeringToken>(w.wheel.claim(SteeringKind::ShopWalk, QStringLiteral("Herbalist"), 40));
        stay->give_way();
        ASSERT_TRUE(w.wheel.held());
        EXPECT_TRUE(stay->held());
        EXPECT_TRUE(w.wheel.owner()->gives_way);
        w.t += 5;
        SteeringToken next = w.wheel.claim(asker, QStringLiteral("next"), 10);
        ASSERT_TRUE(next.held());
        EXPECT_FALSE(stay->held());
        EXPECT_FALSE(stay->extend(60)) << "the old token renews nothing";
        stay.reset();
        ASSERT_TRUE(next.held());
        EXPECT_EQ(w.wheel.owner()->kind, asker);
        EXPECT_DOUBLE_EQ(w.wheel.owner()->since, 105.0);
        EXPECT_FALSE(w.wheel.owner()->gives_way);
        EXPECT_FALSE(w.wheel.claim(SteeringKind::Follow).held()) << "the new owner holds as any other";
        EXPECT_TRUE(w.lines.isEmpty());
    }
    // A stale token's give_way marks nobody else's claim.
    Wheel w;
    SteeringToken old = w.wheel.claim(SteeringKind::ShopWalk);
    w.wheel.release_all();
    SteeringToken follow = w.wheel.claim(SteeringKind::Follow);
    old.give_way();
    EXPECT_FALSE(w.wheel.claim(SteeringKind::MapWalk).held());
    EXPECT_TRUE(follow.held());
}

TEST(SteeringClaim, AClockSetBackKeepsTheClaimAndATokenOutlivesItsWheel) {
    SteeringToken left;
    {
        Wheel w;
        SteeringToken walk = w.wheel.claim(SteeringKind::NpcWalk, {}, 30);
        w.t -= 1000;
        EXPECT_TRUE(w.wheel.held());
        left = std::move(walk);
    }
    EXPECT_FALSE(left.held());
    left.release();
}

}  // namespace
}  // namespace orvex
