#include "ui/tabs/shop/purchase_answer.h"

#include <QStringList>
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
constexpr std::array<KnownRefusal, 7> kKnown{{
    {"err.shop.too_far", "❌ NPC'ye çok uzaksınız — satın alma yapılmadı."},
    {"err.shop.not_enough_gold", "❌ Gold yetmedi — satın alma yapılmadı."},
    {"err.shop.not_enough_gift_silk", "❌ Gift Silk yetmedi — satın alma yapılmadı."},
    {"err.shop.not_enough_arena", "❌ Arena Coin yetmedi — satın alma yapılmadı."},
    {"err.shop.not_sold", "❌ Bu ürün bu NPC'de satılmıyor — satın alma yapılmadı."},
    {"err.busy.in_combat", "❌ Savaş sürerken satın alınamaz — satın alma yapılmadı."},
    {"err.inv.full", "❌ Çanta dolu — satın alma yapılmadı."},
}};

// The refusals that answer the hunt's own requests (a cast, an attack).
const QStringList& hunt_codes() {
    static const QStringList codes{
        QStringLiteral("ERR_INVALID_TARGET"), QStringLiteral("ERR_TARGET_DEAD"), QStringLiteral("ERR_DEAD"),
        QStringLiteral("ERR_COOLDOWN"),       QStringLiteral("ERR_BUFF_ACTIVE"), QStringLiteral("ERR_UNKNOWN_SKILL"),
        QStringLiteral("ERR_REQ_WEAPON"),     QStringLiteral("ERR_TWO_HANDED"),  QStringLiteral("ERR_NOT_FOUND")};
    return codes;
}

QString cut(QString s, qsizetype max) {
    if (s.size() <= max) return s;
    qsizetype n = max;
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
    if (key.startsWith(QLatin1String("err.shop.")) || key.startsWith(QLatin1String("err.busy.")) ||
        key.startsWith(QLatin1String("err.inv.")))
        return true;
    if (key.startsWith(QLatin1String("err.skill.")) || hunt_codes().contains(r.code)) return false;
    // A range refusal of the hunt carries its skill's key; the shop's is
    // above, one without a key is taken as the purchase's.
    return !is_range(r) || key.isEmpty();
}

void PurchaseWatch::sent(const QString& npc_id, std::uint64_t last_seq, double now) {
    waiting_ = true;
    npc_id_ = npc_id;
    after_ = last_seq;
    sent_at_ = now;
}

std::optional<SourceText> PurchaseWatch::look(const std::vector<ServerRefusal>& refusals, double now) {
    if (!waiting_) return std::nullopt;
    for (const ServerRefusal& r : refusals) {
        if (r.seq <= after_ || !may_answer_purchase(r)) continue;
        waiting_ = false;
        return purchase_refusal_text(r);
    }
    if (now - sent_at_ >= ANSWER_S || now < sent_at_) waiting_ = false;
    return std::nullopt;
}

}  // namespace orvex::shop
