// One pass of the commerce automation per case, and its give-up bounds on
// a fake clock: the 12 s gap, the claim per box reply, the sale rule with
// its limits and refusals, and the stall reopen.

#include "ui/tabs/commerce/commerce_automation.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::commerce;
namespace bj = boost::json;

namespace {

// The inputs hold pointers into this object, so it must outlive every pass made with them. The
// switches stay off here and each test turns on the one it needs.
struct Fixture {
    bj::array box = bj::parse(R"([{"boxId":"b1","amount":5}])").as_array();
    // One entry per reason to take or leave a slot under the elixir rule: slot 1 has another name,
    // slot 3 fits, slot 4 fits but is bound, and "x" fits by name but its key is no slot number.
    bj::value bag = bj::parse(
        R"({"1":{"itemId":"sword","name":"Blade"},"3":{"itemId":"elx","name":"Elixir of Luck","qty":20},"4":{"itemId":"elx2","name":"Elixir B","bound":true},"x":{"name":"Elixir X"}})");
    AutomationInputs in() {
        AutomationInputs i;
        i.box = &box;
        i.box_replies = 1;
        i.bag = &bag;
        // Blanks around the rule and its upper case must not matter: it still has to find "Elixir
        // of Luck".
        i.rule = QStringLiteral("  ELIXIR ");
        i.price = 1000;
        return i;
    }
};

}  // namespace

TEST(CommerceAutomation, OnePassPerCase) {
    struct Case {
        const char* what;
        // Edits the inputs after the fixture has filled them, so a case states only what differs.
        std::function<void(AutomationInputs&)> set;
        bool claim;
        // Empty means that no sale may come out of the pass.
        std::optional<std::int64_t> sale_slot;
        bool stall;
    };
    const Case cases[] = {
        {"all off", [](AutomationInputs&) {}, false, std::nullopt, false},
        {"claim", [](AutomationInputs& i) { i.auto_claim = true; }, true, std::nullopt, false},
        {"claim, empty box", [](AutomationInputs& i) { i.auto_claim = true; i.box = nullptr; }, false, std::nullopt, false},
        {"sale by rule, bound skipped", [](AutomationInputs& i) { i.auto_relist = true; }, false, 3, false},
        {"sale, rule of blanks", [](AutomationInputs& i) { i.auto_relist = true; i.rule = QStringLiteral("  "); }, false,
         std::nullopt, false},
        {"sale, stall item never listed", [](AutomationInputs& i) { i.auto_relist = true; i.stall_slots = {3}; }, false,
         std::nullopt, false},
        {"sale at the listing limit",
         [](AutomationInputs& i) {
             i.auto_relist = true;
             i.own_listings = 10;
             i.max_listings = 10;
         },
         false, std::nullopt, false},
        {"sale of a list bag by position",
         [](AutomationInputs& i) {
             // Static because the inputs keep only a pointer, which the pass reads after this
             // lambda has returned. A list has no slot keys, so the index serves: "x" at 0 does
             // not fit, "elixir" at 1 does.
             static const bj::value list = bj::parse(R"([{"name":"x"},{"name":"elixir"}])");
             i.auto_relist = true;
             i.bag = &list;
         },
         false, 1, false},
        {"stall reopen", [](AutomationInputs& i) { i.auto_reopen = true; i.stall_has_items = true; }, false, std::nullopt,
         true},
        {"stall open already",
         [](AutomationInputs& i) {
             i.auto_reopen = true;
             i.stall_has_items = true;
             i.stall_active = true;
         },
         false, std::nullopt, false},
        {"stall list empty", [](AutomationInputs& i) { i.auto_reopen = true; }, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        // A new automation per case: the clock stands still across the cases, so a shared one
        // would be held back by the 12 s gap.
        CommerceAutomation a;
        AutomationInputs in = f.in();
        c.set(in);
        const AutomationPass p = a.pass(in);
        // A pass counts as run even when it finds nothing to do.
        EXPECT_TRUE(p.ran) << c.what;
        EXPECT_EQ(p.claim_all, c.claim) << c.what;
        EXPECT_EQ(p.sale ? std::optional<std::int64_t>(p.sale->slot) : std::nullopt, c.sale_slot) << c.what;
        EXPECT_EQ(p.stall_open, c.stall) << c.what;
    }
}

TEST(CommerceAutomation, TheSaleListsTheWholeStackInTheCurrencyChosen) {
    Fixture f;
    CommerceAutomation a;
    AutomationInputs in = f.in();
    in.auto_relist = true;
    in.currency = QStringLiteral("silk");
    const AutomationPass p = a.pass(in);
    ASSERT_TRUE(p.sale);
    EXPECT_EQ(p.sale->qty, 20);
    EXPECT_EQ(p.sale->price, 1000);
    EXPECT_EQ(p.sale->currency, QStringLiteral("silk"));
}

TEST(CommerceAutomation, PassesAreTwelveSecondsApart) {
    Fixture f;
    CommerceAutomation a;
    AutomationInputs in = f.in();
    // The next pass is due at 5.0 + 12 = 17.0, that moment included. The refused try at 16.9 must
    // not start the gap anew.
    in.now = 5.0;
    EXPECT_TRUE(a.pass(in).ran);
    in.now = 16.9;
    EXPECT_FALSE(a.pass(in).ran);
    in.now = 17.0;
    EXPECT_TRUE(a.pass(in).ran);
}

TEST(CommerceAutomation, AClaimTheBoxKeepsStopsAfterThreeWithOneLine) {
    Fixture f;
    CommerceAutomation a;
    AutomationInputs in = f.in();
    in.auto_claim = true;
    int claims = 0;
    QStringList lines;
    for (int pass = 0; pass < 8; ++pass) {
        in.now = pass * 12.0;
        if (a.pass(in).claim_all) {
            // The raised counter permits the next claim, and the unchanged contents mark the last
            // one as failed. Without the raise the count would stay at one and the limit of three
            // would go untested.
            ++claims;
            // The box is asked for again and comes back holding the same.
            ++in.box_replies;
            if (auto l = a.on_box_reply(f.box)) lines << *l;
        }
    }
    EXPECT_EQ(claims, 3);
    EXPECT_EQ(lines, QStringList{claim_stopped_line()});
    EXPECT_TRUE(a.claim_stopped());
    a.rearm_claim();
    // Well past the last pass at 84 s, so the gap cannot hide whether the claim was rearmed.
    in.now = 200.0;
    EXPECT_TRUE(a.pass(in).claim_all);
}

TEST(CommerceAutomation, AClaimIsSentOncePerBoxReply) {
    Fixture f;
    CommerceAutomation a;
    AutomationInputs in = f.in();
    in.auto_claim = true;
    EXPECT_TRUE(a.pass(in).claim_all);
    // The gap is over at 12.0, so only the missing box reply can hold the claim back.
    in.now = 12.0;
    EXPECT_FALSE(a.pass(in).claim_all) << "no new box reply";
    // A box that emptied: the claim worked.
    ++in.box_replies;
    EXPECT_FALSE(a.on_box_reply(bj::array()));
    // Replaces the contents in place; the inputs still point at this array.
    f.box = bj::parse(R"([{"boxId":"b2"}])").as_array();
    ++in.box_replies;
    in.now = 24.0;
    EXPECT_TRUE(a.pass(in).claim_all);
}

TEST(CommerceAutomation, ASlotIsOfferedOnceUntilTheBagChangesAndRefusalsStopTheSale) {
    Fixture f;
    CommerceAutomation a;
    AutomationInputs in = f.in();
    in.auto_relist = true;
    ASSERT_TRUE(a.pass(in).sale);
    // The item left the bag: the listing went through.
    EXPECT_FALSE(a.on_mine_reply(nullptr));
    in.now = 12.0;
    EXPECT_FALSE(a.pass(in).sale) << "the same bag: the slot was offered";
    QStringList lines;
    for (int i = 0; i < 4; ++i) {
        // A new bag version frees the slot to be offered again.
        ++in.bag_version;
        in.now += 12.0;
        if (!a.pass(in).sale) continue;
        // The item is still in its slot at the next own-listings reply.
        if (auto l = a.on_mine_reply(&f.bag)) lines << *l;
    }
    EXPECT_EQ(lines, QStringList{sale_stopped_line()});
    EXPECT_TRUE(a.sale_stopped());
    // With a new bag version and the gap over, only the stop is left to prevent a sale.
    ++in.bag_version;
    in.now += 12.0;
    EXPECT_FALSE(a.pass(in).sale);
    a.rearm_sale();
    in.now += 12.0;
    EXPECT_TRUE(a.pass(in).sale);
}

TEST(CommerceAutomation, ThreeOpeningsWithoutAnOpenStallStopTheReopen) {
    Fixture f;
    CommerceAutomation a;
    AutomationInputs in = f.in();
    in.auto_reopen = true;
    in.stall_has_items = true;
    int opens = 0;
    QStringList lines;
    for (int pass = 0; pass < 6; ++pass) {
        in.now = pass * 12.0;
        const AutomationPass p = a.pass(in);
        // The reopen gives its line with the pass, while claim and sale give theirs with the
        // reply.
        lines << p.lines;
        if (p.stall_open) {
            ++opens;
            // Counts the opening as tried. The inputs never show the stall active, so the fourth
            // pass must give up.
            a.on_stall_open_sent();
        }
    }
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(lines, QStringList{reopen_stopped_line()});
    a.rearm_reopen();
    a.on_stall_reported(true);
    in.now = 100.0;
    EXPECT_TRUE(a.pass(in).stall_open);
}
