/*
 * Turns the mall document into shop entries and checks, reads and writes its stored form. Tabs are
 * read first, each item being joined with its definition from the document or from the lookup.
 * Premium plans follow, because their category depends on which tabs were found. A bad tab, item
 * or plan is counted and dropped alone, so the rest of the catalogue survives.
 */
#include "ui/tabs/shop/mall_catalog.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/item_desc.h"

namespace orvex::shop {

namespace bj = boost::json;

namespace {

QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

bool non_empty_list(const bj::object& o, std::string_view key) {
    const bj::array* a = json::as_array(json::get(o, key));
    return a && !a->empty();
}

// Carries no data: thrown to abandon one item from any depth and caught inside the item loop, so
// item failures are counted in one place.
struct Skip {};

}  // namespace

// Stricter than the live check: premium plans without tabs are enough for a live document but not
// for a stored one.
bool acceptable_stored(const bj::value& doc) { return doc.is_object() && non_empty_list(doc.get_object(), "tabs"); }

bool acceptable_live(const bj::value& doc) {
    return doc.is_object() && (non_empty_list(doc.get_object(), "tabs") || non_empty_list(doc.get_object(), "premium"));
}

// Categories, sub-tabs and entries grow in document order, and `cat_order` keeps the first
// appearance of each key.
MallCatalog ingest_mall_catalog(const bj::object& doc, const ItemLookup& items) {
    MallCatalog out;
    const bj::value* defs_v = json::get(doc, "defs");
    const bj::object* defs = json::as_object(defs_v);
    // A "defs" value that is filled but no object makes the definitions unusable. Every item with
    // an id is then skipped and counted, while categories and premium plans are still read.
    const bool defs_bad = !json::is_empty(defs_v) && !defs;
    auto add_cat = [&out](const QString& key) {
        if (std::find(out.cat_order.begin(), out.cat_order.end(), key) == out.cat_order.end())
            out.cat_order.push_back(key);
    };
    if (const bj::array* tabs = json::as_array(json::get(doc, "tabs")))
        for (const bj::value& tv : *tabs) {
            if (!tv.is_object()) {
                ++out.skipped;
                continue;
            }
            const bj::object& tab = tv.get_object();
            const bj::value* nv = json::get(tab, "name");
            // A nameless tab is filed as "Diğer", so several of them share the key "diğer".
            const QString tab_name = json::is_empty(nv) ? QStringLiteral("Diğer") : text(nv).trimmed();
            const QString tab_key = tab_name.toLower();
            add_cat(tab_key);
            const bj::value* declared = json::first_non_empty(tab, {"subTabs", "subtabs"});
            // Just tabs that declare sub-tabs get a `subtabs` record. Two tabs with the same key
            // do not merge their lists: the later declaration replaces the earlier one.
            if (const bj::array* d = json::as_array(declared); d && !d->empty()) {
                std::vector<QString> names;
                for (const bj::value& s : *d)
                    if (const QString n = text(&s).trimmed(); !n.isEmpty()) names.push_back(n);
                out.subtabs[tab_key] = std::move(names);
            }
            const bj::array* its = json::as_array(json::get(tab, "items"));
            if (!its) continue;
            for (const bj::value& iv : *its) {
                try {
                    if (!iv.is_object()) throw Skip{};
                    const bj::object& it = iv.get_object();
                    const QString iid = json::is_empty(json::get(it, "itemId")) ? QString()
                                                                                 : text(json::get(it, "itemId")).trimmed();
                    // Stands before the `defs_bad` test, so an item without an id is left out
                    // uncounted in either case.
                    if (iid.isEmpty()) continue;
                    if (defs_bad) throw Skip{};
                    // Needs a name of its own: the string_view below points into this buffer and
                    // would dangle if it were a temporary.
                    const QByteArray ik = iid.toUtf8();
                    const bj::value* own = defs ? json::get(*defs, std::string_view(ik.constData(), std::size_t(ik.size())))
                                                : nullptr;
                    // Rejects a definition of the wrong kind up front, so that get_object() below
                    // is called on an object.
                    if (own && !own->is_null() && !own->is_object()) throw Skip{};
                    bj::object def;
                    // The document's own definition replaces the lookup's completely; the two are
                    // not merged. With neither, `def` stays empty and the item shows its id as its
                    // name.
                    if (!json::is_empty(own))
                        def = own->get_object();
                    else if (items)
                        if (std::optional<bj::object> ref = items(iid)) def = std::move(*ref);
                    const bj::value* dn = json::get(def, "name");
                    ShopEntry e;
                    e.kind = QStringLiteral("item");
                    e.id = iid;
                    e.name = json::is_empty(dn) ? iid : text(dn);
                    QString visual;
                    // Male is tried before female and the first non-empty icon ends the search.
                    // The result is used when the definition has no direct icon.
                    if (const bj::object* vis = json::as_object(json::get(def, "visuals")))
                        for (const char* g : {"male", "female"})
                            if (const bj::object* gv = json::as_object(json::get(*vis, g)))
                                if (const bj::value* ic = json::get(*gv, "icon"); !json::is_empty(ic)) {
                                    visual = text(ic);
                                    break;
                                }
                    const bj::value* icon = json::first_non_empty(def, {"icon", "iconM", "iconF"});
                    e.icon_name = icon ? text(icon) : visual;
                    // The presence of "jade" decides, not its content: an empty "jade" hides a
                    // filled "priceJade".
                    const bj::value* price = it.contains("jade") ? json::get(it, "jade") : json::get(it, "priceJade");
                    const std::optional<std::int64_t> p = catalog_amount(price, 0);
                    const std::optional<std::int64_t> pack = catalog_amount(json::get(it, "qty"), 1);
                    if (!p || !pack) throw Skip{};
                    e.price = *p;
                    // Keeps a missing price apart from a real one: without either key `price` is 0
                    // and `price_known` is false.
                    e.price_known = !json::is_empty(price);
                    e.pack_qty = *pack;
                    const bj::value* sv = json::first_non_empty(it, {"sub", "subTab"});
                    const QString sub = sv ? text(sv).trimmed() : QString();
                    // A sub-tab used by an item but not declared is added to the end of its tab's
                    // list. If the tab declared none, no list is started, though the entry still
                    // carries its sub key and label.
                    if (!sub.isEmpty())
                        if (auto at = out.subtabs.find(tab_key); at != out.subtabs.end())
                            if (std::find(at->second.begin(), at->second.end(), sub) == at->second.end())
                                at->second.push_back(sub);
                    const std::optional<SourceText> desc = build_item_desc(iid, def, e.pack_qty, sub);
                    if (!desc) throw Skip{};
                    e.desc = *desc;
                    e.cat_key = tab_key;
                    const QString cl = cat_label(tab_key);
                    // The tab "Pets" becomes the key "pets" and the label "Petler"; a tab without
                    // a row in the table keeps its own name.
                    e.cat_label = cl.isEmpty() ? tab_name : cl;
                    e.sub_key = sub.toLower();
                    if (!sub.isEmpty()) {
                        const QString sl = sub_label(e.sub_key);
                        e.sub_label = sl.isEmpty() ? sub : sl;
                    }
                    e.border = QStringLiteral("#334155");
                    out.entries.push_back(std::move(e));
                } catch (const Skip&) {
                    ++out.skipped;
                }
            }
        }
    if (const bj::array* plans = json::as_array(json::get(doc, "premium")))
        for (const bj::value& pv : *plans) {
            if (!pv.is_object()) {
                ++out.skipped;
                continue;
            }
            const bj::object& plan = pv.get_object();
            const QString tier = json::is_empty(json::get(plan, "tier")) ? QString() : text(json::get(plan, "tier")).trimmed();
            if (tier.isEmpty()) continue;
            const std::optional<std::int64_t> price = catalog_amount(json::get(plan, "priceJade"), 0);
            // A plan that states no duration is taken as 30 days.
            const std::optional<std::int64_t> days = catalog_amount(json::get(plan, "durationDays"), 30);
            const bj::value* fv = json::get(plan, "features");
            const bj::array* features = json::as_array(fv);
            // Missing features are fine, but a filled value that is no list rejects the plan.
            if (!price || !days || (!json::is_empty(fv) && !features)) {
                ++out.skipped;
                continue;
            }
            // Plans join an existing "premium" tab; otherwise they go under "premiums". That key
            // does not satisfy this search, so later plans reach the same choice and add_cat keeps
            // it single.
            const QString key = std::find(out.cat_order.begin(), out.cat_order.end(), QStringLiteral("premium")) !=
                                        out.cat_order.end()
                                    ? QStringLiteral("premium")
                                    : QStringLiteral("premiums");
            add_cat(key);
            ShopEntry e;
            e.kind = QStringLiteral("premium");
            e.id = tier;
            e.tier = tier;
            const bj::value* lv = json::get(plan, "label");
            // Without a label the name comes from the tier, for example "gold" gives "Gold
            // Premium".
            e.name = json::is_empty(lv) ? title_case(tier) + QStringLiteral(" Premium") : text(lv);
            e.cat_key = key;
            e.cat_label = QStringLiteral("Premium");
            e.sub_key = QStringLiteral("premium");
            e.sub_label = QStringLiteral("Premium");
            e.price = *price;
            e.pack_qty = 1;
            // The test respects case: a tier holding "gold" gets the gold ticket, any other the
            // silver one.
            e.icon_name = tier.contains(QLatin1String("gold")) ? QStringLiteral("zuv_item_etc_ticket_premium_gold")
                                                                : QStringLiteral("zuv_item_etc_ticket_premium_silver");
            // The plan's length in our words, its features as given.
            QStringList lines;
            if (features)
                for (const bj::value& f : *features) lines << QStringLiteral("• ") + text(&f);
            // The duration caption is a nested SourceText of its own, while the feature lines go
            // in as plain text, one bullet per line.
            e.desc = SourceText(QStringLiteral("{1}\n{2}"), {SourceText(QStringLiteral("Süre: {1} Gün"), {plain(QString::number(*days))}),
                                                            plain(lines.join(QLatin1Char('\n')))});
            const bj::value* bc = json::get(plan, "borderColor");
            e.border = json::is_empty(bc) ? QStringLiteral("#F59E0B") : text(bc);
            out.entries.push_back(std::move(e));
        }
    return out;
}

// Gives nullopt for bytes that are not UTF-8, do not parse or hold no tabs, so the caller has one
// failure to handle.
std::optional<bj::object> read_stored_catalog(const QByteArray& bytes) {
    // The decoded text is thrown away; the pass serves to set the error flag. Stateless makes a
    // sequence cut off at the end count as an error instead of being held back for more input.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    std::optional<bj::value> v = json::try_parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!v || !acceptable_stored(*v)) return std::nullopt;
    // acceptable_stored has confirmed an object, so get_object() cannot fail, and the local value
    // can be moved from.
    return std::move(v->get_object());
}

// Writes the UTF-8 form that read_stored_catalog expects, but does not check for tabs;
// acceptable_stored is the test for that.
QByteArray cache_text(const bj::object& doc) { return QByteArray::fromStdString(json::dump_compact_utf8(doc)); }

}  // namespace orvex::shop
