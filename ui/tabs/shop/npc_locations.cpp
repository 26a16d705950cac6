/*
 * Builds a table of ground positions keyed by lower-case NPC id or pin name, and finds a chosen
 * NPC among the live entities. The table is filled in three passes: town labels matched by the
 * role that ends a shop NPC's id, then the named pins, then the shop document's NPC names matched
 * against those pins. A later pass overwrites an earlier one for the same key, so their order
 * decides which position stands. A bad coordinate travels as an exception up to the builder, which
 * answers with nullopt and a reason. The live look-up does not use the table; it compares texts.
 */
#include "ui/tabs/shop/npc_locations.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/nav/nav_grid.h"
#include "ui/tabs/shop/city_catalog.h"

namespace orvex::shop {

namespace bj = boost::json;

namespace {

QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

// Thrown by the parsing helpers and caught in build_npc_known_coords, so a fault deep in the
// document ends the load without an error result at every level between.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A usable point: an object with a non-empty trimmed lower-case "name" and
// "x", "z" present and not null. nullopt to skip it; a coordinate that does
// not convert throws (fails the load).
std::optional<std::pair<QString, GroundXZ>> point_of(const bj::value& v) {
    if (!v.is_object()) return std::nullopt;
    const bj::object& o = v.get_object();
    const QString name = text(json::get(o, "name")).trimmed().toLower();
    const bj::value* x = json::get(o, "x");
    const bj::value* z = json::get(o, "z");
    if (name.isEmpty() || !x || x->is_null() || !z || z->is_null()) return std::nullopt;
    // Converted only after the name and both coordinates are known to be there, so a bad number in
    // a nameless or incomplete point does not fail the load.
    const std::optional<double> fx = json::try_float(x);
    const std::optional<double> fz = json::try_float(z);
    if (!fx || !fz) throw Bad("coordinate of '" + name.toStdString() + "' is not a number");
    // Tested after the conversion: a number out of bounds drops this one point, while a value that
    // is no number has already thrown.
    if (!nav::within_world(*fx) || !nav::within_world(*fz)) return std::nullopt;
    return std::make_pair(name, GroundXZ{*fx, *fz});
}

// "towns" / "npcs": missing or empty is none; an object of values; any
// other kind fails the load.
const bj::object* groups(const bj::object& doc, std::string_view key) {
    const bj::value* v = json::get(doc, key);
    if (json::is_empty(v)) return nullptr;
    if (!v->is_object()) throw Bad(std::string(key) + " is not an object");
    return &v->get_object();
}

// The underscore is part of the match: "npc_smith" ends with the role "smith", "npc_blacksmith"
// does not.
bool ends_with_role(const QString& id, std::string_view role) {
    return id.endsWith(QLatin1Char('_') + QString::fromLatin1(role.data(), qsizetype(role.size())));
}

// The end of an NPC id and the shop label that marks its place on the town map. The labels must be
// lower case, since they are looked up exactly among names that point_of has lower-cased.
constexpr std::pair<std::string_view, std::string_view> kRoles[] = {
    {"potion", "drug store"}, {"wang", "drug store"},       {"smith", "blacksmith"},
    {"armor", "protector shop"}, {"accessory", "grocery shop"}, {"horse", "stable"},
};

}  // namespace

std::optional<KnownCoords> build_npc_known_coords(const bj::value& map_doc, const bj::object& shop_doc,
                                                   QString* error) {
    KnownCoords out;
    if (!map_doc.is_object()) return out;
    try {
        const bj::object& doc = map_doc.get_object();
        // Keyed by the town's lower-case name, not by its key in the document, because the city
        // list is joined to it by name below.
        std::map<QString, std::map<QString, GroundXZ>> towns;
        if (const bj::object* ts = groups(doc, "towns"))
            for (const auto& [k, tv] : *ts) {
                if (!tv.is_object()) continue;
                const QString tname = text(json::get(tv.get_object(), "name")).trimmed().toLower();
                if (tname.isEmpty()) continue;
                // A label repeated within a town keeps its last position.
                std::map<QString, GroundXZ> labels;
                if (const bj::array* ls = json::as_array(json::get(tv.get_object(), "labels")))
                    for (const bj::value& l : *ls)
                        if (auto p = point_of(l)) labels[p->first] = p->second;
                // A second town of the same name replaces the first one's labels as a whole; the
                // two sets are not merged.
                towns[tname] = std::move(labels);
            }
        for (const City& c : CITY_SHOPS) {
            const auto town = towns.find(QString::fromUtf8(c.key.data(), qsizetype(c.key.size())).toLower());
            if (town == towns.end()) continue;
            for (const CityShop& s : c.shops) {
                const QString id = QString::fromLatin1(s.npc_id.data(), qsizetype(s.npc_id.size())).toLower();
                // For example, an id ending in "_smith" takes the position of the label
                // "blacksmith" in its own city's town. If that town has no such label, the id gets
                // nothing from this pass and may still get a position from the two below.
                for (const auto& [role, label] : kRoles) {
                    if (!ends_with_role(id, role)) continue;
                    const auto at = town->second.find(QString::fromLatin1(label.data(), qsizetype(label.size())));
                    if (at == town->second.end()) continue;
                    out[id] = at->second;
                    break;
                }
            }
        }
        // Pins by name, in document order (a later pin of the same name
        // keeps the first one's place).
        std::vector<std::pair<QString, GroundXZ>> pins;
        if (const bj::object* ns = groups(doc, "npcs"))
            for (const auto& [k, list] : *ns) {
                if (!list.is_array()) continue;
                for (const bj::value& pv : list.get_array()) {
                    auto p = point_of(pv);
                    if (!p) continue;
                    // A linear search in a vector, not a map, because the word search below takes
                    // the first fitting pin and so depends on document order.
                    auto same = std::find_if(pins.begin(), pins.end(), [&](const auto& e) { return e.first == p->first; });
                    if (same != pins.end())
                        same->second = p->second;
                    else
                        pins.push_back(std::move(*p));
                }
            }
        for (const auto& [name, xz] : pins) out[name] = xz;
        if (const bj::object* npcs = json::as_object(json::get(shop_doc, "npcs")))
            for (const auto& [npc_id, rec] : *npcs) {
                if (!rec.is_object()) continue;
                const QString id = QString::fromUtf8(npc_id.data(), qsizetype(npc_id.size())).toLower();
                const QString name = text(json::get(rec.get_object(), "name")).trimmed().toLower();
                if (name.isEmpty()) continue;
                // A pin with exactly the NPC's name wins over one that merely shares a word with
                // it.
                auto exact = std::find_if(pins.begin(), pins.end(), [&](const auto& e) { return e.first == name; });
                if (exact != pins.end()) {
                    out[id] = exact->second;
                    continue;
                }
                // Without an exact pin the last word of at least four characters is tried: "old
                // smith jo" leaves "smith", and the first pin whose name contains it gives the
                // position.
                QString word;
                for (const QString& w : name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    if (w.size() >= 4) word = w;
                // Needed because every string contains the empty one: without this the NPC would
                // take the first pin's position.
                if (word.isEmpty()) continue;
                for (const auto& [pname, xz] : pins)
                    if (pname.contains(word)) {
                        out[id] = xz;
                        break;
                    }
            }
    } catch (const std::exception& e) {
        // Any standard exception ends here, not just Bad. The partly filled table is dropped with
        // the scope of the function.
        if (error) *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    return out;
}

std::optional<Entity> find_city_npc(const EntityTable& entities, const bj::object& shop_doc, const QString& npc_id) {
    const QString target = npc_id.toLower();
    const bj::object* npcs = json::as_object(json::get(shop_doc, "npcs"));
    const QByteArray key = npc_id.toUtf8();
    const bj::object* rec =
        npcs ? json::as_object(json::get(*npcs, std::string_view(key.constData(), std::size_t(key.size())))) : nullptr;
    const QString tname = rec ? text(json::get(*rec, "name")).toLower() : QString();
    const QString tmodel = rec ? text(json::get(*rec, "modelKey")).toLower() : QString();
    const QByteArray lower = target.toUtf8();
    const VavUvoWsClient::NpcAliasRow* aliases =
        VavUvoWsClient::npc_aliases_of(std::string_view(lower.constData(), std::size_t(lower.size())));
    // Each entity goes through all the tests before the next one is looked at, so the table's
    // order outranks the kind of match.
    for (const auto& [id, e] : entities) {
        // Another player is never a shop NPC, whatever it is called.
        if (e.entity_type.toLower() == QLatin1String("player")) continue;
        const QString code = e.code_name_text().toLower();
        const QString model = e.model_key.toLower();
        const QString name = e.name.toLower();
        // One joined text lets a single search cover code, model and name. The blanks keep a match
        // from running from one text into the next unless the sought text holds blanks itself.
        const QString search = code + QLatin1Char(' ') + model + QLatin1Char(' ') + QLatin1Char(' ') + name;
        // The emptiness checks here and below matter: an empty text is contained in every other,
        // and would match the first entity that is not a player.
        if (!target.isEmpty() && (code == target || search.contains(target))) return e;
        if (!tmodel.isEmpty() && (model == tmodel || search.contains(tmodel))) return e;
        if (!tname.isEmpty() && name.contains(tname)) return e;
        if (aliases)
            for (std::string_view a : aliases->alt)
                if (!a.empty() && search.contains(QString::fromUtf8(a.data(), qsizetype(a.size())))) return e;
    }
    return std::nullopt;
}

QString whole_metres(double d) { return QString::number(static_cast<long long>(std::nearbyint(d))); }

}  // namespace orvex::shop
