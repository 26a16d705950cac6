#include "ui/tabs/loot/loot_catalog.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/seal_grades.h"
#include "core/game_data/item_table.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

const LabelPair CATEGORY_MAP[15] = {
    {"weapon", "Silah"},
    {"armor", "Zırh"},
    {"shield", "Kalkan"},
    {"accessory", "Takı"},
    {"elixir", "Elixir & Toz"},
    {"powder", "Elixir & Toz"},
    {"magicstone", "Simya Taşı"},
    {"consumable", "Pot & İksir"},
    {"ammo", "Pot & İksir"},
    {"petConsumable", "Pet & Binek"},
    {"petScroll", "Pet & Binek"},
    {"growthPetFlute", "Pet & Binek"},
    {"mount", "Pet & Binek"},
    {"avatar", "Avatar"},
    {"material", "Materyal"},
};
const char* const OTHER_CATEGORY = "Diğer / Parşömen";
const char* const CATEGORY_LABELS[11] = {"Silah",       "Zırh",   "Kalkan",   "Takı",    "Elixir & Toz",    "Simya Taşı",
                                         "Pot & İksir", "Pet & Binek", "Avatar", "Materyal", "Diğer / Parşömen"};
const LabelPair SEAL_LABELS[4] = {
    {"", "Normal"},
    {"bronze", "🥉 Bronze (SOS)"},
    {"silver", "🥈 Silver (SOM)"},
    {"gold", "🥇 Gold (SUN)"},
};
const char* const SEAL_COLOR = "#FACC15";
const LabelPair RACE_LABELS[3] = {{"chinese", "Çin"}, {"european", "Avrupa"}, {"", "Ortak"}};

namespace {

constexpr const char* CRAFTING[] = {"elixir", "magicstone", "powder", "material"};
constexpr const char* PET_AND_SERVICE[] = {
    "petConsumable", "petScroll",     "growthPetFlute", "mount",        "avatar",         "spScroll",
    "professionScroll", "reviveScroll", "statReset",    "masteryReset", "bagExpand",      "storageExpand",
    "carrierExpand",  "spSaver",      "devilExtension", "repairHammer", "auctioneer"};
constexpr const char* CONSUMABLES[] = {"consumable", "ammo"};
constexpr const char* PRIORITY_TYPES[] = {"elixir",        "powder",    "magicstone",     "consumable", "ammo",
                                          "petConsumable", "petScroll", "growthPetFlute", "mount",      "material",
                                          "avatar",        "weapon",    "shield",         "armor",      "accessory"};

template <std::size_t N>
bool listed(const char* const (&list)[N], QStringView s) {
    for (const char* t : list)
        if (s == QLatin1String(t)) return true;
    return false;
}

QString label_in(const LabelPair* table, std::size_t n, QStringView key, const char* dflt) {
    for (std::size_t i = 0; i < n; ++i)
        if (key == QString::fromUtf8(table[i].key)) return QString::fromUtf8(table[i].label);
    return QString::fromUtf8(dflt);
}

// A whole number from a number (its fraction dropped) or from the text of
// a whole decimal number; none for anything else.
std::optional<qint64> whole_of(const bj::value* v) {
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return v->get_uint64() > std::uint64_t(std::numeric_limits<qint64>::max())
                                   ? std::nullopt
                                   : std::optional<qint64>(qint64(v->get_uint64()));
    if (v->is_double()) {
        const double d = std::trunc(v->get_double());
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
        return qint64(d);
    }
    if (const bj::string* s = v->if_string()) {
        bool ok = false;
        const qint64 n = to_qstring(std::string_view(s->data(), s->size())).trimmed().toLongLong(&ok, 10);
        if (ok) return n;
    }
    return std::nullopt;
}

int clamp_int(qint64 n) {
    return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// "Converted to text": a text as it is, a number or truth value in its
// written form; empty values give none.
QString text_or(const bj::value* v, const QString& dflt) {
    if (json::is_empty(v)) return dflt;
    return qtext_of(v);
}

}  // namespace

bool* rule_flag(LootRule& r, QStringView key) {
    if (key == u"char") return &r.char_;
    if (key == u"pet") return &r.pet;
    if (key == u"store") return &r.store;
    if (key == u"sell") return &r.sell;
    return nullptr;
}

bool rule_flag_of(const LootRule& r, QStringView key) {
    LootRule copy = r;
    const bool* f = rule_flag(copy, key);
    return f && *f;
}

QString category_of(QStringView type) {
    // The labels as texts once: the catalogue asks for one per item.
    static const std::vector<std::pair<QLatin1String, QString>> labels = [] {
        std::vector<std::pair<QLatin1String, QString>> out;
        for (const LabelPair& p : CATEGORY_MAP) out.emplace_back(QLatin1String(p.key), QString::fromUtf8(p.label));
        return out;
    }();
    static const QString other = QString::fromUtf8(OTHER_CATEGORY);
    for (const auto& [key, label] : labels)
        if (type == key) return label;
    return other;
}

QString seal_label(QStringView seal) { return label_in(SEAL_LABELS, 4, seal, "Normal"); }
QString race_label(QStringView race) { return label_in(RACE_LABELS, 3, race, "Ortak"); }

bool is_sealed(QStringView seal) {
    for (const SealGrade& g : SEAL_GRADES)
        if (seal == QLatin1String(g.grade.data(), qsizetype(g.grade.size()))) return true;
    return false;
}

int type_rank(QStringView type) {
    for (std::size_t i = 0; i < std::size(PRIORITY_TYPES); ++i)
        if (type == QLatin1String(PRIORITY_TYPES[i])) return int(i);
    return 20;
}

int seal_rank(QStringView seal) {
    // The highest grade first.
    for (std::size_t i = 0; i < SEAL_GRADES.size(); ++i)
        if (seal == QLatin1String(SEAL_GRADES[i].grade.data(), qsizetype(SEAL_GRADES[i].grade.size())))
            return int(SEAL_GRADES.size() - 1 - i);
    return int(SEAL_GRADES.size());
}

LootRule _default_rule_for_item(QStringView type, QStringView seal) {
    if (is_sealed(seal)) return pickup_default_rule();
    if (listed(CRAFTING, type) || listed(PET_AND_SERVICE, type) || listed(CONSUMABLES, type))
        return pickup_default_rule();
    return empty_rule();
}

LootRule _default_rule_for_item(const bj::object& item) {
    const QString seal = qtext_of(item.if_contains("seal"));
    const QString grade = item_seal_grade(qtext_of(item.if_contains("id")), seal, qtext_of(item.if_contains("name")));
    return _default_rule_for_item(qtext_of(item.if_contains("type")), grade.isEmpty() ? seal : grade);
}

// The texts of the few-valued fields (type, race, seal), made once per
// distinct written text and shared by every entry that has it.
// `s` lower-cased as QString::toLower does it, without its full Unicode
// pass for the usual plain ASCII names and ids (already lower-case ones
// are shared, not copied).
static QString lowered(const QString& s) {
    const QChar* p = s.constData();
    const qsizetype n = s.size();
    bool upper = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x80) return s.toLower();
        upper = upper || (u >= u'A' && u <= u'Z');
    }
    if (!upper) return s;
    QString out(n, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        o[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return out;
}

class SharedTexts {
public:
    // `v` as text_or(v, dflt) gives it, lower-cased when `lower`.
    const QString& of(const bj::value* v, const QString& dflt, bool lower) {
        const bj::string* s = v ? v->if_string() : nullptr;
        if (!s || s->empty()) {
            // Numbers, truth values, empties: rare, made one by one.
            spare_ = text_or(v, dflt);
            if (lower) spare_ = spare_.toLower();
            return spare_;
        }
        auto& table = lower ? lowered_ : as_written_;
        const std::string_view key(s->data(), s->size());
        for (const auto& [k, text] : table)
            if (k == key) return text;
        QString text = to_qstring(key);
        if (lower) text = text.toLower();
        table.emplace_back(key, std::move(text));
        return table.back().second;
    }

private:
    std::deque<std::pair<std::string_view, QString>> as_written_, lowered_;
    QString spare_;
};

void LootCatalog::add(const QString& id, const bj::object& def, SharedTexts& texts) {
    static const QString etc = QStringLiteral("etc");
    LootItem e;
    e.id = id;
    e.name = text_or(def.if_contains("name"), id);
    e.name_lower = lowered(e.name);
    e.id_lower = lowered(id);
    e.type = texts.of(def.if_contains("type"), etc, false);
    e.category = category_of(e.type);
    e.degree = clamp_int(whole_of(def.if_contains("degree")).value_or(0));
    const qint64 level = whole_of(def.if_contains("reqLevel")).value_or(1);
    e.reqLevel = level == 0 ? 1 : clamp_int(level);
    e.race = texts.of(def.if_contains("race"), {}, true);
    // The item's grade by the items' one seal reading (its seal word, an id
    // ending, a seal in its name: "Star" and "SOS" are "bronze"); a word of
    // no grade is kept lower-cased, as it was written.
    e.seal = texts.of(def.if_contains("seal"), {}, true);
    if (QString grade = item_seal_grade(id, e.seal, e.name); !grade.isEmpty()) e.seal = std::move(grade);
    e.sellPrice = whole_of(def.if_contains("sellPrice")).value_or(0);
    e.default_rule = _default_rule_for_item(e.type, e.seal);
    items_.push_back(std::move(e));
}

void LootCatalog::finish() {
    struct Key {
        int type;
        int seal;
    };
    std::vector<Key> keys(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) keys[i] = {type_rank(items_[i].type), seal_rank(items_[i].seal)};
    std::vector<std::size_t> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a].type != keys[b].type) return keys[a].type < keys[b].type;
        if (keys[a].seal != keys[b].seal) return keys[a].seal < keys[b].seal;
        const LootItem& x = items_[a];
        const LootItem& y = items_[b];
        if (x.degree != y.degree) return x.degree < y.degree;
        if (x.reqLevel != y.reqLevel) return x.reqLevel < y.reqLevel;
        return x.name_lower < y.name_lower;
    });
    std::vector<std::size_t> place(items_.size());
    std::vector<LootItem> sorted;
    sorted.reserve(items_.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        place[order[k]] = k;
        sorted.push_back(std::move(items_[order[k]]));
    }
    items_ = std::move(sorted);
    // The maps in the source's order: a later entry wins under a shared key.
    by_id_.reserve(qsizetype(items_.size()));
    by_name_.reserve(qsizetype(items_.size()));
    for (std::size_t i = 0; i < place.size(); ++i) {
        const LootItem* e = &items_[place[i]];
        by_id_.insert(e->id, e);
        by_name_.insert(e->name_lower, e);
    }
    for (const LootItem& e : items_) {
        max_degree_ = std::max(max_degree_, e.degree);
        max_level_ = std::max(max_level_, e.reqLevel);
    }
}

std::shared_ptr<const LootCatalog> LootCatalog::build(const bj::value* file, const ItemTable* fallback) {
    auto cat = std::make_shared<LootCatalog>();
    const bj::object* source = nullptr;
    if (const bj::object* top = file ? file->if_object() : nullptr) {
        if (const bj::value* items = top->if_contains("items"))
            source = items->if_object();  // a member of another kind counts as empty
        else
            source = top;
    }
    SharedTexts texts;
    if (source && !source->empty()) {
        cat->items_.reserve(source->size());
        for (const auto& kv : *source)
            if (const bj::object* def = kv.value().if_object())
                cat->add(to_qstring(std::string_view(kv.key().data(), kv.key().size())), *def, texts);
    } else if (fallback && !fallback->empty()) {
        return build_from_table(*fallback, fallback->size());
    }
    cat->finish();
    return cat;
}

std::shared_ptr<const LootCatalog> LootCatalog::build_from_table(const ItemTable& table, std::size_t count) {
    auto cat = std::make_shared<LootCatalog>();
    SharedTexts texts;
    count = std::min(count, table.size());
    cat->items_.reserve(count);
    std::size_t i = 0;
    for (auto it = table.begin(); i < count; ++it, ++i) {
        const ItemTable::Entry e = *it;
        cat->add(to_qstring(e.key), e.def, texts);
    }
    cat->finish();
    return cat;
}

std::shared_ptr<const LootCatalog> LootCatalog::load() {
    // The game data parsed the file at its start: share that parse while
    // the asset pack it came from is still the current one.
    const GameDataManager& gd = GAME_DATA();
    if (gd.item_defs_count > 0 && gd.item_defs_read_from == &ASSETS())
        return build_from_table(gd.items, gd.item_defs_count);
    const QString path = QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json");
    // The definitions live only while the catalogue is built: parsed into
    // one arena, they go at once instead of value by value.
    bj::monotonic_resource arena;
    std::optional<bj::value> file;
    try {
        if (const auto bytes = ASSETS().read_bytes(path)) {
            boost::system::error_code ec;
            bj::value v = bj::parse(std::string_view(bytes->constData(), std::size_t(bytes->size())), ec,
                                    bj::storage_ptr(&arena));
            if (!ec) file = std::move(v);
        }
        // Anything that is not plain UTF-8 JSON: the asset reader's own
        // decoding.
        if (!file) file = ASSETS().read_json(path);
    } catch (...) {
        // Read silently: the game data reports a damaged item file itself.
        file.reset();
    }
    return build(file ? &*file : nullptr, &gd.items);
}

}  // namespace orvex
