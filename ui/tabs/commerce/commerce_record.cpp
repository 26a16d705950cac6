/*
 * Moves the commerce settings between a stored section and CommerceSettings, with COMMERCE_KEYS as
 * the one list both directions walk. A key's kind picks the converter, and for switches and texts
 * a lookup by name finds the field. Reading accepts loosely typed values and refuses those that
 * make no sense, while writing puts the fields out as they are.
 */
#include "ui/tabs/commerce/commerce_record.h"

#include <algorithm>
#include <optional>

#include "core/json/json_read.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex::commerce {

namespace bj = boost::json;

namespace {

std::optional<bool> truth(const bj::value& v) {
    if (v.is_object() || v.is_array()) return std::nullopt;
    return json::truthy(&v);
}

std::optional<QString> text(const bj::value& v) {
    if (v.is_string()) return QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
    // A number whose text form is empty is kept as "0", so a numeric value does not turn into an
    // empty text.
    if (v.is_int64() || v.is_uint64() || v.is_double()) return text_form(&v).isEmpty() ? QStringLiteral("0") : text_form(&v);
    return std::nullopt;
}

// Empty values and 0 become the default of 500000. Other numbers are clamped, so a negative one
// becomes MIN_PRICE; objects, arrays and unreadable values are refused.
std::optional<std::int64_t> price(const bj::value& v) {
    if (v.is_object() || v.is_array()) return std::nullopt;
    if (json::is_empty(&v)) return 500000;
    std::optional<std::int64_t> n = whole(&v);
    if (!n) return std::nullopt;
    if (*n == 0) return 500000;
    return std::clamp(*n, MIN_PRICE, MAX_PRICE);
}

// Reading and writing dereference the result unchecked, so each Switch key in COMMERCE_KEYS needs
// a branch here, and each Text key one in text_of_key.
bool* switch_of(CommerceSettings& s, std::string_view key) {
    if (key == "market_auto_claim") return &s.market_auto_claim;
    if (key == "market_auto_relist") return &s.market_auto_relist;
    if (key == "stall_auto_reopen") return &s.stall_auto_reopen;
    if (key == "trade_auto_accept") return &s.trade_auto_accept;
    if (key == "trade_auto_confirm") return &s.trade_auto_confirm;
    return nullptr;
}
QString* text_of_key(CommerceSettings& s, std::string_view key) {
    if (key == "market_auto_item") return &s.market_auto_item;
    if (key == "stall_title") return &s.stall_title;
    if (key == "stall_notice") return &s.stall_notice;
    if (key == "trade_whitelist") return &s.trade_whitelist;
    return nullptr;
}

}  // namespace

void read_record(settings::SectionReader& r, CommerceSettings& s) {
    for (const RecordKey& k : COMMERCE_KEYS) {
        switch (k.kind) {
        case RecordKind::Switch: r.read_as(k.key, *switch_of(s, k.key), truth); break;
        case RecordKind::Text: r.read_as(k.key, *text_of_key(s, k.key), text); break;
        case RecordKind::Price: r.read_as(k.key, s.market_auto_price, price); break;
        }
    }
}

void write_record(settings::SectionWriter& w, const CommerceSettings& s) {
    // The lookups return pointers to mutable fields, so they work on a copy of the const settings.
    CommerceSettings c = s;
    for (const RecordKey& k : COMMERCE_KEYS) {
        switch (k.kind) {
        case RecordKind::Switch: w.put(k.key, *switch_of(c, k.key)); break;
        case RecordKind::Text: w.put(k.key, *text_of_key(c, k.key)); break;
        case RecordKind::Price: w.put(k.key, qint64(c.market_auto_price)); break;
        }
    }
}

}  // namespace orvex::commerce
