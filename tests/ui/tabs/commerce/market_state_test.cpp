// The market's reply handling as pure transitions: the search request,
// pages counted from 0 or 1, listings held once per id, the "expensive"
// order's jump, the auto-fill bounds and the search that gets no reply.

#include "ui/tabs/commerce/market_state.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::commerce;
namespace bj = boost::json;

namespace {

bj::object obj(const char* json) { return bj::parse(json).as_object(); }

bj::object page_of(int page, int pages, int first_id, int n) {
    bj::array rows;
    for (int i = 0; i < n; ++i) rows.push_back(bj::object{{"id", first_id + i}, {"itemId", "x"}, {"price", 100 + i}});
    return bj::object{{"page", page}, {"pages", pages}, {"rows", rows}};
}

}  // namespace

TEST(MarketState, TheSearchRequestMapsTheControls) {
    struct Case {
        SearchControls c;
        const char* want;
    };
    SearchControls shield;
    shield.cat = QStringLiteral("shield");
    shield.order = QStringLiteral("dg");
    SearchControls pet;
    pet.cat = QStringLiteral("pet");
    pet.race = QStringLiteral("eu");
    pet.dg = 5;
    pet.q = QStringLiteral("wolf");
    pet.currency = QStringLiteral("silk");
    const Case cases[] = {
        {shield, R"({"currency":"gold","cat":"set","sort":"cheap","q":"","page":1})"},
        {pet, R"({"currency":"silk","cat":"other","sort":"cheap","q":"wolf","page":1,"race":"eu","degree":5})"},
    };
    for (const Case& c : cases) {
        MarketState s;
        EXPECT_EQ(s.begin_search(c.c, 1, false, false, 0.0), obj(c.want)) << c.want;
    }
}

TEST(MarketState, TheExpensiveOrderJumpsToTheLastPageThenGoesStraightThere) {
    MarketState s;
    SearchControls c;
    c.order = QStringLiteral("expensive");
    EXPECT_EQ(s.begin_search(c, 1, false, false, 0.0)["page"], 1);
    const MarketState::Next jump = s.take_list(page_of(1, 7, 1, 10), c.order, {});
    EXPECT_EQ(jump.kind, MarketState::Next::Jump);
    EXPECT_EQ(jump.page, 7);
    EXPECT_EQ(jump.label.turkish(), QStringLiteral("En pahalı yükleniyor (Sayfa 7)..."));
    EXPECT_TRUE(s.rows.empty()) << "the first page's listings are not kept";
    s.begin_search(c, 7, true, false, 0.0);
    EXPECT_EQ(s.take_list(page_of(7, 7, 61, 25), c.order, {}).kind, MarketState::Next::Settled);
    EXPECT_EQ(s.after_render(25, c.order).label.turkish(), QStringLiteral("Sayfa 1 / 7 (25 ilan)"));
    // Same filters, pages known: the last page at once.
    EXPECT_EQ(s.begin_search(c, 1, false, false, 0.0)["page"], 7);
    EXPECT_FALSE(s.pending_expensive_jump);
}

TEST(MarketState, AutoFillFetchesNeighbouringPagesWithinItsBounds) {
    struct Case {
        const char* what;
        int pages;
        int per_page;
        int want_requests;  // further pages asked for
    };
    const Case cases[] = {
        {"stops at 20 shown", 14, 5, 3},
        {"at most 8 further pages", 40, 1, 8},
        {"stops at the last page", 3, 2, 2},
    };
    for (const Case& c : cases) {
        MarketState s;
        SearchControls ctl;
        s.begin_search(ctl, 1, false, false, 0.0);
        int requests = 0;
        int page = 1;
        for (;;) {
            s.take_list(page_of(page, c.pages, page * 100, c.per_page), ctl.order, {});
            const MarketState::Next n = s.after_render(int(s.rows.size()), ctl.order);
            if (n.kind != MarketState::Next::Autofill) break;
            EXPECT_EQ(n.page, page + 1) << c.what;
            ++requests;
            page = int(n.page);
            s.begin_search(ctl, page, true, true, 0.0);
        }
        EXPECT_EQ(requests, c.want_requests) << c.what;
    }
}

TEST(MarketState, ListingsAreHeldOncePerIdAndPagesFromZeroAreCounted) {
    MarketState s;
    SearchControls ctl;
    s.begin_search(ctl, 1, false, false, 0.0);
    s.take_list(obj(R"({"page":0,"pages":5,"rows":[{"id":1},{"id":1},{"x":1},{"x":2},3]})"), ctl.order, {});
    EXPECT_TRUE(s.zero_indexed);
    EXPECT_EQ(s.rows.size(), 3u) << "one per id; listings without id are all held";
    EXPECT_EQ(s.last_reply_without_id, 2);
    EXPECT_EQ(s.position_label(3, ctl.order).turkish(), QStringLiteral("Sayfa 1 / 5 (3 ilan)"));
    EXPECT_EQ(s.step_page(ctl.order, -1), 0);
    EXPECT_EQ(s.step_page(QStringLiteral("expensive"), -1), 1);
    // Fewer pages than the one asked: the page is clamped; missing or
    // absurd page counts stay in range.
    s.begin_search(ctl, 3, true, false, 0.0);
    s.take_list(obj(R"({"page":3,"pages":-2})"), ctl.order, {});
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(s.page, 0);
    EXPECT_EQ(s.view_page, 0);
    s.begin_search(ctl, 0, true, false, 0.0);
    s.take_list(obj(R"({"page":0,"pages":1e300})"), ctl.order, {});
    EXPECT_GE(s.pages, 1);
    EXPECT_LE(s.pages, 1'000'000);
}

// The pager moves one page per press from the page it shows, within
// 1..pages, whatever auto-fill fetched after it; label and request agree.
TEST(MarketState, ThePagerMovesOnePagePerPress) {
    struct Case {
        const char* order;
        int delta;
        int want_request;  // the page the press asks for
        const char* label;  // the label once its reply is in
    };
    const Case presses[] = {
        {"cheap", +1, 2, "Sayfa 2 / 5 (5 ilan)"},  {"cheap", +1, 3, "Sayfa 3 / 5 (5 ilan)"},
        {"cheap", -1, 2, "Sayfa 2 / 5 (5 ilan)"},  {"cheap", -1, 1, "Sayfa 1 / 5 (5 ilan)"},
        {"cheap", -1, 1, "Sayfa 1 / 5 (5 ilan)"},  {"cheap", +1, 2, "Sayfa 2 / 5 (5 ilan)"},
        {"cheap", +1, 3, "Sayfa 3 / 5 (5 ilan)"},  {"cheap", +1, 4, "Sayfa 4 / 5 (5 ilan)"},
        {"cheap", +1, 5, "Sayfa 5 / 5 (5 ilan)"},  {"cheap", +1, 5, "Sayfa 5 / 5 (5 ilan)"},
    };
    MarketState s;
    SearchControls ctl;
    s.begin_search(ctl, 1, false, false, 0.0);
    s.take_list(page_of(1, 5, 100, 5), ctl.order, {});
    int i = 0;
    for (const Case& c : presses) {
        SCOPED_TRACE(i++);
        // Auto-fill has fetched the next page after the shown one.
        if (const MarketState::Next n = s.after_render(5, ctl.order); n.kind == MarketState::Next::Autofill) {
            s.begin_search(ctl, n.page, true, true, 0.0);
            s.take_list(page_of(int(n.page), 5, int(n.page) * 100, 5), ctl.order, {});
        }
        const std::int64_t want = s.step_page(QString::fromLatin1(c.order), c.delta);
        EXPECT_EQ(want, c.want_request);
        s.clear_result();
        EXPECT_EQ(s.begin_search(ctl, want, true, false, 0.0)["page"], c.want_request);
        s.take_list(page_of(int(want), 5, int(want) * 100, 5), ctl.order, {});
        EXPECT_EQ(s.position_label(5, ctl.order).turkish(), QString::fromUtf8(c.label));
        ASSERT_FALSE(s.rows.empty());
        EXPECT_EQ(s.rows.front().row.at("id"), want * 100) << "the rows are the page's";
    }
}

// A reply for another page than the one asked changes nothing; the first
// one of a request is said.
TEST(MarketState, AReplyForAnotherPageIsIgnored) {
    MarketState s;
    SearchControls ctl;
    s.begin_search(ctl, 1, false, false, 0.0);
    s.take_list(page_of(1, 9, 100, 5), ctl.order, {});
    s.begin_search(ctl, 4, true, false, 0.0);
    const MarketState::Next stale = s.take_list(page_of(3, 9, 300, 5), ctl.order, {});
    EXPECT_EQ(stale.kind, MarketState::Next::OtherPage);
    EXPECT_EQ(stale.label.turkish(), QStringLiteral("[🏪 Market] Sayfa 3 yanıtı istenen sayfa (4) değil; yok sayıldı."));
    EXPECT_TRUE(s.in_flight_since.has_value()) << "the request still waits for its reply";
    EXPECT_EQ(s.take_list(page_of(7, 9, 700, 5), ctl.order, {}).label.turkish(), QString()) << "said once";
    EXPECT_EQ(s.view_page, 4);
    EXPECT_EQ(s.rows.front().row.at("id"), 100);
    EXPECT_EQ(s.take_list(page_of(4, 9, 400, 5), ctl.order, {}).kind, MarketState::Next::Settled);
    EXPECT_EQ(s.rows.front().row.at("id"), 400);
}

TEST(MarketState, ASearchWithoutReplyEndsAfterTenSeconds) {
    MarketState s;
    SearchControls ctl;
    s.begin_search(ctl, 1, false, false, 100.0);
    s.take_list(page_of(1, 9, 1, 3), ctl.order, {});
    ASSERT_EQ(s.after_render(3, ctl.order).kind, MarketState::Next::Autofill);
    s.begin_search(ctl, 2, true, true, 100.5);
    EXPECT_FALSE(s.expire(110.4));
    EXPECT_TRUE(s.expire(110.5));
    EXPECT_FALSE(s.expire(200.0)) << "once";
    // A late reply is taken, but auto-fill does not go on.
    s.take_list(page_of(2, 9, 10, 3), ctl.order, {});
    EXPECT_EQ(s.after_render(6, ctl.order).kind, MarketState::Next::Settled);
    // The next search starts over.
    s.clear_result();
    s.begin_search(ctl, 1, false, false, 300.0);
    s.take_list(page_of(1, 9, 1, 3), ctl.order, {});
    EXPECT_EQ(s.after_render(3, ctl.order).kind, MarketState::Next::Autofill);
}

TEST(MarketState, TheOpeningIsSpacedWhileListingsAreHeld) {
    MarketState s;
    EXPECT_TRUE(s.take_auto_open(0.0));
    EXPECT_TRUE(s.take_auto_open(1.0)) << "nothing held";
    s.begin_search({}, 1, false, false, 1.0);
    s.take_list(page_of(1, 1, 1, 2), QStringLiteral("cheap"), {});
    EXPECT_FALSE(s.take_auto_open(10.9));
    EXPECT_TRUE(s.take_auto_open(11.0));
}

TEST(MarketState, MineBoxMetaAndTax) {
    MarketState s;
    EXPECT_EQ(s.take_mine(obj(R"({"rows":[{},{},{}],"max":15})")), 15);
    s.take_meta(obj(R"({"maxListings":12,"taxPct":0})"));
    EXPECT_EQ(s.take_mine(obj(R"({"rows":[]})")), 12);
    EXPECT_EQ(s.take_mine(obj(R"({"max":null})")), 10);
    EXPECT_EQ(s.tax_pct(), 5) << "0 shows as 5";
    s.take_meta(obj(R"({"taxPct":250})"));
    EXPECT_EQ(s.tax_pct(), 100);
    s.take_meta(obj(R"({"taxPct":"7"})"));
    EXPECT_EQ(s.tax_pct(), 7);
    EXPECT_EQ(box_entry_id(obj(R"({"boxId":0,"id":12})")), bj::value(12));
    EXPECT_TRUE(box_entry_id(obj(R"({"boxId":"","reason":"sold"})")).is_null());
}
