#include <QLabel>
#include "core/client/vavuvo_ws_client.h"
#include "ui/window_translator.h"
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
    const SourceText gold(QStringLiteral("💰 Gold: {1}"), {plain(text::grouped(_gold))});
    set_source_text(lbl_gold_bal, gold);
    set_source_text(lbl_job_gold_bal, gold);
    set_source_text(lbl_job_arena_bal,
                    SourceText(QStringLiteral("🏅 Arena Coin: {1}"), {plain(text::grouped(_arena_coins))}));
    set_source_text(lbl_silk_bal, SourceText(QStringLiteral("💎 Silk Bakiyesi: {1}"), {plain(text::grouped(_silk))}));
    show_gift_balance();
    _update_npc_proximity_ui();
    _update_gift_npc_proximity_ui();
    _update_job_npc_proximity_ui();
}

}  // namespace orvex
