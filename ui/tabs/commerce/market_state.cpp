/*
 * Tracks a paged market search from request to settled result, and holds the character's own
 * listings and box beside it. begin_search notes which page is asked and builds the request,
 * take_list checks the reply against that note and stores its rows, and after_render then either
 * names one more page to fetch or settles. Nothing is sent from here: the returned Next tells the
 * caller what to do. The steps share asked_page, fetched_pages and the pending jump flag, so they
 * must run in that order.
 */
#include "ui/tabs/commerce/market_state.h"

#include <algorithm>
#include <utility>

#include "core/json/json_read.h"
#include "ui/row_cap.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex::commerce {

bool MarketState::take_auto_open(double now) {
    // The gap holds back only a repeat opening with listings in hand; with none held, each entry
    // may open the market. A refusal leaves the stored time alone, so repeated tries do not extend
    // the wait.
    if (!meta.empty() && !rows.empty() && last_auto_open && now - *last_auto_open < AUTO_OPEN_GAP_S) return false;
    last_auto_open = now;
    return true;
}

// take_list replaces the rows of a new result but leaves the auto-fill counter and stop flag as
// they are, so this call is what lets auto-fill run again. Page numbers and the pager's history
// are kept.
void MarketState::clear_result() {
    rows.clear();
    seen_ids.clear();
    fetched_pages.clear();
    autofill_count = 0;
    autofill_stopped = false;
}

// An appended page should be asked with explicit_page true, since the "expensive" order otherwise
// ignores the wanted page and picks its own.
bj::object MarketState::begin_search(const SearchControls& c, std::int64_t want, bool explicit_page, bool append,
                                     double now) {
    if (!append) ++generation;
    // The request asks for the wider category; the rows are still classified as shield or pet on
    // arrival, so they can be narrowed locally.
    const QString server_cat = c.cat == QLatin1String("shield") ? QStringLiteral("set")
                               : c.cat == QLatin1String("pet")  ? QStringLiteral("other")
                                                                : c.cat;
    // Names what the known page count belongs to. The order is left out, so changing from cheap to
    // expensive with the same filters can reuse that count.
    const std::array<QString, 5> sig{c.currency, server_cat, c.race, QString::number(c.dg), c.q};
    std::int64_t req = want;
    // The dearest listings are on the last page, whose number must be known first. With 12 pages
    // known for the same filters, page 12 is asked at once; otherwise the first page is asked to
    // learn the count, and take_list then requests the jump.
    if (c.order == QLatin1String("expensive") && !explicit_page) {
        if (last_flt_sig && *last_flt_sig == sig && pages > 1) {
            pending_expensive_jump = false;
            req = std::max(last_valid_page(), first_valid_page());
        } else {
            pending_expensive_jump = true;
            req = first_valid_page();
        }
    } else {
        pending_expensive_jump = false;
        req = std::max(want, first_valid_page());
    }
    last_flt_sig = sig;
    if (!explicit_page && !append) earlier_views.clear();
    page = req;
    asked_page = req;
    other_page_said = false;
    if (!append) view_page = req;
    append_mode = append;
    in_flight_since = now;
    // "expensive" is not among the orders sent; it goes out as "cheap", which is why its pages are
    // read from the last one backwards.
    const bool known_order = c.order == QLatin1String("cheap") || c.order == QLatin1String("new") ||
                             c.order == QLatin1String("plus");
    bj::object r;
    r["currency"] = c.currency.toStdString();
    r["cat"] = server_cat.toStdString();
    r["sort"] = known_order ? c.order.toStdString() : std::string("cheap");
    r["q"] = c.q.toStdString();
    r["page"] = page;
    if (!c.race.isEmpty()) r["race"] = c.race.toStdString();
    if (c.dg > 0) r["degree"] = c.dg;
    return r;
}

std::optional<std::int64_t> MarketState::step_page(const QString& order, int delta) const {
    if (delta < 0) {
        if (earlier_views.empty()) return std::nullopt;
        return earlier_views.back();
    }
    if (delta == 0 || fetched_pages.empty()) return std::nullopt;
    // With pages 3 to 5 read, the next is 6; in the "expensive" order, with 10 to 12 read, it is
    // 9.
    const std::int64_t p =
        order == QLatin1String("expensive") ? *fetched_pages.begin() - 1 : *fetched_pages.rbegin() + 1;
    if (p < first_valid_page() || p > last_valid_page()) return std::nullopt;
    return p;
}

// Must run before begin_search, which overwrites the view_page saved here. The request that
// follows needs explicit_page true, or begin_search empties the history again.
std::optional<std::int64_t> MarketState::take_step(const QString& order, int delta) {
    const std::optional<std::int64_t> p = step_page(order, delta);
    if (!p) return std::nullopt;
    if (delta > 0)
        earlier_views.push_back(view_page);
    else
        earlier_views.pop_back();
    return p;
}

std::int64_t MarketState::user_pages(const QString& order) const {
    if (fetched_pages.empty()) return user_page();
    const std::int64_t left = order == QLatin1String("expensive") ? *fetched_pages.begin() - first_valid_page()
                                                                  : last_valid_page() - *fetched_pages.rbegin();
    // The pages left are divided by the pages this view used, rounded up. With 13 pages and 1 to 3
    // read on the first view, 10 are left, giving 4 more views and 5 in all.
    const std::int64_t per_view = std::int64_t(fetched_pages.size());
    return user_page() + (std::max<std::int64_t>(0, left) + per_view - 1) / per_view;
}

MarketState::Next MarketState::take_list(const bj::object& data, const QString& order, const ItemDefLookup& defs) {
    const bj::value* pv = json::get(data, "page");
    std::int64_t p = first_valid_page();
    // A reply that names no page, or one that does not convert, is taken as the first page.
    if (pv && !pv->is_null()) p = whole(pv).value_or(first_valid_page());
    // Page 0 for the first page asked: the server counts from 0, and this is
    // its first page.
    const bool first_from_zero = p == 0 && !zero_indexed && asked_page == 1;
    if (p != asked_page && !first_from_zero) {
        Next n;
        n.kind = Next::OtherPage;
        if (!std::exchange(other_page_said, true))
            n.label = SourceText(QStringLiteral("[🏪 Market] Sayfa {1} yanıtı istenen sayfa ({2}) değil; yok sayıldı."),
                                 {plain(QString::number(p)), plain(QString::number(asked_page))});
        return n;
    }
    // Only an accepted reply ends the wait; one for another page returned above and leaves the
    // timeout running.
    in_flight_since.reset();
    if (first_from_zero) {
        zero_indexed = true;
        asked_page = 0;
        if (!append_mode) view_page = 0;
    }
    page = p;
    const bj::value* pages_v = json::get(data, "pages");
    // Past the cap the count is no use to anyone; it only has to stay in range.
    constexpr std::int64_t kMaxPages = 1'000'000;
    pages = std::clamp<std::int64_t>(json::is_empty(pages_v) ? 1 : whole(pages_v).value_or(1), 1, kMaxPages);
    // Clamping needs a top no lower than the bottom. A reply may echo page 9 yet report only 4
    // pages, and the page then becomes 4.
    const std::int64_t top = std::max(first_valid_page(), last_valid_page());
    page = std::clamp(page, first_valid_page(), top);
    view_page = std::clamp(view_page, first_valid_page(), top);
    // This reply served only to learn the page count, so its rows are not read. With a single page
    // there is nowhere to jump and the rows are taken below.
    if (pending_expensive_jump && order == QLatin1String("expensive") && pages > 1 && page != last_valid_page()) {
        pending_expensive_jump = false;
        Next n;
        n.kind = Next::Jump;
        n.page = std::max(last_valid_page(), first_valid_page());
        n.label = SourceText(QStringLiteral("En pahalı yükleniyor (Sayfa {1})..."), {plain(QString::number(n.page))});
        return n;
    }
    pending_expensive_jump = false;
    if (!append_mode) {
        rows.clear();
        seen_ids.clear();
        fetched_pages.clear();
        rows_cut = 0;
    }
    fetched_pages.insert(page);
    last_reply_without_id = 0;
    RecordRows in = read_record_rows(data, "rows");
    reader_line = rows_reader_line(QStringLiteral("market.list"), in);
    rows_cut += in.cut;
    for (bj::value& v : in.kept) {
        // Pages added to the held ones stop at the cap as well.
        if (rows.size() >= std::size_t(ROW_CAP)) {
            ++rows_cut;
            continue;
        }
        bj::object& rec = v.get_object();
        const bj::value* id = json::get(rec, "id");
        if (json::is_empty(id)) {
            // Without an id a repeat cannot be recognised, so the row is counted here and still
            // kept.
            ++last_reply_without_id;
        } else if (!seen_ids.insert(bj::serialize(*id)).second) {
            // Pages can overlap when listings move between two requests; the copy already held
            // stays. Ids are compared in serialized form, so the text "7" and the number 7 count
            // as different here.
            continue;
        }
        // Must come before the record is moved into the list. The local name hides the member
        // meta, which holds the market rules.
        MarketRowMeta meta = extract_market_item_meta(rec, defs);
        rows.push_back({std::move(rec), std::move(meta)});
    }
    Next n;
    n.kind = Next::Settled;
    return n;
}

MarketState::Next MarketState::after_render(int shown, const QString& order) {
    const std::int64_t next_p = order == QLatin1String("expensive") ? page - 1 : page + 1;
    const bool can_step =
        next_p >= first_valid_page() && next_p <= last_valid_page() && !fetched_pages.count(next_p);
    Next n;
    // Filtering can leave few rows of a full page, so further pages are fetched until enough are
    // shown. With 7 shown after page 1 of 5, page 2 is asked for.
    if (!autofill_stopped && shown < TARGET_FILL && can_step && autofill_count < MAX_AUTOFILL_PAGES) {
        ++autofill_count;
        n.kind = Next::Autofill;
        n.page = next_p;
        n.label = SourceText(QStringLiteral("Dolduruluyor... ({1} ilan · {2}/{3} sayfa)"),
                             {plain(QString::number(shown)), plain(QString::number(fetched_pages.size())),
                              plain(QString::number(pages))});
        return n;
    }
    n.kind = Next::Settled;
    n.label = position_label(shown, order);
    return n;
}

SourceText MarketState::position_label(int shown, const QString& order) const {
    return SourceText(QStringLiteral("Sayfa {1} / {2} ({3} ilan)"),
                      {plain(QString::number(user_page())), plain(QString::number(user_pages(order))),
                       plain(QString::number(shown))});
}

bool MarketState::expire(double now) {
    if (!in_flight_since || now - *in_flight_since < REPLY_TIMEOUT_S) return false;
    in_flight_since.reset();
    // A late reply for the asked page is still accepted by take_list, but after_render then
    // settles instead of fetching more.
    autofill_stopped = true;
    pending_expensive_jump = false;
    return true;
}

std::int64_t MarketState::take_mine(const bj::object& data) {
    RecordRows in = read_record_rows(data, "rows");
    reader_line = rows_reader_line(QStringLiteral("market.mine"), in);
    mine = std::move(in.kept);
    mine_cut = in.cut;
    ++mine_replies;
    // A "max" key in the reply overrides the rules by its presence alone: if its value is empty or
    // not above 0, the limit becomes 10 without consulting maxListings.
    const bj::value* mx = data.contains("max") ? json::get(data, "max") : json::get(meta, "maxListings");
    const std::int64_t n = json::is_empty(mx) ? 0 : whole(mx).value_or(0);
    mine_limit = n > 0 ? n : 10;
    return mine_limit;
}

void MarketState::take_box(const bj::object& data) {
    RecordRows in = read_record_rows(data, "rows");
    reader_line = rows_reader_line(QStringLiteral("market.box"), in);
    box = std::move(in.kept);
    box_cut = in.cut;
    ++box_replies;
}

void MarketState::forget_own() {
    mine.clear();
    box.clear();
    mine_replies = 0;
    box_replies = 0;
    mine_limit = 10;
    mine_cut = 0;
    box_cut = 0;
    // Without this time, take_auto_open agrees at once on the next entry, even while browse rows
    // are held.
    last_auto_open.reset();
}

void MarketState::take_meta(const bj::object& data) {
    // Merges key by key, so rules the reply does not name keep their earlier or default value.
    for (const auto& kv : data) meta[kv.key()] = kv.value();
}

std::int64_t MarketState::max_listings() const {
    const bj::value* mx = json::get(meta, "maxListings");
    const std::int64_t n = json::is_empty(mx) ? 0 : whole(mx).value_or(0);
    return n > 0 ? n : 10;
}

std::int64_t MarketState::tax_pct() const {
    const bj::value* t = json::get(meta, "taxPct");
    std::int64_t tax = json::is_empty(t) ? 5 : whole(t).value_or(5);
    // Zero is replaced before clamping, so only a negative figure can yield 0: -3 gives 0, 0 gives
    // 5 and 150 gives 100.
    if (tax == 0) tax = 5;
    return std::clamp<std::int64_t>(tax, 0, 100);
}

bj::value box_entry_id(const bj::object& entry) {
    if (const bj::value* b = json::get(entry, "boxId"); !json::is_empty(b)) return *b;
    if (const bj::value* i = json::get(entry, "id"); !json::is_empty(i)) return *i;
    return nullptr;
}

bool MarketState::names_own_listing(const bj::value* id) const {
    // Booleans, lists and maps are refused, so that only ids with a plain text form are compared.
    if (json::is_empty(id) || !(id->is_string() || id->is_number())) return false;
    const std::string key = json::text_of(id);
    for (const bj::value& e : mine) {
        const bj::object* rec = e.if_object();
        if (!rec) continue;
        const bj::value own = listing_id(*rec);
        if ((own.is_string() || own.is_number()) && json::text_of(&own) == key) return true;
    }
    return false;
}

bj::value listing_id(const bj::object& listing) {
    if (const bj::value* i = json::get(listing, "id"); !json::is_empty(i)) return *i;
    return nullptr;
}

}  // namespace orvex::commerce
