#include "core/client/drop_report.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

enum class Tier { None, Star, Moon, Sun };

// The seal words and id endings the client knows, with the tier each names.
// Bronze, silver and gold are tiers of their own the log's seal test
// catches by name; they are reported as ordinary items here.
constexpr std::array<std::pair<std::u16string_view, Tier>, 6> SEAL_WORDS = {{
    {u"star", Tier::Star},
    {u"sos", Tier::Star},
    {u"moon", Tier::Moon},
    {u"som", Tier::Moon},
    {u"sun", Tier::Sun},
    {u"sosun", Tier::Sun},
}};
constexpr std::array<std::pair<std::u16string_view, Tier>, 4> SEAL_ID_ENDINGS = {{
    {u"_sos", Tier::Star},
    {u"_som", Tier::Moon},
    {u"_sun", Tier::Sun},
    {u"_sosun", Tier::Sun},
}};

QString text_field(const bj::object& o, std::string_view key) {
    const bj::value* v = json::get(o, key);
    return json::is_empty(v) ? QString() : qtext_of(v);
}

Tier tier_of_word(const QString& word) {
    const QString w = word.trimmed().toLower();
    for (const auto& [name, tier] : SEAL_WORDS)
        if (w == QStringView(name)) return tier;
    return Tier::None;
}

Tier seal_tier(const QString& item_id, const bj::object& def) {
    if (const Tier t = tier_of_word(text_field(def, "seal")); t != Tier::None) return t;
    const QString name = text_field(def, "name").toLower();
    if (name.contains(u"seal of star")) return Tier::Star;
    if (name.contains(u"seal of moon")) return Tier::Moon;
    if (name.contains(u"seal of sun")) return Tier::Sun;
    const QString id = item_id.trimmed().toLower();
    for (const auto& [ending, tier] : SEAL_ID_ENDINGS)
        if (id.endsWith(QStringView(ending))) return tier;
    return Tier::None;
}

bool is_alchemy(const QString& item_id, const QString& type) {
    if (item_id.trimmed().startsWith(u"alch_", Qt::CaseInsensitive)) return true;
    const QString t = type.toLower();
    return t.contains(u"alchemy") || t.contains(u"simya");
}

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
    return SourceText(QStringLiteral("{1} ({2} DG)"), {type_word(type), plain(degree)});
}

std::optional<DropReport> drop_report(const Entity& drop, const bj::object& definition) {
    if (is_gold(drop)) return std::nullopt;
    DropReport r;
    const QString id = drop.item_id_text();
    r.name = !drop.name.isEmpty() ? drop.name : text_field(definition, "name");
    const QString type = text_field(definition, "type");
    r.item_type = drop_item_type(definition);
    // The seal tiers are the game's names, the same in every language.
    switch (seal_tier(id, definition)) {
        case Tier::Star: r.rarity = as_given(QString::fromUtf16(kRaritySos)); break;
        case Tier::Moon: r.rarity = as_given(QString::fromUtf16(kRaritySom)); break;
        case Tier::Sun: r.rarity = as_given(QString::fromUtf16(kRaritySun)); break;
        case Tier::None:
            r.rarity = SourceText(is_alchemy(id, type) ? QStringLiteral("Simya") : QStringLiteral("Normal"));
            break;
    }
    r.status = SourceText(QStringLiteral("Yere Düştü"));
    return r;
}

}  // namespace orvex
