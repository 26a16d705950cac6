#include "core/client/job_trade_state.h"

namespace orvex {

namespace bj = boost::json;

void JobTradeState::keep_trade_shop(std::string_view trader, const bj::object& data) {
    // Erased and added again, so that the object's order is the order of
    // storing and the front is the trader stored longest ago.
    trade_shop_data.stable_erase(trader);
    trade_shop_data.emplace(trader, data);
    while (trade_shop_data.size() > MAX_TRADE_SHOPS) trade_shop_data.stable_erase(trade_shop_data.begin());
}

}  // namespace orvex
