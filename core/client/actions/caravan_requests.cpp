// Caravan trip requests (trade pet, specialty goods, delivery, the server's
// caravan walk, dropped goods, the caravan pot) and the town supply
// purchase. Each sends one message; the effects come back as the caravan
// and trade messages.

#include <algorithm>

#include "core/client/actions/request_support.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Turns caravan, supply and caravan-pot actions into server messages, one JSON object per call
// handed to requests::request, mostly with a Turkish log line. For the pet and walk ops, clean_op
// tidies the text first and label_of then finds its phrase, so the lookup, the message and the log
// agree on one spelling. Pet control, buying goods and delivery ask requests::reachable before
// anything else and stop with their own refusal text; the other methods go straight to
// requests::request. No method here writes client state itself.
struct OpLabel {
    std::string_view op;
    const char* label;
};

// Keys must be lower case and without blanks, because label_of compares exactly and its callers
// pass text from clean_op.
constexpr OpLabel TRANSPORT_LABELS[] = {
    {"summon", "Kervan peti çağrılıyor"},     {"dismiss", "Kervan peti gönderiliyor"},
    {"abandon", "Kervan peti terk ediliyor"}, {"mount", "Kervan petine biniliyor"},
    {"dismount", "Kervan petinden iniliyor"},
};
constexpr OpLabel WALK_LABELS[] = {
    {"start", "Sunucu oto kervan yürüyüşü başlatıldı"},
    {"pause", "Kervan yürüyüşü duraklatıldı"},
    {"stop", "Kervan yürüyüşü durduruldu"},
};

// The label of an op, kept for the reader's language; an op outside the
// table is its own label, as given.
template <std::size_t N>
SourceText::Arg label_of(const OpLabel (&table)[N], const QString& op) {
    // The row's length is passed along because a string_view need not end in a zero byte. The
    // phrase is returned as a nested SourceText, not as plain text, which keeps it translatable
    // inside the outer log line.
    for (const auto& row : table)
        if (op == QLatin1String(row.op.data(), qsizetype(row.op.size()))) return SourceText(QString::fromUtf8(row.label));
    return plain(op);
}

// " Summon " becomes "summon"; an op of blanks becomes empty.
QString clean_op(const QString& op) { return op.trimmed().toLower(); }

}  // namespace

void VavUvoWsClient::trade_transport(const QString& op) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan kervan peti kontrol edilemez."))) return;
    const QString o = clean_op(op);
    requests::request(*this, "trade.transport", bj::object{{"op", to_json_string(o)}},
                      SourceText(QStringLiteral("[🐪 Kervan Peti] {1} (trade.transport op={2})..."),
                                 {label_of(TRANSPORT_LABELS, o), plain(o)}));
}

void VavUvoWsClient::trade_open_shop(const QString& npc_id) {
    requests::request(*this, "trade.shop", bj::object{{"npc", to_json_string(npc_id)}});
}

void VavUvoWsClient::trade_buy(const QString& good_id, qint64 qty) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan kervan malı alınamaz."))) return;
    // A quantity below 1 is raised to 1: 0 and -5 both buy one piece. The log uses the same n, so
    // it shows what was really asked for.
    const qint64 n = std::max<qint64>(1, qty);
    bj::object data;
    data["id"] = to_json_string(good_id);
    data["qty"] = n;
    requests::request(*this, "trade.buy", std::move(data),
                      SourceText(QStringLiteral("[🛒 Kervan] '{1}' x{2} satın alınıyor (trade.buy)..."),
                                 {plain(good_id), plain(QString::number(n))}));
}

void VavUvoWsClient::trade_deliver(const QString& npc_id) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan kervan malı teslim edilemez."))) return;
    requests::request(*this, "trade.deliver", bj::object{{"npc", to_json_string(npc_id)}},
                      SourceText(QStringLiteral("[💰 Kervan] Mallar '{1}' NPC'sine teslim ediliyor (trade.deliver)..."),
                                 {plain(npc_id)}));
}

void VavUvoWsClient::trade_walk(const QString& op) {
    // Only an empty op means "start"; one of blanks is sent empty.
    const QString o = clean_op(op.isEmpty() ? QStringLiteral("start") : op);
    // An op missing from WALK_LABELS is still sent. "Resume" goes out as "resume", and the log
    // then shows "resume" both as the label and as the op.
    requests::request(*this, "trade.walk", bj::object{{"op", to_json_string(o)}},
                      SourceText(QStringLiteral("[🐪 Kervan] {1} (trade.walk op={2})."), {label_of(WALK_LABELS, o), plain(o)}));
}

void VavUvoWsClient::trade_pick(const QString& drop_id) {
    requests::request(*this, "trade.pick", bj::object{{"id", to_json_string(drop_id)}},
                      SourceText(QStringLiteral("[📦 Kervan] Yerdeki ticaret malı toplanıyor (trade.pick id={1})..."),
                                 {plain(drop_id)}));
}

void VavUvoWsClient::caravan_deposit(qint64 amount) {
    requests::request(*this, "caravan.deposit", bj::object{{"gold", amount}});
}

void VavUvoWsClient::buy_supply_item(const QString& npc_id, const QString& item_id, qint64 qty) {
    // Same lower bound as in trade_buy: a quantity of 0 asks for 1, in the message and in the log.
    const qint64 n = std::max<qint64>(1, qty);
    bj::object data;
    data["npcId"] = to_json_string(npc_id);
    data["itemId"] = to_json_string(item_id);
    data["qty"] = n;
    requests::request(*this, "shop.buy", std::move(data),
                      SourceText(QStringLiteral("[🛒 Tedarik] {1} -> {2} x{3} satın alınıyor (shop.buy)..."),
                                 {plain(npc_id), plain(item_id), plain(QString::number(n))}));
}

}  // namespace orvex
