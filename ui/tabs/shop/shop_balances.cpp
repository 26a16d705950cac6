// The balances at each stats delivery, and what the page shows of them and
// of the three NPC panels. A delivery keeps the figures the purchases check
// and the city walk's course current; the labels and panels are written
// while the page is in sight, and once when it is shown again (a hunting
// bot's page is out of sight nearly always, and laying those rows out at
// every delivery was a large share of its interface thread).

#include <QLabel>
#include <QShowEvent>

#include "core/client/vavuvo_ws_client.h"
#include "ui/window_translator.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/page_sight.h"
#include "ui/tabs/shop/arena_coins.h"
#include "ui/tabs/shop/shop_tab.h"

namespace orvex {

namespace bj = boost::json;

void ShopTab::update_balances(const CharacterStats& st) {
    _silk = st.silk;
    _gift_silk = st.gift_silk;
    _gold = st.gold;
    if (ws_) _arena_coins = shop::count_arena_coins(json::get(ws_->inventory, "bag"));
    // The city walk follows every delivery; its panel only while seen.
    _update_npc_proximity_ui();
    if (!in_sight(this)) {
        display_stale_ = true;
        return;
    }
    _show_balances();
}

void ShopTab::_show_balances() {
    display_stale_ = false;
    ++display_writes_;
    const SourceText gold(QStringLiteral("💰 Gold: {1}"), {plain(text::grouped(_gold))});
    set_source_text(lbl_gold_bal, gold);
    set_source_text(lbl_job_gold_bal, gold);
    set_source_text(lbl_job_arena_bal,
                    SourceText(QStringLiteral("🏅 Arena Coin: {1}"), {plain(text::grouped(_arena_coins))}));
    set_source_text(lbl_silk_bal, SourceText(QStringLiteral("💎 Silk Bakiyesi: {1}"), {plain(text::grouped(_silk))}));
    show_gift_balance();
    _update_gift_npc_proximity_ui();
    _update_job_npc_proximity_ui();
}

void ShopTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!display_stale_) return;
    // The city panel from the position now, then the rest.
    _update_npc_proximity_ui();
    _show_balances();
}

}  // namespace orvex
