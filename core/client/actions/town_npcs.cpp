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
#include "core/client/actions/town_npc_cache.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/text.h"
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

// The ids join these rows to SHOP_NPCS and NPC_MATCH_ALIASES. Join by id and not by index: here eu
// comes before ca, while in SHOP_NPCS ca comes first.
const std::array<VavUvoWsClient::CityNpcs, 5> VavUvoWsClient::CITY_SHOP_NPCS = {{
    {"ch", {{{"potion", "npc_merchant_wang"}, {"stable", "npc_ch_horse"}, {"smith", "npc_ch_smith"}}}},
    {"wc", {{{"potion", "npc_wc_potion"}, {"stable", "npc_wc_horse"}, {"smith", "npc_wc_smith"}}}},
    {"kt", {{{"potion", "npc_kt_potion"}, {"stable", "npc_kt_horse"}, {"smith", "npc_kt_smith"}}}},
    {"eu", {{{"potion", "npc_eu_potion"}, {"stable", "npc_eu_horse"}, {"smith", "npc_eu_smith"}}}},
    {"ca", {{{"potion", "npc_ca_potion"}, {"stable", "npc_ca_horse"}, {"smith", "npc_ca_smith"}}}},
}};

// Ids and alternatives must be lower-case, since they are compared byte for byte with folded text.
// For an exact match a code has to equal an alternative, but a name need just contain it:
// "yangyun" is found in "herbalist yangyun".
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

// The words are searched in folded text, so they must be lower-case. The address of a row is part
// of a look-up's cache key, so callers should pass a row of this table and not a copy made for the
// call.
const std::array<VavUvoWsClient::RoleKeywords, 3> VavUvoWsClient::NPC_ROLE_KEYWORDS = {{
    {"potion", {"herbalist", "potion"}},
    {"stable", {"stable", "stableman", "horse"}},
    {"smith", {"blacksmith", "weapon trader", "smith"}},
}};

// A label must equal the folded map label in full, so it is written in lower case without outer
// spaces.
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

// Finds the row by exact comparison, so the id must already be folded. Ids such as npc_ch_armor
// have no row and give null; find_town_npc then goes by the target and the role words alone.
const VavUvoWsClient::NpcAliasRow* VavUvoWsClient::npc_aliases_of(std::string_view npc_id) {
    for (const auto& row : NPC_MATCH_ALIASES)
        if (row.npc_id == npc_id) return &row;
    return nullptr;
}

namespace {

constexpr const char* kMapFile = "data/vavuvo_extracted/assets/data/orig_map.json";

QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Town and label names from the map pass through here before they become hash keys, so " Drug
// Store " is stored as "drug store".
QString folded_key(const bj::value* v) { return qtext_of(v).trimmed().toLower(); }

}  // namespace

// ---- City of the zone ------------------------------------------------------------------

QString VavUvoWsClient::_detect_city_prefix() const {
    thread_local std::string zone;
    zone.clear();
    TownNpcMatchCache::fold_append(zone_id, zone);
    const std::string_view z = zone;
    const bool west_china = has(z, "west_china");
    // "west_china" also contains "china", so it is ruled out here and falls to the wc test below;
    // a zone naming jangan is ch in either case.
    if (has(z, "jangan") || (has(z, "china") && !west_china)) return QStringLiteral("ch");
    if (has(z, "donwhang") || west_china) return QStringLiteral("wc");
    if (has(z, "hotan") || has(z, "karakoram") || has(z, "takla")) return QStringLiteral("kt");
    if (has(z, "europe") || has(z, "const")) return QStringLiteral("eu");
    if (has(z, "samarkand") || has(z, "central")) return QStringLiteral("ca");
    // A zone that meets none of the tests, an empty one included, counts as wc.
    return QStringLiteral("wc");
}

// ---- Live town NPCs ----------------------------------------------------------------------

std::optional<Entity> VavUvoWsClient::_find_live_npc_entity(const QString& npc_id, const QString& role) const {
    thread_local std::string target;
    target.clear();
    TownNpcMatchCache::fold_append(npc_id, target);
    const RoleKeywords* words = nullptr;
    // The role is compared as given, case included. An unknown role leaves words null, which turns
    // the role rule off but keeps the matches by id and alias.
    for (const auto& row : NPC_ROLE_KEYWORDS)
        if (role == latin(row.role)) words = &row;
    return find_town_npc(target, words);
}

// Gives the address of the same table row that _find_live_npc_entity picks, so look-ups made
// either way share one cache column when their targets agree.
const VavUvoWsClient::RoleKeywords* VavUvoWsClient::role_keywords_of(std::string_view role) {
    for (const auto& row : NPC_ROLE_KEYWORDS)
        if (row.role == role) return &row;
    return nullptr;
}

std::optional<Entity> VavUvoWsClient::find_town_npc(std::string_view target, const RoleKeywords* role) const {
    // The target must come in folded. The aliases follow from it alone, so target and role are
    // enough to identify a look-up in the cache.
    const NpcAliasRow* aliases = npc_aliases_of(target);
    // One pass over the objects decides all three rules: an exact match
    // returns at once, the first loose and the first role match are kept
    // for when no exact one comes. Each object's verdict for this look-up
    // is remembered until its texts change (town_npc_cache.h).
    using Verdict = TownNpcMatchCache::Verdict;
    const int column = town_npc_cache_.column(target, role);
    const auto judge = [&](const TownNpcMatchCache::Slot& s) {
        // Comes before the text rules, so a player named "Yangyun" is not taken for the herbalist.
        if (s.never || s.skipped) return Verdict::None;
        const std::string_view all = s.all();
        const std::string_view code = s.code_text();
        const std::string_view name = s.name_text();
        // The code must match whole. For target npc_ch_smith, the code "npc_ch_smith_2" fails here
        // and at the aliases, but the alias search over the whole text below still makes it Loose.
        if (!target.empty() && (code == target || has(name, target))) return Verdict::Exact;
        if (aliases)
            for (std::string_view a : aliases->alt)
                if (!a.empty() && (has(name, a) || code == a)) return Verdict::Exact;
        if (!target.empty() && has(s.model_text(), target)) return Verdict::Loose;
        if (aliases)
            for (std::string_view a : aliases->alt)
                if (!a.empty() && has(all, a)) return Verdict::Loose;
        // A drop is never a shop by its role words: a potion on the ground
        // sells nothing.
        if (role && !s.drop)
            for (std::string_view w : role->words)
                if (!w.empty() && has(all, w)) return Verdict::Role;
        // None is remembered like the other verdicts, while Unknown would have the object judged
        // again on the next call.
        return Verdict::None;
    };
    const Entity* loose = nullptr;
    const Entity* by_role = nullptr;
    for (const auto& [id, e] : entities) {
        TownNpcMatchCache::Slot& s = town_npc_cache_.slot(e);
        Verdict v = town_npc_cache_.verdict(s, column);
        if (v == Verdict::Unknown) {
            v = judge(s);
            town_npc_cache_.remember(s, column, v);
        }
        if (v == Verdict::Exact) return e;
        // Keeps the first in table order. A role match met earlier does not stop a later loose
        // one, which is preferred after the loop.
        if (v == Verdict::Loose && !loose) loose = &e;
        if (v == Verdict::Role && !by_role) by_role = &e;
    }
    // Runs after the loop, since it can erase slots while the loop holds a reference to one. The
    // pointers loose and by_role lead into entities and are not affected.
    town_npc_cache_.prune(entities);
    if (loose) return *loose;
    if (by_role) return *by_role;
    return std::nullopt;
}

// ---- Shop labels of the world map ----------------------------------------------------------

std::optional<std::pair<double, double>> VavUvoWsClient::_get_known_town_npc_coords(const QString& city_pfx,
                                                                                   const QString& role) {
    // The optional tells labels not yet loaded from labels loaded but empty, so a file that gave
    // nothing is not read again.
    if (!_orig_map_npc_cache) _orig_map_npc_cache = load_town_labels();
    const QString city = city_pfx.toLower();
    const QString r = role.toLower();
    QString town;
    QString label;
    for (const auto& row : CITY_TOWN_NAMES)
        if (city == latin(row.city)) town = latin(row.town);
    for (const auto& row : SHOP_LABEL_BY_ROLE)
        if (r == latin(row.role)) label = latin(row.label);
    // City "KT" and role "Potion" lead to "hotan" and "drug store"; a city or role without a row
    // leaves its string empty and ends here.
    if (town.isEmpty() || label.isEmpty()) return std::nullopt;
    const auto t = _orig_map_npc_cache->constFind(town);
    if (t == _orig_map_npc_cache->constEnd()) return std::nullopt;
    const auto l = t->constFind(label);
    if (l == t->constEnd()) return std::nullopt;
    return *l;
}

// Builds a hash from town name to that town's labels, each with its x and z. Unusable records are
// skipped one by one, so the rest of the file still counts.
TownSupplyState::TownLabelCache VavUvoWsClient::load_town_labels() const {
    TownLabelCache cache;
    std::optional<bj::value> doc;
    try {
        doc = ASSETS().read_json(QString::fromLatin1(kMapFile));
    } catch (const std::exception& e) {
        // A damaged file is reported once; its labels are then unknown for
        // the life of the client, as for a missing one.
        log(SourceText(QStringLiteral("[!] Harita etiketleri okunamadı (orig_map.json): {1}"), {error_text(e)}));
        return cache;
    }
    const bj::object* towns = json::as_object(json::get(doc ? &*doc : nullptr, "towns"));
    if (!towns) return cache;
    for (const auto& kv : *towns) {
        const bj::object* rec = kv.value().if_object();
        if (!rec) continue;
        const bj::value* name_v = json::get(*rec, "name");
        const QString name = json::truthy(name_v) ? folded_key(name_v) : QString();
        // The record's key in towns is not used, so a record whose name is missing or blank could
        // not be looked up and is skipped.
        if (name.isEmpty()) continue;
        QHash<QString, std::pair<double, double>> labels;
        // A town without a label list is still stored, with no labels, and the look-up then fails
        // at the label.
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
                // Two labels that fold to the same name share a key, and the later one replaces
                // the earlier.
                labels.insert(folded_key(json::get(*lb, "name")), {*fx, *fz});
            }
        }
        // A repeated town name replaces the whole label table of the earlier record; the two are
        // not merged.
        cache.insert(name, std::move(labels));
    }
    return cache;
}

}  // namespace orvex
