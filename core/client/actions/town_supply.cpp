// The town supply keys and the bag counts behind them: which NPC role sells
// each key, how many of an item the bag holds (its gift, event and mall
// variants included) and how much of a key's stock the character carries.
// Read-only; owner thread.

#include <algorithm>
#include <limits>
#include <string>

#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr std::string_view ITEM_PREFIXES[] = {"gift_", "event_", "mall_", "beta_mall_", "item_etc_", "item_mall_"};

QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    return b > std::numeric_limits<std::int64_t>::max() - a ? std::numeric_limits<std::int64_t>::max() : a + b;
}

// Which bag consumables make up a potion key's stock.
enum class Pick { NoGrain, Universal, Purification, All };
struct StockRule {
    std::string_view key;
    std::string_view kind;  // a kind of PotionTable::KINDS
    Pick pick;
};
constexpr StockRule STOCK_RULES[] = {
    {"hp", "hp", Pick::NoGrain},
    {"mp", "mp", Pick::NoGrain},
    {"vigor", "vigor", Pick::NoGrain},
    {"pill", "pill", Pick::Universal},
    {"purif_pill", "pill", Pick::Purification},
    {"pet_hp", "pet_hp", Pick::All},
    {"pet_cure", "pet_cure", Pick::All},
    {"pet_hgp", "pet_feed", Pick::All},
};

bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The item id of a bag record as `_strip_item_prefixes` makes it, as UTF-8
// in `buf`. An id of plain ASCII text is stripped in place, without
// allocating; any other goes the long way.
std::string_view stripped_id(const bj::object& rec, std::string& buf) {
    buf.clear();
    const bj::value* v = items::item_id_value(rec);
    if (!v) return {};
    if (const bj::string* str = v->if_string()) {
        std::string_view t(str->data(), str->size());
        if (std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            while (!t.empty() && ascii_space(t.front())) t.remove_prefix(1);
            while (!t.empty() && ascii_space(t.back())) t.remove_suffix(1);
            for (char c : t) buf.push_back(c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c);
            std::string_view rest = buf;
            for (std::string_view p : ITEM_PREFIXES)
                if (rest.starts_with(p)) rest.remove_prefix(p.size());
            return rest;
        }
    }
    buf = VavUvoWsClient::_strip_item_prefixes(qtext_of(v)).toStdString();
    return buf;
}

bool counts(Pick pick, const PotionClass& c) {
    switch (pick) {
        case Pick::NoGrain:
            return !c.id_grain;
        case Pick::Universal:
            return c.universal;
        case Pick::Purification:
            return c.purification;
        case Pick::All:
            break;
    }
    return true;
}

}  // namespace

// The default item ids and targets are those the protection settings fall
// back to when a value is missing; the order is the trip's planning order.
const std::array<VavUvoWsClient::TownSupplyKey, 10> VavUvoWsClient::TOWN_BUY_NPC_ROLE = {{
    {"hp", "potion", "hp_potion_05", 200},
    {"mp", "potion", "mp_potion_05", 200},
    {"vigor", "potion", "vigor_potion_05", 100},
    {"pill", "potion", "pill_universal_03", 100},
    {"purif_pill", "potion", "pill_purification_04", 100},
    {"pet_hp", "stable", "cos_hp_potion_03", 200},
    {"pet_cure", "stable", "cos_cure_all_02", 100},
    {"pet_hgp", "stable", "pet_hgp_potion_01", 50},
    {"pet_revive", "stable", "pet_revival_grass", 10},
    {"ammo", "smith", "arrow_01", 1000},
}};

QString VavUvoWsClient::_strip_item_prefixes(const QString& item_id) {
    QString s = item_id.toLower().trimmed();
    for (std::string_view p : ITEM_PREFIXES)
        if (s.startsWith(latin(p))) s.remove(0, qsizetype(p.size()));
    return s;
}

std::int64_t VavUvoWsClient::count_item_in_bag(const QString& item_id) const {
    const std::string want = _strip_item_prefixes(item_id).toStdString();
    if (want.empty()) return 0;
    thread_local std::string buf;
    std::int64_t total = 0;
    for (const auto& [slot, rec] : _iter_bag_items()) {
        if (stripped_id(*rec, buf) != want) continue;
        // No quantity key means none; an unreadable one counts 0.
        const std::int64_t q = items::quantity(*rec, items::QTY_KEYS, 0);
        if (q > 0) total = saturating_add(total, q);
    }
    return total;
}

std::int64_t VavUvoWsClient::count_town_supply(const QString& key, const QString& item_id) const {
    const QString k = key.trimmed().toLower();
    const StockRule* rule = nullptr;
    for (const auto& r : STOCK_RULES)
        if (k == latin(r.key)) rule = &r;
    if (!rule) return count_item_in_bag(item_id);
    int kind = -1;
    for (std::size_t i = 0; i < PotionTable::KINDS.size(); ++i)
        if (PotionTable::KINDS[i] == rule->kind) kind = int(i);
    std::int64_t total = 0;
    visit_bag_consumables([&total, kind, pick = rule->pick](int, std::int64_t qty, const PotionClass& c) {
        if (c.kind == kind && counts(pick, c)) total = saturating_add(total, qty);
    });
    return total;
}

}  // namespace orvex
