/*
 * Words the server's refusals for a shop page and decides which of them answers a purchase.
 * PurchaseWatch::sent() arms the watch with the last refusal number, the time and the stock; each
 * look() then tests the stock, the refusals and the clock in that order, and the first that
 * settles the matter ends the watch. A refusal must pass may_answer_purchase before
 * purchase_refusal_text words it.
 */
#include "ui/tabs/shop/purchase_answer.h"

#include <array>
#include <utility>

#include "core/text.h"

namespace orvex::shop {

namespace {

// The shops' refusals the page words itself.
struct KnownRefusal {
    const char* key;
    const char* text;
};
// The too-far row must stay first: purchase_refusal_text takes it by index for a range refusal
// that has no key.
constexpr std::array<KnownRefusal, 7> kKnown{{
    {"err.shop.too_far", "❌ NPC'ye çok uzaksınız — satın alma yapılmadı."},
    {"err.shop.not_enough_gold", "❌ Gold yetmedi — satın alma yapılmadı."},
    {"err.shop.not_enough_gift_silk", "❌ Gift Silk yetmedi — satın alma yapılmadı."},
    {"err.shop.not_enough_arena", "❌ Arena Coin yetmedi — satın alma yapılmadı."},
    {"err.shop.not_sold", "❌ Bu ürün bu NPC'de satılmıyor — satın alma yapılmadı."},
    {"err.busy.in_combat", "❌ Savaş sürerken satın alınamaz — satın alma yapılmadı."},
    {"err.inv.full", "❌ Çanta dolu — satın alma yapılmadı."},
}};

// The key families of the shops' own refusals: a shop's, the gift
// shop's, a full bag, a busy character.
constexpr std::array<const char*, 4> kShopKeyFamilies{"err.shop.", "err.gift.", "err.inv.", "err.busy."};
// The codes a shop's refusal without a key comes with.
constexpr std::array<const char*, 5> kShopCodes{"ERR_RANGE", "ERR_SHOP", "ERR_GIFT_SILK", "ERR_BAG_FULL", "ERR_BUSY"};

QString cut(QString s, qsizetype max) {
    if (s.size() <= max) return s;
    qsizetype n = max;
    // A cut between the halves of a surrogate pair would leave a broken character, so the lone
    // first half goes too: with a limit of 120 and such a half at index 119, 119 units stay before
    // the ellipsis.
    if (s.at(n - 1).isHighSurrogate()) --n;
    s.truncate(n);
    return s + QStringLiteral("…");
}

bool is_range(const ServerRefusal& r) { return r.code == QLatin1String("ERR_RANGE"); }

}  // namespace

SourceText purchase_refusal_text(const ServerRefusal& r) {
    const QString key = r.key.trimmed();
    for (const KnownRefusal& k : kKnown)
        if (key == QLatin1String(k.key)) return SourceText(QString::fromUtf8(k.text));
    if (key.isEmpty() && is_range(r)) return SourceText(QString::fromUtf8(kKnown[0].text));
    const QString given = key.isEmpty() ? r.code : key;
    return SourceText(QStringLiteral("❌ Satın alma reddedildi: {1}"),
                      {plain(cut(text::plain_line(given).trimmed(), MAX_SHOWN_KEY))});
}

bool may_answer_purchase(const ServerRefusal& r) {
    const QString key = r.key.trimmed();
    if (!key.isEmpty()) {
        for (const char* family : kShopKeyFamilies)
            if (key.startsWith(QLatin1String(family))) return true;
        // A key decides alone: a shop's code beside a key of another family does not count.
        return false;
    }
    for (const char* code : kShopCodes)
        if (r.code == QLatin1String(code)) return true;
    return false;
}

void PurchaseWatch::sent(const QString& npc_id, std::uint64_t last_seq, double now, std::int64_t stock) {
    waiting_ = true;
    npc_id_ = npc_id;
    after_ = last_seq;
    sent_at_ = now;
    stock_ = stock;
}

std::optional<SourceText> PurchaseWatch::look(const std::vector<ServerRefusal>& refusals, double now,
                                              std::optional<std::int64_t> stock) {
    if (!waiting_) return std::nullopt;
    // The bought item in the bag: the purchase was served.
    if (stock && *stock > stock_) {
        // This comes before the refusals are read, so when one look finds both a risen stock and a
        // refusal, no refusal is shown.
        waiting_ = false;
        return std::nullopt;
    }
    for (const ServerRefusal& r : refusals) {
        if (r.seq <= after_ || !may_answer_purchase(r)) continue;
        waiting_ = false;
        return purchase_refusal_text(r);
    }
    // The clock is tested last, so a refusal seen in a late look still counts. A time before the
    // sending ends the watch too, as the elapsed time would otherwise be negative and the wait
    // drawn out.
    if (now - sent_at_ >= ANSWER_S || now < sent_at_) waiting_ = false;
    return std::nullopt;
}

}  // namespace orvex::shop
