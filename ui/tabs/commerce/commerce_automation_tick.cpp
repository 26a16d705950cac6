// The 3 s timer: the commerce automation's pass (commerce_automation.h) and
// the two time bounds it also watches: a market search without a reply and
// an automatic trade that stalled.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/widgets/number_box.h"

namespace orvex {

void CommerceTab::_automation_tick() {
    if (!connected()) return;
    market_search_expired();
    if (commerce::stalled(trade_, now())) {
        trade_.automated = false;
        ws_->trade_cancel();
        log(QStringLiteral("[🤝 Takas] Otomatik takas yanıtsız kaldı, iptal edildi."));
    }
    commerce::AutomationInputs in;
    in.now = now();
    in.auto_claim = chk_market_auto_claim->isChecked();
    in.box = &market.box;
    in.box_replies = market.box_replies;
    in.auto_relist = chk_market_auto_relist->isChecked();
    in.rule = txt_mk_auto_item->text();
    // The price in force: never a prefix on the way, and a text the box
    // could not take leaves the one from before it.
    in.price = spn_mk_auto_price->value();
    in.currency = cmb_sell_currency->currentData().toString();
    in.bag = bag();
    // The version follows the bag itself, also between two table refreshes.
    if (const boost::json::value* b = in.bag) {
        const std::string text = boost::json::serialize(*b);
        if (text != last_bag_text_) {
            last_bag_text_ = text;
            ++bag_version_;
            force_bag_redraw_ = true;
        }
    }
    in.bag_version = bag_version_;
    for (const commerce::StallItem& e : _stall_items) in.stall_slots.push_back(e.bagSlot);
    if (market.mine_replies > 0) in.own_listings = std::int64_t(market.mine.size());
    in.max_listings = market.mine_replies > 0 ? market.mine_limit : market.max_listings();
    in.auto_reopen = chk_stall_auto_reopen->isChecked();
    in.stall_active = stall_active_;
    in.stall_has_items = !_stall_items.empty();
    in.names = item_names();
    const commerce::AutomationPass pass = automation_.pass(in);
    for (const QString& line : pass.lines) log(line);
    if (!pass.ran) return;
    if (pass.claim_all && ws_->market_claim(nullptr, true))
        schedule(800, [this] {
            if (connected()) ws_->market_box();
        });
    if (pass.sale && ws_->market_sell(pass.sale->slot, pass.sale->price, pass.sale->currency, pass.sale->qty))
        schedule(800, [this] {
            if (connected()) ws_->market_mine();
        });
    if (pass.stall_open) {
        send_stall(false, false);
        automation_.on_stall_open_sent();
    }
}

}  // namespace orvex
