#pragma once

// The city NPC shop document ("shop_data.json" of the asset pack): which
// NPC sells what, under which tabs, at which gold prices. Read once per
// tab; two fixed amendments are made in memory: default prices for the two
// pet abnormal-state recovery potions and their place in every stable's
// "cures" tab. Widget-free.

#include <QString>
#include <boost/json.hpp>
#include <optional>

namespace orvex::shop {

inline constexpr const char* SHOP_DATA_REL = "data/vavuvo_extracted/assets/data/shop_data.json";

// {"npcs": {}, "prices": {}}.
boost::json::object default_shop_document();

// The document to keep from what the pack gave: an object as read,
// anything else (nothing, a list, ...) the default document; then the
// amendments. A "prices" or "npcs" of the wrong kind is replaced by an
// empty mapping, so the readers always find mappings.
boost::json::object shop_document_from(std::optional<boost::json::value> read);

// The amendments alone, in place: "prices" gains "cos_cure_all_01" [36, 9,
// 12] and "cos_cure_all_02" [81, 20, 27] when absent; every "cures" tab
// (name compared lower-cased, not trimmed) of an NPC whose id ends in
// "_horse" lists both ids, appended as text when no element equals them.
void amend_shop_document(boost::json::object& doc);

// Reads SHOP_DATA_REL from the pack. An unreadable file gives the default
// document and its reason in `error` (one line for the caller to log).
boost::json::object load_shop_document(QString* error = nullptr);

}  // namespace orvex::shop
