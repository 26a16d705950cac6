// The market's reply handling as pure transitions: the search request,
// pages counted from 0 or 1, listings held once per id, the "expensive"
// order's jump, the auto-fill bounds and the search that gets no reply.

#include "ui/tabs/commerce/market_state.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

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
    EXPECT_FALSE(s.step_page(ctl.order, -1).has_value()) << "no page before the first";
    EXPECT_EQ(s.step_page(ctl.order, +1), 1);
    EXPECT_FALSE(s.step_page(QStringLiteral("expensive"), +1).has_value()) << "page 0 is the cheapest";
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

// The pager counts the user's pages: a page is the server page asked and
// those auto-fill added to reach 20 listings; "Next" asks for the first
// server page past the last one read (the demo serves 10 a page, so a page
// shown holds two), "Previous" the first of the page before. No two pages
// share a listing; label and request agree, in both directions of order.
TEST(MarketState, ThePagerStepsPastThePagesAutoFillRead) {
    struct Press {
        int delta;
        int want_request;   // the page the press asks for; 0: no request
        const char* label;  // once the page is read
    };
    struct Case {
        const char* order;
        int first;  // the page the search settles on first
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"cheap",
         1,
         {{+1, 3, "Sayfa 2 / 4 (20 ilan)"},
          {+1, 5, "Sayfa 3 / 4 (20 ilan)"},
          {+1, 7, "Sayfa 4 / 4 (10 ilan)"},
          {+1, 0, "Sayfa 4 / 4 (10 ilan)"},
          {-1, 5, "Sayfa 3 / 4 (20 ilan)"},
          {-1, 3, "Sayfa 2 / 4 (20 ilan)"},
          {-1, 1, "Sayfa 1 / 4 (20 ilan)"},
          {-1, 0, "Sayfa 1 / 4 (20 ilan)"},
          {+1, 3, "Sayfa 2 / 4 (20 ilan)"}}},
        {"expensive",
         7,
         {{+1, 5, "Sayfa 2 / 4 (20 ilan)"},
          {+1, 3, "Sayfa 3 / 4 (20 ilan)"},
          {+1, 1, "Sayfa 4 / 4 (10 ilan)"},
          {+1, 0, "Sayfa 4 / 4 (10 ilan)"},
          {-1, 3, "Sayfa 3 / 4 (20 ilan)"}}},
    };
    constexpr int kPages = 7, kPerPage = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromLatin1(c.order);
        MarketState s;
        SearchControls ctl;
        ctl.order = order;
        // The listings of the page shown before the press.
        std::set<int> before;
        const auto ids = [&s] {
            std::set<int> out;
            for (const HeldListing& h : s.rows) out.insert(int(h.row.at("id").as_int64()));
            return out;
        };
        // Reads the page asked for and auto-fill's pages after it, as the
        // tab does; the listings of page p are p*100 .. p*100+9.
        const auto read_view = [&](std::int64_t asked) {
            std::int64_t p = asked;
            for (;;) {
                s.take_list(page_of(int(p), kPages, int(p) * 100, kPerPage), order, {});
                const MarketState::Next n = s.after_render(int(s.rows.size()), order);
                if (n.kind != MarketState::Next::Autofill) return n.label.turkish();
                p = n.page;
                s.begin_search(ctl, p, true, true, 0.0);
            }
        };
        s.begin_search(ctl, c.first, true, false, 0.0);
        EXPECT_EQ(read_view(c.first), QStringLiteral("Sayfa 1 / 4 (20 ilan)"));
        int i = 0;
        for (const Press& press : c.presses) {
            SCOPED_TRACE(i++);
            before = ids();
            const std::optional<std::int64_t> want = s.take_step(order, press.delta);
            ASSERT_EQ(want.value_or(0), press.want_request);
            if (want) {
                s.clear_result();
                EXPECT_EQ(s.begin_search(ctl, *want, true, false, 0.0)["page"], press.want_request);
                EXPECT_EQ(read_view(*want), QString::fromUtf8(press.label));
                ASSERT_FALSE(s.rows.empty());
                EXPECT_EQ(s.rows.front().row.at("id"), *want * 100) << "the rows start at the page asked";
                for (const int id : ids()) EXPECT_EQ(before.count(id), 0u) << "shown on the page before too: " << id;
            }
            EXPECT_EQ(s.position_label(int(s.rows.size()), order).turkish(), QString::fromUtf8(press.label));
        }
        // A new search from the controls starts the count again.
        s.clear_result();
        s.begin_search(ctl, 1, false, false, 0.0);
        EXPECT_EQ(s.user_page(), 1);
        EXPECT_FALSE(s.step_page(order, -1).has_value());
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
