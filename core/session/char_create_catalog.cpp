#include "core/session/char_create_catalog.h"

#include <QLocale>
#include <QRandomGenerator>
#include <cmath>
#include <cstdint>

#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

const QStringList HEIGHT_LABELS = {QStringLiteral("Çok Kısa"), QStringLiteral("Kısa"), QStringLiteral("Normal"),
                                   QStringLiteral("Uzun"), QStringLiteral("Çok Uzun")};
const QStringList BODY_LABELS = {QStringLiteral("Çok İnce"), QStringLiteral("İnce"), QStringLiteral("Normal"),
                                 QStringLiteral("İri"), QStringLiteral("Çok İri")};
const std::vector<double> BUILTIN_HEIGHTS = {0.92, 0.96, 1.0, 1.04, 1.08};
const std::vector<double> BUILTIN_BODIES = {0.9, 0.95, 1.0, 1.05, 1.1};

const std::map<std::string, std::vector<std::string>> EU_WEAPON_ARMOR_COMPAT = {
    {"eu_sword", {"heavy", "light"}},  {"eu_tsword", {"heavy", "light"}},  {"eu_axe", {"heavy", "light"}},
    {"eu_dagger", {"light"}},          {"eu_crossbow", {"light"}},         {"eu_staff", {"clothes"}},
    {"eu_darkstaff", {"clothes"}},     {"eu_tstaff", {"clothes"}},         {"eu_harp", {"clothes"}},
};

const QStringList NAME_PREFIXES = {"Ares", "Kaan", "Luna", "Nova", "Zerk",  "Vega", "Kira", "Riven",
                                   "Sora", "Taro", "Mira", "Eren", "Bora",  "Arda", "Lina", "Nyx",
                                   "Drako", "Kael", "Yuki", "Sena", "Orhan", "Emir", "Defne", "Alper"};
const QStringList NAME_SUFFIXES = {"TR", "ZUV", "X", "Pro", "Max", "Star", "V",   "K",   "One",
                                   "Zen", "Fox", "Wolf", "Sky", "Ice", "Sun",  "Moon", "Ace", "Neo"};

namespace {

bj::array entries(std::initializer_list<std::pair<const char*, const char*>> rows) {
    bj::array out;
    for (const auto& [id, label] : rows) out.push_back(bj::array{id, label});
    return out;
}

bj::array numbers(const std::vector<double>& values) {
    bj::array out;
    for (double v : values) out.push_back(v);
    return out;
}

QString lower_or(const QString& s, const char* dflt) {
    const QString l = s.trimmed().toLower();
    return l.isEmpty() ? QString::fromLatin1(dflt) : l;
}

// The race's array of a catalogue table ("armors", "weapons"); a table that
// is not an object, or a race entry that is not an array, counts as absent.
const bj::array* race_list(const CharCreateCatalog& catalog, const char* table, const QString& race) {
    const bj::object* t = json::as_object(json::get(catalog, table));
    if (!t) return nullptr;
    return json::as_array(json::get(*t, race.toStdString()));
}

}  // namespace

QString catalog_text(const bj::value* v) {
    if (!v || v->is_null()) return {};
    if (v->is_string()) return QString::fromStdString(std::string(v->get_string()));
    return QString::fromStdString(json::dump_compact(*v));
}

std::optional<qint64> preset_ref_obj_id(const CharPreset& preset) {
    const bj::value* v = json::get(preset, "refObjId");
    if (!v || v->is_null()) return 0;
    switch (v->kind()) {
    case bj::kind::int64: return v->get_int64();
    case bj::kind::uint64:
        if (v->get_uint64() > std::uint64_t(INT64_MAX)) return std::nullopt;
        return qint64(v->get_uint64());
    case bj::kind::double_: {
        const double d = v->get_double();
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2e18) return std::nullopt;
        return qint64(d);
    }
    case bj::kind::string: {
        const std::string_view s = text::trim(v->get_string());
        if (s.empty()) return 0;
        const bj::value as_text(s);
        if (auto n = json::try_int(&as_text)) return *n;
        return std::nullopt;
    }
    default: return std::nullopt;  // a bool, an array or an object is no object id
    }
}

CharCreateCatalog fallback_char_create_catalog() {
    CharCreateCatalog c;
    c["heights"] = numbers(BUILTIN_HEIGHTS);
    c["bodies"] = numbers(BUILTIN_BODIES);
    bj::array presets;
    for (const auto& p : GAME_DATA().char_presets) presets.push_back(p);
    c["presets"] = std::move(presets);
    c["armors"] = bj::object{
        {"chinese", entries({{"heavy", "Armor"}, {"light", "Protector"}, {"clothes", "Garment"}})},
        {"european", entries({{"heavy", "Heavy Armor"}, {"light", "Light Armor"}, {"clothes", "Robe"}})},
    };
    c["weapons"] = bj::object{
        {"chinese",
         entries({{"sword", "Sword"}, {"blade", "Blade"}, {"spear", "Spear"}, {"glavie", "Glaive"}, {"bow", "Bow"}})},
        {"european", entries({{"eu_sword", "One-handed Sword"},
                              {"eu_tsword", "Two-handed Sword"},
                              {"eu_axe", "Dual Axe"},
                              {"eu_dagger", "Dagger"},
                              {"eu_crossbow", "Crossbow"},
                              {"eu_staff", "Cleric Rod"},
                              {"eu_darkstaff", "Warlock Rod"},
                              {"eu_tstaff", "Staff"},
                              {"eu_harp", "Harp"}})},
    };
    return c;
}

CharCreateCatalog load_char_create_catalog() {
    try {
        std::optional<bj::value> v = ASSETS().read_json(QString::fromLatin1(CHAR_CREATE_CATALOG_PATH));
        if (v && v->is_object()) return std::move(v->get_object());
    } catch (...) {
        // A damaged or unreadable asset is no catalogue: the fallback serves.
    }
    return fallback_char_create_catalog();
}

QString generate_random_char_name() {
    QRandomGenerator* rng = QRandomGenerator::global();
    QString name = NAME_PREFIXES.at(int(rng->bounded(quint32(NAME_PREFIXES.size()))));
    if (rng->generateDouble() < 0.55) name += NAME_SUFFIXES.at(int(rng->bounded(quint32(NAME_SUFFIXES.size()))));
    name += QString::number(rng->bounded(10, 1000));
    return name.left(16);
}

std::pair<bool, QString> validate_char_name(const QString& name) {
    const QString n = name.trimmed();
    const qsizetype length = n.toUcs4().size();  // characters, not UTF-16 units
    if (length < 3 || length > 16)
        return {false, QStringLiteral("3–16 karakter uzunluğunda harf veya rakam kullanın (tamamı rakam olamaz).")};
    for (QChar c : n) {
        const char16_t u = c.unicode();
        const bool ascii_alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!ascii_alnum)
            return {false,
                    QStringLiteral("Yalnızca İngilizce harf ve rakam kullanın (boşluk veya özel karakter içeremez).")};
    }
    if (text::is_digits(QStringView(n))) return {false, QStringLiteral("Karakter adı yalnızca rakamlardan oluşamaz.")};
    return {true, QString()};
}

std::vector<std::pair<QString, QString>> get_compatible_armors(const CharCreateCatalog& catalog, const QString& race,
                                                               const QString& weapon_id) {
    const QString r = lower_or(race, "chinese");
    std::vector<std::pair<QString, QString>> full;
    if (const bj::array* list = race_list(catalog, "armors", r)) {
        for (const bj::value& e : *list) {
            const bj::array* a = e.if_array();
            if (!a || a->size() < 2) continue;
            full.emplace_back(catalog_text(&(*a)[0]), catalog_text(&(*a)[1]));
        }
    }
    if (r != u"european") return full;
    const auto row = EU_WEAPON_ARMOR_COMPAT.find(weapon_id.toLower().toStdString());
    if (row == EU_WEAPON_ARMOR_COMPAT.end()) return full;
    std::vector<std::pair<QString, QString>> kept;
    for (const auto& pair : full)
        for (const std::string& cls : row->second)
            if (pair.first == QString::fromStdString(cls)) {
                kept.push_back(pair);
                break;
            }
    return kept.empty() ? full : kept;
}

std::vector<CharPreset> get_shipped_presets(const CharCreateCatalog& catalog, const QString& race,
                                            const QString& gender) {
    const QString r = lower_or(race, "chinese");
    const QString g = lower_or(gender, "male");
    std::vector<CharPreset> matching;
    if (const bj::array* list = json::as_array(json::get(catalog, "presets"))) {
        for (const bj::value& e : *list) {
            const bj::object* p = e.if_object();
            if (!p) continue;
            if (catalog_text(json::get(*p, "race")).toLower() != r) continue;
            if (catalog_text(json::get(*p, "gender")).toLower() != g) continue;
            matching.push_back(*p);
        }
    }
    std::vector<CharPreset> shipped;
    for (const CharPreset& p : matching)
        if (json::truthy(json::get(p, "shipped"))) shipped.push_back(p);
    return shipped.empty() ? matching : shipped;
}

std::vector<CatalogWeapon> catalog_weapons(const CharCreateCatalog& catalog, const QString& race) {
    std::vector<CatalogWeapon> out;
    const bj::array* list = race_list(catalog, "weapons", race);
    if (!list) return out;
    for (const bj::value& e : *list) {
        const bj::array* a = e.if_array();
        if (!a || a->size() < 2) continue;
        out.push_back({catalog_text(&(*a)[0]), catalog_text(&(*a)[1]), a->size() > 3 ? catalog_text(&(*a)[3]) : QString()});
    }
    return out;
}

std::vector<double> catalog_factors(const CharCreateCatalog& catalog, const char* key,
                                    const std::vector<double>& builtin) {
    std::vector<double> out;
    if (const bj::array* list = json::as_array(json::get(catalog, key))) {
        for (const bj::value& v : *list) {
            if (!v.is_number()) continue;  // a text or a flag is no scale factor
            const double d = v.to_number<double>();
            if (std::isfinite(d)) out.push_back(d);
        }
    }
    return out.empty() ? builtin : out;
}

SourceText factor_item_text(int index, double value, const QStringList& labels) {
    // Our label's word in the reader's language, the figures as given.
    const SourceText label = index < labels.size() ? SourceText(labels.at(index))
                                                   : as_given(QString::number(value, 'g', QLocale::FloatingPointShortest));
    return SourceText(QStringLiteral("{1} ({2})"), {label, plain(text::fixed(value, 2))});
}

bj::object creation_result_record(const bj::object& reply, const QString& name_sent) {
    if (!reply.empty()) return reply;
    return bj::object{{"name", name_sent.trimmed().toStdString()}};
}

SourceText bad_ref_obj_id_text(const CharPreset& preset) {
    return SourceText(QStringLiteral("Görünümün nesne numarası okunamadı (refObjId: {1})."),
                      {plain(text::plain_line(catalog_text(json::get(preset, "refObjId"))))});
}

}  // namespace orvex
