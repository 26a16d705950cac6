/*
 * Reduces a raw market listing to lower-case, comparable fields, then filters and orders lists of
 * them. extract_market_item_meta reads the fields from the game data's definition, the nested item
 * or the row, in an order that differs by field, and derives category and seal from the cleaned
 * texts. filter_and_sort_market_rows works on those results alone and returns indices into its
 * input, which stays unchanged. Its text comparisons are case-sensitive, so matching relies on the
 * lower-casing done at extraction.
 */
#include "ui/tabs/commerce/market_row_meta.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/game_data/seal_grades.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex::commerce {

SourceText listing_remaining(const bj::value* left) {
    if (json::is_empty(left)) return SourceText(QStringLiteral("Aktif"));
    if (!left->is_number()) return as_given(text_form(left));
    // Ten years of 365.25 days: a longer listing is a wrong figure.
    constexpr double MAX_LEFT_S = 10.0 * 365.25 * 86400.0;
    // Each getter fits only the kind the number was stored as, so floating, signed and unsigned
    // values are told apart before they meet in one double.
    const double s = left->is_double()   ? left->get_double()
                     : left->is_int64()  ? double(left->get_int64())
                                         : double(left->get_uint64());
    // The finite test is needed because a NaN compares false with both limits and would pass them.
    // The upper limit, 315,576,000 seconds, still counts as valid.
    if (!std::isfinite(s) || s < 0.0 || s > MAX_LEFT_S) return units::duration(-1.0);
    return units::duration(s);
}

namespace {

// The text of the first set value among (record, key) pairs.
QString first_text(std::initializer_list<std::pair<const bj::object*, std::string_view>> keys) {
    // A null record is skipped, so callers can name the definition's keys without checking that
    // one was found. An empty value does not end the search; the next pair is tried.
    for (const auto& [rec, key] : keys)
        if (rec)
            if (const bj::value* v = json::get(*rec, key); !json::is_empty(v)) return text_form(v);
    return {};
}
// Takes the same walk as first_text but keeps the value itself, for callers that need a number.
// The pointer leads into the record, so it is good only while that record lives unchanged.
const bj::value* first_value(std::initializer_list<std::pair<const bj::object*, std::string_view>> keys) {
    for (const auto& [rec, key] : keys)
        if (rec)
            if (const bj::value* v = json::get(*rec, key); !json::is_empty(v)) return v;
    return nullptr;
}

bool contains_any(const QString& s, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (s.contains(QLatin1String(p))) return true;
    return false;
}
bool is_one_of(const QString& s, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (s == QLatin1String(p)) return true;
    return false;
}

// The first matching rule wins, so their order is part of the result: an id with "_sword_" gives
// weapon even when the type says shield. The underscores keep weapon matches to whole words, which
// is why "_crossbow_" is listed beside "_bow_". Expects lower-case texts.
QString category_of(const QString& type, const QString& id, const QString& name) {
    if (type == QLatin1String("weapon") ||
        contains_any(id, {"_sword_", "_blade_", "_spear_", "_glavie_", "_bow_", "_staff_", "_tstaff_", "_dagger_",
                          "_crossbow_", "_harp_", "_axe_", "_tsword_"}))
        return QStringLiteral("weapon");
    if (type == QLatin1String("shield") || id.contains(QLatin1String("_shield_")) ||
        name.contains(QLatin1String("shield")))
        return QStringLiteral("shield");
    // Armour and accessories are known by type alone. Without a type, such a listing goes on to
    // the id rules below and ends as other if none fits.
    if (is_one_of(type, {"armor", "set", "helm", "chest", "legs", "hands", "feet", "shoulders", "protector", "garment"}))
        return QStringLiteral("set");
    if (is_one_of(type, {"accessory", "ring", "earring", "neck", "necklace"})) return QStringLiteral("accessory");
    if (is_one_of(type, {"magicstone", "attrstone", "stone"}) || id.contains(QLatin1String("stone")))
        return QStringLiteral("stone");
    if (is_one_of(type, {"elixir", "powder"}) || contains_any(id, {"elixir", "powder", "devil_jewel"}))
        return QStringLiteral("elixir");
    if (is_one_of(type, {"pet", "mount", "avatar", "avatardevil"}) ||
        contains_any(id, {"pet_", "gpet_", "mount_", "avatar", "devil_spirit"}))
        return QStringLiteral("pet");
    return QStringLiteral("other");
}

QString seal_of(const QString& seal, const QString& id, const QString& name) {
    // The items' one seal reading first (the bag and the pick-up filter
    // read the same: "Glaive of the Sun", id "glavie_10_sun", is the Sun),
    // then the market's own words and codes.
    const QString grade = item_seal_grade(id, seal, name);
    if (grade == QLatin1String("gold")) return QStringLiteral("sun");
    if (grade == QLatin1String("silver")) return QStringLiteral("som");
    if (grade == QLatin1String("bronze")) return QStringLiteral("sos");
    if (contains_any(seal, {"sun", "gold"}) || id.endsWith(QLatin1String("_gold")) ||
        contains_any(name, {"seal of sun", "gold sealed"}))
        return QStringLiteral("sun");
    if (contains_any(seal, {"moon", "som", "silver"}) || id.endsWith(QLatin1String("_silver")) ||
        contains_any(name, {"seal of moon", "silver sealed"}))
        return QStringLiteral("som");
    // The bare word "sealed" also occurs in "gold sealed" and "silver sealed", so this test must
    // follow the two above.
    if (contains_any(seal, {"star", "sos", "bronze"}) || id.endsWith(QLatin1String("_bronze")) ||
        contains_any(name, {"seal of star", "bronze sealed", "sealed"}))
        return QStringLiteral("sos");
    // Codes are compared whole, so "10" is not taken for "1". A JSON true arrives as "true",
    // because text_form writes True and the caller lower-cases it.
    if (seal == QLatin1String("1") || seal == QLatin1String("true")) return QStringLiteral("sos");
    if (seal == QLatin1String("2")) return QStringLiteral("som");
    if (seal == QLatin1String("3")) return QStringLiteral("sun");
    return {};
}

}  // namespace

MarketRowMeta extract_market_item_meta(const bj::object& row, const ItemDefLookup& defs) {
    MarketRowMeta m;
    const bj::object* item = json::as_object(json::get(row, "item"));
    // A listing with no map under "item" carries the item's fields itself, so the row takes both
    // roles.
    if (!item) item = &row;
    const QString id = first_text({{item, "itemId"}, {item, "id"}, {&row, "itemId"}}).trimmed();
    m.iid_l = id.toLower();
    // Owns the definition until the function returns; def points into it and is null when the id
    // is empty or unknown.
    std::optional<bj::object> def_holder;
    if (!id.isEmpty() && defs) def_holder = defs(id);
    const bj::object* def = def_holder ? &*def_holder : nullptr;
    const QString type = first_text({{def, "type"}, {item, "type"}}).trimmed().toLower();
    QString name = first_text({{def, "name"}, {item, "name"}, {&row, "name"}});
    if (name.isEmpty()) name = id;
    m.name_l = name.toLower();
    m.seller_l = first_text({{&row, "sellerName"}, {&row, "seller"}}).toLower();
    m.cat = category_of(type, m.iid_l, m.name_l);
    const QString race = first_text({{def, "race"}, {item, "race"}}).trimmed().toLower();
    // A race text need only begin with the two letters, while an id needs the underscore too, so
    // an id such as "chest_01" gives no race.
    if (race.startsWith(QLatin1String("ch")) || m.iid_l.startsWith(QLatin1String("ch_")))
        m.race = QStringLiteral("ch");
    else if (race.startsWith(QLatin1String("eu")) || m.iid_l.startsWith(QLatin1String("eu_")))
        m.race = QStringLiteral("eu");
    // The first set value decides alone; if it does not convert, the later keys are not tried and
    // the end of the id decides below.
    m.dg = whole(first_value({{def, "degree"}, {item, "degree"}, {def, "luckTier"}, {item, "luckTier"}})).value_or(0);
    if (m.dg <= 0) {
        // Falls back on the number that ends the id: "ch_sword_10" gives 10, while a tail of "014"
        // reads as 14, lies outside 1 to 13 and is ignored.
        const qsizetype cut = m.iid_l.lastIndexOf(QLatin1Char('_'));
        if (cut >= 0) {
            const QString tail = m.iid_l.mid(cut + 1);
            bool ok = !tail.isEmpty();
            for (QChar c : tail) ok = ok && c >= u'0' && c <= u'9';
            if (ok && tail.size() <= 3) {
                const int n = tail.toInt();
                if (n >= 1 && n <= 13) m.dg = n;
            }
        }
    }
    const QString seal = first_text({{item, "seal"}, {def, "seal"}, {&row, "seal"}}).trimmed().toLower();
    m.seal = seal_of(seal, m.iid_l, m.name_l);
    // Presence of the key decides, not its value: an item whose plus is null counts as plus 0, and
    // the row's own plus is not consulted.
    const bj::value* pv = item->contains("plus") ? json::get(*item, "plus") : json::get(row, "plus");
    m.plus = json::is_empty(pv) ? 0 : whole(pv).value_or(0);
    const bj::value* price = json::get(row, "price");
    if (!json::is_empty(price))
        if (std::optional<std::int64_t> p = whole(price)) {
            m.price = *p;
            m.priced = *p > 0;
        }
    return m;
}

std::vector<std::size_t> filter_and_sort_market_rows(const std::vector<MarketRowMeta>& metas, const MarketFilter& f) {
    std::vector<std::size_t> out;
    const bool bound = f.min_price || f.max_price;
    for (std::size_t i = 0; i < metas.size(); ++i) {
        const MarketRowMeta& m = metas[i];
        // Choosing set lets shields through as well, while choosing shield admits shields alone
        // through the general branch.
        if (f.cat == QLatin1String("set")) {
            if (m.cat != QLatin1String("set") && m.cat != QLatin1String("shield")) continue;
        } else if (!f.cat.isEmpty() && m.cat != f.cat) {
            continue;
        }
        if (!f.race.isEmpty() && m.race != f.race) continue;
        if (f.dg > 0 && m.dg != f.dg) continue;
        if (f.seal == QLatin1String("normal")) {
            if (!m.seal.isEmpty()) continue;
        } else if (f.seal == QLatin1String("any_seal")) {
            if (m.seal.isEmpty()) continue;
        } else if (is_one_of(f.seal, {"sos", "som", "sun"}) && m.seal != f.seal) {
            continue;
        }
        if (f.min_plus > 0 && m.plus < f.min_plus) continue;
        // An unpriced listing can hold price 0, which would pass a filter that has only a maximum,
        // so it is dropped before the limits are compared.
        if (bound && !m.priced) continue;
        if (f.min_price && m.price < *f.min_price) continue;
        if (f.max_price && m.price > *f.max_price) continue;
        if (!f.search.isEmpty() && !m.name_l.contains(f.search) && !m.iid_l.contains(f.search) &&
            !m.seller_l.contains(f.search))
            continue;
        out.push_back(i);
    }
    // Listings without a price go last in every price order.
    auto by_price = [&](const MarketRowMeta& a, const MarketRowMeta& b, bool descending) -> int {
        if (a.priced != b.priced) return a.priced ? -1 : 1;
        if (a.price == b.price) return 0;
        // The inequality flips the result for descending order: of 100 and 300, the 100 comes
        // first when ascending and the 300 when descending.
        return (a.price < b.price) != descending ? -1 : 1;
    };
    auto desc = [](std::int64_t a, std::int64_t b) { return a == b ? 0 : (a > b ? -1 : 1); };
    // Stays empty for an order not named below, such as "new"; the sort is then skipped and the
    // rows keep the order they came in.
    std::function<int(const MarketRowMeta&, const MarketRowMeta&)> cmp;
    if (f.order == QLatin1String("cheap") || f.order.isEmpty())
        cmp = [&](const auto& a, const auto& b) { return by_price(a, b, false); };
    else if (f.order == QLatin1String("expensive"))
        cmp = [&](const auto& a, const auto& b) { return by_price(a, b, true); };
    else if (f.order == QLatin1String("plus"))
        cmp = [&](const auto& a, const auto& b) {
            if (int c = desc(a.plus, b.plus)) return c;
            return by_price(a, b, false);
        };
    else if (f.order == QLatin1String("dg"))
        cmp = [&](const auto& a, const auto& b) {
            if (int c = desc(a.dg, b.dg)) return c;
            if (int c = desc(a.plus, b.plus)) return c;
            return by_price(a, b, false);
        };
    if (cmp)
        std::stable_sort(out.begin(), out.end(),
                         [&](std::size_t a, std::size_t b) { return cmp(metas[a], metas[b]) < 0; });
    return out;
}

}  // namespace orvex::commerce
