// libFuzzer entry: one server record as the commerce tab's readers take it:
// a market page (its listings classified, filtered and ordered in every
// order, each one's time left shown), the own listings, the box, the market rules, a trade window
// update, and the same record as the bag the stall list is checked
// against and the sale rule walks, and as the open stall's report and the
// bag its sales are read from.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/client/item_identity.h"
#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "ui/tabs/commerce/item_presentation.h"
#include "ui/tabs/commerce/market_state.h"
#include "ui/tabs/commerce/stall_list.h"
#include "ui/tabs/commerce/trade_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::commerce;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const std::optional<bj::value> v =
        json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    std::size_t n = 0;
    const ItemDefLookup defs = [](const QString& id) -> std::optional<bj::object> {
        if (id.size() % 2) return bj::object{{"type", "armor"}, {"race", "eu"}, {"seal", id.toStdString()}};
        return std::nullopt;
    };
    if (const bj::object* o = v->if_object()) {
        MarketState s;
        for (const char* order : {"cheap", "expensive", "plus", "dg", "new"}) {
            SearchControls c;
            c.order = QString::fromLatin1(order);
            s.begin_search(c, 1, false, false, 0.0);
            const MarketState::Next first = s.take_list(*o, c.order, defs);
            n += std::size_t(first.page) + std::size_t(render(s.reader_line).size());
            std::vector<MarketRowMeta> metas;
            for (const HeldListing& h : s.rows) {
                metas.push_back(h.meta);
                n += display_name(unwrap_item(bj::value(h.row)), {}).size();
                n += listing_id(h.row).is_null();
                n += render(listing_remaining(json::get(h.row, "left")), QStringLiteral("en")).size();
            }
            MarketFilter f;
            f.order = c.order;
            f.max_price = 1000;
            n += filter_and_sort_market_rows(metas, f).size();
            n += std::size_t(s.after_render(int(metas.size()), c.order).page);
        }
        n += std::size_t(s.take_mine(*o));
        n += std::size_t(render(s.reader_line).size());
        s.take_box(*o);
        n += std::size_t(render(s.reader_line).size());
        for (const bj::value& e : s.box)
            if (const bj::object* eo = e.if_object()) n += box_entry_id(*eo).is_null();
        s.take_meta(*o);
        n += std::size_t(s.tax_pct() + s.max_listings());
        TradeState t;
        const TradeUpdate u = take_update(t, *o, 0.0);
        n += u.my_items.size() + u.other_items.size() + std::size_t(u.other_gold) + incoming_name(*o).size();
    }
    const std::vector<StallItem> stall = {{0, "a", "A", 3, 1}, {1, "", "B", 2, 1}, {7, "x", "C", 9, 1}};
    n += check_against_bag(stall, &*v).kept.size();
    // The same record as the open stall's report, the bag while it is open
    // and the bag while it is closed: what leaves the list of its entries.
    std::vector<StallItem> open = stall;
    open[0].piece = items::PieceRef::of(0, bj::object{{"itemId", "a"}, {"count", 3}});
    mark_offered(open);
    const bj::array* reported = v->is_array() ? &v->get_array() : nullptr;
    if (const bj::object* o = v->if_object(); o && !reported)
        if (const bj::value* it = o->if_contains("items")) reported = it->if_array();
    if (reported)
        for (const StallSale& sale : take_reported_sales(open, *reported)) n += render(stall_sale_line(sale)).size();
    for (const StallSale& sale : take_bag_sales(open, &*v)) n += std::size_t(sale.sold + sale.left);
    drop_sold_out(open);
    std::vector<StallItem> closed = stall;
    closed[0].piece = open.empty() ? items::PieceRef{} : open[0].piece;
    n += follow_bag(closed, &*v).size();
    if (const auto found = items::locate(&*v, closed.empty() ? items::PieceRef{} : closed[0].piece)) n += 1;
    for (const auto& [slot, rec] : bag_pairs(&*v)) n += std::size_t(slot) + std::size_t(bag_quantity(*rec));
    n += fmt_gold(&*v).size();
    keep = n;
    return 0;
}
