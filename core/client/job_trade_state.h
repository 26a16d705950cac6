#pragma once

// Job and caravan trade: the traders' price lists, the last trade shop and
// the cost of the goods carried (`ws.trade_shop_data`, ...); the job and trade
// fields of the character live in `ws.stats`. Written by the job, caravan,
// trade-run and error families; owner (interface) thread.

#include <QtGlobal>
#include <boost/json/object.hpp>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orvex {

struct JobTradeState {
    // Traders kept in `trade_shop_data`; the one stored longest ago goes first.
    static constexpr std::size_t MAX_TRADE_SHOPS = 200;

    bool _job_leave_failed = false;
    // Trader key -> last "trade.shop" data, in the order stored (a trader
    // stored again moves to the end). Change it through `keep_trade_shop`.
    boost::json::object trade_shop_data;
    // The data of the last "trade.shop", whatever its trader; absent until one came.
    std::optional<boost::json::object> last_trade_shop;
    qint64 _pending_trade_cost = 0;  // purchase cost of the goods carried, since the last delivery
    // Automation-clock time of the last "trade.result", whatever its
    // outcome; 0 until one came (a purchase waits for its answer).
    double _last_trade_result_ts = 0.0;

    // Stores the price list of `trader`, keeping at most MAX_TRADE_SHOPS
    // traders.
    void keep_trade_shop(std::string_view trader, const boost::json::object& data);
};

}  // namespace orvex
