/*
 * Turns the shop document and the item reference data into the entries and categories of one NPC's
 * shop, and then narrows them. build_npc_catalog merges both sources into entries;
 * npc_filter_options reads these to decide which filters are worth offering, and npc_entry_passes
 * tests one entry against the choices made. An entry's cat_key ties it to a row of the category
 * list. Race, gender and item type are trimmed and lower-cased while building, because the filters
 * compare them exactly. Besides the constant tables no state is kept between calls.
 */
#include "ui/tabs/shop/city_catalog.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <set>

#include "core/game_data/game_data_manager.h"
#include "core/i18n/joined_text.h"
#include "core/json/json_read.h"

namespace orvex::shop {

namespace bj = boost::json;

namespace {

// The order is the order of the last five parameters of city(); moving a label alone would put it
// on another shop in each city.
constexpr std::array<std::string_view, 5> kShopLabels = {"🧪 İksirci", "⚔️ Demirci", "🛡️ Zırhçı", "💍 Aksesuarcı",
                                                         "🐎 Ahır"};

// City holds views that own no text, so the arguments must outlive the table, as string literals
// do.
constexpr City city(std::string_view key, std::string_view label, double x, double z, std::string_view p,
                    std::string_view s, std::string_view a, std::string_view acc, std::string_view h) {
    return City{key, label, x, z,
                {CityShop{kShopLabels[0], p}, CityShop{kShopLabels[1], s}, CityShop{kShopLabels[2], a},
                 CityShop{kShopLabels[3], acc}, CityShop{kShopLabels[4], h}}};
}

// The length is passed along because a view need not end in a zero byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The value's text form (a number as the reference writer prints it).
QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

// "A, else B": the first value that is not empty (absent, null, "", 0, false).
const bj::value* first_set(std::initializer_list<const bj::value*> vs) {
    // A 0 is skipped like an absent value, which is why the record's own price is not read through
    // this helper.
    for (const bj::value* v : vs)
        if (!json::is_empty(v)) return v;
    return nullptr;
}

// A whole number as it comes; one that cannot be read counts as 0.
std::int64_t whole(const bj::value* v) { return json::try_int(v).value_or(0); }

// Passing a null object on as null lets build_npc_catalog walk from npcs down to the tabs without
// a test at each step.
const bj::value* member(const bj::object* o, std::string_view key) { return o ? json::get(*o, key) : nullptr; }

}  // namespace

// build_npc_catalog looks an NPC up by its exact key, so an id the shop document lacks yields a
// catalogue with no entries, named by the id itself.
const std::array<City, 5> CITY_SHOPS = {
    city("jangan", "🏯 Jangan", 9653.25, 1609.8, "npc_merchant_wang", "npc_ch_smith", "npc_ch_armor",
         "npc_ch_accessory", "npc_ch_horse"),
    city("donwhang", "🏜️ Donwhang", 5329.8, 3093.15, "npc_wc_potion", "npc_wc_smith", "npc_wc_armor",
         "npc_wc_accessory", "npc_wc_horse"),
    city("hotan", "🕌 Hotan", 188.25, 12.45, "npc_kt_potion", "npc_kt_smith", "npc_kt_armor", "npc_kt_accessory",
         "npc_kt_horse"),
    city("samarkand", "🏛️ Samarkand", -7735.35, 4247.7, "npc_ca_potion", "npc_ca_smith", "npc_ca_armor",
         "npc_ca_accessory", "npc_ca_horse"),
    city("constantinople", "🏰 Constantinople", -15973.5, 3820.8, "npc_eu_potion", "npc_eu_smith", "npc_eu_armor",
         "npc_eu_accessory", "npc_eu_horse"),
};

// The match is exact, so "Jangan" finds nothing where "jangan" does. The pointer leads into the
// constant table and is not the caller's to free.
const City* city_of(const QString& key) {
    for (const City& c : CITY_SHOPS)
        if (qs(c.key) == key) return &c;
    return nullptr;
}

// Keys must be lower case, since an entry's item_type is lower-cased before it is looked up here.
// A further row also needs the 24 raised, both here and in the header.
const std::array<std::pair<std::string_view, std::string_view>, 24> NPC_ITEM_TYPE_TR = {{
    {"sword", "Sword (Kılıç)"},       {"blade", "Blade (Pala)"},          {"spear", "Spear (Mızrak)"},
    {"glavie", "Glavie (Glaive)"},    {"bow", "Bow (Yay)"},               {"eu_sword", "One-Hand Sword"},
    {"eu_tsword", "Two-Hand Sword"},  {"eu_axe", "Dual Axe"},             {"eu_dagger", "Dagger"},
    {"eu_crossbow", "Crossbow"},      {"eu_tstaff", "Staff (Wizard)"},    {"eu_darkstaff", "Warlock Rod"},
    {"eu_staff", "Cleric Rod"},       {"eu_harp", "Harp (Bard)"},         {"shield", "Kalkan (Shield)"},
    {"head", "Kafalık (Head)"},       {"shoulder", "Omuzluk (Shoulder)"}, {"chest", "Gövde (Chest)"},
    {"pants", "Pantolon (Legs)"},     {"gloves", "Kolluk / Eldiven"},     {"boots", "Ayakkabı (Feet)"},
    {"ring", "Yüzük (Ring)"},         {"earring", "Küpe (Earring)"},      {"necklace", "Kolye (Necklace)"},
}};

// npc_filter_options takes the empty answer as "not a type to offer", so a row with an empty label
// would drop out of the filter.
QString npc_item_type_label(const QString& key) {
    for (const auto& [k, label] : NPC_ITEM_TYPE_TR)
        if (qs(k) == key) return qs(label);
    return {};
}

// The returned function holds no data of its own: it asks GAME_DATA() at each call, not when it is
// made.
ItemLookup game_data_items() {
    return [](const QString& key) -> std::optional<bj::object> {
        // The named byte array keeps the text alive while the view given to get_item points into
        // it.
        const QByteArray k = key.toUtf8();
        return GAME_DATA().get_item(std::string_view(k.constData(), std::size_t(k.size())));
    };
}

// Goes over the tabs twice: first to learn which races occur, then to make categories and entries.
// For most fields the shop's own record wins over the reference data; the item type, the gendered
// pictures and the stack size come from the reference data alone.
NpcCatalog build_npc_catalog(const bj::object& doc, const QString& npc_id, const ItemLookup& items) {
    NpcCatalog out;
    const bj::object* npcs = json::as_object(json::get(doc, "npcs"));
    const bj::object* prices = json::as_object(json::get(doc, "prices"));
    const QByteArray id_key = npc_id.toUtf8();
    const bj::object* npc = json::as_object(member(npcs, std::string_view(id_key.constData(), std::size_t(id_key.size()))));
    const bj::value* npc_name_v = member(npc, "name");
    out.npc_name = json::is_empty(npc_name_v) ? npc_id : text(npc_name_v);

    const bj::object* shop = json::as_object(member(npc, "shop"));
    // Declared out here because tabs may point at it until the end of the function.
    bj::array synthetic;
    const bj::array* tabs = json::as_array(member(shop, "tabs"));
    // A shop that lists its items directly is wrapped in a single tab, so the loops below meet one
    // shape only. An empty "tabs" list counts as none.
    if ((!tabs || tabs->empty()) && json::as_array(member(shop, "items"))) {
        synthetic.push_back(bj::object{{"name", "Genel"}, {"items", *json::as_array(member(shop, "items"))}});
        tabs = &synthetic;
    }
    // The name is already set, so an NPC without a shop still has a title for its empty catalogue.
    if (!tabs) return out;

    // The races of all tabs must be known before the first one is labelled, as its key depends on
    // whether the other race turns up later.
    std::set<QString> races;
    for (const bj::value& t : *tabs)
        if (t.is_object())
            if (const bj::value* r = json::get(t.get_object(), "race"); !json::is_empty(r))
                races.insert(text(r).trimmed().toLower());
    const bool split = races.count(QStringLiteral("chinese")) && races.count(QStringLiteral("european"));

    std::set<QString> seen;
    for (const bj::value& tv : *tabs) {
        if (!tv.is_object()) continue;
        const bj::object& tab = tv.get_object();
        const bj::value* name_v = json::get(tab, "name");
        const QString base = json::is_empty(name_v) ? QStringLiteral("Genel") : text(name_v).trimmed();
        const bj::value* race_v = json::get(tab, "race");
        const QString tab_race = json::is_empty(race_v) ? QString() : text(race_v).trimmed().toLower();
        QString label = base;
        // The caption can be translated, while the key is made from the tab's own name and so does
        // not change with the language.
        SourceText caption = category_text(base);
        QString key = base.toLower();
        // Two tabs "Weapons", one per race, would otherwise share the key "weapons"; here they
        // become "weapons_ch" and "weapons_eu". With one race in the shop the plain name is
        // enough.
        if (split && (tab_race == QLatin1String("chinese") || tab_race == QLatin1String("european"))) {
            const QString tag = tab_race == QLatin1String("chinese") ? QStringLiteral("CH") : QStringLiteral("EU");
            label = base + QStringLiteral(" (") + tag + QLatin1Char(')');
            caption = SourceText(QStringLiteral("{1} ({2})"), {caption, plain(tag)});
            key = base.toLower() + QLatin1Char('_') + tag.toLower();
        }
        // A repeated key joins the category already listed and keeps its first caption. This comes
        // before the item list is checked, so a tab without items still gets its category.
        if (seen.insert(key).second) out.cats.emplace_back(key, caption);
        const bj::array* its = json::as_array(json::get(tab, "items"));
        if (!its) continue;
        for (const bj::value& iv : *its) {
            // An item may be a bare id instead of a record; rec is then null and the values come
            // from the price table, the tab and the reference data.
            const bj::object* rec = iv.is_object() ? &iv.get_object() : nullptr;
            QString item_key;
            if (rec) {
                const bj::value* k = first_set({json::get(*rec, "itemId"), json::get(*rec, "id")});
                item_key = k ? text(k) : QString();
            } else {
                item_key = text(&iv);
            }
            if (item_key.isEmpty()) continue;
            // Calling an empty std::function would throw, so a missing lookup counts as an item
            // not found.
            const std::optional<bj::object> found = items ? items(item_key) : std::nullopt;
            // refv returns pointers into this object, so it has to stay alive for the whole turn
            // of the loop.
            const bj::object ref = found.value_or(bj::object());
            auto refv = [&ref](std::string_view k) { return json::get(ref, k); };

            ShopEntry e;
            e.kind = QStringLiteral("npc");
            e.id = item_key;
            e.npc_id = npc_id;
            // Price: a present "price" or "buyPrice" of the record wins,
            // even at 0; then the price table, then the reference price;
            // none of them: the price is unknown.
            const bj::value* pv = rec ? json::get(*rec, "price") : nullptr;
            const bj::value* bv = rec ? json::get(*rec, "buyPrice") : nullptr;
            const QByteArray ik = item_key.toUtf8();
            const bj::array* plist = json::as_array(member(prices, std::string_view(ik.constData(), std::size_t(ik.size()))));
            // Null means absent here: price null, buyPrice 50 and a table entry of 40 give 50.
            // Only the reference price treats 0 as unset, so a 0 there ends in an unknown price.
            if (pv && !pv->is_null())
                e.price = whole(pv);
            else if (bv && !bv->is_null())
                e.price = whole(bv);
            else if (plist && !plist->empty() && !(*plist)[0].is_null())
                e.price = whole(&(*plist)[0]);
            else if (!json::is_empty(refv("buyPrice")))
                e.price = whole(refv("buyPrice"));
            else
                e.price_known = false;
            const bj::value* raw_name = rec ? first_set({json::get(*rec, "name"), json::get(*rec, "label")}) : nullptr;
            const bj::value* nm = first_set({raw_name, refv("name")});
            e.name = nm ? text(nm) : item_key;
            // Both fall back to the common icon, so an item with a single picture gets two equal
            // names, which npc_filter_options does not take for a gender difference.
            const bj::value* im = first_set({refv("iconM"), refv("icon")});
            const bj::value* ifm = first_set({refv("iconF"), refv("icon")});
            e.icon_m = im ? text(im) : QString();
            e.icon_f = ifm ? text(ifm) : QString();
            const bj::value* ic = first_set({rec ? json::get(*rec, "icon") : nullptr, refv("icon")});
            // This is a starting picture; npc_entry_passes may replace it according to the gender
            // choice.
            e.icon_name = ic ? text(ic) : (!e.icon_m.isEmpty() ? e.icon_m : e.icon_f);
            e.degree = whole(first_set({rec ? json::get(*rec, "degree") : nullptr, refv("degree")}));
            const bj::value* g = first_set({rec ? json::get(*rec, "gender") : nullptr, refv("gender")});
            e.gender = g ? text(g).trimmed().toLower() : QString();
            const bj::value* r = first_set({rec ? json::get(*rec, "race") : nullptr, refv("race")});
            // The tab's race stands in for a missing one, so such items are still found by the
            // race filter.
            e.race = r ? text(r).trimmed().toLower() : tab_race;
            // The slot counts only when the weapon type is blank: "bow" stays "bow" whatever its
            // slot, and an item with just the slot "chest" becomes "chest".
            const QString wt = text(refv("weaponType")).trimmed().toLower();
            e.item_type = !wt.isEmpty() ? wt : text(refv("slot")).trimmed().toLower();
            // A level of 0 counts as unset, so an item with no other level reads Lv.1. It stays
            // text because it is only shown.
            const bj::value* lv =
                first_set({rec ? json::get(*rec, "reqLevel") : nullptr, refv("reqLevel"), refv("level")});
            const QString level = lv ? text(lv) : QStringLiteral("1");
            e.cat_key = key;
            e.cat_label = label;
            // The NPC's and tab's names and the figures as given, our
            // captions in the reader's language.
            std::vector<SourceText::Arg> lines;
            lines.emplace_back(SourceText(QStringLiteral("NPC: {1} ({2})"), {plain(out.npc_name), caption}));
            if (e.degree > 0)
                lines.emplace_back(SourceText(QStringLiteral("Derece: D{1} | Gerekli Seviye: Lv.{2}"),
                                              {plain(QString::number(e.degree)), plain(level)}));
            else
                lines.emplace_back(SourceText(QStringLiteral("Gerekli Seviye: Lv.{1}"), {plain(level)}));
            if (const bj::value* sm = refv("stackMax"); !json::is_empty(sm) && whole(sm) > 1)
                lines.emplace_back(SourceText(QStringLiteral("Maks. Yığın: {1}"), {plain(text(sm))}));
            e.desc = joined(std::move(lines), QStringLiteral("\n"));
            e.border = QStringLiteral("#334155");
            out.entries.push_back(std::move(e));
        }
    }
    // This waits until the loop is over because the number of categories decides it; with a single
    // one, "all" would show the same entries.
    if (out.cats.size() >= 2) out.cats.insert(out.cats.begin(), {QStringLiteral("all"), SourceText(QStringLiteral("Tümü"))});
    return out;
}

// One pass gathers what occurs in the entries. The set sorts the degrees and drops repeats, so 3,
// 1, 3 is offered as 1, 3.
NpcFilterOptions npc_filter_options(const std::vector<ShopEntry>& entries) {
    NpcFilterOptions o;
    std::set<std::int64_t> degrees;
    bool ch = false, eu = false;
    for (const ShopEntry& e : entries) {
        if (e.degree > 0) degrees.insert(e.degree);
        if (e.race == QLatin1String("chinese")) ch = true;
        if (e.race == QLatin1String("european")) eu = true;
        // Types without a label are left out, though their entries remain in the catalogue. The
        // linear search keeps the order of first appearance, which a set would lose.
        if (!e.item_type.isEmpty() && !npc_item_type_label(e.item_type).isEmpty() &&
            std::find(o.types.begin(), o.types.end(), e.item_type) == o.types.end())
            o.types.push_back(e.item_type);
        // Either a gender on the item or two differing pictures is enough, since the choice also
        // switches the picture.
        if (!e.gender.isEmpty() || (!e.icon_m.isEmpty() && !e.icon_f.isEmpty() && e.icon_m != e.icon_f))
            o.gender_on = true;
    }
    o.degrees.assign(degrees.begin(), degrees.end());
    o.multi_race = ch && eu;
    return o;
}

// Changes the entry it is given, and the new picture stays after the call. The search comes after
// the picture step, so even an entry that fails the search may have been changed.
bool npc_entry_passes(ShopEntry& e, const NpcFilters& f, const QString& q) {
    if (!f.cat.isEmpty() && f.cat != QLatin1String("all") && e.cat_key != f.cat) return false;
    if (f.degree > 0 && e.degree != f.degree) return false;
    // An entry without a race fails once a race is chosen, unlike one without a gender below.
    if (f.race != QLatin1String("all") && e.race != f.race) return false;
    if (f.type != QLatin1String("all") && e.item_type != f.type) return false;
    if (f.gender == QLatin1String("male") || f.gender == QLatin1String("female")) {
        const QString g = e.gender.toLower();
        // No gender means the item suits both choices and only its picture follows; one marked
        // "male" fails under "female".
        if (!g.isEmpty() && g != f.gender) return false;
        if (f.gender == QLatin1String("female") && !e.icon_f.isEmpty()) e.icon_name = e.icon_f;
        if (f.gender == QLatin1String("male") && !e.icon_m.isEmpty()) e.icon_name = e.icon_m;
    } else if (!e.icon_m.isEmpty()) {
        e.icon_name = e.icon_m;
    }
    if (!q.isEmpty() && !e.name.toLower().contains(q) && !e.id.toLower().contains(q)) return false;
    return true;
}

// The lookup trims and lower-cases, so " Potions " finds "potions"; new keys must be lower case.
// The table is built once, at the first call.
SourceText category_text(const QString& name) {
    static const QHash<QString, QString> words = {
        {QStringLiteral("potions"), QStringLiteral("İksirler")},
        {QStringLiteral("scrolls"), QStringLiteral("Parşömenler")},
        {QStringLiteral("supplies"), QStringLiteral("Malzemeler")},
        {QStringLiteral("rings"), QStringLiteral("Yüzükler")},
        {QStringLiteral("earrings and necklaces"), QStringLiteral("Küpeler ve Kolyeler")},
        {QStringLiteral("cures"), QStringLiteral("İlaçlar")},
        {QStringLiteral("mounts"), QStringLiteral("Binekler")},
        {QStringLiteral("chinese"), QStringLiteral("Çin")},
        {QStringLiteral("european"), QStringLiteral("Avrupa")},
        {QStringLiteral("shop"), QStringLiteral("Dükkan")},
        {QStringLiteral("genel"), QStringLiteral("Genel")},
    };
    const auto it = words.constFind(name.trimmed().toLower());
    return it == words.constEnd() ? as_given(name) : SourceText(*it);
}

// Digits and signs also start a new word: "npc_ch_SMITH" becomes "Npc_Ch_Smith", and "2nd" becomes
// "2Nd".
QString title_case(const QString& s) {
    QString out;
    out.reserve(s.size());
    bool start = true;
    for (const QChar c : s) {
        if (c.isLetter()) {
            out += start ? c.toUpper() : c.toLower();
            start = false;
        } else {
            out += c;
            start = true;
        }
    }
    return out;
}

// Only an empty cat means every category here; "all" has no special meaning as it has in
// npc_entry_passes. The result holds copies, so changing them leaves the source list as it was.
std::vector<ShopEntry> entries_matching(const std::vector<ShopEntry>& all, const QString& cat, const QString& q) {
    std::vector<ShopEntry> out;
    for (const ShopEntry& e : all) {
        if (!cat.isEmpty() && e.cat_key != cat) continue;
        if (!q.isEmpty() && !e.name.toLower().contains(q) && !e.id.toLower().contains(q)) continue;
        out.push_back(e);
    }
    return out;
}

}  // namespace orvex::shop
