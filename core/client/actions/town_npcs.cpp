// The town NPC tables of the client and the look-ups over them: the city of
// the current zone, the live object standing for a town NPC, and where a
// shop stands by the world map's labels. The loopback simulator builds its
// town from the same rows, so the ids and names it shows are exactly those
// the client matches. Owner thread.

#include <cmath>
#include <exception>
#include <string>
#include <string_view>

#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

// Five cities of five shops; each block begins with the city's potion
// seller (the fallback takes rows 0, 5, 10, 15 and 20, so the order counts).
const std::array<VavUvoWsClient::ShopNpcInfo, 25> VavUvoWsClient::SHOP_NPCS = {{
    {"npc_merchant_wang", "Herbalist Yangyun", 9653.0, 1610.0, 14.5},
    {"npc_ch_armor", "Protector Trader Mrs Jang", 9653.0, 1610.0, 14.5},
    {"npc_ch_smith", "Blacksmith Chulsan", 9653.0, 1610.0, 14.5},
    {"npc_ch_accessory", "Grocery Trader Jinjin", 9653.0, 1610.0, 14.5},
    {"npc_ch_horse", "Stable-Keeper Machun", 9653.0, 1610.0, 14.5},
    {"npc_wc_potion", "Herbalist Bori", 5330.0, 3093.0, 14.5},
    {"npc_wc_armor", "Protector Trader Yeolah", 5330.0, 3093.0, 14.5},
    {"npc_wc_smith", "Blacksmith Agol", 5330.0, 3093.0, 14.5},
    {"npc_wc_accessory", "Grocery Trader Yeosun", 5330.0, 3093.0, 14.5},
    {"npc_wc_horse", "Stable-Keeper Makgo", 5330.0, 3093.0, 14.5},
    {"npc_kt_potion", "Potion Merchant Manina", 108.2, 158.8, 14.5},
    {"npc_kt_armor", "Protector Trader Gonishya", 188.0, 12.5, 14.5},
    {"npc_kt_smith", "Blacksmith Soboi", 75.2, 114.9, 14.5},
    {"npc_kt_accessory", "Jewel Lapidary Mamoje", 188.0, 12.5, 14.5},
    {"npc_kt_horse", "Stable-Keeper Salihap", 188.0, 12.5, 14.5},
    {"npc_ca_potion", "Nun Martel", -7735.0, 4247.0, 14.5},
    {"npc_ca_smith", "Weapon Trader Tricia", -7735.0, 4247.0, 14.5},
    {"npc_ca_armor", "Protector Trader Aryoan", -7735.0, 4247.0, 14.5},
    {"npc_ca_accessory", "Grocery Trader Saha", -7735.0, 4247.0, 14.5},
    {"npc_ca_horse", "Stable-Keeper Hoyun", -7735.0, 4247.0, 14.5},
    {"npc_eu_potion", "Nun Retaldi", -15973.0, 3820.0, 14.5},
    {"npc_eu_smith", "Weapon Trader Balbardo", -15973.0, 3820.0, 14.5},
    {"npc_eu_armor", "Protector Trader Jatomo", -15973.0, 3820.0, 14.5},
    {"npc_eu_accessory", "Grocery Trader Bajel", -15973.0, 3820.0, 14.5},
    {"npc_eu_horse", "Stable-Keeper Treno", -15973.0, 3820.0, 14.5},
}};

const std::array<VavUvoWsClient::CityNpcs, 5> VavUvoWsClient::CITY_SHOP_NPCS = {{
    {"ch", {{{"potion", "npc_merchant_wang"}, {"stable", "npc_ch_horse"}, {"smith", "npc_ch_smith"}}}},
    {"wc", {{{"potion", "npc_wc_potion"}, {"stable", "npc_wc_horse"}, {"smith", "npc_wc_smith"}}}},
    {"kt", {{{"potion", "npc_kt_potion"}, {"stable", "npc_kt_horse"}, {"smith", "npc_kt_smith"}}}},
    {"eu", {{{"potion", "npc_eu_potion"}, {"stable", "npc_eu_horse"}, {"smith", "npc_eu_smith"}}}},
    {"ca", {{{"potion", "npc_ca_potion"}, {"stable", "npc_ca_horse"}, {"smith", "npc_ca_smith"}}}},
}};

const std::array<VavUvoWsClient::NpcAliasRow, 15> VavUvoWsClient::NPC_MATCH_ALIASES = {{
    {"npc_merchant_wang", {"npc_ch_potion", "herbalist yangyun", "yangyun"}},
    {"npc_ch_horse", {"stable-keeper machun", "machun", "chinashop_stableman"}},
    {"npc_ch_smith", {"npc_ch_smith", "blacksmith chulsan", "chulsan"}},
    {"npc_wc_potion", {"npc_wc_potion", "herbalist bori", "bori"}},
    {"npc_wc_horse", {"stable-keeper makgo", "makgo", "westchinashop_stableman"}},
    {"npc_wc_smith", {"npc_wc_smith", "blacksmith agol", "agol"}},
    {"npc_kt_potion", {"npc_kt_potion", "potion merchant manina", "manina"}},
    {"npc_kt_horse", {"stable-keeper salihap", "salihap", "khotanshop_stableman"}},
    {"npc_kt_smith", {"blacksmith soboi", "soboi", "khotanshop_smith"}},
    {"npc_eu_potion", {"npc_eu_potion", "nun retaldi", "retaldi", "easteuropeshop_potion"}},
    {"npc_eu_horse", {"stable-keeper treno", "treno", "easteuropeshop_stable"}},
    {"npc_eu_smith", {"weapon trader balbardo", "balbardo", "easteuropeshop_smith"}},
    {"npc_ca_potion", {"npc_ca_potion", "nun martel", "martel", "centralasiashop_potion"}},
    {"npc_ca_horse", {"stable-keeper hoyun", "hoyun", "centralasiashop_horse"}},
    {"npc_ca_smith", {"weapon trader tricia", "tricia", "centralasiashop_weapon"}},
}};

const std::array<VavUvoWsClient::RoleKeywords, 3> VavUvoWsClient::NPC_ROLE_KEYWORDS = {{
    {"potion", {"herbalist", "potion"}},
    {"stable", {"stable", "stableman", "horse"}},
    {"smith", {"blacksmith", "weapon trader", "smith"}},
}};

const std::array<VavUvoWsClient::RoleLabel, 3> VavUvoWsClient::SHOP_LABEL_BY_ROLE = {{
    {"potion", "drug store"},
    {"stable", "stable"},
    {"smith", "blacksmith"},
}};

const std::array<VavUvoWsClient::CityTown, 5> VavUvoWsClient::CITY_TOWN_NAMES = {{
    {"ch", "jangan"},
    {"wc", "donwhang"},
    {"kt", "hotan"},
    {"ca", "samarkand"},
    {"eu", "constantinople"},
}};

const VavUvoWsClient::NpcAliasRow* VavUvoWsClient::npc_aliases_of(std::string_view npc_id) {
    for (const auto& row : NPC_MATCH_ALIASES)
        if (row.npc_id == npc_id) return &row;
    return nullptr;
}

namespace {

constexpr const char* kMapFile = "data/vavuvo_extracted/assets/data/orig_map.json";

QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Appends the lower-case form of `s` as UTF-8. Matching folded texts with
// plain byte searches is the same as matching lower-cased texts, and once
// `out` has grown it costs no allocation. "İ" becomes "i" + U+0307, as a
// full lower-casing makes it (the one letter whose lower case is longer).
void fold_append(QStringView s, std::string& out) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            out.push_back(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            ++i;
        }
        if (c == 0x130) {
            out += "i\xCC\x87";
            continue;
        }
        append_utf8(QChar::toLower(c), out);
    }
}

bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Objects of these kinds are never town NPCs, whatever their names say.
bool never_an_npc(const QString& kind) {
    for (const char* k : {"player", "monster", "unique", "pet"})
        if (kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString folded_key(const bj::value* v) { return qtext_of(v).trimmed().toLower(); }

}  // namespace

// ---- City of the zone ------------------------------------------------------------------

QString VavUvoWsClient::_detect_city_prefix() const {
    thread_local std::string zone;
    zone.clear();
    fold_append(zone_id, zone);
    const std::string_view z = zone;
    const bool west_china = has(z, "west_china");
    if (has(z, "jangan") || (has(z, "china") && !west_china)) return QStringLiteral("ch");
    if (has(z, "donwhang") || west_china) return QStringLiteral("wc");
    if (has(z, "hotan") || has(z, "karakoram") || has(z, "takla")) return QStringLiteral("kt");
    if (has(z, "europe") || has(z, "const")) return QStringLiteral("eu");
    if (has(z, "samarkand") || has(z, "central")) return QStringLiteral("ca");
    return QStringLiteral("wc");
}

// ---- Live town NPCs ----------------------------------------------------------------------

std::optional<Entity> VavUvoWsClient::_find_live_npc_entity(const QString& npc_id, const QString& role) const {
    thread_local std::string target;
    target.clear();
    fold_append(npc_id, target);
    const RoleKeywords* words = nullptr;
    for (const auto& row : NPC_ROLE_KEYWORDS)
        if (role == latin(row.role)) words = &row;
    return find_town_npc(target, words);
}

const VavUvoWsClient::RoleKeywords* VavUvoWsClient::role_keywords_of(std::string_view role) {
    for (const auto& row : NPC_ROLE_KEYWORDS)
        if (row.role == role) return &row;
    return nullptr;
}

std::optional<Entity> VavUvoWsClient::find_town_npc(std::string_view target, const RoleKeywords* role) const {
    const NpcAliasRow* aliases = npc_aliases_of(target);
    // One pass over the objects decides all three rules: an exact match
    // returns at once, the first loose and the first role match are kept
    // for when no exact one comes. Each object's texts are folded once,
    // into "code model name".
    thread_local std::string text;
    const Entity* loose = nullptr;
    const Entity* by_role = nullptr;
    for (const auto& [id, e] : entities) {
        if (never_an_npc(e.entity_type)) continue;
        text.clear();
        if (e.code_name) fold_append(*e.code_name, text);
        const std::size_t code_end = text.size();
        text.push_back(' ');
        const std::size_t model_at = text.size();
        fold_append(e.model_key, text);
        const std::size_t model_end = text.size();
        text.push_back(' ');
        const std::size_t name_at = text.size();
        fold_append(e.name, text);
        const std::string_view all = text;
        const std::string_view code = all.substr(0, code_end);
        const std::string_view model = all.substr(model_at, model_end - model_at);
        const std::string_view name = all.substr(name_at);
        if (has(name, "magic pop") || has(name, "guide")) continue;

        if (!target.empty() && (code == target || has(name, target))) return e;
        if (aliases)
            for (std::string_view a : aliases->alt)
                if (!a.empty() && (has(name, a) || code == a)) return e;
        if (!loose) {
            bool hit = !target.empty() && has(model, target);
            if (aliases)
                for (std::string_view a : aliases->alt) hit = hit || (!a.empty() && has(all, a));
            if (hit) loose = &e;
        }
        // A drop is never a shop by its role words: a potion on the ground
        // sells nothing.
        if (!by_role && role && e.entity_type.compare(QLatin1String("drop"), Qt::CaseInsensitive) != 0)
            for (std::string_view w : role->words)
                if (!w.empty() && has(all, w)) {
                    by_role = &e;
                    break;
                }
    }
    if (loose) return *loose;
    if (by_role) return *by_role;
    return std::nullopt;
}

// ---- Shop labels of the world map ----------------------------------------------------------

std::optional<std::pair<double, double>> VavUvoWsClient::_get_known_town_npc_coords(const QString& city_pfx,
                                                                                   const QString& role) {
    if (!_orig_map_npc_cache) _orig_map_npc_cache = load_town_labels();
    const QString city = city_pfx.toLower();
    const QString r = role.toLower();
    QString town;
    QString label;
    for (const auto& row : CITY_TOWN_NAMES)
        if (city == latin(row.city)) town = latin(row.town);
    for (const auto& row : SHOP_LABEL_BY_ROLE)
        if (r == latin(row.role)) label = latin(row.label);
    if (town.isEmpty() || label.isEmpty()) return std::nullopt;
    const auto t = _orig_map_npc_cache->constFind(town);
    if (t == _orig_map_npc_cache->constEnd()) return std::nullopt;
    const auto l = t->constFind(label);
    if (l == t->constEnd()) return std::nullopt;
    return *l;
}

TownSupplyState::TownLabelCache VavUvoWsClient::load_town_labels() const {
    TownLabelCache cache;
    std::optional<bj::value> doc;
    try {
        doc = ASSETS().read_json(QString::fromLatin1(kMapFile));
    } catch (const std::exception& e) {
        // A damaged file is reported once; its labels are then unknown for
        // the life of the client, as for a missing one.
        log(QStringLiteral("[!] Harita etiketleri okunamadı (orig_map.json): ") + QString::fromUtf8(e.what()));
        return cache;
    }
    const bj::object* towns = json::as_object(json::get(doc ? &*doc : nullptr, "towns"));
    if (!towns) return cache;
    for (const auto& kv : *towns) {
        const bj::object* rec = kv.value().if_object();
        if (!rec) continue;
        const bj::value* name_v = json::get(*rec, "name");
        const QString name = json::truthy(name_v) ? folded_key(name_v) : QString();
        if (name.isEmpty()) continue;
        QHash<QString, std::pair<double, double>> labels;
        if (const bj::array* list = json::as_array(json::get(*rec, "labels"))) {
            for (const auto& lv : *list) {
                const bj::object* lb = lv.if_object();
                if (!lb || !json::truthy(json::get(*lb, "name"))) continue;
                const bj::value* x = json::get(*lb, "x");
                const bj::value* z = json::get(*lb, "z");
                if (!x || x->is_null() || !z || z->is_null()) continue;
                // A coordinate that does not read as a finite number drops
                // its own label only.
                const auto fx = json::try_float(x);
                const auto fz = json::try_float(z);
                if (!fx || !fz || !std::isfinite(*fx) || !std::isfinite(*fz)) continue;
                labels.insert(folded_key(json::get(*lb, "name")), {*fx, *fz});
            }
        }
        cache.insert(name, std::move(labels));
    }
    return cache;
}

}  // namespace orvex
