// NPC shop catalogue and purchases, the item mall and the wallet request.

#include <algorithm>

#include "core/client/actions/request_support.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Compared exactly with the NPC id in buy_gift_shop_item, where a match selects the lower quantity
// cap.
constexpr std::string_view GIFT_SHOP = "npc_gift_shop";
constexpr qint64 GIFT_SHOP_MAX_QTY = 50;
constexpr qint64 NPC_SHOP_MAX_QTY = 10000;
// Caps the frames of one order, since a mall.buy carries no quantity: 50 pieces mean 50 frames,
// with 49 gaps of 0.28 s between them, about 13.7 s.
constexpr qint64 MALL_MAX_PURCHASES = 50;
// Pacing of the mall: between purchases, and before the wallet refresh.
constexpr double MALL_PURCHASE_GAP_S = 0.28;
constexpr double WALLET_REFRESH_DELAY_S = 0.25;

// A quantity the caller did not set (0) counts as 1, then it is kept in range.
qint64 quantity_in(qint64 qty, qint64 max) { return std::clamp<qint64>(qty == 0 ? 1 : qty, 1, max); }

}  // namespace

void VavUvoWsClient::request_shop_info(const QString& npc_id) {
    if (npc_id.isEmpty()) return;
    requests::request(*this, "shop.info", bj::object{{"npcId", to_json_string(npc_id)}});
}

// Serves every NPC shop, not just the gift shop. A quantity out of range is adjusted, not refused:
// 0 and -3 both go out as 1, and 80 becomes 50 at the gift shop but stays 80 elsewhere. The line
// reports the adjusted number.
void VavUvoWsClient::buy_gift_shop_item(const QString& item_id, qint64 qty, const QString& npc_id) {
    if (item_id.isEmpty()) return;
    const bool gift = npc_id == QLatin1String(GIFT_SHOP.data(), qsizetype(GIFT_SHOP.size()));
    const qint64 n = quantity_in(qty, gift ? GIFT_SHOP_MAX_QTY : NPC_SHOP_MAX_QTY);
    bj::object data;
    data["npcId"] = to_json_string(npc_id);
    data["itemId"] = to_json_string(item_id);
    data["qty"] = n;
    requests::request(*this, "shop.buy", std::move(data),
                      SourceText(QStringLiteral("[🎁 Gift Shop] Satın alma isteği gönderiliyor ({1}): {2} x{3}"),
                                 {plain(npc_id), plain(item_id), plain(QString::number(n))}));
}

void VavUvoWsClient::request_mall_balance() { requests::request(*this, "exch.open", bj::object()); }

void VavUvoWsClient::buy_mall_item(const QString& item_id, qint64 qty) {
    if (item_id.isEmpty() || !requests_reach_server()) return;
    const int count = int(quantity_in(qty, MALL_MAX_PURCHASES));
    // All ids are drawn before the task starts, so a failing generator stops the whole order and
    // not its middle.
    auto ids = requests::random_ids(*this, count);
    if (!ids) return;
    SourceText line(QStringLiteral("[💎 Item Mall] Satın alma isteği gönderiliyor: {1} x{2}"),
                    {plain(item_id), plain(QString::number(count))});
    // The coroutine takes its arguments by value because it runs on across pauses, after the
    // caller's references may have ended.
    session_tasks().spawn(_do_mall_purchases(item_id, std::move(*ids), line), QStringLiteral("mall purchase"));
}

Task<> VavUvoWsClient::_do_mall_purchases(QString item_id, std::vector<QString> purchase_ids, SourceText line) {
    // Each piece is its own frame with its own purchase id. For three pieces the frames leave at
    // about 0, 0.28 and 0.56 s, and the wallet request at 0.81 s.
    for (std::size_t i = 0; i < purchase_ids.size(); ++i) {
        bj::object data;
        data["itemId"] = to_json_string(item_id);
        data["purchaseId"] = to_json_string(purchase_ids[i]);
        // A refused frame ends the task: the remaining ids are dropped and the wallet is not asked
        // for.
        if (!requests::send(*this, "mall.buy", std::move(data))) co_return;
        if (i == 0) log(line);
        if (i + 1 < purchase_ids.size()) co_await pause_for(MALL_PURCHASE_GAP_S);
    }
    co_await pause_for(WALLET_REFRESH_DELAY_S);
    requests::send(*this, "exch.open", bj::object());
}

void VavUvoWsClient::buy_mall_premium(const QString& tier) {
    if (tier.isEmpty() || !requests_reach_server()) return;
    auto ids = requests::random_ids(*this, 1);
    if (!ids) return;
    session_tasks().spawn(
        _do_premium(tier, ids->front(),
                    SourceText(QStringLiteral("[👑 Item Mall] Premium aktivasyon isteği gönderiliyor: {1}"), {plain(tier)})),
        QStringLiteral("premium purchase"));
}

Task<> VavUvoWsClient::_do_premium(QString tier, QString purchase_id, SourceText line) {
    bj::object data;
    data["tier"] = to_json_string(tier);
    data["purchaseId"] = to_json_string(purchase_id);
    // The line and the wallet refresh both depend on this frame having gone out.
    if (!requests::send(*this, "premium.buy", std::move(data))) co_return;
    log(line);
    co_await pause_for(WALLET_REFRESH_DELAY_S);
    requests::send(*this, "exch.open", bj::object());
}

}  // namespace orvex
