#pragma once

// How an item's display name reads. A gift or event copy of an item is
// named with our suffix after the data's name ("Vitality Draught (Hediye)");
// that full name stays the item's name wherever it is stored, looked up or
// compared, while a page shows it with the suffix in the reader's language
// and the data's name as given. Widget-free, any thread.

#include <QString>
#include <string_view>

#include "core/i18n/source_text.h"

namespace orvex::gamedata {

// The suffixes, with their leading blank, as the names carry them.
inline constexpr std::string_view GIFT_SUFFIX = " (Hediye)";
inline constexpr std::string_view EVENT_SUFFIX = " (Etkinlik)";

}  // namespace orvex::gamedata

namespace orvex {

// `display_name` as a page shows it: a name ending in one of our suffixes
// becomes "{1} (Hediye)" / "{1} (Etkinlik)" with the rest as given; any
// other name as given.
SourceText item_name_text(const QString& display_name);

}  // namespace orvex
