/*
 * Picks the bag slot of the first item whose type is wanted and, where keywords are given, whose
 * name or id contains one of them. The bag's entries are ordered first and then walked once, and
 * the walk ends at the first match with a usable slot. Type and name come from the item definition
 * when the lookup yields one, and from the bag item otherwise. A search by class only looks up the
 * class's rule and runs the same walk with it.
 */
#include "ui/tabs/pets/pet_bag_search.h"

#include <algorithm>
#include <vector>

#include "core/json/json_read.h"

namespace orvex::pets {

namespace bj = boost::json;

namespace {

// Lies above MAX_USABLE_SLOT, so entries without a slot number come after every slot the search
// can return.
constexpr int UNORDERED_KEY = 9999;

// The slot of a key of decimal digits; nothing for any other key (or one
// too long to be a slot).
std::optional<int> digit_slot(std::string_view key) {
    // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow.
    // Leading zeros pass: "007" gives 7.
    if (key.empty() || key.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// A value that is not truthy becomes the empty string, which callers test before they turn to the
// next source of the same text.
QString text_if_set(const bj::value* v) {
    return json::truthy(v) ? QString::fromStdString(json::text_of(v)) : QString();
}

}  // namespace

const ItemClassRule& class_rule(PetItemClass c) {
    // Static, so the returned references stay valid. Words added here must be lower-case, because
    // the search lowers only the item's side.
    static const ItemClassRule grab{{QStringLiteral("petscroll")}, {}};
    static const ItemClassRule flute{{QStringLiteral("growthpetflute")}, {}};
    static const ItemClassRule revival{{QStringLiteral("petconsumable")},
                                       {QStringLiteral("reviv"), QStringLiteral("grass"), QStringLiteral("life")}};
    switch (c) {
    case PetItemClass::grab_scroll: return grab;
    case PetItemClass::attack_flute: return flute;
    case PetItemClass::revival: break;
    }
    return revival;
}

std::optional<int> find_bag_slot_by_type(const bj::object& inventory, const QStringList& target_types,
                                         const QStringList& name_keywords, const DefinitionLookup& definition) {
    const bj::value* bag_v = json::get(inventory, "bag");
    if (!bag_v) return std::nullopt;  // an empty bag
    const bj::object* bag = bag_v->if_object();
    if (!bag) return std::nullopt;  // a list: no slots to name
    struct Entry {
        int order;
        std::optional<int> slot;
        const bj::value* item;
    };
    std::vector<Entry> entries;
    entries.reserve(bag->size());
    for (const auto& kv : *bag) {
        const std::optional<int> slot = digit_slot(kv.key());
        entries.push_back({slot ? std::min(*slot, 1'000'000'000) : UNORDERED_KEY, slot, &kv.value()});
    }
    // Keys "12", "x" and "3" are visited as 3, 12, x. Equal orders, such as "7" and "07", keep the
    // bag's own sequence.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    static const bj::object none;
    for (const Entry& e : entries) {
        const bj::object* item = e.item->if_object();
        if (!item) continue;
        QString id = text_if_set(json::get(*item, "itemId"));
        if (id.isEmpty()) id = text_if_set(json::get(*item, "id"));
        const bj::object* def = nullptr;
        if (definition && !id.isEmpty()) def = definition(id.toStdString());
        if (!def || def->empty()) def = &none;
        QString type = text_if_set(json::get(*def, "type"));
        if (type.isEmpty()) type = text_if_set(json::get(*item, "type"));
        if (!target_types.contains(type.toLower())) continue;
        if (!name_keywords.isEmpty()) {
            QString name = text_if_set(json::get(*def, "name"));
            if (name.isEmpty()) name = text_if_set(json::get(*item, "name"));
            if (name.isEmpty()) name = id;
            const QString lname = name.toLower(), lid = id.toLower();
            // The id is tested beside the name, so "pet_revival_grass" hits "reviv" even when the
            // item's name holds no keyword.
            const bool hit = std::any_of(name_keywords.begin(), name_keywords.end(), [&](const QString& k) {
                return lname.contains(k) || lid.contains(k);
            });
            if (!hit) continue;
        }
        // A match the client cannot use: look on.
        if (!e.slot || *e.slot > MAX_USABLE_SLOT) continue;
        return *e.slot;
    }
    return std::nullopt;
}

std::optional<int> find_bag_slot(const bj::object& inventory, PetItemClass c, const DefinitionLookup& definition) {
    const ItemClassRule& r = class_rule(c);
    return find_bag_slot_by_type(inventory, r.types, r.keywords, definition);
}

}  // namespace orvex::pets
