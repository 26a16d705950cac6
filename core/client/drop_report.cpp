/*
 * Turns a ground item's record and its definition into the texts of a drop report. Gold is turned
 * away first, then the name is settled, and type and rarity are read from the definition, with the
 * seal tier tried before the alchemy test. Table words become SourceText directly, while words
 * from the data go through as_given. Nothing is kept between calls.
 */
#include "core/client/drop_report.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/game_data/seal_grades.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Absent and empty values both come back as an empty string, so callers need a single isEmpty
// test.
QString text_field(const bj::object& o, std::string_view key) {
    const bj::value* v = json::get(o, key);
    return json::is_empty(v) ? QString() : qtext_of(v);
}

// The id is matched by its prefix, the type by a fragment anywhere in it: "ALCH_x" counts by id,
// "Stone_Alchemy" by type.
bool is_alchemy(const QString& item_id, const QString& type) {
    if (item_id.trimmed().startsWith(u"alch_", Qt::CaseInsensitive)) return true;
    const QString t = type.toLower();
    return t.contains(u"alchemy") || t.contains(u"simya");
}

// A non-blank id decides alone: an item with id "sword" named "Gold" is not gold. The name counts
// only when the id is blank.
bool is_gold(const Entity& drop) {
    const QString id = drop.item_id_text().trimmed();
    if (!id.isEmpty()) return id.compare(u"gold", Qt::CaseInsensitive) == 0;
    return drop.name.trimmed().compare(u"gold", Qt::CaseInsensitive) == 0;
}

// The data's type codes we have a word for (compared without letter case).
constexpr std::array<std::pair<std::u16string_view, const char*>, 27> TYPE_WORDS = {{
    {u"weapon", "Silah"},
    {u"armor", "Zırh"},
    {u"shield", "Kalkan"},
    {u"accessory", "Takı"},
    {u"avatar", "Avatar"},
    {u"elixir", "Elixir"},
    {u"advelixir", "Elixir"},
    {u"powder", "Toz"},
    {u"magicstone", "Simya Taşı"},
    {u"attrstone", "Simya Taşı"},
    {u"attrstone_special", "Simya Taşı"},
    {u"stone", "Taş"},
    {u"consumable", "Sarf Malzemesi"},
    {u"potion", "İksir"},
    {u"scroll", "Parşömen"},
    {u"goldscroll", "Parşömen"},
    {u"spscroll", "Parşömen"},
    {u"petconsumable", "Pet Eşyası"},
    {u"petscroll", "Pet Eşyası"},
    {u"growthpetflute", "Pet Eşyası"},
    {u"mount", "Binek"},
    {u"transport", "Binek"},
    {u"material", "Materyal"},
    {u"box", "Kutu"},
    {u"quest", "Görev Eşyası"},
    {u"tradegood", "Ticaret Malı"},
    {u"etc", "Diğer"},
}};

// The whole code must match after trimming and lower-casing: " Armor " finds its word, "armor2"
// does not and is returned unchanged.
SourceText type_word(const QString& type) {
    const QString t = type.trimmed().toLower();
    for (const auto& [code, word] : TYPE_WORDS)
        if (t == QStringView(code)) return SourceText(QString::fromUtf8(word));
    return as_given(type);
}

}  // namespace

SourceText drop_item_type(const bj::object& definition) {
    const QString type = text_field(definition, "type");
    const QString degree = text_field(definition, "degree");
    // A type code we know reads as our word; any other type word is the
    // data's own and shows as given; "Eşya" is ours.
    if (type.isEmpty()) return SourceText(QStringLiteral("Eşya"));
    if (degree.isEmpty()) return type_word(type);
    // Type "armor" with degree "8" reads "Zırh (8 DG)".
    return SourceText(QStringLiteral("{1} ({2} DG)"), {type_word(type), plain(degree)});
}

std::optional<SourceText> seal_rarity(const QString& item_id, const bj::object& definition, const QString& name,
                                      const QString& tag) {
    // The seal tiers are the game's names, the same in every language.
    const QString def_name = text_field(definition, "name");
    const QString def_tag = text_field(definition, "seal");
    const QString grade =
        item_seal_grade(item_id.trimmed(), def_tag.isEmpty() ? tag : def_tag, def_name.isEmpty() ? name : def_name);
    if (grade == QLatin1String("bronze")) return as_given(QString::fromUtf16(kRaritySos));
    if (grade == QLatin1String("silver")) return as_given(QString::fromUtf16(kRaritySom));
    if (grade == QLatin1String("gold")) return as_given(QString::fromUtf16(kRaritySun));
    // Any other grade word, an empty one included, counts as no seal, and drop_rarity then falls
    // back to its own words.
    return std::nullopt;
}

SourceText drop_rarity(const QString& item_id, const bj::object& definition, const QString& name) {
    // No tag is passed, so the seal reading here rests on the definition, the id and the name.
    if (std::optional<SourceText> seal = seal_rarity(item_id, definition, name)) return *std::move(seal);
    return SourceText(is_alchemy(item_id, text_field(definition, "type")) ? QStringLiteral("Simya") : QStringLiteral("Normal"));
}

std::optional<DropReport> drop_report(const Entity& drop, const bj::object& definition) {
    if (is_gold(drop)) return std::nullopt;
    DropReport r;
    const QString id = drop.item_id_text();
    // Settled before the rarity, because drop_rarity uses this name when the definition has none.
    r.name = !drop.name.isEmpty() ? drop.name : text_field(definition, "name");
    r.item_type = drop_item_type(definition);
    r.rarity = drop_rarity(id, definition, r.name);
    r.status = SourceText(QStringLiteral("Yere Düştü"));
    return r;
}

}  // namespace orvex
