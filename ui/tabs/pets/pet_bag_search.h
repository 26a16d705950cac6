#pragma once

// The pets page's bag search: the first bag item of a class (grab pet
// scroll, attack pet flute, revival item) in slot order. Widget-free; reads
// the bag in place and never throws on any shape of it.
//
// Slot order: keys of decimal digits by their number, every other key as
// 9999, stable. A match the client could not use (a key that is no slot
// number, a slot above 250) counts as not found and the search goes on.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <string_view>

namespace orvex::pets {

// The highest bag slot `use_item` sends.
inline constexpr int MAX_USABLE_SLOT = 250;

// The item definition stored under exactly `id`, or nullptr.
using DefinitionLookup = std::function<const boost::json::object*(std::string_view id)>;

enum class PetItemClass { grab_scroll, attack_flute, revival };

struct ItemClassRule {
    QStringList types;     // lower-case type names
    QStringList keywords;  // lower-case; empty: any name
};
const ItemClassRule& class_rule(PetItemClass c);

// `_find_bag_slot_by_type` over the inventory record (its "bag").
std::optional<int> find_bag_slot_by_type(const boost::json::object& inventory, const QStringList& target_types,
                                         const QStringList& name_keywords, const DefinitionLookup& definition);
std::optional<int> find_bag_slot(const boost::json::object& inventory, PetItemClass c,
                                 const DefinitionLookup& definition);

}  // namespace orvex::pets
