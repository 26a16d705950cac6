/*
 * Filters an item table down to usable scrolls and buff elixirs, gives each a display name and
 * category, and sums a bag's stacks per cleaned item id. The item-table and JSON-object overloads
 * only wrap their entries as views and hand them to the view overload, where filtering,
 * categorising and sorting happen. On the bag side, scroll_bag_totals passes its records through
 * scroll_stack_of, which joins the id and quantity readers and answers with quantity 0 for a
 * record to be ignored. Nothing is kept between calls.
 */
#include "ui/tabs/protection/scroll_catalog.h"

#include <algorithm>
#include <QSet>

#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/item_table.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Compared with the lower-cased id, so entries must stay lower case. They count only at the start
// of the id.
constexpr std::array<std::string_view, 9> SKIP_PREFIXES = {"hp_potion", "mp_potion", "vigor_potion", "hp_grain",
                                                           "mp_grain",  "vigor_grain", "pill_",   "cos_", "pet_"};
// Also lower case, but matched anywhere in the id.
constexpr std::array<std::string_view, 7> SKIP_WORDS = {"silk_scroll", "title_",       "expansion", "reset",
                                                        "profession_scroll", "devil_spirit", "res_scroll"};

int category_rank(const QString& cat) {
    for (std::size_t i = 0; i < SCROLL_CATEGORIES.size(); ++i)
        if (cat == QLatin1String(SCROLL_CATEGORIES[i].key.data(), qsizetype(SCROLL_CATEGORIES[i].key.size())))
            return int(i);
    // An unknown category sorts behind the known ones, whose ranks run from 0 to 4.
    return 9;
}

QString text_of(const bj::value* v) {
    if (!v) return {};
    return qtext_of(v);
}

}  // namespace

bool is_default_ticked_scroll(const QString& id) {
    for (std::string_view d : DEFAULT_TICKED_SCROLLS)
        if (id == QLatin1String(d.data(), qsizetype(d.size()))) return true;
    return false;
}

std::vector<ScrollCatalogEntry> _collect_official_usable_scrolls(const std::vector<ItemDefView>& items) {
    std::vector<ScrollCatalogEntry> out;
    QSet<QString> seen;
    for (const ItemDefView& it : items) {
        if (!it.def) continue;
        const bj::object& def = *it.def;
        const QString id = QString::fromUtf8(it.key.data(), qsizetype(it.key.size()));
        const QString kl = id.toLower();
        if (std::any_of(SKIP_PREFIXES.begin(), SKIP_PREFIXES.end(),
                        [&](std::string_view p) { return kl.startsWith(QLatin1String(p.data(), qsizetype(p.size()))); }))
            continue;
        if (std::any_of(SKIP_WORDS.begin(), SKIP_WORDS.end(),
                        [&](std::string_view w) { return kl.contains(QLatin1String(w.data(), qsizetype(w.size()))); }))
            continue;
        const QString t = text_of(def.if_contains("type"));
        const bool is_buff = json::truthy(def.if_contains("buff"));
        // A truthy buff is enough whatever the type; without one, only the two SP types pass.
        if (!is_buff && t != QLatin1String("spScroll") && t != QLatin1String("spSaver")) continue;
        // Ids that differ only in letter case count as one, and the first keeps its spelling. The
        // check follows the filters, so a rejected entry does not block a later accepted one.
        if (seen.contains(kl)) continue;
        seen.insert(kl);
        QString name = text_of(def.if_contains("name"));
        if (name.isEmpty()) name = id;
        if (kl.contains(QLatin1String("20p_scroll")) && name.contains(QLatin1String("10%")))
            name.replace(QLatin1String("10%"), QLatin1String("20%"));
        const QString nl = name.toLower();
        QString cat;
        // The order decides mixed cases: speed wins over damage, and an id holding both damage and
        // balloon goes to balloon. Drug and movement are looked for in the display name, not the
        // id.
        if (kl.contains(QLatin1String("speed")) || nl.contains(QLatin1String("drug")) ||
            nl.contains(QLatin1String("movement")))
            cat = QStringLiteral("speed");
        else if (kl.contains(QLatin1String("damage")) && !kl.contains(QLatin1String("balloon")))
            cat = QStringLiteral("dmg");
        else if (kl.contains(QLatin1String("balloon")))
            cat = QStringLiteral("balloon");
        else
            cat = is_buff ? QStringLiteral("stat") : QStringLiteral("other");
        out.push_back({id, name, cat});
    }
    // Entries with equal rank and equal lower-cased name keep their input order.
    std::stable_sort(out.begin(), out.end(), [](const ScrollCatalogEntry& a, const ScrollCatalogEntry& b) {
        const int ra = category_rank(a.cat), rb = category_rank(b.cat);
        if (ra != rb) return ra < rb;
        return a.name.toLower() < b.name.toLower();
    });
    return out;
}

std::vector<ScrollCatalogEntry> _collect_official_usable_scrolls(const ItemTable& items) {
    std::vector<ItemDefView> views;
    views.reserve(items.size());
    for (const ItemTable::Entry e : items) views.push_back({e.key, &e.def});
    return _collect_official_usable_scrolls(views);
}

std::vector<ScrollCatalogEntry> _collect_official_usable_scrolls(const bj::object& items) {
    std::vector<ItemDefView> views;
    views.reserve(items.size());
    for (const auto& kv : items)
        views.push_back({std::string_view(kv.key().data(), kv.key().size()), kv.value().if_object()});
    // A value that is not an object became a null def above, which the shared overload skips.
    return _collect_official_usable_scrolls(views);
}

QString scroll_item_id(const bj::object& rec) {
    for (const char* k : {"itemId", "id"}) {
        const bj::value* v = rec.if_contains(k);
        // An empty itemId does not end the search; id is tried next.
        if (!v || json::is_empty(v)) continue;
        const QString t = text_of(v);
        if (!t.isEmpty()) return t;
    }
    return {};
}

std::int64_t scroll_quantity(const bj::object& rec) {
    for (const char* k : {"qty", "count", "amount"}) {
        const bj::value* v = rec.if_contains(k);
        if (!v) continue;
        // Unlike the id lookup, the first key present decides: an empty qty gives 0 even when
        // count holds 5.
        if (json::is_empty(v)) return 0;
        return items::whole_number(v).value_or(0);
    }
    return 0;
}

ScrollStack scroll_stack_of(const bj::object& rec) {
    const QString raw = scroll_item_id(rec);
    if (raw.isEmpty()) return {};
    const std::int64_t q = scroll_quantity(rec);
    if (q <= 0) return {};
    return {VavUvoWsClient::_strip_item_prefixes(raw), q};
}

QHash<QString, std::int64_t> scroll_bag_totals(const bj::value* bag) {
    QHash<QString, std::int64_t> totals;
    if (!bag) return totals;
    auto take = [&](const bj::value& v) {
        const bj::object* rec = v.if_object();
        if (!rec) return;
        ScrollStack s = scroll_stack_of(*rec);
        // Different raw ids that clean to the same text add up here, so stacks of 30 and 20 give
        // 50.
        if (s.qty > 0) totals[s.id] += s.qty;
    };
    if (const bj::object* o = bag->if_object())
        for (const auto& kv : *o) take(kv.value());
    else if (const bj::array* a = bag->if_array())
        for (const bj::value& v : *a) take(v);
    return totals;
}

bool scroll_matches_search(const ScrollCatalogEntry& e, const QString& query) {
    const QString q = query.trimmed().toLower();
    // A blank query matches every entry.
    return q.isEmpty() || e.name.toLower().contains(q) || e.id.toLower().contains(q);
}

}  // namespace orvex
