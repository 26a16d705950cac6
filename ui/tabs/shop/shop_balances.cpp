#include <QLabel>
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/tabs/shop/arena_coins.h"
#include "ui/tabs/shop/shop_tab.h"

namespace orvex {

namespace bj = boost::json;

void ShopTab::update_balances(const CharacterStats& st) {
    _silk = st.silk;
    _gift_silk = st.gift_silk;
    _gold = st.gold;
    if (ws_) _arena_coins = shop::count_arena_coins(json::get(ws_->inventory, "bag"));
    const QString gold = QStringLiteral("💰 Gold: ") + text::grouped(_gold);
    if (lbl_gold_bal) lbl_gold_bal->setText(gold);
    if (lbl_job_gold_bal) lbl_job_gold_bal->setText(gold);
    if (lbl_job_arena_bal) lbl_job_arena_bal->setText(QStringLiteral("🏅 Arena Coin: ") + text::grouped(_arena_coins));
    if (lbl_silk_bal) lbl_silk_bal->setText(QStringLiteral("💎 Silk Bakiyesi: ") + text::grouped(_silk));
    if (lbl_gift_bal) lbl_gift_bal->setText(QStringLiteral("🎁 Gift Silk Bakiyesi: ") + text::grouped(_gift_silk));
    _update_npc_proximity_ui();
    _update_gift_npc_proximity_ui();
    _update_job_npc_proximity_ui();
}

}  // namespace orvex
