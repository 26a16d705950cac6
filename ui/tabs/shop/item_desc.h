#pragma once

// The description lines of a mall, gift or job shop entry, the mall's
// category and sub-category labels. Widget-free.

#include <QString>

#include "core/i18n/source_text.h"
#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace orvex::shop {

// Mall category key -> button label.
extern const std::array<std::pair<std::string_view, std::string_view>, 10> CAT_TR;
// Mall sub-category key -> button label.
extern const std::array<std::pair<std::string_view, std::string_view>, 14> SUB_TR;
// The label of `key` in `table`; empty when it has none.
QString cat_label(const QString& key);
QString sub_label(const QString& key);

// The entry's description: the definition's own text, else a sentence by
// kind; then "Alt Sekme: ", "Paket İçeriği: " and "Gerekli Seviye: Lv."
// lines as they apply. nullopt when the definition's "reqLevel" is no
// whole number (the item is then skipped).
std::optional<SourceText> build_item_desc(const QString& iid, const boost::json::object& meta, std::int64_t pack_qty,
                                          const QString& sub_raw = {});

}  // namespace orvex::shop
