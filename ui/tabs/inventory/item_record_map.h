#pragma once

// The inventory page's item records: slot -> the server's item record as
// received, ordered by slot; a slot without an item has no entry. No
// widgets here, so that other pages' rules can read the records headless.

#include <boost/json/object.hpp>
#include <map>

namespace orvex {

using ItemRecordMap = std::map<int, boost::json::object>;

}  // namespace orvex
