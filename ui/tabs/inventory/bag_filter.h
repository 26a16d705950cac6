#pragma once

// The bag page's filter without a widget: which items a category button
// admits, the search match over name, id and degree, and the first free
// slot of a record map. The search is a substring test (never a pattern),
// trimmed and lower-cased on both sides.

#include <QString>
#include <boost/json.hpp>

#include "ui/tabs/inventory/item_record_map.h"

namespace orvex::inventory {

namespace bj = boost::json;

// What the filter reads of one bag item, lower case: the id ("itemId",
// else "id", the first not empty), the name (definition, record, else the
// id), the definition's type and the degree text (the definition's
// "degree" followed by "dg"; "dg" without a degree).
struct FilterFields {
    QString id;
    QString name;
    QString type;
    QString degree;
};
FilterFields filter_fields(const bj::object& item, const bj::object* def);

// The query as the search box's text becomes it: trimmed, lower case.
QString search_query_of(const QString& text);
// An empty query admits everything; otherwise a substring of the name,
// the id or the degree text.
bool search_admits(const QString& query, const FilterFields& f);
// "weapon", "armor", "consumable" and "alchemy" admit their types (and the
// last two some id words); "all" and any other key admit every item.
bool category_admits(const QString& category, const FilterFields& f);
// An item with its definition (null: none) passes both tests.
bool bag_item_passes(const bj::object& item, const bj::object* def, const QString& query, const QString& category);
// Whether the search and the category admit every item whatever its
// fields (no query, a category without a rule): the filter then needs no
// item's fields and no catalogue look-up.
bool filter_admits_all(const QString& query, const QString& category);

// The lowest slot in 0 .. capacity - 1 without a record; -1 when none.
int first_free_slot(const ItemRecordMap& records, int capacity);

}  // namespace orvex::inventory
