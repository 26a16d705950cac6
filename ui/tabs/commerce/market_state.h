#pragma once

// The market state of the commerce tab and its reply handling, widget-free:
// the held listings (each id once, each classified once when stored), the
// pages of the current search (servers that count from 0 included), the
// "expensive" order's jump to the last page and the auto-fill of further
// pages. The transitions say what to request next; the tab sends it and
// runs the delays. Times are seconds of the automation clock.
//
// Bounds: the market opens at most every 10 s while listings are held;
// auto-fill stops at 20 shown listings or after 8 further pages; one
// search request is in flight at a time, and one whose reply has not come
// within 10 s ends (the page label shows what is held, auto-fill stops).
// A delayed request of an older search is dropped (`generation`).

#include <QString>
#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/i18n/source_text.h"
#include "ui/tabs/commerce/market_row_meta.h"

namespace orvex::commerce {

namespace bj = boost::json;

// The server-side values of the browse controls (item data).
struct SearchControls {
    QString order = QStringLiteral("cheap");
    QString cat;
    QString currency = QStringLiteral("gold");
    QString race;
    std::int64_t dg = 0;
    QString q;  // trimmed
};

// How the table shows a listing (name, item card, icon): made by the tab at
// the listing's first render and kept with it, like its classification.
struct ListingPresentation;

struct HeldListing {
    bj::object row;
    MarketRowMeta meta;
    std::shared_ptr<const ListingPresentation> shown;
};

struct MarketState {
    static constexpr double AUTO_OPEN_GAP_S = 10.0;
    static constexpr int TARGET_FILL = 20;
    static constexpr int MAX_AUTOFILL_PAGES = 8;
    static constexpr double REPLY_TIMEOUT_S = 10.0;

    bj::object meta{{"taxPct", 5}, {"listHours", 48}, {"maxListings", 10}};
    std::int64_t page = 1;   // the page of the last reply taken (auto-fill moves it)
    std::int64_t pages = 1;
    // The first server page of the page the user sees: the one of the last
    // search asked as a new result. Auto-fill never moves it; entering the
    // page again asks for it.
    std::int64_t view_page = 1;
    // The first server pages of the user's earlier pages of this search,
    // oldest first: "Previous" goes back to the last. A new search from
    // the controls empties it.
    std::vector<std::int64_t> earlier_views;
    // The page of the last request; a reply for another page is not taken.
    std::int64_t asked_page = 1;
    std::vector<HeldListing> rows;
    std::set<std::string> seen_ids;
    std::set<std::int64_t> fetched_pages;
    int autofill_count = 0;
    bool append_mode = false;
    bj::array mine;
    bj::array box;
    int box_replies = 0;   // "market.box" replies seen
    int mine_replies = 0;  // "market.mine" replies seen
    std::int64_t mine_limit = 10;  // the largest number of own listings, from "market.mine"
    std::optional<double> last_auto_open;
    bool pending_expensive_jump = false;
    std::optional<std::array<QString, 5>> last_flt_sig;
    bool zero_indexed = false;
    // The search request in flight since; none when none is.
    std::optional<double> in_flight_since;
    bool autofill_stopped = false;
    int generation = 0;
    // Listings of the last reply that had no id.
    int last_reply_without_id = 0;
    // Rows past the row cap left out of `rows`, `mine` and `box` by the
    // last reply that filled each.
    std::int64_t rows_cut = 0, mine_cut = 0, box_cut = 0;
    // The reader's line about the last list reply taken (rows that were no
    // list, values that were no records); empty when it had none.
    SourceText reader_line;
    // A reply for another page was already said for the current request.
    bool other_page_said = false;

    std::int64_t first_valid_page() const { return zero_indexed ? 0 : 1; }
    std::int64_t last_valid_page() const { return zero_indexed ? pages - 1 : pages; }

    // Entering the page opens the market (`now` stored) unless listings are
    // held and it opened less than 10 s ago.
    bool take_auto_open(double now);

    // A new result: the held listings go, auto-fill starts over.
    void clear_result();
    // The search request for `page` (a new result unless `append`);
    // `explicit_page` false lets the "expensive" order choose its page.
    bj::object begin_search(const SearchControls& c, std::int64_t page, bool explicit_page, bool append, double now);
    // The pager counts the user's pages, each the server pages read for
    // it (the first asked and those auto-fill added). The page a press asks
    // for: "Next" (delta > 0) the first server page past the last one read
    // in the order's direction, "Previous" the first of the user's page
    // before; none at either end (or before any reply).
    std::optional<std::int64_t> step_page(const QString& order, int delta) const;
    // A press of the pager: the page to ask for as a new result, the
    // count moved by one; none, and nothing changes, at either end.
    std::optional<std::int64_t> take_step(const QString& order, int delta);
    // The user's page shown (1 for the first) and how many the search has:
    // the pages so far and the server pages left at the rate the page
    // shown read them.
    std::int64_t user_page() const { return std::int64_t(earlier_views.size()) + 1; }
    std::int64_t user_pages(const QString& order) const;

    struct Next {
        enum Kind { None, Jump, Autofill, Settled, OtherPage } kind = None;
        std::int64_t page = 0;  // to request (Jump, Autofill)
        SourceText label;       // for the page label
    };
    // A "market.list" reply. Jump: its listings are not kept; request
    // `page` 350 ms later as a new result. OtherPage: the reply names
    // another page than the one asked; nothing changes and `label` is the
    // line to log (only for the first such reply to a request). Otherwise
    // the listings are held and the tab renders, then calls `after_render`.
    Next take_list(const bj::object& data, const QString& order, const ItemDefLookup& defs);
    // After the render of a kept reply: the next auto-fill page, or the
    // settled page position.
    Next after_render(int shown, const QString& order);
    SourceText position_label(int shown, const QString& order) const;
    // The search in flight ended unanswered at `now`: true once, when it
    // did (auto-fill stops until the next search).
    bool expire(double now);

    // "market.mine" with its "max": the label's largest number.
    std::int64_t take_mine(const bj::object& data);
    void take_box(const bj::object& data);
    // Another character: the own listings and the box are unknown again
    // (the next entry of the page asks for them); the browse stays.
    void forget_own();
    // Whether `id` (a result's "id") is that of one of the held own
    // listings, by its text ("7" and 7 alike); an empty id never is.
    bool names_own_listing(const bj::value* id) const;
    void take_meta(const bj::object& data);
    // The listing limit: "maxListings" of the rules, 10 when not set.
    std::int64_t max_listings() const;
    // The tax in percent for the preview: 5 when missing, empty or 0;
    // clamped to 0..100.
    std::int64_t tax_pct() const;
};

// The ids of the box's entries: "boxId" when set, else "id"; null when
// neither.
bj::value box_entry_id(const bj::object& entry);
// The listing's "id", or null.
bj::value listing_id(const bj::object& listing);

}  // namespace orvex::commerce
