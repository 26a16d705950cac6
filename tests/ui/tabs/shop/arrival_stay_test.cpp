// The stay at a shop's NPC after its walk arrived, on the automation clock
// with the client's steering wheel: how each of its ends comes, what the
// wheel shows meanwhile (held against the hunt, taken over by any start),
// and that nothing of it outlives its end.

#include "ui/tabs/shop/arrival_stay.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/client/steering_claim.h"

using namespace orvex;
using orvex::shop::ArrivalStay;
using End = ArrivalStay::End;

namespace {

const char* name_of(End e) {
    switch (e) {
    case End::None: return "none";
    case End::Time: return "time";
    case End::OutOfReach: return "out of reach";
    case End::Lost: return "lost";
    }
    return "?";
}

constexpr double kReach = 25.0;
const shop::GroundXZ kNpc{1000.0, 1000.0};

struct Stay {
    double t = 500.0;
    int lines = 0;
    SteeringWheel wheel{[this] { return t; }, [this](const SourceText&) { ++lines; }};
    ArrivalStay stay;
    std::optional<shop::GroundXZ> me = shop::GroundXZ{1012.0, 1000.0};
    // A walk of 20 s arrives and its claim passes to the stay.
    Stay() {
        SteeringToken walk = wheel.claim(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"), 25);
        t += 20;
        stay.begin(std::move(walk), t, QStringLiteral("npc_merchant_wang"), QStringLiteral("Herbalist Yangyun"), kNpc);
    }
    End look() { return stay.check(t, me, kReach); }
};

TEST(ArrivalStay, EachEndComesAtItsCauseAndGivesTheWheelBack) {
    struct Case {
        const char* name;
        std::function<void(Stay&)> meanwhile;  // after the stay began
        End end;                               // the first look's answer after it
        bool held_after;                       // the wheel (whoever holds it) after that look
    };
    const Case cases[] = {
        {"nothing, just short of the span", [](Stay& s) { s.t += ArrivalStay::SPAN_S - 0.1; }, End::None, true},
        {"the span passed", [](Stay& s) { s.t += ArrivalStay::SPAN_S; }, End::Time, false},
        {"at the edge of the reach", [](Stay& s) { s.me = shop::GroundXZ{1000.0, 1025.0}; }, End::None, true},
        {"moved out of the reach (a teleport, a respawn)", [](Stay& s) { s.me = shop::GroundXZ{1000.0, 1025.5}; },
         End::OutOfReach, false},
        {"her position not known", [](Stay& s) { s.me.reset(); }, End::None, true},
        {"the connection ended", [](Stay& s) { s.wheel.release_all(); }, End::Lost, false},
        {"a clock set back", [](Stay& s) { s.t -= 1000; }, End::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stay s;
        ASSERT_TRUE(s.stay.active());
        ASSERT_TRUE(s.wheel.held()) << "the hunt waits while she stays";
        EXPECT_EQ(s.wheel.owner()->kind, SteeringKind::ShopWalk);
        c.meanwhile(s);
        EXPECT_EQ(name_of(s.look()), std::string(name_of(c.end)));
        EXPECT_EQ(s.wheel.held(), c.held_after);
        EXPECT_EQ(s.stay.active(), c.held_after);
        EXPECT_EQ(name_of(s.look()), std::string("none")) << "an end is told once";
        // The wheel's own bound is never what ends it: no line of its own.
        EXPECT_EQ(s.lines, 0);
    }
}

// The user's next start of any owner (a map click here) takes the character
// from the stay at once, and the stay then reads as ended; the new owner
// keeps the wheel when the stay's end is told.
TEST(ArrivalStay, AnyStartTakesTheCharacterFromTheStay) {
    Stay s;
    s.t += 3;
    SteeringToken map = s.wheel.claim(SteeringKind::MapWalk);
    ASSERT_TRUE(map.held());
    EXPECT_FALSE(s.stay.active());
    EXPECT_EQ(s.look(), End::Lost);
    s.stay.end();
    EXPECT_TRUE(map.held());
    EXPECT_EQ(s.wheel.owner()->kind, SteeringKind::MapWalk);
    EXPECT_EQ(s.lines, 0);
}

// A purchase ends the stay only at its own NPC; the page's own ends (another
// walk, a zone change) end it at once.
TEST(ArrivalStay, APurchaseAtItsNpcOrThePagesEndEndsIt) {
    Stay s;
    EXPECT_FALSE(s.stay.purchased_at(QStringLiteral("npc_job_shop")));
    EXPECT_TRUE(s.stay.active());
    EXPECT_TRUE(s.stay.purchased_at(QStringLiteral("npc_merchant_wang")));
    EXPECT_FALSE(s.stay.active());
    EXPECT_FALSE(s.wheel.held());
    EXPECT_FALSE(s.stay.purchased_at(QStringLiteral("npc_merchant_wang"))) << "ended once";
    EXPECT_EQ(s.look(), End::None);

    Stay e;
    e.stay.end();
    EXPECT_FALSE(e.wheel.held());
    EXPECT_EQ(e.look(), End::None);
}

// The stay lasts its span from arrival, whatever was left of the walk's own
// bound; with nobody looking, the wheel still lets go shortly after it.
// A walk that had lost its claim begins no stay.
TEST(ArrivalStay, ItsClaimLastsTheSpanFromArrivalAndNoLostClaimBeginsOne) {
    Stay s;
    s.t += ArrivalStay::SPAN_S - 1;  // the walk's 25 s bound long past
    EXPECT_TRUE(s.wheel.held());
    s.t += 1 + ArrivalStay::CLAIM_SLACK_S + 0.5;
    EXPECT_FALSE(s.wheel.held());
    EXPECT_EQ(s.lines, 1) << "the wheel's own line";

    Stay lost;
    lost.wheel.release_all();
    SteeringToken gone;
    lost.stay.begin(std::move(gone), lost.t, QStringLiteral("npc_job_shop"), QStringLiteral("Jangan Job Shop"), kNpc);
    EXPECT_FALSE(lost.stay.active());
    EXPECT_EQ(lost.look(), End::None);
    EXPECT_FALSE(lost.wheel.held());
}

}  // namespace

// A question of the page open over the stay: its span stops and the wheel's
// own bound is kept ahead at every look, however long the question stays
// open; once answered the span runs on from where it stood. Without a stay
// a hold is nothing; a takeover under the question still ends it.
TEST(ArrivalStay, AQuestionHoldsTheSpanAndTheAnswerLetsItRunOn) {
    Stay s;
    s.t += 10;  // 20 s of the span left
    s.stay.hold(s.t);
    EXPECT_TRUE(s.stay.holding());
    for (int i = 0; i < 120; ++i) {
        s.t += 1;
        EXPECT_EQ(s.look(), End::None) << i;
    }
    EXPECT_TRUE(s.wheel.held()) << "two minutes under the question";
    EXPECT_EQ(s.lines, 0);
    s.stay.resume(s.t);
    EXPECT_FALSE(s.stay.holding());
    s.t += 19.9;
    EXPECT_EQ(s.look(), End::None) << "the 20 s left before the question";
    EXPECT_TRUE(s.wheel.held());
    s.t += 0.1;
    EXPECT_EQ(s.look(), End::Time);
    EXPECT_FALSE(s.wheel.held());
    EXPECT_EQ(s.lines, 0) << "the stay's end, not the wheel's";

    // Nobody looking while the question is open past the wheel's bound:
    // the answer itself keeps the claim for what is left of the span.
    Stay quiet;
    quiet.stay.hold(quiet.t);
    quiet.t += ArrivalStay::SPAN_S + ArrivalStay::CLAIM_SLACK_S - 1;
    quiet.stay.resume(quiet.t);
    EXPECT_TRUE(quiet.wheel.held());
    quiet.t += ArrivalStay::SPAN_S - 0.5;
    EXPECT_EQ(quiet.look(), End::None);

    // Out of reach under the question (a teleport): it ends all the same.
    Stay moved;
    moved.stay.hold(moved.t);
    moved.me = shop::GroundXZ{2000.0, 2000.0};
    EXPECT_EQ(moved.look(), End::OutOfReach);
    moved.stay.resume(moved.t);
    EXPECT_FALSE(moved.wheel.held());

    // No stay under way: a hold holds nothing.
    ArrivalStay none;
    none.hold(1.0);
    EXPECT_FALSE(none.holding());
}
