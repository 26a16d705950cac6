#include <QLabel>
#include <array>
#include <string_view>

#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/tabs/shop/arena_coins.h"
#include "ui/tabs/shop/shop_tab.h"

namespace orvex {

namespace bj = boost::json;

std::int64_t shop::count_arena_coins(const bj::value* bag) {
    static constexpr std::array<std::string_view, 3> keys = {"qty", "count", "stack"};
    std::int64_t total = 0;
    auto add = [&](const bj::value& it) {
        if (!it.is_object()) return;
        const bj::object& rec = it.get_object();
        if (!items::item_id(rec).trimmed().toLower().contains(QLatin1String("arena_coin"))) return;
        const std::int64_t q = items::quantity(rec, keys, 1);
        if (q > 0) total += q;
    };
    if (!bag) return 0;
    if (bag->is_object())
        for (const auto& [slot, it] : bag->get_object()) add(it);
    else if (bag->is_array())
        for (const bj::value& it : bag->get_array()) add(it);
    return total;
}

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
    _update_job_npc_proximity_ui();
}

}  // namespace orvex
