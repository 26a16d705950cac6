// The seal rule and the requests on one bag item: sale (instant or at a
// named NPC shop), split and NPC purchase. Sealed items are never sold
// through here. The client waits for no answer: the bag's new contents
// arrive with the inventory messages.

#include <algorithm>
#include <array>
#include <exception>

#include "core/client/actions/request_support.h"
#include "core/client/item_definitions.h"
#include "core/client/item_records.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The seal tiers by their word (Seal of Star, Moon and Sun, also called
// bronze, silver and gold) and the id endings that mark them.
constexpr std::array<std::string_view, 9> SEAL_TIERS = {"bronze", "silver", "gold", "star", "moon",
                                                        "sun",    "sos",    "som",  "sosun"};
// Each ending carries its underscore, so an id that merely ends in the letters "sun" does not
// match. "_sosun" needs its own entry because "_sun" does not match it.
constexpr std::array<std::string_view, 7> SEAL_ID_ENDINGS = {"_bronze", "_silver", "_gold", "_sos",
                                                             "_som",    "_sun",    "_sosun"};

// Compares exactly, so the word must already be trimmed and lower case, as seal_word returns it.
bool is_tier(const QString& seal) {
    for (std::string_view t : SEAL_TIERS)
        if (seal == QLatin1String(t.data(), qsizetype(t.size()))) return true;
    return false;
}

QString seal_word(const bj::value* v) { return json::is_empty(v) ? QString() : qtext_of(v).trimmed().toLower(); }

}  // namespace

// Any one sign is enough: the record's "seal", the definition's "seal" or name, or the ending of
// the id. An empty `item_id` is filled from the record first; with neither an id nor a record the
// answer is false.
bool VavUvoWsClient::is_seal_item(const QString& item_id, const JsonObject* item_dict) {
    QString id = item_id;
    if (id.isEmpty() && item_dict) id = qtext_of(json::first_non_empty(*item_dict, {"itemId", "id"}));
    id = id.trimmed();
    QString seal = item_dict ? seal_word(json::get(*item_dict, "seal")) : QString();
    // The definition is asked only when the record names no seal. A record whose seal is some
    // other word skips this look-up, but its id ending is still tested below.
    if (seal.isEmpty() && !id.isEmpty()) {
        try {
            const QByteArray key = id.toUtf8();
            if (const auto def = lookup_item_definition(std::string_view(key.constData(), std::size_t(key.size())))) {
                seal = seal_word(json::get(*def, "seal"));
                // The name decides at once, even where the definition's "seal" is empty or not a
                // known tier.
                if (qtext_of(json::get(*def, "name")).toLower().contains(QLatin1String("seal of "))) return true;
            }
        } catch (const std::exception&) {
            // A failing look-up leaves the decision to the record and the id.
        }
    }
    if (is_tier(seal)) return true;
    // Lowered first, so "Blade_SOS" matches "_sos"; a tier word elsewhere in the id, as in
    // "sun_blade", does not.
    const QString low = id.toLower();
    for (std::string_view e : SEAL_ID_ENDINGS)
        if (low.endsWith(QLatin1String(e.data(), qsizetype(e.size())))) return true;
    return false;
}

// Walks the bag until the first record with this slot; null means no record was found there, which
// callers must allow for.
const VavUvoWsClient::JsonObject* VavUvoWsClient::bag_record_at(int slot) const {
    for (const auto& [s, rec] : _iter_bag_items())
        if (s == slot) return rec;
    return nullptr;
}

// True means the sale must stop, and the refusal has then already been logged.
bool VavUvoWsClient::refuse_sealed_sale(int slot, const QString& item_id, const JsonObject* rec) {
    // The sale names only the slot: what lies there counts on its own, so
    // a stale or wrong id never sells a sealed item.
    const bool given = is_seal_item(item_id, rec);
    // The second test passes an empty id so that the record's own id is used. With "potion" given
    // for a slot whose record says "blade_sos", the first test can miss the seal and this one
    // finds it.
    if (!given && !(rec && is_seal_item({}, rec))) return false;
    // Names the caller's id only if the first test found the seal; otherwise the record's id, so
    // the line shows the item that is really in the slot.
    QString label = given && !item_id.isEmpty() ? item_id : rec ? items::item_id(*rec) : QString();
    if (label.isEmpty()) label = QStringLiteral("Slot ") + QString::number(slot);
    log(SourceText(QStringLiteral("[🛡️ Koruma] Seal (SOS/SOM/SUN) eşya ({1}) NPC'ye satılamaz — satış iptal edildi!"),
                   {plain(text::plain_line(label))}));
    return true;
}

void VavUvoWsClient::sell_inventory_item(int bag_slot, qint64 qty, const QString& item_id, qint64 plus,
                                         const QString& npc_id) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan eşya satılamaz."))) return;
    // At least one piece is sold: a quantity of 0 or -5 becomes 1. There is no upper limit here
    // against the stack's size.
    const qint64 n = std::max<qint64>(1, qty);
    QString id = item_id;
    qint64 plus_level = plus;
    const JsonObject* rec = bag_record_at(bag_slot);
    // The record supplies id and plus together, and only when the caller gave no id. A caller's id
    // keeps the caller's plus, and a record without a readable plus leaves that value too.
    if (id.isEmpty() && rec) {
        id = items::item_id(*rec);
        if (const auto p = json::try_int(json::get(*rec, "plus"))) plus_level = *p;
    }
    // Stands before the message type is chosen, so both the shop sale and the instant sale pass
    // the seal rule.
    if (refuse_sealed_sale(bag_slot, id, rec)) return;

    bj::object data;
    std::string_view type;
    // A sale at a named NPC identifies the item by slot alone; the instant sale also carries id,
    // plus and a fresh nonce.
    if (!npc_id.isEmpty()) {
        type = "shop.sell";
        data["npcId"] = to_json_string(npc_id);
        data["bagSlot"] = bag_slot;
        data["qty"] = n;
    } else {
        auto nonce = requests::random_ids(*this, 1);
        // Without a nonce the instant sale ends here and nothing is sent.
        if (!nonce) return;
        type = "inv.sell";
        data["bagSlot"] = bag_slot;
        data["itemId"] = to_json_string(id);
        data["qty"] = n;
        data["plus"] = plus_level;
        data["nonce"] = to_json_string(nonce->front());
    }
    requests::request(*this, type, std::move(data),
                      SourceText(QStringLiteral("[💰 Satış] Slot {1} ({2} +{3}, x{4}) satılıyor ({5})..."),
                                 {plain(QString::number(bag_slot)), plain(id), plain(QString::number(plus_level)),
                                  plain(QString::number(n)), plain(QLatin1String(type.data(), qsizetype(type.size())))}));
}

void VavUvoWsClient::sell_shop_item(int slot, qint64 count, const QString& npc_id) {
    // The empty id makes the sale read id and plus from the bag record, so the 0 is only a
    // fallback. An empty `npc_id` turns this into an instant sale.
    sell_inventory_item(slot, count, {}, 0, npc_id);
}

void VavUvoWsClient::split_inventory_item(int bag_slot, qint64 qty, const QString& item_id) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan eşya bölünemez."))) return;
    const qint64 n = std::max<qint64>(1, qty);
    QString id = item_id;
    // If the slot has no record either, the id stays empty and the request still goes out with it.
    if (id.isEmpty())
        if (const JsonObject* rec = bag_record_at(bag_slot)) id = items::item_id(*rec);
    bj::object data;
    data["bagSlot"] = bag_slot;
    data["itemId"] = to_json_string(id);
    data["qty"] = n;
    requests::request(*this, "inv.split", std::move(data),
                      SourceText(QStringLiteral("[✂️ Böl] Slot {1} ({2}) -> {3} adet yeni bölmeye ayrılıyor (inv.split)..."),
                                 {plain(QString::number(bag_slot)), plain(id), plain(QString::number(n))}));
}

void VavUvoWsClient::buy_shop_item(const QString& npc_id, const QString& item_id, qint64 count) {
    bj::object data;
    data["npcId"] = to_json_string(npc_id);
    data["itemId"] = to_json_string(item_id);
    // Sent as given, zero or negative included, unlike the sale and split quantities, which are
    // raised to at least 1.
    data["count"] = count;
    requests::request(*this, "shop.buy", std::move(data));
}

}  // namespace orvex
