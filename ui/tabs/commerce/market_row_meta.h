#pragma once

// The classification of one market listing (category, race, degree, seal
// class, plus, price and lower-case texts) and the client-side filter and
// order of the browse page, widget-free. A listing is classified once when
// it is stored; the filter pass reads the kept classifications.
//
// Numbers that do not convert count as missing: price and plus 0, degree
// 0. A listing without a positive price (`priced` false) is left out while
// a price bound is set, goes last in the price orders and has no buy
// button.

#include <QString>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::commerce {

namespace bj = boost::json;

// The game data's definition for an id in its own letter case, or none.
using ItemDefLookup = std::function<std::optional<bj::object>(const QString& item_id)>;

struct MarketRowMeta {
    QString cat = QStringLiteral("other");
    QString race;
    std::int64_t dg = 0;
    QString seal;
    std::int64_t plus = 0;
    std::int64_t price = 0;
    bool priced = false;  // the price converted and is above 0
    QString name_l;
    QString iid_l;
    QString seller_l;
};

MarketRowMeta extract_market_item_meta(const bj::object& row, const ItemDefLookup& defs);

// The browse controls as the filter reads them (item data, never texts).
struct MarketFilter {
    QString cat;
    QString race;
    std::int64_t dg = 0;
    QString seal;
    int min_plus = 0;
    std::optional<std::int64_t> min_price;
    std::optional<std::int64_t> max_price;
    QString search;  // trimmed, lower-cased
    QString order = QStringLiteral("cheap");
};

// The "Remaining" cell of a listing's `left`: nothing (absent, null, 0,
// empty) "Aktif"; a number the seconds left in the largest two units
// ("2 g"); a number below 0, not finite or beyond ten years "—", never a
// raw or wrapped figure; anything else as the server gave it.
SourceText listing_remaining(const bj::value* left);

// The indices of `metas` that pass `f`, in display order (a stable sort).
std::vector<std::size_t> filter_and_sort_market_rows(const std::vector<MarketRowMeta>& metas, const MarketFilter& f);

}  // namespace orvex::commerce
